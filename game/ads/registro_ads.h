#pragma once
#include "engine/core/core.h"

namespace tiltway {
void registrarAds(tw::Engine& engine);  // the component types of the ads, for scene files
}  // namespace tiltway
