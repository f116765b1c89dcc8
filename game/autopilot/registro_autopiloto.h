#pragma once
#include "engine/core/core.h"

namespace tiltway {
void registrarAutopiloto(tw::Engine& engine);  // the component types of the autopilot and the demo, for scene files
}  // namespace tiltway
