#pragma once
// Registers every component type of the game, so scene files can name them.
#include <filesystem>
#include <memory>

#include "engine/core/core.h"
#include "engine/store/store.h"

namespace tiltway {
void registerGame(tw::Engine& engine);
// The game's own services (the leaderboard connection); the result owns them.
std::shared_ptr<void> startGameServices(tw::Engine& engine, const std::filesystem::path& assets,
                                        const std::filesystem::path& dataDir);
// A player back after the first start (privacy notice accepted, a difficulty chosen): the game
// opens on the main menu. Tests and checks that are not about the first start begin here.
void primerInicioHecho(tw::SettingsStore& store);
}  // namespace tiltway
