// The game's boards, from the board list in the assets.
#include "board/board.h"

#include "game/online/tableros.h"

namespace tiltway {

// Catches board::Error here and turns it into a log line, so callers get a list and need no
// handling of their own.
std::vector<TableroDeLista> listaDeTableros(tw::Log& log, const std::filesystem::path& assets) {
  std::vector<TableroDeLista> lista;
  try {
    for (const board::BoardSpec& b : board::loadBoards(assets / "config" / "boards.json"))
      lista.push_back({b.name, b.rules.secret, b.rules.maxScore, b.rules.maxSeconds, b.firstTrack, b.rules.verified});
  } catch (const board::Error& error) {
    log.line(std::string("leaderboard boards: ") + error.what());
  }
  return lista;
}

std::vector<TableroDeLista> listaDelJuego(tw::Engine& e, const std::filesystem::path& assets) {
  std::vector<TableroDeLista> lista = listaDeTableros(e.log(), assets);
  // Only the exact text "0" clears the flags; any other value keeps what the list says.
  if (e.config().get("verifiedRankings") == "0")
    for (TableroDeLista& t : lista) t.verificado = false;
  return lista;
}

}  // namespace tiltway
