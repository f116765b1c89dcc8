// Fuzzes the automation driver's commands on the real game scene: each input is a few script
// lines run against one game, which may refuse them (exit 1 or 2) but never crash. The game
// lives for the whole run (loading its scene is the slow part), so its memory grows from input
// to input by design: run it with -detect_leaks=0 (leaks are still reported when it ends).
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "engine/automation/automation.h"
#include "fuzz/script_input.h"
#include "game/game.h"

namespace {

constexpr long long kMostFrames = 1;

// Quitting is valid input, only slow: the game is then made and loaded again, which took most
// of a run's time once the fuzzer had found the main menu's quit button.
bool quitsTheGame(const std::string& line) { return line.find("cerrarJuego") != std::string::npos; }

struct Game {
  tw::GameRuntime runtime;
  tw::HeadlessTarget target;
  std::ostringstream out, err;
  tw::ScriptRunner runner;
  Game() : runtime(tiltway::opcionesDelJuego()), target(runtime), runner(target, out, err) {
    // The editor's finishable check plays each new track in a game of its own on a thread:
    // valid, only slow (it took two thirds of a run's time). This starts the scene.
    if (runner.runLine("set field CreadorMapas PruebaActiva false") != 0) {
      std::fprintf(stderr, "fuzz_script_lines: %s", err.str().c_str());
      std::abort();
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Game* game = new Game();
  fuzz::forEachLine(data, size, kMostFrames, [&](const std::string& line, int n) {
    if (quitsTheGame(line)) return true;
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
