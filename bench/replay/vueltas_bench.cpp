// The size of replays (goal: at most 8 KB per minute of play), measured on the autopilot's runs
// of the campaign, as the campaign check plays them: every track at ball speed 1.5, with the tilt
// scheme and with the touch scheme (a track the autopilot does not finish is left out; the count
// says how many were). Counters: bytes per minute over all the
// play, and on the track that needs the most; how long playing a replay back takes per minute
// of play.
//   build/bench/replay/bench_replay
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "engine/replay/replay.h"
#include "game/autopilot/partida_autopiloto.h"
#include "game/autopilot/reproducir_vuelta.h"
#include "game/game.h"

namespace {

using namespace tiltway;

void medir(benchmark::State& state, EsquemaControl esquema, int pistas) {
  for (auto _ : state) {
    double bytes = 0, segundos = 0, peor = 0, reproducir = 0;
    int jugadas = 0;
    for (int pista = 1; pista <= pistas; ++pista) {
      auto opciones = opcionesDelJuego();
      opciones.seed += static_cast<unsigned>(pista);
      EscenarioSinVentana escenario(opciones, 1 / 60.f);
      PartidaAutopiloto p;
      p.pista = pista;
      p.esquema = esquema;
      if (!jugarConAutopiloto(escenario, p).terminada()) continue;
      const auto& vuelta = escenario.runtime().replays().lastFinished();
      if (!vuelta) continue;
      const double b = static_cast<double>(tw::encodeReplay(*vuelta).size());
      const double s = vuelta->seconds();
      bytes += b, segundos += s, ++jugadas;
      peor = std::max(peor, b / s * 60);
      const auto t0 = std::chrono::steady_clock::now();
      const bool igual = reproducirVuelta(opcionesDelJuego(), *vuelta).terminada;
      reproducir += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      if (!igual) state.SkipWithError(("track " + std::to_string(pista) + " does not play back").c_str());
    }
    state.counters["tracks"] = jugadas;
    state.counters["minutes"] = segundos / 60;
    state.counters["bytes_per_min"] = segundos > 0 ? bytes / segundos * 60 : 0;
    state.counters["worst_bytes_per_min"] = peor;
    state.counters["playback_s_per_min"] = segundos > 0 ? reproducir / segundos * 60 : 0;
  }
}

void BM_ReplaySizeTiltCampaign(benchmark::State& s) { medir(s, EsquemaControl::Inclinacion, 100); }
void BM_ReplaySizeTouchCampaign(benchmark::State& s) { medir(s, EsquemaControl::Tactil, 100); }

BENCHMARK(BM_ReplaySizeTiltCampaign)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_ReplaySizeTouchCampaign)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
