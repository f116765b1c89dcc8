/*
 * Starts the time query in the background when the component awakes.
 */
#include "game/economy/consulta_hora_carga.h"

#include "game/economy/ntp.h"

namespace tiltway {

void ConsultaHoraCarga::awake() { NTP::adelantarConsulta(engine()); }

}  // namespace tiltway
