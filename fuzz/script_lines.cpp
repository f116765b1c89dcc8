// Fuzzes the automation driver's commands on the real game scene: each input is a few script
// lines run against one game, which may refuse them (exit 1 or 2) but never crash. The game
// lives for the whole run (loading its scene is the slow part), so its memory grows from input
// to input by design: run it with -detect_leaks=0 (leaks are still reported when it ends).
#include <sstream>

#include "engine/automation/automation.h"
#include "fuzz/script_input.h"
#include "game/game.h"

namespace {

constexpr long long kMostFrames = 1;

struct Game {
  tw::GameRuntime runtime;
  tw::HeadlessTarget target;
  std::ostringstream out, err;
  tw::ScriptRunner runner;
  Game() : runtime(tiltway::opcionesDelJuego()), target(runtime), runner(target, out, err) {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Game* game = new Game();
  fuzz::forEachLine(data, size, kMostFrames, [&](const std::string& line, int n) {
    game->runner.runLine(line, n);
    if (!game->runtime.engine().quitRequested()) return true;
    delete game;  // a game that quit is started afresh
    game = new Game();
    return false;
  });
  game->out.str("");
  game->err.str("");
  return 0;
}
