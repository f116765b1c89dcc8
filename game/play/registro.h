#pragma once
#include "engine/core/core.h"

namespace tiltway {
void registrarPartidas(tw::Engine& engine);      // match flow, map codes, daily generator
void registrarObjetosPista(tw::Engine& engine);  // coins, goal, defeat panel, blinking section
}  // namespace tiltway
