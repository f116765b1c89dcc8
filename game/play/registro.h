#pragma once
#include "engine/core/core.h"

namespace tiltway {
void registrarPlay(tw::Engine& engine);          // every component type of game/play
void registrarPartidas(tw::Engine& engine);      // match flow, map codes, daily generator
void registrarObjetosPista(tw::Engine& engine);  // coins, goal, defeat panel, blinking section
void registrarEscenario(tw::Engine& engine);     // checkpoints, loading screen, clouds, map placement
}  // namespace tiltway
