#pragma once
// One cloud of the sky: it circles the cloud generator's vertical axis at its own speed, at the
// distance and tilt the generator gave it, and stands still while game time is frozen.

#include "game/common/common.h"

namespace tiltway {

class rootNube : public tw::ComponentOf<rootNube, tw::Behaviour> {
 public:
  static constexpr std::string_view kTypeName = "rootNube";

  float velocidad = 0;           // degrees per second of game time
  Handle<GameObject> transNube;  // its own object unless set
  Vec3 root{0};                  // current local Euler angles

  void describe(tw::Fields& f) override;
  void start() override;
  void update() override;

 private:
  tw::Transform& giro() const;
};

}  // namespace tiltway
