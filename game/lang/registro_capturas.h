#pragma once
#include "engine/core/core.h"

namespace tiltway {
void registrarCapturas(tw::Engine& engine);  // screenshots and link buttons, for scene files
}  // namespace tiltway
