// One physics step of a match: the ball on a 31-piece track that the player keeps turning, and
// on a thousand-piece one.

#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/core.h"
#include "engine/physics/physics.h"

namespace {

using namespace tw;

struct Match {
  Engine engine;
  PhysicsWorld world{engine};
  GameObject* root = nullptr;
  GameObject* ball = nullptr;

  // A straight track of `pieces` around the ball; grouped, the pieces are one body.
  explicit Match(int pieces = 31, bool grouped = false) {
    Scene& scene = engine.scene();
    root = &scene.create("Mapa");
    if (grouped) root->addComponent<ColliderGroup>();
    for (int i = 0; i < pieces; ++i) {
      GameObject& piece = scene.create("Pieza" + std::to_string(i), &root->transform());
      piece.transform().setLocalPosition({0, 0, 3.f * (i - pieces / 2)});
      piece.addComponent<BoxCollider>().size = {6, 0.3f, 3};
    }
    ball = &scene.create("Bola");
    ball->transform().setPosition({0, 0.652f, 0});
    ball->addComponent<Rigidbody>();
    ball->addComponent<SphereCollider>().radius = 0.5f;
    for (int i = 0; i < 20; ++i) step(false, i);
  }

  // Rocks the track about the ball at 20 degrees per second, as a tilted phone does.
  void step(bool turn, int n) {
    if (turn) {
      const float sign = (n / 50) % 2 == 0 ? 1.f : -1.f;
      root->transform().rotateAround(ball->transform().position(), {1, 0, 0.5f}, sign * 20 * 0.02f);
    }
    world.onFixedStep(engine, 0.02f);
    world.onAfterPhysics(engine);
  }
};

void BM_StepBallOnTrack(benchmark::State& state) {
  Match match;
  const bool turn = state.range(0) != 0;
  int n = 0;
  for (auto _ : state) match.step(turn, n++);
  state.SetLabel(turn ? "track turned every step" : "track at rest");
}
BENCHMARK(BM_StepBallOnTrack)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// The same turned track at a shared code's length: pieces on their own, or one ColliderGroup.
void BM_StepLongTrack(benchmark::State& state) {
  Match match(static_cast<int>(state.range(0)), state.range(1) != 0);
  int n = 0;
  for (auto _ : state) match.step(true, n++);
  state.SetLabel(state.range(1) ? "one body" : "a body per piece");
}
BENCHMARK(BM_StepLongTrack)
    ->Args({31, 0})
    ->Args({31, 1})
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Unit(benchmark::kMicrosecond);

// A whole headless frame at 60 Hz (physics steps 5 frames in 6) with the track turned.
void BM_FrameBallOnTrack(benchmark::State& state) {
  Match match;
  int n = 0;
  for (auto _ : state) {
    const float sign = (n++ / 60) % 2 == 0 ? 1.f : -1.f;
    match.root->transform().rotateAround(match.ball->transform().position(), {1, 0, 0.5f}, sign * 20 / 60.f);
    match.engine.frame(1 / 60.f);
  }
}
BENCHMARK(BM_FrameBallOnTrack)->Unit(benchmark::kMicrosecond);

}  // namespace
