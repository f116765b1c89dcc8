// The component types of the economy, for scene files.
#include "game/economy/registro_economia.h"
#include "game/economy/caja_regalo.h"
#include "game/economy/consulta_hora_carga.h"
#include "game/economy/ntp.h"
#include "game/economy/recompensa_diaria.h"
#include "game/economy/tienda.h"

namespace tiltway {

void registrarEconomia(tw::Engine& engine) {
  auto& r = engine.components();
  r.add<NTP>();
  r.add<RecompensaDiaria>();
  r.add<CajaRegalo>();
  r.add<ConsultaHoraCarga>();
  r.add<Tienda>();
}

}  // namespace tiltway
