// Fuzzes the automation driver's command reader on the real game scene: each input is a few
// script lines run against one game, which may refuse them (exit 1 or 2) but never crash.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "engine/automation/automation.h"
#include "game/game.h"

namespace {

// Long runs are valid input, only slow; a run of more frames than this is skipped.
constexpr long long kMostFrames = 1;

bool asksForALongRun(const std::string& line) {
  std::istringstream words(line);
  std::string cmd, count;
  words >> cmd >> count;
  if (cmd != "frames" && cmd != "seconds") return false;
  char* end = nullptr;
  const double n = std::strtod(count.c_str(), &end);
  const double frames = cmd == "seconds" ? n * 60 : n;
  return !(frames <= kMostFrames);  // NaN counts as long
}

struct Game {
  tw::GameRuntime runtime;
  tw::HeadlessTarget target;
  std::ostringstream out, err;
  tw::ScriptRunner runner;
  Game() : runtime(tiltway::opcionesDelJuego()), target(runtime), runner(target, out, err) {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Game* game = new Game();  // one game for the run: loading the scene is the slow part
  std::istringstream lines(std::string(reinterpret_cast<const char*>(data), size));
  std::string line;
  for (int n = 1; std::getline(lines, line) && n <= 8; ++n) {
    if (asksForALongRun(line)) continue;
    game->runner.runLine(line, n);
    if (game->runtime.engine().quitRequested()) {  // a game that quit is started afresh
      delete game;
      game = new Game();
      break;
    }
  }
  game->out.str("");
  game->err.str("");
  return 0;
}
