#pragma once
#include "engine/core/core.h"

namespace tiltway {
void registrarAjustes(tw::Engine& engine);  // the component types of the settings, sound and tutorial, for scene files
}  // namespace tiltway
