#pragma once
// The gamepad in menus and matches: Start presses the match's pause button while it shows, the
// pad's arrows move a focus among the buttons on screen and A presses the focused one. (The
// left stick tilts the phone in the engine, like the arrow keys.)

#include "engine/ui/ui.h"
#include "game/common/common.h"

namespace tiltway {

class MandoJuego : public tw::ComponentOf<MandoJuego, tw::Behaviour> {
 public:
  static constexpr std::string_view kTypeName = "MandoJuego";

  Handle<GameObject> botonPausa;  // the match's pause button
  Handle<tw::Button> enfocado;    // the button A presses

  void describe(tw::Fields& f) override;
  void update() override;
  void onDisable() override { enfocar(nullptr); }

 private:
  bool enPantalla(const tw::Button& b) const;
  void mover(Vec2 direccion);  // screen units, y down
  void enfocar(tw::Button* b);
};

}  // namespace tiltway
