/*
 * Turns the coin with game time and, at the ball's first touch, reports it to the match, plays a
 * sound, logs a line and destroys the coin. With no match in the scene the coin still goes,
 * uncounted.
 */
#include "game/play/rot_moneda.h"
#include "game/common/sonido.h"

#include "engine/core/fields.h"
#include "game/play/objetos_pista.h"
#include "game/play/partida.h"

namespace tiltway {

void RotMoneda::describe(tw::Fields& f) { f.field("MPartidas", MPartidas); }

void RotMoneda::start() { MPartidas = buscarPartida(engine()); }

void RotMoneda::update() { transform().rotate(Vec3{0, kGradosPorSegundo * engine().time().deltaTime, 0}); }

void RotMoneda::onTriggerEnter(GameObject& otro) {
  if (recogida_ || !esBola(otro)) return;
  recogida_ = true;
  if (MPartidas) MPartidas->recogerMoneda();
  sonar(engine(), "moneda");
  engine().log().line("monedaoObtenida");
  engine().scene().destroy(gameObject());
}

}  // namespace tiltway
