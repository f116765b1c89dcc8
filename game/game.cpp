#include "game/game.h"
#include "game/common/carpeta_capturas.h"
#include "game/online/tableros.h"

namespace tiltway {
void registerGame(tw::Engine& engine) {
  registrarPlay(engine);
  registrarControl(engine);
  registrarEconomia(engine);
  registrarEditor(engine);
  registrarOnline(engine);
  registrarCapturas(engine);
  registrarAds(engine);
  registrarLang(engine);
}
std::shared_ptr<void> startGameServices(tw::Engine& engine, const std::filesystem::path& assets,
                                        const std::filesystem::path& dataDir) {
  carpetaCapturasPorDefecto(engine, dataDir);
  return prepararTableros(engine, assets, dataDir);
}
}  // namespace tiltway
