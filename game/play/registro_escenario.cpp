// The component types of checkpoints, the loading screen and the sky scenery, for scene files.
#include "engine/core/core.h"
#include "game/play/aviso_guardado.h"
#include "game/play/colocacion_mapa.h"
#include "game/play/generador_nubes.h"
#include "game/play/loading.h"
#include "game/play/root_nube.h"
#include "game/play/way_points.h"

namespace tiltway {

void registrarEscenario(tw::Engine& engine) {
  auto& r = engine.components();
  r.add<WayPoints>();
  r.add<Loading>();
  r.add<GeneradorNubes>();
  r.add<rootNube>();
  r.add<ColocacionMapa>();
  r.add<AvisoGuardado>();
}

}  // namespace tiltway
