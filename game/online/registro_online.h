#pragma once
#include "engine/core/core.h"

namespace tiltway {
void registrarOnline(tw::Engine& engine);  // the component types of the online rankings, for scene files
}  // namespace tiltway
