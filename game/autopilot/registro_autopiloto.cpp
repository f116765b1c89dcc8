// The component types of the autopilot (the racing line of a track piece) and the attract
// mode, for scene files.
#include "game/autopilot/registro_autopiloto.h"

#include "game/autopilot/modo_demo.h"
#include "game/autopilot/ruta_modulo.h"

namespace tiltway {

void registrarAutopiloto(tw::Engine& engine) {
  auto& r = engine.components();
  r.add<RutaModulo>();
  r.add<ModoDemo>();
}

}  // namespace tiltway
