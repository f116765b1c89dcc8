#pragma once
// An interface picture painted in the colour of a track material: the track icons of the track
// menu show the colours of the shown track and of its neighbours as the menu recolours them.

#include "engine/ui/ui.h"
#include "game/common/common.h"

namespace tiltway {

class ColorDeMaterial : public tw::ComponentOf<ColorDeMaterial, tw::Behaviour> {
 public:
  static constexpr std::string_view kTypeName = "ColorDeMaterial";
  tw::Material* Material = nullptr;
  float alfa = 1;  // the picture's own opacity

  void describe(tw::Fields& f) override;
  void onEnable() override { update(); }
  void update() override;
};

}  // namespace tiltway
