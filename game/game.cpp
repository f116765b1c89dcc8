/*
 * Connects the game to the engine's runtime: component types, services, one driver command and the
 * reading of settings. startServices builds the leaderboards and the autopilot's driver and
 * returns them under one owner. runCommand later looks that driver up through the engine, so the
 * command works only where a GameRuntime service was present at start.
 */
#include "game/game.h"

#include "game/autopilot/piloto_del_driver.h"
#include "game/autopilot/verificador_vueltas.h"
#include "game/common/carpeta_capturas.h"
#include "game/common/claves.h"
#include "game/common/repeticion.h"
#include "game/online/tableros.h"

namespace tiltway {

// Made by the build from every feature's own CMakeLists.txt (cmake/Features.cmake).
void registrarFunciones(tw::Engine& engine);

void registerGame(tw::Engine& engine) { registrarFunciones(engine); }

void Tiltway::registerTypes(tw::Engine& engine) const { registerGame(engine); }

std::shared_ptr<void> Tiltway::startServices(tw::Engine& engine, const std::filesystem::path& assets,
                                             const std::filesystem::path& dataDir) const {
  carpetaCapturasPorDefecto(engine, dataDir);
  carpetaRepeticionesPorDefecto(engine, dataDir);
  // Members are destroyed in reverse order, so the pilot goes before the boards.
  struct Servicios {
    std::shared_ptr<void> tableros;
    std::unique_ptr<PilotoDelDriver> piloto;
  };
  auto servicios = std::make_shared<Servicios>();
  // The embedded service's verified boards play their runs back in games like this one.
  HacerVerificador verificador;
  // The lambda keeps its own copy of the options, so making a verifier later does not read this
  // runtime again. Without a runtime the verifier stays empty.
  if (auto* runtime = engine.service<tw::GameRuntime>())
    verificador = [juego = runtime->options()] { return verificadorDeVueltas(juego); };
  servicios->tableros = prepararTableros(engine, assets, dataDir, std::move(verificador));
  if (auto* runtime = engine.service<tw::GameRuntime>()) {
    servicios->piloto = std::make_unique<PilotoDelDriver>(engine, runtime->scriptedInput());
    // The engine gets a bare pointer; the returned object owns the pilot and must be held for as
    // long as the service is used.
    engine.provide<PilotoDelDriver>(servicios->piloto.get());
  }
  return servicios;
}

std::optional<std::string> Tiltway::runCommand(tw::Engine& engine, const std::vector<std::string>& words) const {
  // nullopt means the command is not this one, an empty string means it was done, and other text
  // says why not: "autopilot 2" gets the usage message.
  if (words.empty() || words[0] != "autopilot") return std::nullopt;
  auto* piloto = engine.service<PilotoDelDriver>();
  if (!piloto) return "this game has no autopilot";
  if (words.size() != 2 || (words[1] != "0" && words[1] != "1")) return "autopilot takes 0 or 1";
  piloto->encender(words[1] == "1");
  return "";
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
