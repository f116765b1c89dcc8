// The end of a match: the won match (coins, record, unlocking, block rankings), the victory
// panel's ways out, leaving a match, the rate prompt, the coin sign and quitting.
#include <cmath>

#include "engine/platform/services.h"
#include "game/common/cartera.h"
#include "game/common/claves.h"
#include "game/common/repeticion.h"
#include "game/common/textos.h"
#include "game/play/menu_partidas.h"

namespace tiltway {

namespace {
constexpr int kMonedaCodigo = 50;           // every coin of a code match is worth this
constexpr int kPremioPrimeraVictoria = 10;  // coins per track number, first win
constexpr int kPremioRepeticion = 5;        // coins per track number, replay
constexpr int kValorarNunca = 1000;
constexpr int kValorarHasta = 12;  // the rate prompt never shows beyond this track
constexpr int kValorarLuego = 3;
constexpr float kSegundosCartel = 2;
}  // namespace

// The victory sound plays each time its object is switched on.
void MenuPartidas::sonarVictoria() {
  activar(SonidoVictoria, false);
  activar(SonidoVictoria, true);
}

void MenuPartidas::ganarPartida() {
  terminarGrabacion();
  banner(false);
  ocultar(menuEnPartida);
  activarControles(false);
  engine().time().timeScale = 1;
  if (Tiempo) Tiempo->text.clear();
  pantallaDespierta(false);
  if (viendoVuelta) {  // a kept run watched again: its own card tells how it ended
    partidaCurso = false;
    return;
  }
  if (partidaCreador)
    victoriaCodigo();
  else
    victoriaCampania();
  victoriaAbierta_ = true;
  alGanar.avisar();
}

// The time lines of the victory panel, the panel's next-track button and the end of the match.
void MenuPartidas::lineasResultado(bool siguiente) {
  activar(BotonSiguenteMapa, siguiente);
  partidaCurso = false;
  activar(MenuDerrota, false);
  if (TiempoS) TiempoS->text = textoTiempo(TiempoFloat);
  if (RecordS) RecordS->text = textoTiempo(TiempoFloat);
  tiempoPartida = segundosDeRecord(TiempoFloat);
}

void MenuPartidas::victoriaCampania() {
  tw::SettingsStore& store = almacen(engine());
  const int M = MapaMostrado;
  int U = MapaDesbloqueado;
  const bool primeraVictoria = M >= U;
  const int ganadas = primeraVictoria ? M * kPremioPrimeraVictoria + MonedasObtenidas * VMoneda
                                      : MonedasObtenidas * VMoneda + M * kPremioRepeticion;
  if (PuntosObtenidos) PuntosObtenidos->text = textoDe(engine(), LPuntos, idioma) + " " + std::to_string(ganadas);
  if (partidaJugada) partidaJugada->text = textoDe(engine(), LPartidaText, idioma) + " " + std::to_string(M);
  mostrar(menuVictoria);
  sonarVictoria();

  const int valorar = claves::leer(store, claves::Valorar);
  if (valorar == U && U <= kValorarHasta) mostrar(menuValorar);

  lineasResultado(true);

  // The best time only ever falls.
  const auto claveRecord = claves::RecordInt(M);
  const int R = claves::leer(store, claveRecord);
  ultimoRecord = R;
  if (R == 0 || tiempoPartida < R)
    claves::escribir(store, claveRecord, tiempoPartida);
  else if (RecordS)
    RecordS->text = ControlTiempo::ConvertirTiempo(R);
  if (primeraVictoria) U = M + 1;  // the next track unlocks; 101 after track 100

  MapaDesbloqueado = U;
  claves::escribir(store, claves::MdesBlo, U);
  // Coins spent during the match (checkpoints) are already gone from the stored balance. The
  // wallet's save makes the record, the unlock and the coins durable in one transaction: a
  // game killed in the middle keeps all of the victory or none of it.
  const int saldo = Cartera(store).sumar(Moneda::Puntos, ganadas);
  if (PuntosJuT) PuntosJuT->text = std::to_string(saldo);

  // The last track of a block of ten, while it is the highest won: its board takes the new sum.
  if (M + 1 == U && M % 10 == 0 && M >= 10 && M <= kPistasCampania) {
    const auto k = static_cast<std::size_t>(M / 10);
    if (k <= rankings.size()) {
      if (const Handle<TableroDeBloque>& tablero = rankings[k - 1]) tablero->actualizarDesdePartida();
    }
  }
}

void MenuPartidas::victoriaCodigo() {
  tw::SettingsStore& store = almacen(engine());
  const int ganadas = monedasCreador + MonedasObtenidas * kMonedaCodigo;
  const int saldo = Cartera(store).sumar(Moneda::Puntos, ganadas);
  if (PuntosJuT) PuntosJuT->text = std::to_string(saldo);
  if (PuntosObtenidos) PuntosObtenidos->text = textoDe(engine(), LPuntos, idioma) + " " + std::to_string(ganadas);
  if (partidaJugada)
    partidaJugada->text = textoDe(engine(), TipoPartida == 1 ? LPartidaDiaria : LPartidaPersonalizada, idioma);
  mostrar(menuVictoria);
  sonarVictoria();
  lineasResultado(false);
}

// The victory panel's ways out act once, while it is up: a second tap on a panel already
// shrinking away would otherwise leave the next match too.
void MenuPartidas::IrMenuPartidasVictoria() {
  if (!victoriaAbierta_) return;
  victoriaAbierta_ = false;
  quitarPista();
  ocultar(menuVictoria);
  mostrar(MenuPartida);
  mostrar(MapaIcono);
  SuguienteMapa();
  if (Tiempo) Tiempo->text.clear();
  if (partidaCreador) MenuInicial();
}

void MenuPartidas::SiguentePartidaVictoria() {
  if (!victoriaAbierta_) return;
  IrMenuPartidasVictoria();
  iniciarpartida();
}

void MenuPartidas::IrMenuPartidasDerrota() {
  // What the left match still had pending goes with it.
  cancelarLlamadas();
  dejarGrabacion();
  victoriaAbierta_ = false;
  banner(false);
  activar(pausa, true);
  if (menuEnPartida) {
    menuEnPartida->setActive(true);
    escalarA(*menuEnPartida, parametrosTween::scale0, 0);
  }
  quitarPista();
  activar(MenuDerrota, false);
  mostrar(menusPartidas);
  partidaCurso = false;
  if (partidaCreador) {
    mostrar(MenuInicio);
    if (Nombre3D) escalarA(*Nombre3D, parametrosTween::scale1 * 1.5f);
  } else {
    mostrar(MenuPartida);
    mostrar(MapaIcono);
  }
  if (Tiempo) Tiempo->text.clear();
  engine().time().timeScale = 1;
  pantallaDespierta(false);
  alSalir.avisar();
}

void MenuPartidas::valorarLuego() {
  ocultar(menuValorar);
  // Saved with the next save of any part of the game.
  claves::escribir(almacen(engine()), claves::Valorar, MapaMostrado + kValorarLuego);
}

void MenuPartidas::IrAValorar() {
  tw::SettingsStore& store = almacen(engine());
  claves::escribir(store, claves::Valorar, kValorarNunca);
  store.save();
  ocultar(menuValorar);
  auto* plataforma = engine().service<tw::Platform>();
  const std::string direccion = DireccionTienda.empty() ? engine().config().get("storePage") : DireccionTienda;
  if (plataforma && !direccion.empty()) plataforma->openUrl(direccion);
}

void MenuPartidas::MonedasRecibidas() { startRoutine(rutinaCartelMonedas(++generacionCartel_)); }

// The sign shows the worth of one coin for 2 s of game time; a newer sign keeps it up.
tw::Routine MenuPartidas::rutinaCartelMonedas(int generacion) {
  if (CantidadMonedaTxt) CantidadMonedaTxt->text = std::to_string(VMoneda);
  mostrar(CartelMonedas);
  co_await tw::WaitSeconds{kSegundosCartel};
  if (generacion == generacionCartel_) ocultar(CartelMonedas);
}

void MenuPartidas::cerrarJuego() {
  if (auto* plataforma = engine().service<tw::Platform>())
    plataforma->quit();
  else
    engine().requestQuit();
}

}  // namespace tiltway
