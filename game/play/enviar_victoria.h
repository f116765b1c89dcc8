#pragma once
// The goal on the finish module: the first time the ball enters it, the match flow settles the
// victory half a second of game time later (a pause in between delays it).

#include "game/common/common.h"

namespace tiltway {

class Partida;

class EnviarVictoria : public tw::ComponentOf<EnviarVictoria, tw::Behaviour> {
 public:
  static constexpr std::string_view kTypeName = "EnviarVictoria";
  static constexpr float kEsperaVictoria = 0.5f;  // game seconds

  Handle<Partida> MPartidas;  // found by name when the goal first becomes active
  bool victoria = false;      // reached; a bounce back in does not win twice

  void describe(tw::Fields& f) override;
  void start() override;
  void onTriggerEnter(GameObject& otro) override;
};

}  // namespace tiltway
