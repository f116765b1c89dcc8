#pragma once
// The real Tiltway, built in this one place: the game program, its campaign check and driver,
// the benches and the tests' games all run the game that opcionesDelJuego() describes.
#include <filesystem>
#include <memory>

#include "engine/automation/automation.h"
#include "engine/core/core.h"
#include "engine/store/store.h"

namespace tiltway {

// Every component type of the game, so scene files can name them.
void registerGame(tw::Engine& engine);

// The game for the engine's runtime: every folder's component types, the game's own services
// (the leaderboard connection, the capture folder in the data folder) and its saved values as
// the game reads them.
class Tiltway : public tw::Game {
 public:
  void registerTypes(tw::Engine& engine) const override;
  std::shared_ptr<void> startServices(tw::Engine& engine, const std::filesystem::path& assets,
                                      const std::filesystem::path& dataDir) const override;
  std::optional<std::string> readSetting(const tw::SettingsStore& store, const std::string& key) const override;
  // `autopilot 0|1`: the autopilot plays the running match through the player's input.
  std::optional<std::string> runCommand(tw::Engine& engine, const std::vector<std::string>& words) const override;
};

// A runtime's options for the real game from `assets` (empty: the assets folder as the program
// finds it): headless, the saved game in memory, the scripted twin for the time server, sound
// only recorded. A caller sets what its run needs besides: a data folder, the real network,
// sound, frames that never wait, another scene, a seed, settings.
tw::GameRuntime::Options opcionesDelJuego(std::filesystem::path assets = {});

// A player back after the first start (privacy notice accepted, a difficulty chosen): the game
// opens on the main menu. Tests and checks that are not about the first start begin here.
void primerInicioHecho(tw::SettingsStore& store);

}  // namespace tiltway
