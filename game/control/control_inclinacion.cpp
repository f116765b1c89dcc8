#include "game/control/control_inclinacion.h"

#include "engine/core/fields.h"
#include "engine/input/input.h"
#include "game/common/claves.h"
#include "game/play/partida.h"
#include "game/settings/configuracion.h"

namespace tiltway {

void ControlInclinacion::describirComun(tw::Fields& f) {
  f.field("rootXZ", rootXZ);
  f.field("RootY", RootY);
  f.field("RotacionZReal", RotacionZReal);
  f.field("VelocidadAngular", VelocidadAngular);
  f.field("Bola", Bola);
  f.field("bola", bola);
  f.field("MPartidas", MPartidas);
  f.field("Mconfiguracion", Mconfiguracion);
  f.field("sensivilidad", sensivilidad);
  f.field("velocidad", velocidad);
  f.field("velocidadBola", velocidadBola);
  f.field("MenuDerrota", MenuDerrota);
  f.field("xPlus", banderas.xPlus);
  f.field("yPlus", banderas.yPlus);
  f.field("xPlusR", banderas.xPlusR);
  f.field("yPlusR", banderas.yPlusR);
  f.field("xPulso", xPulso);
  f.field("yPulso", yPulso);
  f.field("xmas", xmas);
  f.field("ymas", ymas);
}

float ControlInclinacion::sensibilidad() const {
  return sensivilidad ? sensivilidad->value : claves::Sensibilidad.porDefecto;
}

float ControlInclinacion::velocidadRotacion() const { return velocidad ? velocidad->value : claves::VRot.porDefecto; }

void ControlInclinacion::girarSobreBola(GameObject& obj, Vec3 eje, float grados) const {
  if (grados == 0 || !Bola) return;
  obj.transform().rotateAround(Bola->transform().position(), eje, grados);
}

void ControlInclinacion::inclinar(float omega, bool conBanderas) {
  auto* input = engine().service<tw::Input>();
  if (!input || !rootXZ) return;
  const Vec3 a = input->state().acceleration;
  // Turns about one axis commute, so the four blocks of the law reduce to one net turn about
  // right followed by one about forward, both through the ball.
  GiroInclinacion g =
      leyInclinacion({a.x, a.y}, sensibilidad(), omega, engine().time().deltaTime, conBanderas ? &banderas : nullptr);
  girarSobreBola(*rootXZ, {1, 0, 0}, g.sobreDerecha);
  girarSobreBola(*rootXZ, {0, 0, 1}, g.sobreAdelante);
}

bool ControlInclinacion::tomarBola() {
  Partida* mp = partidas();
  Bola = mp ? mp->bola() : nullptr;
  bola = Bola ? Bola->getComponent<tw::Rigidbody>() : nullptr;
  return hayBola();
}

// Writing the gravity flag off and on again nudges the physics engine into looking at the
// ball once a second, whatever it has been doing.
tw::Routine ControlInclinacion::Gravedad() {
  co_await tw::WaitSeconds{1};
  for (;;) {
    if (bola) {
      bola->useGravity = true;
      bola->useGravity = false;
      bola->useGravity = true;
    }
    co_await tw::WaitSeconds{1};
  }
}

tw::Routine ControlInclinacion::vigilarCaida(ReglaCaida regla) {
  for (;;) {
    co_await tw::WaitSeconds{0.3f};
    const float escala = engine().time().timeScale;
    const float umbral = regla.escalaConTiempo ? regla.umbral * escala : regla.umbral;
    if (!(velocidadBola.y < umbral)) continue;
    activar(MenuDerrota, true);  // the panel freezes game time while it is on
    if (Partida* mp = partidas()) mp->bolaCaida();
    if (regla.ocultarMenuEnPartida)
      if (Partida* mp = partidas()) ocultar(mp->barraDePartida());
    if (regla.esperarCierre) co_await tw::WaitUntil{[this] { return !MenuDerrota || !MenuDerrota->activeSelf(); }};
    co_await tw::WaitSeconds{regla.gracia};
  }
}

}  // namespace tiltway
