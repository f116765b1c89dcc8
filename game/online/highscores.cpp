// A ranking board: its fields, creation and start, the player's total and its own panel.
#include "game/online/highscores.h"

#include "engine/core/fields.h"
#include "game/common/claves.h"
#include "game/online/control_ranking.h"
#include "game/online/respuesta_tablero.h"
#include "game/play/partida.h"

namespace tiltway {

// Places count from 1: the 1st gives 1550 - 50 = 1500 and the 9th 1550 - 450 = 1100. The 10th
// leaves the formula, which would give 1050, and gets the flat 1000.
int premioPosicion(int puesto) { return puesto < 10 ? 1550 - 50 * puesto : 1000; }

void Highscores::describe(tw::Fields& f) {
  f.field("tablero", tablero);
  f.field("fase", fase);
  f.field("Tiempos", Tiempos);
  f.field("NombreJugador", NombreJugador);
  f.field("CodigoJugador", CodigoJugador);
  f.field("PuntosJugador", PuntosJugador);
  f.field("MapaDesbloqueado", MapaDesbloqueado);
  f.field("SumaTiempos", SumaTiempos);
  f.field("TiempoCaptado", TiempoCaptado);
  f.field("EnRanking", EnRanking);
  f.field("encontrado", encontrado);
  f.field("CodigoCaptado", CodigoCaptado);
  f.field("DesdeMenuPartidas", DesdeMenuPartidas);
  f.field("PuntosRecibirInt", PuntosRecibirInt);
  f.field("dia", dia);
  f.field("mes", mes);
  f.field("ano", ano);
  f.field("FechaEspana", FechaEspana);
  f.field("idioma", idioma);
  f.field("puestoN", puestoN);
  f.field("TamanoLista", TamanoLista);
  f.field("Nombre", Nombre);
  f.field("TiempoText", TiempoText);
  f.field("PuestoText", PuestoText);
  f.field("TiempoS", TiempoS);
  f.field("CodigosJuagdor", CodigosJuagdor);
  f.field("NombresString", NombresString);
  f.field("MenuRanking", MenuRanking);
  f.field("MenuRankings", MenuRankings);
  f.field("menuRecompensa", menuRecompensa);
  f.field("AbrirRanking", AbrirRanking);
  f.field("ActualizarRanking", ActualizarRanking);
  f.field("Salir", Salir);
  f.field("recojerPuntos", recojerPuntos);
  f.field("TuTiempo", TuTiempo);
  f.field("TuPosicion", TuPosicion);
  f.field("PuntosRecibidos", PuntosRecibidos);
  f.field("EstadoRanking", EstadoRanking);
  f.field("ControlRanking", controlRanking);
  f.field("mPartidas", mPartidas);
  f.field("LHasRecibido", LHasRecibido);
  f.field("LporPosicion", LporPosicion);
  f.field("LporEntrar", LporEntrar);
  f.field("LTuPosicion", LTuPosicion);
  f.field("LTuTiempo", LTuTiempo);
  f.field("LSinConexion", LSinConexion);
  f.field("LPremioPendiente", LPremioPendiente);

  f.operation("Actualizar", [this] { Actualizar(); });
  f.operation("tuTiempo", [this] { tuTiempo(); });
  f.operation("AbrirMenu", [this] { AbrirMenu(); });
  f.operation("SalirMenu", [this] { SalirMenu(); });
  f.operation("recivirPuntos", [this] { recivirPuntos(); });
  f.operation("DownloadHighscores", [this] { DownloadHighscores(); });
  // This and MeterRanking are coroutines, so they are handed to startRoutine rather than just
  // called.
  f.operation("SacarDelRanking", [this] { startRoutine(SacarDelRanking()); });
  f.operation("MeterRanking", [this] { startRoutine(MeterRanking()); });
  // The arguments arrive as separate pieces and are joined again with single blanks: "a" and "b"
  // become "a b", parsed as one text.
  f.operation("FormatHighscores", [this](tw::OperationArgs a) {
    std::string texto;
    for (const std::string& s : a) texto += (texto.empty() ? "" : " ") + s;
    FormatHighscores(texto);
  });
  f.operation("AddNewHighscore", [this](tw::OperationArgs a) {
    // A call without exactly three arguments does nothing.
    if (a.size() == 3) AddNewHighscore(a[0], std::atoi(a[1].c_str()), std::atoi(a[2].c_str()));
  });
}

void Highscores::awake() {
  tw::SettingsStore& store = almacen(engine());
  dia = claves::leer(store, claves::Dia);
  mes = claves::leer(store, claves::Mes);
  ano = claves::leer(store, claves::Ano);
  idioma = claves::leer(store, claves::Idioma);
  // The row data must have its full size before start and evaluar use back(), which is undefined
  // on an empty vector. resize keeps rows already present and adds only the lacking ones, with 0
  // for time and code; a code of 0 matches no player in evaluar.
  TiempoS.resize(kFilasTablero, 0);
  CodigosJuagdor.resize(kFilasTablero, 0);
  NombresString.resize(kFilasTablero);
  tuTiempo();
  if (TuPosicion) TuPosicion->text = texto(LTuPosicion);
}

void Highscores::start() {
  // evaluar asks for a total below this last row; at the 0 that awake fills in, no total could
  // pass.
  TiempoS.back() = kTiempoSinEntrada;  // any total qualifies while the board has room
  if (Salir) Salir->onClick.add([this] { SalirMenu(); });
  if (recojerPuntos) recojerPuntos->onClick.add([this] { recivirPuntos(); });
  if (ActualizarRanking) ActualizarRanking->onClick.add([this] { Actualizar(); });
  if (AbrirRanking) AbrirRanking->onClick.add([this] { AbrirMenu(); });
  tuTiempo();
  for (auto& l : TiempoText)
    if (l) l->text = "----";
  for (auto& l : Nombre)
    if (l) l->text = "----";
  // The member puestoN is the loop counter itself and ends at the number of labels. Row 0 is
  // labelled "1".
  for (puestoN = 0; puestoN < static_cast<int>(PuestoText.size()); ++puestoN)
    if (PuestoText[puestoN]) PuestoText[puestoN]->text = std::to_string(puestoN + 1);
  mostrarPremioPendiente();  // granted at an earlier run and not collected
}

// The block is done once the track after its last one is unlocked: with fase 11 it covers tracks
// 11 to 20 and needs MapaDesbloqueado at 21 or more. The answer is only as fresh as the last
// tuTiempo, which reads that value from the store.
bool Highscores::bloqueHecho() const { return MapaDesbloqueado >= fase + 10; }

// Recomputes the total from the stored records, so it can be called again at any time.
// MapaDesbloqueado is read before the loop because bloqueHecho depends on it. With fase 11 and ten
// entries in Tiempos the loop reads records 11 to 20; while the block is not done the sum stays 0
// and the label shows "----".
void Highscores::tuTiempo() {
  tw::SettingsStore& store = almacen(engine());
  idioma = claves::leer(store, claves::Idioma);
  if (TuPosicion) TuPosicion->text = texto(LTuPosicion);
  MapaDesbloqueado = claves::leer(store, claves::MdesBlo);
  SumaTiempos = 0;
  TiempoCaptado = fase;
  for (std::size_t i = 0; i < Tiempos.size(); ++i, ++TiempoCaptado)
    if (bloqueHecho()) SumaTiempos += claves::leer(store, claves::RecordInt(TiempoCaptado));
  if (TuTiempo)
    TuTiempo->text = texto(LTuTiempo) + (bloqueHecho() ? ControlTiempo::ConvertirTiempo(SumaTiempos) : "----");
}

// Opening the panel does not refresh the board. A reward not yet collected is offered again each
// time, until recivirPuntos clears it.
void Highscores::AbrirMenu() {
  activar(MenuRanking, true);
  ocultar(MenuRankings);
  mostrarPremioPendiente();
}

void Highscores::SalirMenu() {
  activar(MenuRanking, false);
  mostrar(MenuRankings);
}

// A refresh asked by the player, a win or a collection may write again.
void Highscores::Actualizar() {
  // MeterRanking turns this off after a refused entry and calls refrescar directly. Going through
  // here instead would allow the write again, and a board that keeps refusing would be asked in an
  // endless loop.
  escribir_ = true;
  refrescar();
}

// Name, code and total are brought up to date before the download starts, because evaluar compares
// the board's rows with them.
void Highscores::refrescar() {
  tw::SettingsStore& store = almacen(engine());
  PuntosJugador = claves::leer(store, claves::Puntos);
  NombreJugador = claves::leer(store, claves::Name);
  CodigoJugador = claves::leer(store, claves::CodigoJugador);
  if (ActualizarRanking) ActualizarRanking->interactable = false;  // the parse enables it again
  tuTiempo();
  DownloadHighscores();
  // The date text that fechaRed parses; when no date can be read from it, premioPorPosicion grants
  // nothing.
  FechaEspana = claves::leer(store, claves::BaseDeHoras);
}

// The refresh then goes on to the victory's menus and the rankings menu.
void Highscores::actualizarDesdePartida() {
  // Set before the refresh, since victoriaALaVista needs it when the reply is evaluated.
  // MeterRanking clears it once the entry is made.
  DesdeMenuPartidas = true;
  Actualizar();
}

}  // namespace tiltway
