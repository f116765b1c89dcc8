#pragma once
#include "engine/core/core.h"

namespace tiltway {
void registrarEditor(tw::Engine& engine);  // the component types of the level editor, for scene files
}  // namespace tiltway
