// How fast the leaderboard verifies runs (goals: one core plays a run back at least 30 times
// faster than it was played, so a 60 s run in under 2 s; an upload of a block of ten runs of a
// minute or more is verified in under 10 s on 2 cores). The runs are the autopilot's of the last
// block, tracks 91 to 100 at ball speed 1.5 (the campaign's longest: 85 to 128 s each), as a
// player's game keeps them. Measure pinned, away from the builds:
//   taskset -c 2,3 build/bench/replay/bench_verificar
// Counters: seconds of play, seconds the verification took, how many times faster than real
// time, and the slowest run's factor.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include <nlohmann/json.hpp>

#include "board/board.h"
#include "engine/core/base64.h"
#include "engine/replay/replay.h"
#include "game/autopilot/partida_autopiloto.h"
#include "game/autopilot/verificador_vueltas.h"
#include "game/common/repeticion.h"
#include "game/game.h"

namespace {

using namespace tiltway;
using Reloj = std::chrono::steady_clock;

constexpr int kPrimeraPista = 91;

// The autopilot's best runs of the block, made once.
const std::vector<tw::Replay>& bloque() {
  static const std::vector<tw::Replay> vueltas = [] {
    std::vector<tw::Replay> out;
    for (int pista = kPrimeraPista; pista < kPrimeraPista + board::kTracksPerBlock; ++pista) {
      auto opciones = opcionesDelJuego();
      opciones.seed += static_cast<unsigned>(pista);
      EscenarioSinVentana escenario(opciones, 1 / 60.f);
      PartidaAutopiloto p;
      p.pista = pista;
      if (!jugarConAutopiloto(escenario, p).terminada()) continue;
      if (const auto& v = escenario.runtime().replays().lastFinished()) out.push_back(*v);
    }
    return out;
  }();
  return vueltas;
}

double segundosDesde(Reloj::time_point t0) { return std::chrono::duration<double>(Reloj::now() - t0).count(); }

void BM_VerifyEachRunOnOneCore(benchmark::State& state) {
  const auto verificador = verificadorDeVueltas(opcionesDelJuego());
  if (bloque().size() != board::kTracksPerBlock) state.SkipWithError("the autopilot did not finish every track");
  for (auto _ : state) {
    double juego = 0, tardo = 0, peor = 1e9;
    for (const tw::Replay& v : bloque()) {
      const std::string archivo = tw::encodeReplay(v);
      const auto t0 = Reloj::now();
      const board::RunCheck c = verificador->play(archivo, Reloj::now() + std::chrono::minutes(10));
      const double s = segundosDesde(t0);
      if (!c.ok) state.SkipWithError(("track " + std::to_string(v.info.track) + ": " + c.reason).c_str());
      juego += v.seconds(), tardo += s;
      peor = std::min(peor, v.seconds() / s);
    }
    state.counters["play_s"] = juego;
    state.counters["verify_s"] = tardo;
    state.counters["x_real_time"] = juego / tardo;
    state.counters["slowest_run_x"] = peor;
    state.counters["s_per_60s_run"] = tardo / juego * 60;
  }
}

// The whole upload as the service takes it (form, the checks, two workers playing the runs, the
// entry stored), through the service's own handling of the request, without the network.
void BM_VerifyABlockUploadOnTwoWorkers(benchmark::State& state) {
  board::ServiceSettings ajustes;
  ajustes.verifier = verificadorDeVueltas(opcionesDelJuego());
  ajustes.verifyWorkers = 2;
  board::Service servicio(board::openStorage(":memory:"), {}, {}, ajustes);
  const board::Codes codigos = servicio.createBoard("ranking-10", board::verifiedRules());
  nlohmann::json archivos = nlohmann::json::array();
  int segundos = 0;
  double juego = 0;
  for (const tw::Replay& v : bloque()) {
    archivos.push_back(tw::base64Encode(tw::encodeReplay(v)));
    segundos += segundosDeRecord(v.result.time);
    juego += v.seconds();
  }
  const std::string cuerpo =
      nlohmann::json{{"name", "Ana"}, {"code", 4242}, {"seconds", segundos}, {"replays", archivos}}.dump();
  const std::string destino = "/lb/" + codigos.privateCode + "/add-verified";
  for (auto _ : state) {
    const auto t0 = Reloj::now();
    const board::Reply r = servicio.handle(board::Request{destino, "127.0.0.1", {}, "POST", cuerpo});
    const double s = segundosDesde(t0);
    if (r.status != 200) state.SkipWithError(r.body.c_str());
    state.counters["runs"] = static_cast<double>(bloque().size());
    state.counters["play_s"] = juego;
    state.counters["upload_kb"] = static_cast<double>(cuerpo.size()) / 1024;
    state.counters["verify_s"] = s;
    state.counters["x_real_time"] = juego / s;
  }
}

BENCHMARK(BM_VerifyEachRunOnOneCore)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_VerifyABlockUploadOnTwoWorkers)->Iterations(3)->Unit(benchmark::kSecond);

}  // namespace
