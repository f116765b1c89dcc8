#pragma once
// Registers every component type of the game, so scene files can name them.
#include "engine/core/core.h"

namespace tiltway {
void registerGame(tw::Engine& engine);
void registrarPlay(tw::Engine& engine);     // game/play
void registrarControl(tw::Engine& engine);  // game/control
void registrarEconomia(tw::Engine& engine);  // game/economy
void registrarEditor(tw::Engine& engine);    // game/editor
}  // namespace tiltway
