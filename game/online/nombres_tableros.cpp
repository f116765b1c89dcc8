// The names of the game's boards, from the board list in the assets.
#include "board/board.h"

#include "game/online/tableros.h"

namespace tiltway {

std::vector<std::string> nombresDeTableros(tw::Log& log, const std::filesystem::path& assets) {
  try {
    return board::loadBoardNames(assets / "config" / "boards.json");
  } catch (const board::Error& error) {
    log.line(std::string("leaderboard boards: ") + error.what());
    return {};
  }
}

}  // namespace tiltway
