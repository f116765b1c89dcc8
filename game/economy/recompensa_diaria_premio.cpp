// recojerPremio: the day's reward into the wallet, today recorded, the daily track generated.
#include <array>

#include "game/common/cartera.h"
#include "game/common/claves.h"
#include "game/common/sonido.h"
#include "game/economy/recompensa_diaria.h"
#include "game/play/generador_mapas.h"

namespace tiltway {

namespace {

struct Recompensa {
  Moneda moneda;
  int cantidad;
};
// Calendar days 1 to 7 (index UltimoDia); day 7 pays tickets once the ball is owned.
constexpr std::array<Recompensa, RecompensaDiaria::kDias> kRecompensas{{
    {Moneda::Puntos, 100},
    {Moneda::Puntos, 300},
    {Moneda::Puntos, 500},
    {Moneda::Puntos, 700},
    {Moneda::Billetes, 2},
    {Moneda::Billetes, 3},
    {Moneda::Billetes, 4},
}};

}  // namespace

void RecompensaDiaria::recojerPremio() {
  // Only what Hora opened, and only once: a second press while the panel closes pays nothing.
  if (!abierto_) {
    engine().log().line("no hay recompensa que recoger");
    return;
  }
  abierto_ = false;
  sonar(engine(), "premio");
  // The prize, the next calendar day and the date of this collection are one saved
  // transaction: a kill at any moment leaves the day collected and paid, or neither.
  Movimiento movimiento(almacen(engine()));
  tw::SettingsStore& store = movimiento.store();
  if (UltimoDia == 6 && BolaObtenida == 0) {
    claves::escribir(store, claves::Bola, kBolaRecompensa);
    claves::escribir(store, claves::N2, 1);
    claves::escribir(store, claves::RecompensaDia, 0);
    claves::escribir(store, claves::BolaRecompensa, 1);
    BolaObtenida = 1;
  } else if (UltimoDia >= 0 && UltimoDia < kDias) {
    const Recompensa& r = kRecompensas[static_cast<std::size_t>(UltimoDia)];
    const int saldo = movimiento.sumar(r.moneda, r.cantidad * dobleRecompensa);
    (r.moneda == Moneda::Puntos ? monedas : Billetes) = saldo;
    claves::escribir(store, claves::RecompensaDia, (UltimoDia + 1) % kDias);
  }
  claves::escribir(store, claves::DiaTotal, diaTotal);
  claves::escribir(store, claves::AnoTotal, ano);
  movimiento.guardar();
  UldiaTotal = diaTotal;
  UlAnoTotal = ano;
  ocultar(menuRecompesaDiaria);
  if (GeneradorNivelDiario) GeneradorNivelDiario->generarNivel();
}

}  // namespace tiltway
