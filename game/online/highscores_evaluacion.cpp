// A ranking board after each reply: the player's place, the position reward when the date has
// moved on, a better total replacing the old entry, entering the board, and collecting.
#include "game/common/cartera.h"
#include "game/common/claves.h"
#include "game/online/control_ranking.h"
#include "game/online/highscores.h"
#include "game/online/respuesta_tablero.h"
#include "game/play/menu_partidas.h"

namespace tiltway {

std::optional<std::array<int, 3>> Highscores::fechaRed() const {
  std::array<int, 3> f{};
  for (int parte = 0; parte < 3; ++parte) f[parte] = ControlTiempo::fechaEspana(FechaEspana, parte);
  // No date was read (empty text, another form): no reward, no date change.
  if (f[0] <= 0 || f[1] <= 0 || f[2] <= 0) return std::nullopt;
  return f;
}

void Highscores::mostrarRecompensa() {
  activar(menuRecompensa, true);
  mostrar(menuRecompensa);
}

void Highscores::premioPorPosicion(int puesto) {
  const auto fecha = fechaRed();
  if (!fecha) return;
  const auto [d, m, a] = *fecha;
  if (!(dia < d || mes < m || ano < a)) return;
  tw::SettingsStore& store = almacen(engine());
  dia = d;
  mes = m;
  ano = a;
  claves::escribir(store, claves::Dia, d);
  claves::escribir(store, claves::Mes, m);
  claves::escribir(store, claves::Ano, a);
  store.save();
  mostrarRecompensa();
  PuntosRecibirInt = premioPosicion(puesto);
  // The same localised text whichever part of the date moved on.
  if (PuntosRecibidos) PuntosRecibidos->text = texto(LHasRecibido) + std::to_string(PuntosRecibirInt) + texto(LporPosicion);
}

void Highscores::evaluar() {
  tw::Log& log = engine().log();
  tw::SettingsStore& store = almacen(engine());
  encontrado = false;
  for (std::size_t i = 0; i < CodigosJuagdor.size(); ++i) {
    ++CodigoCaptado;
    // Code 0 is no player (a player code is 1 or more): an empty row never matches.
    if (CodigoJugador == 0 || CodigosJuagdor[i] != CodigoJugador) continue;
    EnRanking = 1;
    encontrado = true;
    if (TuPosicion) TuPosicion->text = texto(LTuPosicion) + std::to_string(CodigoCaptado) + "/ 50";
    premioPorPosicion(CodigoCaptado);
    if (SumaTiempos < TiempoS[static_cast<std::size_t>(CodigoCaptado - 1)]) startRoutine(SacarDelRanking());
  }
  log.line("Probar acceso");
  if (SumaTiempos < TiempoS.back()) {
    log.line("aceptado");
    if (EnRanking == 0) {
      log.line("introducir Ranking sin conprovacion");
      const int progreso = claves::leer(store, claves::MdesBlo);
      log.line(std::to_string(progreso + 1));
      // Entering needs the block done and a player code to key the entry by.
      if (progreso >= fase + 10 && CodigoJugador != 0) {
        log.line("introducir Ranking");
        startRoutine(MeterRanking());
        PuntosRecibirInt = kPremioEntrar;
        if (PuntosRecibidos) PuntosRecibidos->text = texto(LHasRecibido) + std::to_string(kPremioEntrar) + texto(LporEntrar);
        startRoutine(UploadNewHighscore(NombreJugador, CodigoJugador, SumaTiempos));
      }
    }
  }
  if (!encontrado) {
    claves::escribir(store, claves::raking(fase), 0);
    store.save();
  }
}

tw::Routine Highscores::MeterRanking() {
  if (!NombresString.back().empty()) {
    // A full board: the 50th entry leaves first.
    const Destino d = destino(engine(), tablero);
    auto r = pedir(peticionBorrar(d.raiz, d.codigos.privateCode, std::to_string(CodigosJuagdor.back())));
    co_await tw::untilFinished(r);
  } else {
    co_await tw::EndOfFrame{};
  }
  EnRanking = 1;
  AddNewHighscore(NombreJugador, CodigoJugador, SumaTiempos);
  if (DesdeMenuPartidas) {
    if (mPartidas) {
      mPartidas->IrMenuPartidasVictoria();
      mPartidas->MenuInicial();
    }
    if (controlRanking) controlRanking->abrirMenu();
    DesdeMenuPartidas = false;
  }
  tw::SettingsStore& store = almacen(engine());
  claves::escribir(store, claves::raking(fase), 1);
  store.save();
  if (const auto fecha = fechaRed()) {
    dia = (*fecha)[0];
    mes = (*fecha)[1];
    claves::escribir(store, claves::Dia, dia);
    store.save();
    claves::escribir(store, claves::Mes, mes);
    store.save();
  }
  mostrarRecompensa();
}

void Highscores::recivirPuntos() {
  if (EnRanking != 1) return;
  tw::SettingsStore& store = almacen(engine());
  claves::escribir(store, claves::raking(fase), 1);
  store.save();
  engine().log().line("hola");
  engine().log().line(FechaEspana);
  Cartera(store).sumar(Moneda::Puntos, PuntosRecibirInt);
  if (PuntosRecibidos) PuntosRecibidos->text = std::to_string(PuntosRecibirInt);
  activar(menuRecompensa, false);
  Actualizar();
}

}  // namespace tiltway
