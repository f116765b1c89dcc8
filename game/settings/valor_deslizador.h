#pragma once
// Shows a slider's value in the label on its own object, as the player moves it: the settings'
// sliders say what they are set to.

#include "engine/ui/ui.h"
#include "game/common/common.h"

namespace tiltway {

class ValorDeslizador : public tw::ComponentOf<ValorDeslizador, tw::Behaviour> {
 public:
  static constexpr std::string_view kTypeName = "ValorDeslizador";

  Handle<tw::Slider> Deslizador;  // the slider whose value this label shows
  int Decimales = 1;              // digits after the point

  void describe(tw::Fields& f) override;
  void update() override;
};

}  // namespace tiltway
