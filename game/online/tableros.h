#pragma once
// The leaderboard service as the game reaches it: the service root `webURL` (ending in "lb/"),
// the code pair of each board, and the request addresses built from them. Every variable piece
// of an address is percent-escaped, so no value can add a path segment. An engine service:
// tableros(engine). The rankings and the gift codes use it.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/core.h"
#include "engine/replay/replay.h"

namespace board {
class Verifier;
}

namespace tiltway {

struct CodigosTablero {
  std::string privateCode;  // writes (add, delete); never shown, never logged
  std::string publicCode;   // reads
};

// A board of the board list: its name and, for a secret board (the gift codes: no listing, one
// code at a time), the largest score and seconds an entry may carry.
struct TableroDeLista {
  std::string nombre;
  bool secreto = false;
  int maxScore = 0;
  int maxSeconds = 0;
  int fase = 0;             // a block board's first track
  bool verificado = false;  // it ranks only runs the service has played back (add-verified)
};

class Tableros {
 public:
  // Runs once, at the first use, to find the service (the embedded one starts there).
  using Arranque = std::function<void(Tableros&)>;
  explicit Tableros(Arranque arranque = {}) : arranque_(std::move(arranque)) {}

  // Empty when no service could be found: every request then fails at once.
  const std::string& webURL();
  // The board's own pair, or the default pair when it has none.
  CodigosTablero codigos(std::string_view tablero);

  void fijarRaiz(std::string webURL) { webURL_ = std::move(webURL); }
  void fijarPorDefecto(CodigosTablero c) { porDefecto_ = std::move(c); }
  void fijarCodigos(std::string tablero, CodigosTablero c) { propios_[std::move(tablero)] = std::move(c); }

  // The board list's entry of a board (its limits); a board not on the list is a ranking board.
  TableroDeLista reglas(std::string_view tablero) const;
  void fijarLista(std::vector<TableroDeLista> lista) { lista_ = std::move(lista); }

 private:
  void arrancar();
  Arranque arranque_;
  bool arrancado_ = false;
  std::string webURL_;
  CodigosTablero porDefecto_;
  std::map<std::string, CodigosTablero, std::less<>> propios_;
  std::vector<TableroDeLista> lista_;
};

// The service of the running game; nullptr when the game has none (a bare test engine).
Tableros* tableros(tw::Engine& e);

// Request addresses: webURL followed by the pieces, the variable ones escaped.
std::string peticionAnadir(std::string_view webURL, std::string_view privado, std::string_view nombre, int score,
                           int segundos, std::optional<std::string_view> texto);
std::string peticionBorrar(std::string_view webURL, std::string_view privado, std::string_view nombre);
// The board's first rows, fastest first: as many as a board shows.
std::string peticionLeer(std::string_view webURL, std::string_view publico);
// One entry by its name: its line, or an empty reply when there is none.
std::string peticionUna(std::string_view webURL, std::string_view publico, std::string_view nombre);
// Redeeming: the delete of a gift code carrying the redeemer's player code, so that the same
// redeemer asking again (its first reply lost) is answered "OK" again.
std::string peticionCanjear(std::string_view webURL, std::string_view privado, std::string_view nombre, int canjeador);
// A verified board's add: a POST whose body is cuerpoVerificado's.
std::string peticionAnadirVerificada(std::string_view webURL, std::string_view privado);
// The upload of a block's total: the player's name and code, the total and the best run of each
// track. Nothing, with `porque`, when the runs do not add up to `segundos` (a record kept
// without its run).
std::optional<std::string> cuerpoVerificado(const std::vector<tw::Replay>& vueltas, std::string_view nombre, int codigo,
                                            int segundos, std::string& porque);

// The service from the build settings: `webURL`, the default pair (`privateCode`,
// `publicCode`) and each board's own pair ("<board>.privateCode", "<board>.publicCode"), each
// with its TILTWAY_<NAME> environment override.
void leerAjustes(const tw::BuildConfig& config, const std::vector<std::string>& nombres, Tableros& t);

// The boards of the board list (assets/config/boards.json); none, with a log line, when it
// cannot be read.
std::vector<TableroDeLista> listaDeTableros(tw::Log& log, const std::filesystem::path& assets);
// The same as the game plays on them: with the setting "verifiedRankings" at "0", no board is
// verified.
std::vector<TableroDeLista> listaDelJuego(tw::Engine& e, const std::filesystem::path& assets);
std::vector<std::string> nombresDe(const std::vector<TableroDeLista>& lista);

// The composition root's part: provides the game's Tableros service (from the settings, or the
// embedded service when `webURL` is empty, started at the first use with its database in
// `dataDir`, in memory when that is empty). The returned object owns both; keep it while the
// engine runs. `verificador` makes what plays the runs uploaded to the embedded service's
// verified boards, when it starts.
using HacerVerificador = std::function<std::shared_ptr<const board::Verifier>()>;
std::shared_ptr<void> prepararTableros(tw::Engine& e, const std::filesystem::path& assets,
                                       const std::filesystem::path& dataDir, HacerVerificador verificador = {});

}  // namespace tiltway
