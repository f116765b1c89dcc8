#pragma once
// The daily track: a new random map code each time a day's reward is collected, kept in the
// settings store, and the button that plays it as a code match.

#include <string>
#include <vector>

#include "engine/ui/ui.h"
#include "game/common/common.h"

namespace tiltway {

class Partida;

class GeneradorMapas : public tw::ComponentOf<GeneradorMapas, tw::Behaviour> {
 public:
  static constexpr std::string_view kTypeName = "GeneradorMapas";
  static constexpr int kEntradas = 30;       // drawn entries plus the finish
  static constexpr int kPremioDiario = 600;  // coins for winning the daily track

  Handle<Partida> menuPartida;
  std::string Codigo;                     // the daily code being built or last read
  std::string ModuloAnadir;               // the entry appended last
  std::vector<std::string> Modulos;       // one slot per generated entry (30)
  std::vector<std::string> CodigoModulo;  // the module numbers the generator may draw (8)
  int Color1 = 0, Color2 = 0;
  Handle<tw::Button> AbrirMapa;

  void describe(tw::Fields& f) override;
  void start() override;

  void generarNivel();
  void IniciarPartidaDiaria();

 private:
  tw::Routine partidaDiaria();
};

}  // namespace tiltway
