#pragma once
#include "engine/core/core.h"

namespace tiltway {
void registrarControl(tw::Engine& engine);  // the component types of steering and the camera, for scene files
}  // namespace tiltway
