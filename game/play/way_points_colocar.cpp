// Checkpoints in play: placing one for coins, returning to it, the refill that locks placing
// and the more-coins panel.
#include <string>

#include "engine/core/core.h"
#include "game/common/cartera.h"
#include "game/common/repeticion.h"
#include "game/common/sonido.h"
#include "game/play/way_points.h"

namespace tiltway {

// The player must hold more than the price: 301 coins for a 300 checkpoint, 76 for a 75 one.
void WayPoints::generarWayPoint() {
  anotarPulsacion(*this, "generarWayPoint");
  Cartera cartera(almacen(engine()));
  Dinero = cartera.saldo(Moneda::Puntos);
  const int p = precio();
  if (Dinero <= p) {
    mostrar(MasDinero);
    masDineroAbierto_ = true;
    startRoutine(pausaMasDinero(++generacionPanel_));
  } else if (mapa && bola && cartera.gastar(Moneda::Puntos, p)) {
    Dinero = cartera.saldo(Moneda::Puntos);
    if (CartelCobrarT) CartelCobrarT->text = "-" + std::to_string(p);
    startRoutine(cartelCobro(++generacionCartel_));
    capturar();
    sonar(engine(), "punto_control");
    if (MParidas) tiempoCaptado = MParidas->tiempo();
    porcentajeRelleno = 0;
    RegenerandoWayPoint = true;
    // A placing paid from the more-coins panel (the video reward) closes it and ends its pause.
    if (masDineroAbierto_) cerrarMasMonedas();
  }
  mostrarDinero();
}

void WayPoints::capturar() {
  tw::Transform& raiz = mapa->transform();
  if (!WayPointEstablecido) activar(WayPointMapa, true);
  RotMapa = raiz.eulerAngles();
  PosMapa = raiz.position();
  PosBola = bola->transform().position();
  if (WayPointMapa) {
    tw::Transform& marca = WayPointMapa->transform();
    marca.setPosition(PosBola);
    if (RotReference) marca.setRotation(RotReference->transform().rotation());
  }
  WayPointEstablecido = true;
  habilitarVolver(true);
  PosWayPoint = raiz.inverseTransformPoint(PosBola);
}

// Free and as often as wanted; it locks placing, not returning. The ball keeps its velocity.
void WayPoints::RecuperarWaypoint() {
  anotarPulsacion(*this, "RecuperarWaypoint");
  if (!WayPointEstablecido) return;
  if (MParidas) MParidas->volverAlTiempo(tiempoCaptado);
  if (mapa) {
    mapa->transform().setEulerAngles(RotMapa);
    mapa->transform().setPosition(PosMapa);
  }
  if (bola) bola->transform().setPosition(PosBola);
  porcentajeRelleno = 0;
  RegenerandoWayPoint = true;
  detenerRutinas();
}

void WayPoints::update() {
  if (!RegenerandoWayPoint) return;
  if (porcentajeRelleno < 1) {
    habilitarPoner(false);
    // The game-time delta over the game-time scale is real play time, whatever the ball speed;
    // while the game is frozen the refill waits.
    const tw::Time& t = engine().time();
    if (t.timeScale != 0) porcentajeRelleno += t.deltaTime * kRellenoPorSegundo / t.timeScale;
    ponerRelleno(porcentajeRelleno);
  } else {
    ponerRelleno(1);
    habilitarPoner(true);
    porcentajeRelleno = 1;
  }
}

void WayPoints::cerrarMasMonedas() {
  masDineroAbierto_ = false;
  ++generacionPanel_;  // a pause still on its way no longer comes
  if (MParidas) engine().time().timeScale = MParidas->velocidadBola();
  ocultar(MasDinero);
}

// The shop opens on its skills page, where the checkpoint skill is sold. The more-coins panel
// closes (it would lie across the shop's controls); the match stays paused behind the shop.
void WayPoints::abrirtienda() {
  if (!tiendaCode) return;
  masDineroAbierto_ = false;
  ++generacionPanel_;
  ocultar(MasDinero);
  engine().time().timeScale = 0;
  if (MParidas) MParidas->tiendaEnPartida(true);
  Handle<WayPoints> yo(this);
  tiendaCode->abrirEnPartida([yo] {
    if (yo) yo->volverDeLaTienda();
  });
}

// Coins may have come in (a video on the get-points page) and a skill may have been bought: the
// counter and the checkpoint's price follow the store, the skills apply from now on, and the
// match waits in its pause for the player to resume it.
void WayPoints::volverDeLaTienda() {
  if (ControlDePartida* camara = MParidas ? MParidas->camara() : nullptr) camara->habilidadesCambiadas();
  mostrarPrecio();
  Dinero = Cartera(almacen(engine())).saldo(Moneda::Puntos);
  mostrarDinero();
  if (MParidas && MParidas->enCurso()) MParidas->tiendaEnPartida(false);
}

tw::Routine WayPoints::cartelCobro(int generacion) {
  activar(CobrarMonedas, true);
  co_await tw::WaitSeconds{kSegundosCartelCobro};
  // A later payment keeps the sign up for its own two seconds.
  if (generacion == generacionCartel_) activar(CobrarMonedas, false);
}

// The panel grows in first; then the game stops behind it.
tw::Routine WayPoints::pausaMasDinero(int generacion) {
  co_await tw::WaitSeconds{parametrosTween::tiempoMenus};
  if (generacion == generacionPanel_) engine().time().timeScale = 0;
}

}  // namespace tiltway
