// Costs of the core: instancing a template tree, and one frame of a busy scene.
#include <benchmark/benchmark.h>

#include "engine/core/core.h"
#include "engine/core/fields.h"

namespace {

using namespace tw;

// Gives each object some work per frame: at speed 30 and a frame of 1/60 s it turns by 0.5 about
// y.
class Spinner : public ComponentOf<Spinner, Behaviour> {
 public:
  static constexpr std::string_view kTypeName = "Spinner";
  float speed = 30;
  void update() override { transform().rotate({0, speed * engine().time().deltaTime, 0}); }
  void describe(Fields& f) override { f.field("speed", speed); }
};

Routine blinker() {
  // Never returns, so a started routine stays in play for the whole run, swapping between a timed
  // wait and a one-frame wait.
  for (;;) {
    co_await WaitSeconds{0.25f};
    co_await NextFrame{};
  }
}

// A template of 40 objects: a root, 13 pieces with two children each.
GameObject& makeTemplate(Engine& e) {
  auto root = e.scene().makeDetached("Module");
  root->addComponent<Spinner>();
  // 1 root + 13 x (1 piece + 2 parts) = 40 objects, of which the root and the 26 parts spin.
  for (int i = 0; i < 13; ++i) {
    auto piece = e.scene().makeDetached("Piece" + std::to_string(i));
    piece->transform().setLocalPosition({0, 0, float(i)});
    for (int j = 0; j < 2; ++j) {
      auto part = e.scene().makeDetached("Part");
      part->addComponent<Spinner>();
      e.scene().linkDetached(*piece, std::move(part));
    }
    // Linking hands over ownership, so the piece must have its parts before this move empties the
    // pointer.
    e.scene().linkDetached(*root, std::move(piece));
  }
  return e.scene().addTemplate(std::move(root));
}

void BM_Instantiate40ObjectTemplate(benchmark::State& state) {
  Engine e;
  GameObject& tmpl = makeTemplate(e);
  for (auto _ : state) {
    GameObject& copy = e.scene().instantiate(tmpl, {1, 0, 0}, Quat(1, 0, 0, 0));
    benchmark::DoNotOptimize(&copy);
    // Removing the copy is not timed, and flushing each time keeps the scene from growing between
    // iterations.
    state.PauseTiming();
    e.scene().destroy(copy);
    e.scene().flushDestroyed();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Instantiate40ObjectTemplate);

void BM_FrameWith2000ObjectsAnd200Routines(benchmark::State& state) {
  Engine e;
  std::vector<Spinner*> owners;
  for (int i = 0; i < 2000; ++i) {
    auto& o = e.scene().create("o" + std::to_string(i));
    auto& s = o.addComponent<Spinner>();
    // Every tenth object owns a routine: 2000 / 10 = 200.
    if (i % 10 == 0) owners.push_back(&s);
  }
  for (auto* s : owners) s->startRoutine(blinker());
  // One frame runs untimed, so first-frame work stays out of the figure.
  e.frame(1 / 60.f);
  for (auto _ : state) e.frame(1 / 60.f);
  state.counters["routines"] = double(e.routines().runningCount());
}
BENCHMARK(BM_FrameWith2000ObjectsAnd200Routines)->Unit(benchmark::kMicrosecond);

}  // namespace
