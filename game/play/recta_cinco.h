#pragma once
// A track section that vanishes for a while: solid for 20 s of game time, three quick blinks
// (still solid), then gone for 10 s so a ball on it falls through, back for 5 s, and round again
// for as long as the track exists. It pauses with game time.

#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "game/common/common.h"

namespace tiltway {

class RectaCinco : public tw::ComponentOf<RectaCinco, tw::Behaviour> {
 public:
  static constexpr std::string_view kTypeName = "RectaCinco";
  static constexpr float kSolida = 20;      // before the blinks
  static constexpr float kParpadeo = 0.3f;  // each half of a blink
  static constexpr int kParpadeos = 3;
  static constexpr float kAusente = 10;  // gone
  static constexpr float kDeVuelta = 5;  // back, before the next 20 s

  Handle<tw::Collider> collider;    // what the ball rolls on; set with the template
  Handle<tw::MeshRenderer> Render;  // set with the template

  void describe(tw::Fields& f) override;
  void awake() override;

 private:
  void dibujar(bool on);
  void solida(bool on);
  tw::Routine ciclo();
};

}  // namespace tiltway
