#pragma once
// What the match flow asks of the controllers that serve a match. Their classes live in
// game/control, which builds on this folder: they derive from these bases, so the match flow
// holds them as typed references set by the scene without knowing (or including) them.

#include <map>
#include <string>

#include "engine/core/core.h"

namespace tiltway {

// A controller that the match flow hands each new ball to and switches on and off with the
// match: the camera and touch controller, the tilt controller of the track, the camera follow.
class ControlDePartida : public tw::Behaviour {
 public:
  virtual void obtenerBola() = 0;  // the match's new ball is in the scene
  // The skills the player owns changed during the match (bought in the shop): they apply now.
  virtual void habilidadesCambiadas() {}
};

// The settings menu, as a match reads it.
class AjustesDePartida : public tw::Behaviour {
 public:
  virtual float velocidadBola() const = 0;  // the ball speed: a match's game-time scale
  // The control settings a match reads as it plays (slider values, by name), as a replay
  // keeps them, and putting them back before a replay plays.
  virtual std::map<std::string, float> ajustesDeControl() const { return {}; }
  virtual void fijarAjustesDeControl(const std::map<std::string, float>&) {}
};

}  // namespace tiltway
