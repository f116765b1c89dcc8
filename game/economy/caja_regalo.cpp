/*
 * Passes the ball's touch on to the calendar; other objects, or a scene without a calendar, change
 * nothing.
 */
#include "game/economy/caja_regalo.h"

#include "game/economy/recompensa_diaria.h"
#include "game/play/objetos_pista.h"

namespace tiltway {

void CajaRegalo::onTriggerEnter(GameObject& otro) {
  if (!esBola(otro)) return;
  GameObject* calendario = engine().scene().find(kObjetoCalendario);
  if (auto* r = calendario ? calendario->getComponent<RecompensaDiaria>() : nullptr) r->abrirPremioEvento();
}

}  // namespace tiltway
