#pragma once
#include "engine/core/core.h"

namespace tiltway {
void registrarControl(tw::Engine& engine);  // the component types of ball control, camera and settings, for scene files
}  // namespace tiltway
