#include "game/game.h"

#include "game/common/claves.h"
#include "game/common/carpeta_capturas.h"
#include "game/online/tableros.h"

namespace tiltway {

// Made by the build from every feature's own CMakeLists.txt (cmake/Features.cmake).
void registrarFunciones(tw::Engine& engine);

void registerGame(tw::Engine& engine) { registrarFunciones(engine); }

void Tiltway::registerTypes(tw::Engine& engine) const { registerGame(engine); }

std::shared_ptr<void> Tiltway::startServices(tw::Engine& engine, const std::filesystem::path& assets,
                                             const std::filesystem::path& dataDir) const {
  carpetaCapturasPorDefecto(engine, dataDir);
  return prepararTableros(engine, assets, dataDir);
}

std::optional<std::string> Tiltway::readSetting(const tw::SettingsStore& store, const std::string& key) const {
  return claves::textoLeido(store, key);
}

tw::GameRuntime::Options opcionesDelJuego(std::filesystem::path assets) {
  tw::GameRuntime::Options o;
  o.assets = assets.empty() ? tw::findAssets(nullptr) : std::move(assets);
  o.game = std::make_shared<Tiltway>();
  return o;
}

void primerInicioHecho(tw::SettingsStore& store) {
  claves::escribir(store, claves::Privacidad, 1);
  claves::escribir(store, claves::DificultadEstablecida, 1);  // kept with the game's next save
}

}  // namespace tiltway
