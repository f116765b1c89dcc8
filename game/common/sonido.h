#pragma once
// Playing one of the game's sounds by its name in the sound table ("moneda", "victoria", ...).
// Quiet when the game runs without the sound service.

#include <string_view>

#include "engine/core/core.h"

namespace tiltway {

void sonar(tw::Engine& engine, std::string_view sonido);

}  // namespace tiltway
