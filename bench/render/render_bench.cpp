// Frame cost of the demo match scene under the GL there is (llvmpipe in CI), uncapped.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/render/demo_scene.h"
#include "engine/platform/app.h"
#include "engine/platform/virtual_display.h"

namespace {

// Times frames of the demo scene in a window on a virtual display. Window registers the
// components, builds the scene and then opens the app; if the display or the app fails, app stays
// null and the benchmark skips with the error. The app is declared after the engine it uses, so it
// is destroyed first.
struct Window {
  tw::VirtualDisplay display;
  tw::Engine engine;
  std::unique_ptr<tw::App> app;
  std::string error;

  Window(int w, int h, int modules) {
    if (!display.available()) {
      error = display.reason();
      return;
    }
    tw::registerWidgets(engine);
    tw::registerRender(engine);
    tw::bench::buildDemoScene(engine, modules);
    tw::AppOptions o;
    o.width = w;
    o.height = h;
    o.uncapped = true;
    app = std::make_unique<tw::App>(engine, o);
    if (!app->open(error)) app.reset();
  }
};

void BM_MatchFrame(benchmark::State& state) {
  Window w(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
  if (!w.app) {
    state.SkipWithError(("no window: " + w.error).c_str());
    return;
  }
  long frame = 0;
  w.app->frame();
  long drawnBefore = w.app->presentedFrames();
  for (auto _ : state) {
    tw::bench::tiltDemoScene(w.engine, ++frame);
    w.app->frame();
  }
  // A frame the shell did not draw cost nothing: such a run measured the loop, not the picture.
  long drawn = w.app->presentedFrames() - drawnBefore;
  if (drawn < static_cast<long>(state.iterations())) {
    state.SkipWithError(
        ("only " + std::to_string(drawn) + " of " + std::to_string(state.iterations()) + " frames were drawn").c_str());
    return;
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(drawn), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MatchFrame)
    ->Args({1280, 720, 14})
    ->Args({720, 1280, 14})
    ->Args({1280, 720, 60})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
