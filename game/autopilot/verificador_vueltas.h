#pragma once
// The game's side of verified boards: the leaderboard service hands each replay of an upload to
// this verifier, which plays it back in a game of its own (headless, its saved game in memory,
// no leaderboard of its own) on the game's own simulation, step by step as it was recorded. A
// block board's time is the sum of its tracks' best runs in whole seconds, as the game keeps
// them ("RecordInt"), so a run counts with its time rounded as the victory rounds it.

#include <memory>

#include "engine/automation/automation.h"

namespace board {
class Verifier;
}

namespace tiltway {

// A replay holding more play than this is no run worth playing back.
inline constexpr double kMinutosMaxVerificados = 60;

// Plays the runs of uploads in games of `juego`'s options; a block board's tracks are those of
// its "fase" in the board list of `juego`'s assets (config/boards.json).
std::shared_ptr<const board::Verifier> verificadorDeVueltas(tw::GameRuntime::Options juego);

}  // namespace tiltway
