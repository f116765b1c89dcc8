// A match played by the autopilot in a game of its own (the campaign check, the editor's
// finishable check).
#include "game/autopilot/partida_autopiloto.h"

#include <cstdio>

#include "engine/physics/physics.h"
#include "engine/ui/ui.h"
#include "game/common/claves.h"
#include "game/control/camara_movimiento.h"
#include "game/play/derrota.h"
#include "game/play/objetos_pista.h"
#include "game/play/partida.h"
#include "game/settings/configuracion.h"

namespace tiltway {

EscenarioSinVentana::EscenarioSinVentana(tw::GameRuntime::Options juego, float segundosPorFotograma)
    : runtime_(std::move(juego)), destino_(runtime_, segundosPorFotograma) {}

namespace {

// The module number of the n-th piece of the track being played.
std::string moduloDe(Partida& mp, int n) {
  // Empty entries are skipped without being counted, so for the modules "4", "", "9" piece 1 is
  // "9". Past the last piece the answer is "?".
  int i = 0;
  for (const std::string& m : mp.leerCodigo(mp.codigo()).codigo.modulos)
    if (!m.empty() && i++ == n) return m;
  return "?";
}

// Needs a track in play with at least one child, since the lean is read from child 0. A ball
// without a rigidbody is printed with zero velocity and drag.
void trazar(const Partida& mp, const Autopiloto& piloto, const tw::GameObject& bola) {
  const tw::Vec3 p = bola.transform().position();
  const tw::Vec2 a = piloto.ultimaInclinacion();
  const tw::Vec3 up = mp.pistaEnJuego()->child(0).transform().up();
  const tw::Rigidbody* cuerpo = bola.getComponent<tw::Rigidbody>();
  const tw::Vec3 v = cuerpo ? cuerpo->velocity() : tw::Vec3{0};
  std::fprintf(stderr,
               "t %6.2f  s %6.1f/%5.1f  pos (%6.1f %5.1f %6.1f)  vel (%5.2f %5.2f %5.2f)  drag %.1f  up (%5.2f %5.2f)  "
               "accel (%5.2f %5.2f)  want %.1f (%5.2f %5.2f)  floor (%5.2f %5.2f)\n",
               mp.tiempo(), piloto.recorrido(), piloto.ruta().largo(), p.x, p.y, p.z, v.x, v.y, v.z,
               cuerpo ? cuerpo->drag : 0.f, up.x, up.z, a.x, a.y, piloto.lectura().objetivo, piloto.lectura().deseada.x,
               piloto.lectura().deseada.z, piloto.lectura().suelo.x, piloto.lectura().suelo.z);
}

// False covers three cases alike: no object of that name, no button on it, or a click the button
// did not take.
bool pulsar(tw::Engine& e, const std::string& nombre) {
  tw::GameObject* obj = e.scene().find(nombre);
  tw::Button* b = obj ? obj->getComponent<tw::Button>() : nullptr;
  return b && b->click();
}

ResultadoAutopiloto fallo(std::string motivo) {
  ResultadoAutopiloto r;
  r.motivo = std::move(motivo);
  return r;
}

}  // namespace

// Returns an empty string once the match is on, otherwise the reason it is not. With a code,
// `pista` is ignored; without one, the menus are pressed in order with frames run in between.
std::string empezarComoJugador(EscenarioAutopiloto& escenario, Partida& mp, int pista, const std::string& codigo,
                               int tipo) {
  tw::Engine& e = escenario.runtime().engine();
  auto fotogramas = [&](int n) {
    // Stops at the first frame that fails, so the caller can give up at once.
    for (int i = 0; i < n; ++i)
      if (!escenario.fotograma()) return false;
    return true;
  };
  if (!codigo.empty()) {  // a code match, as the level editor starts one
    if (!fotogramas(10)) return "the window was closed";
    mp.jugarCodigo(codigo, 70, tipo);
    return mp.enCurso() ? "" : "the code was refused";
  }
  // As a player does it: the main menu's play button, then the track menu's.
  if (!fotogramas(10) || !pulsar(e, "BotonJugar") || !fotogramas(20)) return "the track menu did not open";
  // The track is only checked here, not chosen: the menu must already show it, which is why the
  // caller stores the track number before the game starts.
  if (mp.pistaMostrada() != pista) return "the track menu shows track " + std::to_string(mp.pistaMostrada());
  if (!pulsar(e, "jugarB")) return "the track did not start";
  return "";
}

// Whatever the match lacks keeps its default from MandosAutopiloto. The base rate is half the
// rotation setting, so a setting of 6 gives 3 degrees per game second.
MandosAutopiloto mandosDePartida(Partida& mp, EsquemaControl esquema, const tw::InputState& input) {
  MandosAutopiloto m;
  m.esquema = esquema;
  if (auto* c = dynamic_cast<Configuracion*>(mp.ajustes())) {
    if (c->VeRot) m.omega = 0.5f * c->VeRot->value;
    if (c->SSensibilidad) m.sensibilidad = c->SSensibilidad->value;
  }
  if (auto* cam = dynamic_cast<CamaraMovimiento*>(mp.camara())) m.gradosPorPixel = cam->velbola * cam->vRot;
  m.anchoPantalla = input.screenSize.x;
  m.alturaPantalla = input.screenSize.y;
  return m;
}

// Stores the settings, starts the game, gets into the match through empezarComoJugador and then
// loops frame by frame until a victory, too many falls, the time limit, a cancellation or a
// failure. The autopilot decides after each frame, so what it writes is played by the next one.
ResultadoAutopiloto jugarConAutopiloto(EscenarioAutopiloto& escenario, const PartidaAutopiloto& partida,
                                       const ProgresoAutopiloto& progreso) {
  tw::GameRuntime& rt = escenario.runtime();
  tw::SettingsStore& store = rt.store();
  // These go into the store before escenario.empezar(), so that the game starts with them already
  // in place.
  claves::escribir(store, claves::MdesBlo, partida.pista);
  claves::escribir(store, claves::Gyro, partida.esquema == EsquemaControl::Inclinacion ? 1 : 0);
  claves::escribir(store, claves::VBola, partida.velocidad);
  std::string error;
  if (!escenario.empezar(error)) return fallo("the game did not start: " + error);
  tw::Engine& e = rt.engine();
  Handle<Partida> mp = buscarPartida(e);
  if (!mp) return fallo("no match flow in the scene");
  auto cancelada = [&] { return partida.cancelar && partida.cancelar->load(); };
  if (std::string no = empezarComoJugador(escenario, *mp, partida.pista, partida.codigo); !no.empty()) return fallo(no);
  double construidaEn = e.time().time;

  ResultadoAutopiloto r;
  Autopiloto piloto(e, escenario.manos(), mandosDePartida(*mp, partida.esquema, rt.input().state()));
  tw::GameObject* seguida = nullptr;
  derrota* panel = mp->panelDerrota() ? mp->panelDerrota()->getComponent<derrota>() : nullptr;
  // Fills in where the ball was when the run ended, on the same result that has been counting
  // frames and falls, so those totals are kept. fallo() instead starts from a blank result.
  auto donde = [&](FinAutopiloto fin, std::string motivo) {
    r.fin = fin;
    r.pieza = piloto.piezaActual();
    r.modulo = moduloDe(*mp, r.pieza);
    r.motivo = std::move(motivo);
    return r;
  };
  for (;;) {
    if (cancelada()) return donde(FinAutopiloto::Cancelada, "cancelled");
    if (!escenario.fotograma()) return fallo("the window was closed");
    ++r.fotogramas;
    if (!mp->enCurso()) {  // only the victory ends a match here
      r.fin = FinAutopiloto::Terminada;
      r.tiempo = mp->tiempo();
      r.monedas = mp->monedas();
      if (progreso) progreso(1);
      return r;
    }
    if (mp->panelDerrota() && mp->panelDerrota()->activeSelf()) {
      piloto.soltar();
      // Forgetting the ball makes the hand-over below run again for the next one, even if it were
      // to have the same address.
      seguida = nullptr;
      // The limit counts the falls that are forgiven: with caidasMax at 2, the first two restart
      // the match and the third ends the run.
      if (++r.caidas > partida.caidasMax) {
        const std::string pieza = std::to_string(piloto.piezaActual());
        return donde(FinAutopiloto::Caidas, "fell off " + std::to_string(r.caidas) + " times, last on piece " + pieza +
                                                ": module " + moduloDe(*mp, piloto.piezaActual()));
      }
      if (!panel || !panel->Reiniciar || !panel->Reiniciar->click()) return fallo("no restart on the defeat panel");
      // The autopilot times vanishing sections from the moment the track was built, so this moves
      // with every restart.
      construidaEn = e.time().time;
      continue;
    }
    if (mp->tiempo() > partida.segundosMax) {
      // snprintf cuts the text to fit, so a long module name shortens the message instead of
      // overrunning the buffer.
      char buf[128];
      std::snprintf(buf, sizeof buf, "not at the finish after %.0f s (%.0f of %.0f m, on piece %d: module %s)",
                    partida.segundosMax, piloto.recorrido(), piloto.ruta().largo(), piloto.piezaActual(),
                    moduloDe(*mp, piloto.piezaActual()).c_str());
      return donde(FinAutopiloto::Atascada, buf);
    }
    // Runs once for each ball: at the start, after a fall, or whenever the match swaps it. Until
    // track and ball both exist, seguida stays as it was and the test is repeated next frame.
    if (mp->bola() && mp->pistaEnJuego() && mp->bola() != seguida && mp->pistaEnJuego()->childCount() > 0) {
      seguida = mp->bola();
      piloto.cambiarMandos(mandosDePartida(*mp, partida.esquema, rt.input().state()));
      // After a fall the next try goes more carefully, as a player would.
      EstiloAutopiloto estilo;
      // No falls gives 1, one gives 0.85 and two give 0.7, scaling every speed the autopilot
      // plans.
      estilo.prudencia = 1.f - 0.15f * static_cast<float>(r.caidas);
      piloto.cambiarEstilo(estilo);
      piloto.seguir(*mp->pistaEnJuego(), mp->pistaEnJuego()->child(0), *seguida, construidaEn);
      if (piloto.ruta().vacia()) return donde(FinAutopiloto::Fallo, "the track has no route");
    }
    piloto.paso();
    // Progress is reported only while a ball is followed, and the length test keeps the division
    // away from zero.
    if (progreso && seguida && piloto.ruta().largo() > 0) progreso(piloto.recorrido() / piloto.ruta().largo());
    if (partida.traza && seguida && r.fotogramas % 10 == 0) trazar(*mp, piloto, *seguida);
  }
}

}  // namespace tiltway
