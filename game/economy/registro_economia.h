#pragma once
#include "engine/core/core.h"

namespace tiltway {
void registrarEconomia(tw::Engine& engine);  // the component types of the economy, for scene files
}  // namespace tiltway
