// A ranking board after each reply: the player's place, the position reward when the date has
// moved on, a better total replacing the old entry, entering the board, and collecting.
//
// Coins move exactly once. A reward granted (a place reward offered, the entry reward once the
// board took the entry) is saved as this board's pending reward in the same transaction as the
// date or the entry it goes with, shown until collected, and shown again at the next start;
// collecting moves it into the wallet in one transaction. A reply whose screen is gone (a match
// started, the rankings closed) keeps its rows and its saved reward but opens nothing.
#include "game/common/cartera.h"
#include "game/common/claves.h"
#include "game/online/control_ranking.h"
#include "game/online/highscores.h"
#include "game/online/respuesta_tablero.h"
#include "game/play/partida.h"

namespace tiltway {

namespace {
bool aLaVista(const Handle<GameObject>& o) {
  return o && o->activeInHierarchy() && o->transform().localScale().x > 0.01f;
}
std::string conCantidad(std::string texto, int cantidad) {
  if (auto i = texto.find("{}"); i != std::string::npos) texto.replace(i, 2, std::to_string(cantidad));
  return texto;
}
}  // namespace

std::optional<std::array<int, 3>> Highscores::fechaRed() const {
  std::array<int, 3> f{};
  for (int parte = 0; parte < 3; ++parte) f[parte] = ControlTiempo::fechaEspana(FechaEspana, parte);
  // No date was read (empty text, another form): no reward, no date change.
  if (f[0] <= 0 || f[1] <= 0 || f[2] <= 0) return std::nullopt;
  return f;
}

bool Highscores::victoriaALaVista() const { return DesdeMenuPartidas && mPartidas && mPartidas->victoriaAbierta(); }

bool Highscores::pantallaPropia() const {
  return (MenuRanking && MenuRanking->activeInHierarchy()) || aLaVista(MenuRankings) || victoriaALaVista();
}

void Highscores::mostrarRecompensa() {
  activar(menuRecompensa, true);
  mostrar(menuRecompensa);
}

int Highscores::premioPendiente() { return claves::leer(almacen(engine()), claves::premioRanking(fase)); }

int Highscores::concederPremio(int monedas) {
  tw::SettingsStore& store = almacen(engine());
  const int total = sumaSaturada(claves::leer(store, claves::premioRanking(fase)), monedas);
  claves::escribir(store, claves::premioRanking(fase), total);
  return total;
}

void Highscores::mostrarPremioPendiente() {
  const int pendiente = premioPendiente();
  if (pendiente <= 0) return;
  PuntosRecibirInt = pendiente;
  if (PuntosRecibidos) PuntosRecibidos->text = conCantidad(texto(LPremioPendiente), pendiente);
  mostrarRecompensa();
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
  // The date of the reward and the reward itself: one transaction.
  claves::escribir(store, claves::Dia, d);
  claves::escribir(store, claves::Mes, m);
  claves::escribir(store, claves::Ano, a);
  const int premio = premioPosicion(puesto);
  PuntosRecibirInt = concederPremio(premio);
  store.save();
  // The same localised text whichever part of the date moved on.
  if (PuntosRecibidos) PuntosRecibidos->text = texto(LHasRecibido) + std::to_string(premio) + texto(LporPosicion);
  if (pantallaPropia()) mostrarRecompensa();
}

void Highscores::evaluar() {
  tw::Log& log = engine().log();
  tw::SettingsStore& store = almacen(engine());
  encontrado = false;
  // A total the board can take: ranking boards refuse less than one second.
  const bool totalValido = bloqueHecho() && SumaTiempos >= 1;
  for (std::size_t i = 0; i < CodigosJuagdor.size(); ++i) {
    ++CodigoCaptado;
    // Code 0 is no player (a player code is 1 or more): an empty row never matches.
    if (CodigoJugador == 0 || CodigosJuagdor[i] != CodigoJugador) continue;
    EnRanking = 1;
    encontrado = true;
    if (TuPosicion) TuPosicion->text = texto(LTuPosicion) + std::to_string(CodigoCaptado) + "/ 50";
    premioPorPosicion(CodigoCaptado);
    if (escribir_ && totalValido && SumaTiempos < TiempoS[static_cast<std::size_t>(CodigoCaptado - 1)])
      startRoutine(SacarDelRanking());
  }
  log.line("Probar acceso");
  if (SumaTiempos < TiempoS.back()) {
    log.line("aceptado");
    if (EnRanking == 0) {
      log.line("introducir Ranking sin conprovacion");
      const int progreso = claves::leer(store, claves::MdesBlo);
      log.line(std::to_string(progreso + 1));
      // Entering needs the block done, a player code to key the entry by, and no entry already
      // under way; the entry reward waits for the board's answer (MeterRanking).
      if (progreso >= fase + 10 && CodigoJugador != 0 && totalValido && escribir_ && !entrando_) {
        log.line("introducir Ranking");
        startRoutine(MeterRanking());
      }
    }
  }
  if (!encontrado && !entrando_) {
    claves::escribir(store, claves::raking(fase), 0);
    store.save();
  }
}

tw::Routine Highscores::MeterRanking() {
  entrando_ = true;
  const Destino d = destino(engine(), tablero);
  if (!NombresString.back().empty()) {
    // A full board: the 50th entry leaves first.
    auto r = pedir(peticionBorrar(d.raiz, d.codigos.privateCode, std::to_string(CodigosJuagdor.back())));
    co_await tw::untilFinished(r);
  } else {
    co_await tw::EndOfFrame{};
  }
  std::string porque = "no HTTP client";
  auto r = anadirTotal(NombreJugador, CodigoJugador, SumaTiempos, porque);
  co_await tw::untilFinished(r);
  entrando_ = false;
  if (!r || r->failed() || !r->text().starts_with("OK")) {
    // Not entered: no entry reward, and this refresh tries no more writes.
    engine().log().line("Error uploading: " + (r ? r->error() : porque));
    escribir_ = false;
    refrescar();
    co_return;
  }
  engine().log().line("Upload Successful");
  EnRanking = 1;
  // On the board, its entry reward and the date: one transaction.
  tw::SettingsStore& store = almacen(engine());
  claves::escribir(store, claves::raking(fase), 1);
  if (const auto fecha = fechaRed()) {
    dia = (*fecha)[0];
    mes = (*fecha)[1];
    claves::escribir(store, claves::Dia, dia);
    claves::escribir(store, claves::Mes, mes);
  }
  PuntosRecibirInt = concederPremio(kPremioEntrar);
  store.save();
  if (PuntosRecibidos) PuntosRecibidos->text = texto(LHasRecibido) + std::to_string(kPremioEntrar) + texto(LporEntrar);
  // From the victory that completed the block, on to the rankings; only while that victory is
  // still on screen (a match started meanwhile keeps its controls).
  bool abrir = pantallaPropia();
  if (victoriaALaVista()) {
    mPartidas->volverAlMenuDePistas();
    mPartidas->volverAlMenuPrincipal();
    if (controlRanking) controlRanking->abrirMenu();
    abrir = true;
  }
  DesdeMenuPartidas = false;
  if (abrir) mostrarRecompensa();
  refrescar();
}

// Moves this board's pending reward into the wallet, once, in one transaction.
void Highscores::recivirPuntos() {
  const int pendiente = premioPendiente();
  if (pendiente <= 0) {
    activar(menuRecompensa, false);
    return;
  }
  Movimiento movimiento(almacen(engine()));
  tw::SettingsStore& store = movimiento.store();
  claves::escribir(store, claves::raking(fase), 1);
  engine().log().line("hola");
  engine().log().line(FechaEspana);
  movimiento.sumar(Moneda::Puntos, pendiente);
  claves::escribir(store, claves::premioRanking(fase), 0);
  movimiento.guardar();
  PuntosRecibirInt = 0;
  if (PuntosRecibidos) PuntosRecibidos->text = std::to_string(pendiente);
  activar(menuRecompensa, false);
  Actualizar();
}

}  // namespace tiltway
