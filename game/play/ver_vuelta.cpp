/*
 * Plays a kept run back as a real match and tells whether it came out the same. ver() swaps the
 * player's store, control settings and open tracks for those of the run, then starts the match;
 * update() waits for the end and terminar() judges it. SalirDeVuelta() puts the player's own
 * things back, so a run begun with ver() has to be left through it. VueltaAlEmpezar starts a
 * shared run once the scene is ready, either to watch or to race against.
 */
#include "game/play/ver_vuelta.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/fields.h"
#include "engine/platform/services.h"
#include "game/common/claves.h"
#include "game/common/repeticion.h"
#include "game/common/textos.h"
#include "game/play/bola_fantasma.h"
#include "game/play/menu_partidas.h"
#include "game/play/objetos_pista.h"

namespace tiltway {

namespace {

// A run's time to the millisecond, as the game shows times ("1min 5.432s"; a comma in Spanish).
std::string tiempoExacto(float segundos, int idioma) {
  // Rounded to whole milliseconds before the split, so 59.9996 s becomes 60000 ms and reads 1min
  // 0.000s, not 0min 60.000s.
  const int ms = static_cast<int>(std::lround(static_cast<double>(segundos) * 1000));
  char t[48];
  std::snprintf(t, sizeof t, "%dmin %d%c%03ds", ms / 60000, ms / 1000 % 60, idioma == 0 ? ',' : '.', ms % 1000);
  return t;
}

// How many steps after the last recorded one the finish may still come (it comes on the same one).
constexpr int kFramesDeGracia = 2;

}  // namespace

void VerVuelta::describe(tw::Fields& f) {
  f.field("menuPartidas", menuPartidas);
  f.field("BotonVerVuelta", BotonVerVuelta);
  f.field("MenuVerVuelta", MenuVerVuelta);
  f.field("TituloVerVuelta", TituloVerVuelta);
  f.field("FinVerVuelta", FinVerVuelta);
  f.field("ResultadoVerVuelta", ResultadoVerVuelta);
  f.field("BotonSalirVuelta", BotonSalirVuelta);
  f.field("BotonVolverVuelta", BotonVolverVuelta);
  f.field("BotonCompartirVuelta", BotonCompartirVuelta);
  f.field("textoCompartido", textoCompartido);
  f.field("viendo", viendo);
  f.field("terminada", terminada);
  f.field("exacta", exacta);
  f.field("tiempo", tiempo);
  f.field("monedas", monedas);
  f.operation("VerMejorVuelta", [this] { VerMejorVuelta(); });
  f.operation("SalirDeVuelta", [this] { SalirDeVuelta(); });
  f.operation("CompartirVuelta", [this] { CompartirVuelta(); });
}

void VerVuelta::awake() {
  // The click listeners hold a handle, so a click that comes after this component is gone does
  // nothing.
  Handle<VerVuelta> yo(this);
  auto enlazar = [&yo](const Handle<tw::Button>& b, void (VerVuelta::*op)()) {
    if (b)
      b->onClick.add([yo, op] {
        if (yo) (yo.get()->*op)();
      });
  };
  enlazar(BotonVerVuelta, &VerVuelta::VerMejorVuelta);
  enlazar(BotonSalirVuelta, &VerVuelta::SalirDeVuelta);
  enlazar(BotonVolverVuelta, &VerVuelta::SalirDeVuelta);
  enlazar(BotonCompartirVuelta, &VerVuelta::CompartirVuelta);
  // Hidden from the start; refrescarBoton() shows it once it finds a run.
  if (BotonVerVuelta) BotonVerVuelta->gameObject().setActive(false);
}

void VerVuelta::update() {
  if (!viendo) return refrescarBoton();
  if (terminada) return;
  auto* sesion = engine().service<tw::ReplaySession>();
  if (!sesion) return;
  const bool fallo = !sesion->playbackError().empty();
  // Three ways to end: a result, a playback error, or steps that ran out with no result. The
  // counter moves only in the last case, so the third such update ends the run.
  if (sesion->playbackResult() || fallo || (sesion->playbackOver() && ++framesSinFin_ > kFramesDeGracia)) terminar();
}

// The button shows for an open track with a record and a kept run that reads.
void VerVuelta::refrescarBoton() {
  if (!menuPartidas || !BotonVerVuelta) return;
  const MenuPartidas& mp = *menuPartidas;
  const int pista = mp.MapaMostrado;
  // A locked track counts as having no record, whatever the store holds.
  const int record = pista <= mp.MapaDesbloqueado ? claves::leer(almacen(engine()), claves::RecordInt(pista)) : 0;
  // Looking for the kept run is left to the moments when the track or its record changes, not done
  // on each frame.
  if (pista == pistaRevisada_ && record == recordRevisado_) return;
  pistaRevisada_ = pista, recordRevisado_ = record;
  const bool hay = record > 0 && mejorVuelta(engine(), pista).has_value();
  if (hay != hayVuelta_) BotonVerVuelta->gameObject().setActive(hay);  // only when it changes
  hayVuelta_ = hay;
}

void VerVuelta::VerMejorVuelta() {
  if (viendo || !menuPartidas) return;
  const int pista = menuPartidas->MapaMostrado;
  if (pista > menuPartidas->MapaDesbloqueado) return;
  if (auto v = mejorVuelta(engine(), pista)) ver(*v);
}

bool VerVuelta::ver(const tw::Replay& vuelta) {
  auto* sesion = engine().service<tw::ReplaySession>();
  if (viendo || !menuPartidas || !sesion || menuPartidas->partidaCurso) return false;
  const tw::ReplayInfo& info = vuelta.info;
  // Track 0 marks a match of a map code; 1 to kPistasCampania are campaign tracks.
  if (!vuelta.result.finished || info.track < 0 || info.track > MenuPartidas::kPistasCampania) return false;
  MenuPartidas& mp = *menuPartidas;
  tw::Engine& e = engine();

  // The run plays in a copy of the saved game holding the values it was played with.
  propio_ = &almacen(e);
  copia_ = std::shared_ptr<tw::SettingsStore>(tw::SettingsStore::inMemory());
  propio_->copyInto(*copia_);
  prepararAlmacenParaVuelta(*copia_, vuelta);
  // From here on, code that asks the engine for the store gets the copy, and what it writes there
  // does not reach the player's saved game. The engine is given a bare pointer, so copia_ must
  // live until the own store is back.
  e.provide<tw::SettingsStore>(copia_.get());
  if (mp.menuConfiguracion) {
    ajustesPropios_ = mp.menuConfiguracion->ajustesDeControl();
    mp.menuConfiguracion->fijarAjustesDeControl(ajustesDeControlDeVuelta(vuelta));
  }
  // Kept before the start below changes them.
  desbloqueadaPropia_ = mp.MapaDesbloqueado;
  pistaPropia_ = mp.MapaMostrado;

  vuelta_ = vuelta;
  viendo = true, terminada = false, exacta = false, tiempo = 0, monedas = 0;
  framesSinFin_ = 0;
  // The session is set playing before the match starts, since playbackStarted() is asked straight
  // after the start.
  sesion->play(vuelta, [&e](const std::string& p) { repetirPulsacion(e, p); });
  mp.viendoVuelta = true;
  const int idioma = claves::leer(*copia_, claves::Idioma);
  if (info.track > 0) {
    // Opens the run's track for the time of the watch: with 8 tracks open and a run of track 12
    // this becomes 12, and SalirDeVuelta() sets it back to 8.
    mp.MapaDesbloqueado = std::max(mp.MapaDesbloqueado, info.track);
    mp.mostrarPista(info.track);
    if (TituloVerVuelta)
      TituloVerVuelta->text = textoDe(e, "TituloVerVuelta", idioma) + " - " + textoDe(e, "nPartida", idioma) + " " +
                              std::to_string(info.track);
    mp.iniciarpartida();
  } else {
    mp.CodigoPartida = info.mapCode;
    mp.TipoPartida = info.kind == static_cast<int>(TipoRepeticion::Diaria) ? 1 : 0;
    if (TituloVerVuelta) TituloVerVuelta->text = textoDe(e, "TituloVerVuelta", idioma);
    mp.PorCreador();
  }
  activar(FinVerVuelta, false);
  if (MenuVerVuelta) {
    MenuVerVuelta->setActive(true);
    mostrar(MenuVerVuelta);
  }
  // Comes after the end panel was hidden above, because terminar() shows it. The result is still
  // true: the watch is on and has to be left through SalirDeVuelta().
  if (!sesion->playbackStarted()) terminar();  // the track did not start (its code is refused)
  return true;
}

void VerVuelta::terminar() {
  auto* sesion = engine().service<tw::ReplaySession>();
  // Keeps update() from ending the same run again.
  terminada = true;
  const auto& fin = sesion ? sesion->playbackResult() : std::nullopt;
  if (fin) tiempo = fin->time, monedas = fin->coins;
  // Equality is meant to be exact, floats included: the playback must have taken as many steps as
  // were recorded and reached the same time, coins and state hash. Without a session fin is empty,
  // so the test stops before it uses sesion.
  exacta = fin && vuelta_ && sesion->playbackError().empty() && sesion->stepsFed() == vuelta_->frames.size() &&
           fin->time == vuelta_->result.time && fin->coins == vuelta_->result.coins &&
           fin->stateHash == vuelta_->result.stateHash;
  if (sesion && !sesion->playbackError().empty()) engine().log().line("replay: " + sesion->playbackError());
  const int idioma = copia_ ? claves::leer(*copia_, claves::Idioma) : 0;
  if (ResultadoVerVuelta) {
    tw::Engine& e = engine();
    ResultadoVerVuelta->text = exacta ? textoDe(e, "VueltaTiempo", idioma) + " " + tiempoExacto(tiempo, idioma) +
                                            "    " + textoDe(e, "VueltaMonedas", idioma) + " " + std::to_string(monedas)
                                      : textoDe(e, "VueltaNoReproducida", idioma);
  }
  if (BotonCompartirVuelta) BotonCompartirVuelta->interactable = exacta;
  activar(FinVerVuelta, true);
  if (FinVerVuelta) mostrar(FinVerVuelta);
}

// The run as a line for people and its text for the game, as map codes are shared.
void VerVuelta::CompartirVuelta() {
  // Leaving the watch resets vuelta_, so nothing can be shared afterwards even though exacta keeps
  // its value.
  if (!vuelta_ || !exacta) return;
  const std::string titulo = TituloVerVuelta ? TituloVerVuelta->text : std::string();
  const int idioma = copia_ ? claves::leer(*copia_, claves::Idioma) : 0;
  textoCompartido = "Tiltway - " + titulo + ": " + tiempoExacto(tiempo, idioma) + "\n" + tw::replayToText(*vuelta_);
  if (auto* plataforma = engine().service<tw::Platform>()) plataforma->shareText(textoCompartido);
}

namespace {
// Returns the concrete flow, not Partida, because empezar() reads and sets fields that the
// interface does not have.
MenuPartidas* flujoDePartidas(tw::Engine& engine) {
  tw::GameObject* o = engine.scene().find("ContainerMenuPartidas");
  return o ? o->getComponent<MenuPartidas>() : nullptr;
}
}  // namespace

// Called repeatedly until its conditions hold: the match flow exists, one further call has passed
// and the first start is over. hecho_ is set before the attempt, so a refused run is not tried
// again.
void VueltaAlEmpezar::onAnimate(tw::Engine& engine) {
  if (hecho_) return;
  if (!flujoDePartidas(engine)) return;
  if (!visto_) {
    visto_ = true;  // the scene was live for a whole frame: every behaviour has started
    return;
  }
  // A run that arrives on a fresh install waits for the first start to end.
  if (!claves::primerInicioTerminado(almacen(engine))) return;
  hecho_ = true;
  if (std::string no = empezar(engine); !no.empty() && alRechazar_) alRechazar_(no);
}

// Returns an empty string on success, otherwise the reason for the refusal. The checks shared by
// watching and racing come first, before a menu is opened or a match started.
std::string VueltaAlEmpezar::empezar(tw::Engine& engine) {
  std::string porque;
  auto vuelta = vueltaCompartida(vuelta_, porque);
  if (!vuelta) return porque;
  MenuPartidas* mp = flujoDePartidas(engine);
  if (!mp) return "the scene has no match flow";
  tw::GameObject* verObjeto = engine.scene().find("VerVuelta");
  tw::GameObject* fantasmaObjeto = engine.scene().find("Fantasma");
  auto* ver = verObjeto ? verObjeto->getComponent<VerVuelta>() : nullptr;
  auto* fantasma = fantasmaObjeto ? fantasmaObjeto->getComponent<BolaFantasma>() : nullptr;
  if (!ver || !fantasma) return "the scene cannot play runs";
  if (mp->partidaCurso) return "a match is being played";
  const int pista = vuelta->info.track;
  const auto n = static_cast<std::size_t>(pista);
  // A campaign run must match this game's code for its track: track 3 is compared with entry 2. A
  // run of track 0 brings its own code and skips the check.
  if (pista > 0 && (n > mp->CodigosPartidas.size() || mp->CodigosPartidas[n - 1] != vuelta->info.mapCode))
    return "the run is of a track this game does not have";
  if (!competir_) {
    mp->abrirMenuPartidas();
    return ver->ver(*vuelta) ? std::string() : "the run cannot be watched";
  }
  // The ghost is given its run before the match starts, on both paths below.
  fantasma->competirCon(*vuelta);
  if (pista == 0) {
    mp->CodigoPartida = vuelta->info.mapCode;
    mp->TipoPartida = vuelta->info.kind == static_cast<int>(TipoRepeticion::Diaria) ? 1 : 0;
    mp->PorCreador();
    return std::string();
  }
  mp->abrirMenuPartidas();
  // Racing needs the track to be open already, unlike watching, where ver() opens it for a while.
  // The track menu stays up after this refusal.
  if (pista > mp->MapaDesbloqueado) return "track " + std::to_string(pista) + " is not open in this game yet";
  mp->mostrarPista(pista);
  mp->iniciarpartida();
  return std::string();
}

// Back to the track menu as it was: the match goes, the player's saved game and sliders return.
void VerVuelta::SalirDeVuelta() {
  if (!viendo) return;
  tw::Engine& e = engine();
  // The order below matters: playback stops first, and the match is left while the copy is still
  // the live store, so what leaving it saves there does not touch the player's game.
  if (auto* sesion = e.service<tw::ReplaySession>()) sesion->stop();
  if (menuPartidas) {
    MenuPartidas& mp = *menuPartidas;
    mp.IrMenuPartidasDerrota();
    mp.viendoVuelta = false;
    if (mp.menuConfiguracion) mp.menuConfiguracion->fijarAjustesDeControl(ajustesPropios_);
    mp.MapaDesbloqueado = desbloqueadaPropia_;
  }
  // The own store is provided before the copy is released, or the engine would be left with a
  // dangling pointer.
  if (propio_) e.provide<tw::SettingsStore>(propio_);
  propio_ = nullptr;
  copia_.reset();
  // Shown after the store and the open tracks are back, so the menu is drawn from the player's own
  // progress.
  if (menuPartidas) menuPartidas->mostrarPista(pistaPropia_);
  if (MenuVerVuelta) ocultar(MenuVerVuelta);
  activar(FinVerVuelta, false);
  vuelta_.reset();
  viendo = false;
  // Matches no track, so refrescarBoton() checks afresh on the next update.
  pistaRevisada_ = -1;
}

}  // namespace tiltway
