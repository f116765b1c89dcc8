#pragma once
// A coin on the track: it spins slowly, and the ball that rolls through it picks it up. What a
// coin is worth is settled at the victory, not here.

#include "game/common/common.h"

namespace tiltway {

class Partida;

class RotMoneda : public tw::ComponentOf<RotMoneda, tw::Behaviour> {
 public:
  static constexpr std::string_view kTypeName = "RotMoneda";
  static constexpr float kGradosPorSegundo = 30;  // about its own up axis, game time

  Handle<Partida> MPartidas;  // found by name when the coin first becomes active

  void describe(tw::Fields& f) override;
  void start() override;
  void update() override;
  void onTriggerEnter(GameObject& otro) override;

 private:
  bool recogida_ = false;  // the coin goes at the end of the frame; it counts only once
};

}  // namespace tiltway
