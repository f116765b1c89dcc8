#include "game/game.h"

namespace tiltway {
void registerGame(tw::Engine& engine) {
  registrarPlay(engine);
  registrarControl(engine);
  registrarEconomia(engine);
  registrarEditor(engine);
}
}  // namespace tiltway
