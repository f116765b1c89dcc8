// Hora: from the network date to the calendar's opening, and on which day.
#include <chrono>

#include "game/common/claves.h"
#include "game/common/textos.h"
#include "game/economy/imagen.h"
#include "game/economy/recompensa_diaria.h"

namespace tiltway {

namespace {

// Days since an arbitrary origin of the day `diaDelAno` of year `a`: consecutive days, across
// the turn of a year too, differ by one.
long diaAbsoluto(int a, int diaDelAno) {
  using namespace std::chrono;
  const sys_days primero{year{a} / January / 1};
  return primero.time_since_epoch().count() + diaDelAno - 1;
}

}  // namespace

int RecompensaDiaria::diaDelAno(int d, int m, int a) const {
  const bool b = esBisiesto(a);
  const auto& total = b ? diasMesTotalB : diasMesTotal;
  const auto& delMes = b ? diasMesB : diasMes;
  if (m < 1 || m > 12 || total.size() < 12 || delMes.size() < 12) return 0;
  const auto i = static_cast<std::size_t>(m - 1);
  return total[i] + d - delMes[i];
}

void RecompensaDiaria::mostrarDia7() {
  const bool ganada = BolaObtenida != 0;
  mostrarImagen(ultimaRecompensa, ganada ? BilleteRecompensa : bolaRecompensa);
  if (texto7Recompensa) texto7Recompensa->text = textoDe(engine(), ganada ? LDia7Opcion2 : LDia7Opcion1, idioma);
}

void RecompensaDiaria::abrirCalendario(int marcador) {
  if (marcador >= 0 && static_cast<std::size_t>(marcador) < Flechas.size()) activar(Flechas[marcador], true);
  mostrar(menuRecompesaDiaria);
  abierto_ = true;
}

void RecompensaDiaria::Hora() {
  tw::Log& log = engine().log();
  mostrarDia7();
  FechaEspana = HoraNTP;
  tw::SettingsStore& store = almacen(engine());
  claves::escribir(store, claves::BaseDeHoras, FechaEspana);
  store.save();
  log.line(FechaEspana);
  dia = ControlTiempo::fechaEspana(FechaEspana, 0);
  ano = ControlTiempo::fechaEspana(FechaEspana, 2);
  mes = ControlTiempo::fechaEspana(FechaEspana, 1);
  if (FechaMapaDiario) {
    FechaMapaDiario->text = std::to_string(dia);
    // The badge behind the day is set off in the scene: without a date it would stand empty.
    if (auto* fondo = FechaMapaDiario->gameObject().getComponent<tw::Image>()) fondo->enabled = true;
  }
  diaTotal = diaDelAno(dia, mes, ano);
  log.line("dia total" + std::to_string(diaTotal) + "ULdia total" + std::to_string(UldiaTotal));

  // With the year of the last collection known, days are counted across the turn of the year
  // (31 December then 1 January is the next day); an older save compares days of the year only.
  const bool conAno = UlAnoTotal != 0 && UldiaTotal != 0 && diaTotal != 0;
  const long hoy = conAno ? diaAbsoluto(ano, diaTotal) : diaTotal;
  const long ultimo = conAno ? diaAbsoluto(UlAnoTotal, UldiaTotal) : UldiaTotal;
  if (diaTotal != 0 && hoy == ultimo + 1) {
    log.line("normal");
    abrirCalendario(UltimoDia);
  } else if (diaTotal != 0 && ultimo < hoy) {
    UltimoDia = 0;
    abrirCalendario(0);
    log.line("Volver a empezar");
  }
  // Otherwise today's reward was already collected: the calendar stays closed.
  if (UltimoDia == 6 && BolaObtenida == 0) activar(DobleRecompensa, false);  // the ball is not doubled
}

}  // namespace tiltway
