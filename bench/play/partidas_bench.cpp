// The match flow's costs: reading a 31-module map code and building its track (goal: under
// 0.5 ms), and one headless frame of a running match (goal: a median under 0.1 ms).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/automation/automation.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "game/common/codigo_mapa.h"
#include "game/game.h"
#include "game/play/menu_partidas.h"

namespace {

using tiltway::MenuPartidas;

// A daily-sized code: start, 29 pieces, finish.
std::string codigo31(int piezas) {
  std::vector<int> n{tiltway::kModuloInicio};
  for (int i = 0; i < 29; ++i) n.push_back(i % piezas);
  n.push_back(tiltway::kModuloFinal);
  return tiltway::escribirCodigoMapa(3, 7, n);
}

// The whole game, headless, as the automation driver runs it.
struct Juego {
  std::unique_ptr<tw::GameRuntime> runtime;
  MenuPartidas* mp = nullptr;
  std::string error;

  Juego() {
    runtime = std::make_unique<tw::GameRuntime>(tiltway::opcionesDelJuego());
    tiltway::primerInicioHecho(runtime->store());
    if (!runtime->loadScene(error)) return;
    if (auto* c = runtime->engine().scene().find("ContainerMenuPartidas")) mp = c->getComponent<MenuPartidas>();
    if (!mp) error = "no ContainerMenuPartidas with its MenuPartidas";
    for (int i = 0; i < 5; ++i) frame();
  }
  void frame() { runtime->engine().frame(1 / 60.f); }
  void dejarPartida() {
    mp->IrMenuPartidasDerrota();
    frame();
  }
};

// Track pieces made here: a body with a renderer and a collider, the attach point two levels
// down (four for the start), so the measure does not depend on the content of the game.
void plantillasSinteticas(tw::Engine& e, MenuPartidas& mp) {
  tw::Scene& s = e.scene();
  for (int n = 0; n < 15; ++n) {
    auto raiz = s.makeDetached("Modulo" + std::to_string(n));
    auto cuerpo = s.makeDetached("Cuerpo");
    cuerpo->addComponent<tw::MeshRenderer>().materials = {&e.material("Pista")};
    cuerpo->addComponent<tw::BoxCollider>().size = {4, 0.5f, 4};
    tw::GameObject* ultimo = cuerpo.get();
    std::unique_ptr<tw::GameObject> nivel = std::move(cuerpo);
    for (int extra = 0; extra < (n == tiltway::kModuloInicio ? 2 : 0); ++extra) {
      auto otro = s.makeDetached("Nivel");
      tw::GameObject* p = otro.get();
      s.linkDetached(*ultimo, std::move(otro));
      ultimo = p;
    }
    auto unir = s.makeDetached("Union");
    unir->transform().setLocalPosition({0, 0, 4});
    s.linkDetached(*ultimo, std::move(unir));
    s.linkDetached(*raiz, std::move(nivel));
    mp.Modulos.push_back(&s.addTemplate(std::move(raiz)));
  }
  mp.Colores.assign(13, tw::Color{0.5f, 0.6f, 0.9f, 1});
}

void BM_PistaDe31Modulos_Plantillas(benchmark::State& state) {
  Juego j;
  tw::Engine& e = j.runtime->engine();
  tw::GameObject& obj = e.scene().create("PartidaBanco");
  obj.setActive(false);
  auto& mp = obj.addComponent<MenuPartidas>();
  plantillasSinteticas(e, mp);
  mp.Pista = &e.material("Pista");
  obj.setActive(true);
  const std::string codigo = codigo31(12);
  for (auto _ : state) {
    mp.CodigoPartida = codigo;
    mp.PorCreador();
    benchmark::DoNotOptimize(mp.Mapa.get());
    state.PauseTiming();
    mp.IrMenuPartidasDerrota();
    e.frame(1 / 60.f);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PistaDe31Modulos_Plantillas)->Unit(benchmark::kMicrosecond);

void BM_PistaDe31Modulos_Escena(benchmark::State& state) {
  Juego j;
  if (!j.mp) {
    state.SkipWithError(("the game scene does not load yet: " + j.error).c_str());
    return;
  }
  const std::string codigo = codigo31(12);
  for (auto _ : state) {
    j.mp->CodigoPartida = codigo;
    j.mp->PorCreador();
    benchmark::DoNotOptimize(j.mp->Mapa.get());
    state.PauseTiming();
    j.dejarPartida();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PistaDe31Modulos_Escena)->Unit(benchmark::kMicrosecond);

// One frame of the first campaign track with the ball rolling, the timer running and the
// controllers steering (everything but drawing).
void BM_FotogramaDePartida(benchmark::State& state) {
  Juego j;
  if (!j.mp) {
    state.SkipWithError(("the game scene does not load yet: " + j.error).c_str());
    return;
  }
  j.mp->abrirMenuPartidas();
  j.mp->iniciarpartida();
  for (int i = 0; i < 60; ++i) j.frame();
  if (!j.mp->Bola) {
    state.SkipWithError("the match has no ball");
    return;
  }
  int fotogramas = 0;
  for (auto _ : state) {
    j.frame();
    if (++fotogramas == 600) {  // keep the ball on the track: start the track again now and then
      state.PauseTiming();
      j.mp->Reiniciar();
      for (int i = 0; i < 60; ++i) j.frame();
      fotogramas = 0;
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_FotogramaDePartida)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
