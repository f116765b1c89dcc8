/*
 * Replays a recorded run inside a game and accepts it only if it ends exactly as recorded. The
 * store and the control settings are prepared first, the replay session is armed, the match is
 * started through the usual buttons or map code, and frames then run until the session has a
 * result or is over. Failures leave through one helper that fills in the reason, and success is
 * set only after the last comparison.
 */
#include "game/autopilot/reproducir_vuelta.h"

#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "engine/physics/physics.h"
#include "game/autopilot/partida_autopiloto.h"
#include "game/common/claves.h"
#include "game/common/repeticion.h"
#include "game/play/objetos_pista.h"
#include "game/play/partida.h"

namespace tiltway {

namespace {

std::string segundos(float s) {
  char t[32];
  std::snprintf(t, sizeof t, "%.3f s", static_cast<double>(s));
  return t;
}

// Writes each float in hexadecimal, which loses no digits, so a difference in the last bit shows
// in the text: 1.5 is 0x1.8p+0, for example.
void anotar(std::string& linea, const char* nombre, std::initializer_list<float> valores) {
  char t[32];
  linea += ' ';
  linea += nombre;
  for (float v : valores) {
    std::snprintf(t, sizeof t, " %a", static_cast<double>(v));
    linea += t;
  }
}

// Parts that do not exist at this step, such as the ball, its body or the track, are left out, so
// lines can differ in length.
std::string estadoDelPaso(std::size_t paso, const Partida& mp) {
  std::string linea = std::to_string(paso);
  anotar(linea, "clock", {mp.tiempo()});
  if (mp.bola()) {
    const tw::Vec3 p = mp.bola()->transform().position();
    const tw::Quat q = mp.bola()->transform().rotation();
    anotar(linea, "ball", {p.x, p.y, p.z});
    anotar(linea, "turn", {q.w, q.x, q.y, q.z});
    if (auto* cuerpo = mp.bola()->getComponent<tw::Rigidbody>()) {
      const tw::Vec3 v = cuerpo->velocity(), w = cuerpo->angularVelocity();
      anotar(linea, "speed", {v.x, v.y, v.z});
      anotar(linea, "spin", {w.x, w.y, w.z});
    }
  }
  if (mp.pistaEnJuego() && mp.pistaEnJuego()->childCount() > 0) {
    const tw::Quat q = mp.pistaEnJuego()->child(0).transform().rotation();
    anotar(linea, "track", {q.w, q.x, q.y, q.z});
  }
  return linea;
}

}  // namespace

ResultadoReproduccion reproducirVuelta(tw::GameRuntime::Options juego, const tw::Replay& vuelta, TrazaDePasos* traza) {
  juego.dataDir.clear();
  // The recorded frame length becomes the fixed delta, so each frame advances by the time it had
  // in the recording.
  EscenarioSinVentana escenario(std::move(juego), vuelta.info.frameSeconds);
  return reproducirVuelta(escenario, vuelta, traza);
}

ResultadoReproduccion reproducirVuelta(EscenarioAutopiloto& escenario, const tw::Replay& vuelta, TrazaDePasos* traza) {
  ResultadoReproduccion r;
  const tw::ReplayInfo& info = vuelta.info;
  r.pista = info.track;
  // Returns a copy of the result as filled so far: an early failure carries only the track, while
  // one after the finish also has the time, hash and steps.
  auto fallo = [&](std::string motivo) {
    r.motivo = std::move(motivo);
    return r;
  };
  if (!vuelta.result.finished) return fallo("the replay holds no finished run");
  // Track 0 passes here: it stands for a run on a map code, which is handed over further down.
  if (info.track < 0 || info.track > Partida::kPistasCampania) return fallo("the replay names no campaign track");
  tw::GameRuntime& rt = escenario.runtime();
  // Must come before the scene loads, so that anything reading the store at that point finds the
  // replay's values.
  prepararAlmacenParaVuelta(rt.store(), vuelta);
  rt.scriptedInput().setScreenSize(info.screenSize);
  std::string error;
  if (!escenario.empezar(error)) return fallo("the game did not start: " + error);
  tw::Engine& e = rt.engine();
  Handle<Partida> mp = buscarPartida(e);
  if (!mp) return fallo("no match flow in the scene");
  if (AjustesDePartida* ajustes = mp->ajustes()) ajustes->fijarAjustesDeControl(ajustesDeControlDeVuelta(vuelta));
  std::string pulsacionPerdida;
  tw::ReplaySession& sesion = rt.replays();
  sesion.play(vuelta, [&](const std::string& p) {
    // Keeps only the first press that found nothing to press, since later misses may just follow
    // from it. It is reported once playback has ended.
    if (!repetirPulsacion(e, p) && pulsacionPerdida.empty()) pulsacionPerdida = p;
  });
  const int tipo = info.kind == static_cast<int>(TipoRepeticion::Diaria) ? 1 : 0;
  if (std::string no = empezarComoJugador(escenario, *mp, info.track, info.track > 0 ? "" : info.mapCode, tipo);
      !no.empty())
    return fallo(no);
  if (!sesion.playbackStarted()) return fallo("the match did not start");
  // A campaign track is started by number, without its code, so this is where a layout that
  // differs from the recorded one is caught.
  if (mp->codigo() != info.mapCode) return fallo("the track's map code is not the replay's");
  while (!sesion.playbackResult() && !sesion.playbackOver()) {
    if (!escenario.fotograma()) return fallo("the window was closed");
    if (traza) traza->push_back(estadoDelPaso(sesion.stepsFed(), *mp));
  }
  // The reasons go from cause to consequence: a session error or a lost press is named before the
  // missing finish it may have led to.
  if (!sesion.playbackError().empty()) return fallo(sesion.playbackError());
  if (!pulsacionPerdida.empty()) return fallo("the press " + pulsacionPerdida + " has nothing to press");
  const auto& fin = sesion.playbackResult();
  if (!fin)
    return fallo("the run does not reach the finish (" + std::to_string(sesion.stepsFed()) +
                 " steps played, the clock at " + segundos(mp->tiempo()) + ")");
  r.tiempo = fin->time;
  r.estado = fin->stateHash;
  r.pasos = sesion.stepsFed();
  if (sesion.stepsFed() != vuelta.frames.size())
    return fallo("the run finished after " + std::to_string(sesion.stepsFed()) + " steps, not the replay's " +
                 std::to_string(vuelta.frames.size()));
  // The comparison is exact on purpose, because the same steps must give the same float. Times
  // that differ by less than a millisecond can therefore be refused although both print alike.
  if (fin->time != vuelta.result.time)
    return fallo("the run finished in " + segundos(fin->time) + ", the replay says " + segundos(vuelta.result.time));
  if (fin->coins != vuelta.result.coins || fin->stateHash != vuelta.result.stateHash)
    return fallo("the run finished in another state than the replay's");
  r.terminada = true;
  return r;
}

}  // namespace tiltway
