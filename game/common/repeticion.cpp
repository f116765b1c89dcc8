#include "game/common/repeticion.h"

#include <cmath>
#include <cstdio>

#include "engine/store/store.h"

namespace tiltway {

namespace fs = std::filesystem;

int segundosDeRecord(float tiempo) { return static_cast<int>(std::floor(tiempo + 0.5f)); }

void anotarPulsacion(tw::Behaviour& b, std::string_view operacion) {
  if (auto* r = b.engine().service<tw::ReplaySession>(); r && r->recording())
    r->event(b.gameObject().name() + "." + std::string(operacion));
}

bool repetirPulsacion(tw::Engine& engine, const std::string& pulsacion) {
  const std::size_t punto = pulsacion.rfind('.');
  if (punto == std::string::npos) return false;
  tw::GameObject* o = engine.scene().find(pulsacion.substr(0, punto));
  if (!o) return false;
  const std::string operacion = pulsacion.substr(punto + 1);
  for (auto& c : o->components())
    if (c->runOperation(operacion)) return true;
  return false;
}

fs::path carpetaRepeticiones(tw::Engine& engine) { return fs::path(engine.config().get("replayFolder")); }

void carpetaRepeticionesPorDefecto(tw::Engine& engine, const fs::path& dataDir) {
  if (dataDir.empty() || !engine.config().get("replayFolder").empty()) return;
  engine.config().set("replayFolder", (dataDir / "replays").string());
}

fs::path archivoMejorVuelta(tw::Engine& engine, int pista) {
  const fs::path carpeta = carpetaRepeticiones(engine);
  if (carpeta.empty()) return {};
  char nombre[32];
  std::snprintf(nombre, sizeof nombre, "track-%03d.twr", pista);
  return carpeta / nombre;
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
  if (archivo.empty()) return false;
  if (auto guardada = leerGuardada(engine, archivo); guardada && guardada->result.time <= vuelta.result.time)
    return false;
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

std::optional<tw::Replay> mejorVuelta(tw::Engine& engine, int pista) {
  const fs::path archivo = archivoMejorVuelta(engine, pista);
  if (archivo.empty()) return std::nullopt;
  return leerGuardada(engine, archivo);
}

}  // namespace tiltway
