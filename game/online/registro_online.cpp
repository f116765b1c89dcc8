// The component types of the online rankings, for scene files.
#include "game/online/registro_online.h"

#include "game/online/control_ranking.h"
#include "game/online/highscores.h"

namespace tiltway {

void registrarOnline(tw::Engine& engine) {
  engine.components().add<Highscores>();
  engine.components().add<ControlRanking>();
}

}  // namespace tiltway
