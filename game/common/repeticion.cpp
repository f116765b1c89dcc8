/*
 * Links the engine's replays to the game's saved values and scene objects. A press is recorded as
 * text and, on playback, turned back into an operation call on the object it names. A replay's
 * info can be written over the saved values its match depended on. A finished run is compared with
 * the one kept for its track and replaces it when faster; with a replay folder that is one file
 * per track, without one the replay session holds it under the same file name.
 */
#include "game/common/repeticion.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/store/store.h"
#include "game/common/claves.h"

namespace tiltway {

namespace fs = std::filesystem;

// Halves go up: 61.5 becomes 62 and 61.4 becomes 61.
int segundosDeRecord(float tiempo) { return static_cast<int>(std::floor(tiempo + 0.5f)); }

void anotarPulsacion(tw::Behaviour& b, std::string_view operacion) {
  if (auto* r = b.engine().service<tw::ReplaySession>(); r && r->recording())
    r->event(b.gameObject().name() + "." + std::string(operacion));
}

bool repetirPulsacion(tw::Engine& engine, const std::string& pulsacion) {
  // The last dot splits the text, so an object name may hold dots but an operation name may not:
  // "A.b.c" is operation c on object A.b.
  const std::size_t punto = pulsacion.rfind('.');
  if (punto == std::string::npos) return false;
  tw::GameObject* o = engine.scene().find(pulsacion.substr(0, punto));
  if (!o) return false;
  const std::string operacion = pulsacion.substr(punto + 1);
  // The first component that accepts the operation ends the search, so one press runs once even if
  // a later component has the same name.
  for (auto& c : o->components())
    if (c->runOperation(operacion)) return true;
  return false;
}

namespace {

// A missing key gives `def`; text that does not start with a number gives 0, as atoi does.
int entero(const tw::ReplayInfo& i, const std::string& clave, int def) {
  auto it = i.settings.find(clave);
  return it == i.settings.end() ? def : std::atoi(it->second.c_str());
}

}  // namespace

void prepararAlmacenParaVuelta(tw::SettingsStore& store, const tw::Replay& vuelta) {
  const tw::ReplayInfo& i = vuelta.info;
  claves::escribir(store, claves::Privacidad, 1);
  claves::escribir(store, claves::DificultadEstablecida, 1);
  // Without a positive track number the stored value is left alone.
  if (i.track > 0) claves::escribir(store, claves::MdesBlo, i.track);
  claves::escribir(store, claves::VBola, i.ballSpeed);
  // Written even when the replay lacks the key, so the store's own value does not carry into the
  // match.
  claves::escribir(store, claves::Gyro, entero(i, "Gyro", 0));
  claves::escribir(store, claves::Ca1, entero(i, "ca1", 0));
  claves::escribir(store, claves::Ca2, entero(i, "ca2", 0));
  claves::escribir(store, claves::Puntos, entero(i, "Puntos", 0));
}

std::map<std::string, float> ajustesDeControlDeVuelta(const tw::Replay& vuelta) {
  std::map<std::string, float> deslizadores;
  for (const auto& [clave, valor] : vuelta.info.settings)
    if (clave.rfind("slider.", 0) == 0) deslizadores[clave.substr(7)] = std::strtof(valor.c_str(), nullptr);
  return deslizadores;
}

fs::path carpetaRepeticiones(tw::Engine& engine) { return fs::path(engine.config().get("replayFolder")); }

void carpetaRepeticionesPorDefecto(tw::Engine& engine, const fs::path& dataDir) {
  // A folder already configured wins over the default.
  if (dataDir.empty() || !engine.config().get("replayFolder").empty()) return;
  engine.config().set("replayFolder", (dataDir / "replays").string());
}

std::string nombreMejorVuelta(int pista) {
  char nombre[32];
  std::snprintf(nombre, sizeof nombre, "track-%03d.twr", pista);
  return nombre;
}

fs::path archivoMejorVuelta(tw::Engine& engine, int pista) {
  const fs::path carpeta = carpetaRepeticiones(engine);
  // Joining a name to an empty folder would give a relative path, so the empty path is passed on
  // and the callers turn to the session's memory instead.
  if (carpeta.empty()) return {};
  return carpeta / nombreMejorVuelta(pista);
}

namespace {

// The kept run of a track: a damaged file is moved aside and counts as none.
std::optional<tw::Replay> leerGuardada(tw::Engine& engine, const fs::path& archivo) {
  tw::Replay r;
  std::string porque;
  switch (tw::readReplayFile(archivo, r, porque)) {
    case tw::ReplayRead::Ok:
      return r;
    case tw::ReplayRead::Missing:
      return std::nullopt;
    case tw::ReplayRead::Damaged: {
      const fs::path aparte = tw::setReplayAside(archivo);
      engine.log().line(
          "replays: " + archivo.filename().string() + " is unusable (" + porque + "); " +
          (aparte.empty() ? "it could not be moved aside" : "moved it aside to " + aparte.filename().string()));
      return std::nullopt;
    }
  }
  return std::nullopt;
}

}  // namespace

bool guardarSiMejorVuelta(tw::Engine& engine, const tw::Replay& vuelta) {
  if (vuelta.info.track <= 0 || !vuelta.result.finished) return false;
  const fs::path archivo = archivoMejorVuelta(engine, vuelta.info.track);
  // An equal time keeps the older run. This read also tries to move a damaged file aside before
  // the new one is written to its path.
  if (auto guardada = mejorVuelta(engine, vuelta.info.track); guardada && guardada->result.time <= vuelta.result.time)
    return false;
  if (archivo.empty()) {  // no data folder: kept as long as the game runs, as its saved values are
    auto* sesion = engine.service<tw::ReplaySession>();
    if (sesion) sesion->keep(nombreMejorVuelta(vuelta.info.track), vuelta);
    return sesion != nullptr;
  }
  if (!tw::makeOwnerOnlyFolders(archivo.parent_path().string())) {
    engine.log().line("replays: cannot make the folder " + archivo.parent_path().string());
    return false;
  }
  std::string error;
  if (!tw::writeReplayFile(archivo, vuelta, error)) {
    engine.log().line("replays: " + error);
    return false;
  }
  return true;
}

std::optional<tw::Replay> vueltaCompartida(const std::string& archivoOTexto, std::string& porque) {
  // The prefix may stand anywhere, so a whole pasted message counts as text and is not tried as a
  // path.
  if (archivoOTexto.find(tw::kReplayTextPrefix) != std::string::npos) return tw::replayFromText(archivoOTexto, porque);
  tw::Replay r;
  switch (tw::readReplayFile(archivoOTexto, r, porque)) {
    case tw::ReplayRead::Ok:
      return r;
    case tw::ReplayRead::Missing:
      // Replaces the reader's reason; for a damaged file the reader's own stays.
      porque = "no replay file " + archivoOTexto;
      return std::nullopt;
    case tw::ReplayRead::Damaged:
      return std::nullopt;
  }
  return std::nullopt;
}

std::optional<tw::Replay> mejorVuelta(tw::Engine& engine, int pista) {
  const fs::path archivo = archivoMejorVuelta(engine, pista);
  if (!archivo.empty()) return leerGuardada(engine, archivo);
  auto* sesion = engine.service<tw::ReplaySession>();
  const tw::Replay* guardada = sesion ? sesion->kept(nombreMejorVuelta(pista)) : nullptr;
  return guardada ? std::optional<tw::Replay>(*guardada) : std::nullopt;
}

}  // namespace tiltway
