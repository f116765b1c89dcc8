// Verified boards: each uploaded run played back on the game's own simulation.
#include "game/autopilot/verificador_vueltas.h"

#include <map>

#include "board/board.h"
#include "engine/replay/replay.h"
#include "game/autopilot/partida_autopiloto.h"
#include "game/autopilot/reproducir_vuelta.h"
#include "game/common/repeticion.h"
#include "game/play/partida.h"

namespace tiltway {
namespace {

using Reloj = std::chrono::steady_clock;

// A headless game that gives up once its time is over.
class EscenarioConPlazo : public EscenarioSinVentana {
 public:
  EscenarioConPlazo(tw::GameRuntime::Options juego, float segundosPorFotograma, Reloj::time_point plazo)
      : EscenarioSinVentana(std::move(juego), segundosPorFotograma), plazo_(plazo) {}
  bool fotograma() override {
    // Checked before each frame, so a run can overshoot its deadline by about one frame at most.
    // The steady clock keeps changes of the system time out of it.
    if (Reloj::now() > plazo_) {
      // Returning false looks like a closed window to the playback code; this flag lets play()
      // tell the two apart.
      vencido = true;
      return false;
    }
    return EscenarioSinVentana::fotograma();
  }
  bool vencido = false;

 private:
  Reloj::time_point plazo_;
};

class Verificador : public board::Verifier {
 public:
  explicit Verificador(tw::GameRuntime::Options juego) : juego_(std::move(juego)) {
    try {
      // Read once, at construction. Boards without a first track are left out, so tracksOf gives
      // an empty list for them, as for unknown names.
      for (const board::BoardSpec& b : board::loadBoards(juego_.assets / "config" / "boards.json"))
        if (b.firstTrack > 0) fases_.emplace(b.name, b.firstTrack);
    } catch (const board::Error&) {
      // No board list: no board has tracks, and every upload is refused for it.
    }
    // play() passes its own scenario to reproducirVuelta, and that overload does not clear the
    // data folder, so it has to be done here for every game started from these options.
    juego_.dataDir.clear();
    // A run that completes a block would refresh its board: a game that verifies has none.
    juego_.settings["webURL"] = "none:";
  }

  std::vector<int> tracksOf(std::string_view tablero) const override {
    std::vector<int> pistas;
    // The tracks are consecutive: a first track of 11 gives 11, 12 and so on, kTracksPerBlock in
    // all.
    if (auto it = fases_.find(tablero); it != fases_.end())
      for (int p = it->second; p < it->second + board::kTracksPerBlock; ++p) pistas.push_back(p);
    return pistas;
  }

  // Judges the replay by its contents alone, without starting a game. Each refusal sets the reason
  // and returns the check with ok still unset and the fields read so far.
  board::RunCheck inspect(std::string_view archivo) const override {
    board::RunCheck c;
    std::string porque;
    auto vuelta = tw::decodeReplay(archivo, porque);
    if (!vuelta) return c.reason = porque, c;
    c.track = vuelta->info.track;
    c.playSeconds = vuelta->seconds();
    if (!vuelta->result.finished) return c.reason = "the replay holds no finished run", c;
    // Stricter than reproducirVuelta, which also takes track 0 for map codes.
    if (vuelta->info.kind != static_cast<int>(TipoRepeticion::Campania) || c.track < 1 ||
        c.track > Partida::kPistasCampania)
      return c.reason = "the replay is of no campaign track", c;
    // The limit is 60 * 60 = 3600 seconds, and a replay of exactly that length still passes.
    if (c.playSeconds > kMinutosMaxVerificados * 60)
      return c.reason = "the replay holds more than " + std::to_string(static_cast<int>(kMinutosMaxVerificados)) +
                        " minutes of play",
             c;
    c.seconds = segundosDeRecord(vuelta->result.time);
    c.ok = true;
    return c;
  }

  board::RunCheck play(std::string_view archivo, Reloj::time_point plazo) const override {
    board::RunCheck c = inspect(archivo);
    if (!c.ok) return c;
    std::string porque;
    // Dereferenced without a test because inspect has just decoded the same bytes successfully.
    const tw::Replay vuelta = *tw::decodeReplay(archivo, porque);
    EscenarioConPlazo escenario(juego_, vuelta.info.frameSeconds, plazo);
    const ResultadoReproduccion r = reproducirVuelta(escenario, vuelta);
    c.ok = r.terminada;
    c.track = r.pista;
    // Replaces the time the replay claims with the one played. It stays at the rounding of 0 when
    // the finish was not reached, so it means something only together with ok.
    c.seconds = segundosDeRecord(r.tiempo);
    // Tested first, otherwise the reason would be the closed window that the deadline imitates.
    if (escenario.vencido)
      c.reason = "playing it back took longer than the service allows";
    else if (!r.terminada)
      c.reason = r.motivo;
    return c;
  }

 private:
  tw::GameRuntime::Options juego_;
  std::map<std::string, int, std::less<>> fases_;  // a block board's first track
};

}  // namespace

std::shared_ptr<const board::Verifier> verificadorDeVueltas(tw::GameRuntime::Options juego) {
  return std::make_shared<Verificador>(std::move(juego));
}

}  // namespace tiltway
