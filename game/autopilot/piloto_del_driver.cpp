#include "game/autopilot/piloto_del_driver.h"

#include "engine/ui/ui.h"
#include "game/autopilot/autopiloto.h"
#include "game/autopilot/partida_autopiloto.h"
#include "game/common/claves.h"
#include "game/play/derrota.h"
#include "game/play/menu_partidas.h"
#include "game/play/objetos_pista.h"

namespace tiltway {

PilotoDelDriver::PilotoDelDriver(tw::Engine& engine, tw::ScriptedInput& manos) : engine_(engine), manos_(manos) {
  engine_.addSystem(*this);
}

PilotoDelDriver::~PilotoDelDriver() { engine_.removeSystem(*this); }

void PilotoDelDriver::encender(bool on) {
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
  Handle<MenuPartidas> mp = buscarMenuPartidas(e);
  if (!mp) return;
  auto input = e.service<tw::Input>();
  const EsquemaControl esquema =
      claves::leer(almacen(e), claves::Gyro) == 1 ? EsquemaControl::Inclinacion : EsquemaControl::Tactil;
  if (!piloto_) piloto_ = std::make_unique<Autopiloto>(e, manos_, mandosDePartida(*mp, esquema, input->state()));
  if (!mp->partidaCurso) {  // between matches, or won: hands off
    if (seguida_) piloto_->soltar();
    seguida_ = {};
    caidas_ = 0;
    return;
  }
  if (mp->Mapa.get() != mapa_.get()) {  // a new track: built at the start of this frame
    mapa_ = mp->Mapa;
    construidaEn_ = e.time().time - e.time().deltaTime;
  }
  if (mp->MenuDerrota && mp->MenuDerrota->activeSelf()) {
    piloto_->soltar();
    seguida_ = {};
    ++caidas_;
    derrota* panel = mp->MenuDerrota->getComponent<derrota>();
    if (panel && panel->Reiniciar) panel->Reiniciar->click();
    return;
  }
  if (mp->Bola && mp->Mapa && mp->Bola.get() != seguida_.get() && mp->Mapa->childCount() > 0) {
    seguida_ = mp->Bola;
    piloto_->cambiarMandos(mandosDePartida(*mp, esquema, input->state()));
    EstiloAutopiloto estilo;
    estilo.prudencia = std::max(0.4f, 1.f - 0.15f * static_cast<float>(caidas_));
    piloto_->cambiarEstilo(estilo);
    piloto_->seguir(*mp->Mapa, mp->Mapa->child(0), *seguida_, construidaEn_);
  }
  if (seguida_) piloto_->paso();
}

}  // namespace tiltway
