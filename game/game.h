#pragma once
// Registers every component type of the game, so scene files can name them.
#include <filesystem>
#include <memory>

#include "engine/core/core.h"

namespace tiltway {
void registerGame(tw::Engine& engine);
// The game's own services (the leaderboard connection); the result owns them.
std::shared_ptr<void> startGameServices(tw::Engine& engine, const std::filesystem::path& assets,
                                        const std::filesystem::path& dataDir);
void registrarPlay(tw::Engine& engine);     // game/play
void registrarControl(tw::Engine& engine);  // game/control
void registrarEconomia(tw::Engine& engine);  // game/economy
void registrarEditor(tw::Engine& engine);    // game/editor
void registrarOnline(tw::Engine& engine);   // game/online
void registrarCapturas(tw::Engine& engine);  // game/lang: screenshots and link buttons
void registrarAds(tw::Engine& engine);      // game/ads
void registrarLang(tw::Engine& engine);     // game/lang
}  // namespace tiltway
