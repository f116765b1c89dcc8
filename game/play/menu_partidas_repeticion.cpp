// A match's replay: what it starts from (the track, the ball speed, the control settings, its
// own random seed), the state it ends in, and the best run of a campaign track kept.
#include "engine/core/random.h"
#include "engine/physics/physics.h"
#include "game/common/claves.h"
#include "game/common/repeticion.h"
#include "game/play/menu_partidas.h"

namespace tiltway {

namespace {

tw::ReplaySession* sesion(tw::Engine& e) { return e.service<tw::ReplaySession>(); }

// A seed for the match drawn from the game's generator, so a seeded run still repeats.
std::uint64_t semillaNueva(tw::Random& r) {
  const auto alto = static_cast<std::uint64_t>(r.range(0, 0x7fffffff));
  const auto bajo = static_cast<std::uint64_t>(r.range(0, 0x7fffffff));
  return (alto << 31) ^ bajo;
}

}  // namespace

void MenuPartidas::empezarGrabacion(bool campania) {
  tw::Engine& e = engine();
  // The match's physics steps fall at the same moments whatever ran before it.
  e.restartFixedSteps();
  tw::ReplaySession* r = sesion(e);
  if (!r) return;
  tw::ReplayInfo info;
  info.mapCode = CodigoPartida;
  info.track = campania ? MapaMostrado : 0;
  info.kind = static_cast<int>(campania ? TipoRepeticion::Campania
                                        : (TipoPartida == 1 ? TipoRepeticion::Diaria : TipoRepeticion::Codigo));
  info.ballSpeed = velBola;
  if (auto* in = e.service<tw::Input>()) info.screenSize = in->state().screenSize;
  tw::SettingsStore& store = almacen(e);
  info.settings["Gyro"] = std::to_string(claves::leer(store, claves::Gyro));
  info.settings["ca1"] = std::to_string(claves::leer(store, claves::Ca1));
  info.settings["ca2"] = std::to_string(claves::leer(store, claves::Ca2));
  info.settings["Puntos"] = std::to_string(claves::leer(store, claves::Puntos));
  if (menuConfiguracion)
    for (const auto& [nombre, valor] : menuConfiguracion->ajustesDeControl()) {
      char texto[32];
      std::snprintf(texto, sizeof texto, "%.9g", static_cast<double>(valor));
      info.settings["slider." + nombre] = texto;
    }
  e.random().seed(r->beginMatch(std::move(info), semillaNueva(e.random())));
}

std::uint64_t MenuPartidas::hashDePartida() const {
  tw::StateHasher h;
  h.add(TiempoFloat);
  h.add(MonedasObtenidas);
  if (Bola) {
    h.add(Bola->transform().position());
    h.add(Bola->transform().rotation());
    if (auto* cuerpo = Bola->getComponent<tw::Rigidbody>()) {
      h.add(cuerpo->velocity());
      h.add(cuerpo->angularVelocity());
    }
  }
  if (Mapa && Mapa->childCount() > 0) {
    h.add(Mapa->child(0).transform().position());
    h.add(Mapa->child(0).transform().rotation());
  }
  return h.value();
}

void MenuPartidas::terminarGrabacion() {
  tw::ReplaySession* r = sesion(engine());
  if (!r) return;
  auto vuelta = r->finishMatch({true, TiempoFloat, MonedasObtenidas, hashDePartida()});
  if (vuelta && !partidaCreador) guardarSiMejorVuelta(engine(), *vuelta);
}

void MenuPartidas::dejarGrabacion() {
  if (tw::ReplaySession* r = sesion(engine())) r->abandonMatch();
}

}  // namespace tiltway
