#include "game/game.h"

#include "game/ads/registro_ads.h"
#include "game/common/claves.h"
#include "game/common/carpeta_capturas.h"
#include "game/control/registro_control.h"
#include "game/economy/registro_economia.h"
#include "game/editor/registro_editor.h"
#include "game/lang/lenguage.h"
#include "game/lang/registro_capturas.h"
#include "game/online/registro_online.h"
#include "game/online/tableros.h"
#include "game/play/registro.h"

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
void primerInicioHecho(tw::SettingsStore& store) {
  claves::escribir(store, claves::Privacidad, 1);
  claves::escribir(store, claves::DificultadEstablecida, 1);  // kept with the game's next save
}
std::shared_ptr<void> startGameServices(tw::Engine& engine, const std::filesystem::path& assets,
                                        const std::filesystem::path& dataDir) {
  carpetaCapturasPorDefecto(engine, dataDir);
  return prepararTableros(engine, assets, dataDir);
}
}  // namespace tiltway
