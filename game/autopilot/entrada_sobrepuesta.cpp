/*
 * Installs itself as the input system's source and keeps the one it replaces, so every poll runs
 * that source first and then overwrites the acceleration and, if asked, the touches.
 */
#include "game/autopilot/entrada_sobrepuesta.h"

namespace tiltway {

EntradaSobrepuesta::EntradaSobrepuesta(tw::Input& input, bool conDedos)
    : input_(input), debajo_(input.source()), conDedos_(conDedos) {
  manos_.setScreenSize(input.state().screenSize);
  input_.setSource(this);
}

EntradaSobrepuesta::~EntradaSobrepuesta() {
  // Another source installed since then is left in place.
  if (input_.source() == this) input_.setSource(debajo_);
}

void EntradaSobrepuesta::poll(tw::InputState& state, float realDelta) {
  if (debajo_) debajo_->poll(state, realDelta);
  manos_.setScreenSize(state.screenSize);
  manos_.poll(propio_, realDelta);
  state.acceleration = propio_.acceleration;
  if (conDedos_) state.touches = propio_.touches;
}

}  // namespace tiltway
