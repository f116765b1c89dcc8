#pragma once
// The ghost ball: during a match a translucent ball follows the track's best run, where that
// run's ball was on the track at the same step of play (its path is kept in the run's replay,
// in the track's own frame, so the ghost sits on the track however the player has turned it).
// It has no body and no collider: it never touches anything. The settings menu's switch turns
// it off ("fantasma", on by default). It also keeps the path of the match being played, step
// by step, for that match's replay. A run from another installation can be raced the same way.

#include <optional>
#include <string>
#include <vector>

#include "engine/replay/replay.h"
#include "engine/ui/ui.h"
#include "game/common/common.h"

namespace tiltway {

class Partida;

class BolaFantasma : public tw::ComponentOf<BolaFantasma, tw::Behaviour> {
 public:
  static constexpr std::string_view kTypeName = "BolaFantasma";

  // Set with the scene.
  Handle<Partida> menuPartidas;
  Handle<GameObject> PrefabFantasma;  // the ghost's template
  Handle<tw::Toggle> Interruptor;     // the settings menu's switch

  // What scripts and tests read.
  bool encendida = true;        // the setting
  int pasos = 0;                // steps of play of the match so far (not counting pauses)
  Vec3 lugarBola{0};            // the ball's place on the track (its own frame) at that step
  Handle<GameObject> fantasma;  // the ghost of the running match, if it has one

  void describe(tw::Fields& f) override;
  void awake() override;

  // The next match of `vuelta`'s track (or map code) races it instead of the kept best run.
  void competirCon(const tw::Replay& vuelta);
  void cambiarFantasma(bool on);
  // Where the ghost is on the track (the track's own frame) after `paso` steps of play.
  static Vec3 lugarEnCamino(const std::vector<Vec3>& camino, int paso);

 private:
  // Each frame once the track has turned for it (after every behaviour's update, before the
  // picture): the step counted, the ball's place kept, the ghost put on its place.
  tw::Routine seguir();
  void paso();
  void empezarPartida();
  void quitarFantasma();

  std::optional<tw::Replay> rival_;  // a run to race, given from outside
  std::vector<Vec3> camino_;         // the path the ghost follows this match
  Handle<GameObject> bolaVista_;     // the ball of the match the path belongs to
};

}  // namespace tiltway
