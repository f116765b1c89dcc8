/*
 * Waits for a delayed call to set colocacion, and from then on moves both map objects from the
 * ball's position on every update.
 */
#include "game/play/colocacion_mapa.h"
#include "engine/core/fields.h"

namespace tiltway {

void ColocacionMapa::describe(tw::Fields& f) {
  f.field("Mapa", Mapa);
  f.field("PMapa", PMapa);
  f.field("Bola", Bola);
  f.field("MapaRoot", MapaRoot);
  f.field("colocacion", colocacion);
  f.operation("ActivarColocacion", [this] { ActivarColocacion(); });
}

void ColocacionMapa::awake() {
  invoke("ActivarColocacion", kEsperaColocacion);
  if (MapaRoot) MapaRoot->transform().setEulerAngles(kRootInicial);
}

void ColocacionMapa::ActivarColocacion() {
  if (MapaRoot) MapaRoot->transform().setEulerAngles({0, 0, 0});
  colocacion = true;
}

void ColocacionMapa::update() {
  if (!colocacion || !Bola) return;
  const Vec3 b = Bola->transform().position();
  // Height is dropped: a ball at (3, 5, -2) puts PMapa at (3, 0, -2) and Mapa at (-3, 0, 2).
  if (PMapa) PMapa->transform().setPosition({b.x, 0, b.z});
  if (Mapa) Mapa->transform().setPosition({-b.x, 0, -b.z});
}

}  // namespace tiltway
