// The leaderboard connection of the web build. A browser page cannot run the game's own
// service, so the web build reaches only a service set in `webURL` (over the page's fetch);
// with none set, every request fails at once and the rankings say they are offline.
#include "game/online/tableros.h"

namespace tiltway {

std::shared_ptr<void> prepararTableros(tw::Engine& e, const std::filesystem::path& assets, const std::filesystem::path&,
                                       HacerVerificador) {
  auto t = std::make_shared<Tableros>();
  const tw::BuildConfig& config = e.config();
  const std::vector<TableroDeLista> lista = listaDelJuego(e, assets);
  leerAjustes(config, nombresDe(lista), *t);
  t->fijarLista(lista);
  if (config.get("webURL").empty()) e.log().line("leaderboard: no webURL set; the rankings stay offline in a browser");
  e.provide<Tableros>(t.get());
  return t;
}

}  // namespace tiltway
