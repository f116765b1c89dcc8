/*
 * Registers the component types of game/play through its three group functions.
 */
#include "game/play/registro.h"

namespace tiltway {
void registrarPlay(tw::Engine& engine) {
  registrarPartidas(engine);
  registrarObjetosPista(engine);
  registrarEscenario(engine);
}
}  // namespace tiltway
