#pragma once
// The driver's `autopilot 1`: the autopilot plays whatever match is running, through the same
// input a player gives (the scripted hands of the game), so a script makes real runs, and real
// replays of them. A fall restarts the track from the defeat panel, more carefully each time.
// It decides after each frame's behaviours and routines, for the next frame.

#include <memory>

#include "engine/core/core.h"
#include "engine/input/input.h"

namespace tiltway {

class Autopiloto;

class PilotoDelDriver : public tw::System {
 public:
  PilotoDelDriver(tw::Engine& engine, tw::ScriptedInput& manos);
  ~PilotoDelDriver() override;
  void encender(bool on);
  bool encendido() const { return encendido_; }
  void onRender(tw::Engine& e) override;

 private:
  tw::Engine& engine_;
  tw::ScriptedInput& manos_;
  std::unique_ptr<Autopiloto> piloto_;
  bool encendido_ = false;
  tw::Handle<tw::GameObject> seguida_, mapa_;
  double construidaEn_ = 0;
  int caidas_ = 0;
};

}  // namespace tiltway
