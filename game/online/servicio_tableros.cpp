// The game's leaderboard connection. With `webURL` set, the board codes come from the build
// settings; with it empty, the game's own service starts on a free loopback port at the first
// request, its database in the data folder (in memory without one), and makes the boards of the
// board list with their code pairs.
#include "board/board.h"

#include "game/online/tableros.h"

namespace tiltway {
namespace {

struct ServicioTableros {
  Tableros tableros;
  std::unique_ptr<board::EmbeddedService> embebido;
};

}  // namespace

std::shared_ptr<void> prepararTableros(tw::Engine& e, const std::filesystem::path& assets,
                                       const std::filesystem::path& dataDir, HacerVerificador verificador) {
  auto s = std::make_shared<ServicioTableros>();
  tw::Log& log = e.log();
  const tw::BuildConfig& config = e.config();
  const std::vector<TableroDeLista> lista = listaDelJuego(e, assets);
  if (!config.get("webURL").empty()) {
    leerAjustes(config, nombresDe(lista), s->tableros);
  } else {
    s->tableros = Tableros([owner = s.get(), &log, dataDir, lista, verificador](Tableros& t) {
      try {
        // The boards as the list makes them: the gift codes on a secret board, the blocks verified.
        std::vector<board::BoardSpec> tableros;
        for (const TableroDeLista& b : lista) {
          board::BoardRules reglas = b.secreto ? board::secretRules(b.maxScore, b.maxSeconds) : board::BoardRules{};
          reglas.verified = b.verificado;
          tableros.push_back({b.nombre, reglas, b.fase});
        }
        owner->embebido = board::EmbeddedService::start(dataDir, tableros, {}, verificador ? verificador() : nullptr);
        t.fijarRaiz(owner->embebido->baseUrl());
        for (const board::EmbeddedBoard& b : owner->embebido->boards())
          t.fijarCodigos(b.name, {b.codes.privateCode, b.codes.publicCode});
      } catch (const board::Error& error) {
        log.line(std::string("leaderboard service did not start: ") + error.what());
      }
    });
  }
  s->tableros.fijarLista(lista);
  e.provide<Tableros>(&s->tableros);
  return s;
}

}  // namespace tiltway
