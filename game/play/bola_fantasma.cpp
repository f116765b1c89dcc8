/*
 * Runs one step per frame through the routine seguir: paso counts the step, hands the ball's place
 * in the track's frame to the replay session, and puts the ghost where its path was at the same
 * count. A ball that differs from bolaVista_ marks a new match, and empezarPartida then resets the
 * count and picks the path. Sampling goes on even with the ghost switched off.
 */
#include "game/play/bola_fantasma.h"

#include <cmath>

#include "engine/core/fields.h"
#include "game/common/claves.h"
#include "game/common/repeticion.h"
#include "game/play/partida.h"

namespace tiltway {

void BolaFantasma::describe(tw::Fields& f) {
  f.field("menuPartidas", menuPartidas);
  f.field("PrefabFantasma", PrefabFantasma);
  f.field("Interruptor", Interruptor);
  f.field("encendida", encendida);
  f.field("pasos", pasos);
  f.field("lugarBola", lugarBola);
  f.field("fantasma", fantasma);
  f.operation("cambiarFantasma", [this] { cambiarFantasma(Interruptor ? Interruptor->isOn : true); });
}

void BolaFantasma::awake() {
  encendida = claves::leer(almacen(engine()), claves::Fantasma) != 0;
  startRoutine(seguir());
  if (!Interruptor) return;
  Interruptor->isOn = encendida;
  Handle<BolaFantasma> yo(this);
  Interruptor->onValueChanged.push_back([yo](bool on) {
    if (yo) yo->cambiarFantasma(on);
  });
}

void BolaFantasma::cambiarFantasma(bool on) {
  encendida = on;
  tw::SettingsStore& store = almacen(engine());
  claves::escribir(store, claves::Fantasma, on ? 1 : 0);
  store.save();
  // Switching off removes the ghost at once; switching on creates none, since only empezarPartida
  // does that, so it shows from the next new ball.
  if (!on) quitarFantasma();
}

void BolaFantasma::competirCon(const tw::Replay& vuelta) { rival_ = vuelta; }

Vec3 BolaFantasma::lugarEnCamino(const std::vector<Vec3>& camino, int paso) {
  if (camino.empty()) return Vec3(0);
  // camino[k] is the place after step (k + 1) * stride: between two, the ghost moves evenly.
  const float t = static_cast<float>(paso) / static_cast<float>(tw::kReplayPathStride) - 1;
  if (t <= 0) return camino.front();
  const auto k = static_cast<std::size_t>(std::floor(t));
  if (k + 1 >= camino.size()) return camino.back();  // at the finish it waits there
  // With a stride of 4, say, step 10 gives t = 1.5, so k = 1 and f = 0.5: halfway between
  // camino[1] and camino[2].
  const float f = t - static_cast<float>(k);
  return camino[k] + (camino[k + 1] - camino[k]) * f;
}

void BolaFantasma::quitarFantasma() {
  if (fantasma) engine().scene().destroy(*fantasma);
  fantasma.reset();
}

// A new ball: a new match (or the same one started again). Its ghost is the run raced, or the
// track's best run; a watched run has none.
void BolaFantasma::empezarPartida() {
  Partida& mp = *menuPartidas;
  bolaVista_ = mp.bola();
  pasos = 0;
  quitarFantasma();
  camino_.clear();
  if (!encendida || mp.vueltaGuardadaALaVista()) return;
  // The rival's path is copied, so a restart of the same track can race it again.
  if (rival_ && rival_->info.mapCode == mp.codigo())
    camino_ = rival_->path;
  else if (!mp.deCodigo())
    if (auto v = mejorVuelta(engine(), mp.pistaMostrada()); v && v->info.mapCode == mp.codigo())
      camino_ = std::move(v->path);
  if (camino_.empty() || !PrefabFantasma) return;
  fantasma = Handle<GameObject>(&engine().scene().instantiate(*PrefabFantasma));
}

tw::Routine BolaFantasma::seguir() {
  for (;;) {
    co_await tw::NextFrame{};
    paso();
  }
}

void BolaFantasma::paso() {
  if (!menuPartidas) return;
  Partida& mp = *menuPartidas;
  const bool enJuego = mp.enCurso() && mp.bola() && mp.pistaEnJuego() && mp.pistaEnJuego()->childCount() > 0;
  if (!enJuego) {
    // Forgetting the ball makes the next one seen count as a new match.
    if (bolaVista_ || fantasma) quitarFantasma(), bolaVista_.reset();
    if (!mp.enCurso()) rival_.reset();
    pasos = 0;
    return;
  }
  if (mp.bola() != bolaVista_) empezarPartida();
  if (engine().time().timeScale <= 0) return;  // paused, or the defeat panel
  // Counted before use, so the first sample is step 1, in line with the numbering lugarEnCamino
  // expects.
  ++pasos;
  const tw::Transform& pista = mp.pistaEnJuego()->child(0).transform();
  lugarBola = pista.inverseTransformPoint(mp.bola()->transform().position());
  if (auto* sesion = engine().service<tw::ReplaySession>())
    sesion->samplePath(static_cast<std::size_t>(pasos), lugarBola);
  if (fantasma) fantasma->transform().setPosition(pista.transformPoint(lugarEnCamino(camino_, pasos)));
}

}  // namespace tiltway
