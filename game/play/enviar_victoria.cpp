#include "game/play/enviar_victoria.h"

#include "game/play/menu_partidas.h"
#include "game/play/objetos_pista.h"

namespace tiltway {

void EnviarVictoria::describe(tw::Fields& f) {
  f.field("MPartidas", MPartidas);
  f.field("victoria", victoria);
}

void EnviarVictoria::start() { MPartidas = buscarMenuPartidas(engine()); }

void EnviarVictoria::onTriggerEnter(GameObject& otro) {
  if (victoria || !esBola(otro)) return;
  if (MPartidas) MPartidas->invoke("ganarPartida", kEsperaVictoria);
  victoria = true;
}

}  // namespace tiltway
