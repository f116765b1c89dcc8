#pragma once
// The message panel that tells the player why a track code cannot be played (or that no daily
// track exists yet). It sits in the menus, over whatever was on screen, and closes with its
// button; nothing else in the game changes.

#include <string>
#include <vector>

#include "engine/ui/ui.h"
#include "game/common/codigo_mapa.h"
#include "game/common/common.h"

namespace tiltway {

class AvisoCodigo : public tw::ComponentOf<AvisoCodigo, tw::Behaviour> {
 public:
  static constexpr std::string_view kTypeName = "AvisoCodigo";

  // Set with the scene.
  Handle<tw::Label> Titulo;
  Handle<tw::Label> Texto;
  Handle<tw::Button> Cerrar;
  // Two-language texts (Spanish first): the titles and one reason per kind of fault.
  std::string LTituloCodigo, LTituloDiaria;  // keys of the text table
  std::string LVacio, LSinPuntoYComa, LSinGuion, LColorNoNumerico, LColorFueraDeRango, LModuloNoNumerico,
      LModuloFueraDeRango, LInicioNoPrimero, LFinNoUltimo, LDemasiadosModulos, LSinPartidaDiaria;

  std::string ultimoAviso;  // the text last shown, for logs and scripts

  void describe(tw::Fields& f) override;
  void awake() override;

  void mostrar(ErrorCodigo error);  // a refused map code
  void mostrarSinPartidaDiaria();   // the daily button before any daily track was drawn
  void cerrar();

  const std::string& motivo(ErrorCodigo error) const;

 private:
  void mostrarTextos(const std::string& titulo, const std::string& texto);
};

}  // namespace tiltway
