#pragma once
// The rankings menu: it asks for the player name the first time (and makes the player code with
// it, once for good), and otherwise shows the list of the ten block boards.

#include <string>
#include <vector>

#include "engine/ui/ui.h"
#include "game/common/common.h"
#include "game/common/menu_abrible.h"

namespace tiltway {

class Highscores;

// A typed name as the boards keep it: every "*" removed, every blank turned into "_".
std::string nombreLimpio(std::string_view escrito);

class ControlRanking : public tw::ComponentOf<ControlRanking, MenuAbrible> {
 public:
  static constexpr std::string_view kTypeName = "ControlRanking";

  Handle<tw::Button> abrirMenuRankings, GuardarDatos, SaltarNombre, SalirMenu;
  Handle<GameObject> menuInicial, menuDificultad, MenuRankings, menuNombre;
  Handle<tw::TextInput> NombreText;
  int Codigo = 0;      // the player code
  std::string Nombre;  // the player name
  std::vector<Handle<Highscores>> rankings;

  void describe(tw::Fields& f) override;
  void start() override;

  void abrirMenu() override;
  void GuardarAbrir();
  // On without a name: to the difficulty choice while none is made, else the main menu.
  void sinNombre();
  void cerrarRanKing();
};

}  // namespace tiltway
