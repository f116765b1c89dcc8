#pragma once
// The click sound of a button or a toggle: plays the sound each time the player presses it,
// whatever click handlers the button has.

#include <string>

#include "engine/ui/ui.h"
#include "game/common/common.h"

namespace tiltway {

class sonidoBoton : public tw::ComponentOf<sonidoBoton, tw::Behaviour> {
 public:
  static constexpr std::string_view kTypeName = "sonidoBoton";

  std::string sonido = "click";  // the sound's name in the sound table
  int vecesSonado = 0;           // clicks played so far

  void describe(tw::Fields& f) override;
  void awake() override;
  void onDestroy() override;
  void reproducirClick();

 private:
  Handle<tw::Button> boton_;
  Handle<tw::Toggle> interruptor_;
  int manejador_ = 0, manejadorInterruptor_ = 0;
};

}  // namespace tiltway
