/*
 * Once per rendered frame, steers whatever match is running by pointing one autopilot at the ball
 * in play. onRender checks its cases in a fixed order: switched off, no match, match not running,
 * new track, defeat panel, new ball, and then one step of play. The handle to the followed ball
 * links the cases: emptying it stops the steps and makes a later frame set the pilot up again.
 */
#include "game/autopilot/piloto_del_driver.h"

#include "engine/ui/ui.h"
#include "game/autopilot/autopiloto.h"
#include "game/autopilot/partida_autopiloto.h"
#include "game/common/claves.h"
#include "game/play/derrota.h"
#include "game/play/objetos_pista.h"
#include "game/play/partida.h"

namespace tiltway {

PilotoDelDriver::PilotoDelDriver(tw::Engine& engine, tw::ScriptedInput& manos) : engine_(engine), manos_(manos) {
  engine_.addSystem(*this);
}

PilotoDelDriver::~PilotoDelDriver() { engine_.removeSystem(*this); }

void PilotoDelDriver::encender(bool on) {
  // Switching on twice changes nothing, so a repeated command neither drops the ball being
  // followed nor forgets the falls counted so far.
  if (encendido_ == on) return;
  encendido_ = on;
  if (piloto_) piloto_->soltar();
  piloto_.reset();
  seguida_ = {};
  mapa_ = {};
  caidas_ = 0;
}

void PilotoDelDriver::onRender(tw::Engine& e) {
  if (!encendido_) return;
  Handle<Partida> mp = buscarPartida(e);
  if (!mp) return;
  auto input = e.service<tw::Input>();
  const EsquemaControl esquema =
      claves::leer(almacen(e), claves::Gyro) == 1 ? EsquemaControl::Inclinacion : EsquemaControl::Tactil;
  if (!piloto_) piloto_ = std::make_unique<Autopiloto>(e, manos_, mandosDePartida(*mp, esquema, input->state()));
  if (!mp->enCurso()) {  // between matches, or won: hands off
    // Lets go only on the first frame after a run, because the handle is emptied next.
    if (seguida_) piloto_->soltar();
    seguida_ = {};
    caidas_ = 0;
    return;
  }
  if (mp->pistaEnJuego() != mapa_.get()) {  // a new track: built at the start of this frame
    mapa_ = mp->pistaEnJuego();
    construidaEn_ = e.time().time - e.time().deltaTime;
  }
  if (mp->panelDerrota() && mp->panelDerrota()->activeSelf()) {
    piloto_->soltar();
    seguida_ = {};
    ++caidas_;
    derrota* panel = mp->panelDerrota()->getComponent<derrota>();
    if (panel && panel->Reiniciar) panel->Reiniciar->click();
    return;
  }
  if (mp->bola() && mp->pistaEnJuego() && mp->bola() != seguida_.get() && mp->pistaEnJuego()->childCount() > 0) {
    seguida_ = mp->bola();
    // Controls are read again for each new ball, so settings changed between runs take effect.
    piloto_->cambiarMandos(mandosDePartida(*mp, esquema, input->state()));
    EstiloAutopiloto estilo;
    // Falls so far lower the value: 1 with none, 0.85 after one, 0.7 after two, and the floor of
    // 0.4 from the fourth on.
    estilo.prudencia = std::max(0.4f, 1.f - 0.15f * static_cast<float>(caidas_));
    piloto_->cambiarEstilo(estilo);
    piloto_->seguir(*mp->pistaEnJuego(), mp->pistaEnJuego()->child(0), *seguida_, construidaEn_);
  }
  if (seguida_) piloto_->paso();
}

}  // namespace tiltway
