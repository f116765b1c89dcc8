/*
 * Reports the ball's first entry into the goal to the match flow, then ignores later ones through
 * the flag victoria.
 */
#include "game/play/enviar_victoria.h"

#include "engine/core/fields.h"
#include "game/play/objetos_pista.h"
#include "game/play/partida.h"

namespace tiltway {

void EnviarVictoria::describe(tw::Fields& f) {
  f.field("MPartidas", MPartidas);
  f.field("victoria", victoria);
}

void EnviarVictoria::start() { MPartidas = buscarPartida(engine()); }

void EnviarVictoria::onTriggerEnter(GameObject& otro) {
  if (victoria || !esBola(otro)) return;
  if (MPartidas) MPartidas->llegarALaMeta(kEsperaVictoria);
  // Set even without a match flow.
  victoria = true;
}

}  // namespace tiltway
