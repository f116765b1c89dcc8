#pragma once
// The tutorial phone's tilting animation: while running it rocks the phone about its resting
// pose through a loop of tilts (tip left, back, tip right, back, lean forward, ...), easing from
// one to the next, so the player sees which way to tilt a real phone. The poses are scene content.

#include <vector>

#include "game/common/common.h"

namespace tiltway {

class AnimacionMovil : public tw::ComponentOf<AnimacionMovil, tw::Behaviour> {
 public:
  static constexpr std::string_view kTypeName = "AnimacionMovil";
  bool activa = false;
  Vec3 reposo{0, 0, 0};              // the local Euler angles the tilts are about
  std::vector<float> inclinaciones;  // x, y, z degrees per pose, in the phone's own frame, in loop order
  float segundosPorPose = 0.8f;      // game time from one pose to the next

  void describe(tw::Fields& f) override;
  void update() override;
  // The tilt `segundos` of game time into the loop.
  Vec3 inclinacionEn(double segundos) const;

 private:
  double tiempo_ = 0;
};

}  // namespace tiltway
