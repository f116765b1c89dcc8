// Fuzzes the automation driver's script parser: its reading of each line, the argument checks
// of every command, object names and paths, field values of every kind and the queries, on a
// small scene of the engine's widgets and a probe behaviour (no match ever starts, so inputs
// run thousands of times faster than on the game scene; fuzz_script_lines covers that one).
// The saved values, the clock and the random numbers go on from input to input.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>

#include "engine/automation/automation.h"
#include "engine/core/core.h"
#include "engine/core/fields.h"
#include "fuzz/script_input.h"

namespace {

constexpr long long kMostFrames = 3;

// A field of every kind the driver reads and writes, and operations with and without arguments.
class Probe : public tw::ComponentOf<Probe, tw::Behaviour> {
 public:
  static constexpr std::string_view kTypeName = "Probe";
  bool flag = false;
  int count = 0;
  float amount = 0;
  std::string text;
  tw::Vec3 where{};
  tw::Color tint;
  std::vector<int> counts;
  std::vector<float> amounts;
  std::vector<std::string> texts;
  std::vector<tw::Color> tints;
  tw::Handle<tw::GameObject> other;
  std::vector<tw::Handle<tw::GameObject>> others;
  tw::Handle<Probe> peer;
  std::vector<tw::Handle<Probe>> peers;
  tw::Material* material = nullptr;
  std::vector<tw::Material*> materials;
  void update() override { ++count; }
  void describe(tw::Fields& f) override {
    f.field("flag", flag);
    f.field("count", count);
    f.field("amount", amount);
    f.field("text", text);
    f.field("where", where);
    f.field("tint", tint);
    f.field("counts", counts);
    f.field("amounts", amounts);
    f.field("texts", texts);
    f.field("tints", tints);
    f.field("other", other);
    f.field("others", others);
    f.field("peer", peer);
    f.field("peers", peers);
    f.field("material", material);
    f.field("materials", materials);
    f.operation("bump", [this] { ++count; });
    f.operation("say", [this](tw::OperationArgs a) { engine().log().line(a.empty() ? "nothing" : a[0]); });
  }
};

// A game of one component type besides the engine's.
class ProbeGame : public tw::Game {
 public:
  void registerTypes(tw::Engine& e) const override { e.components().add<Probe>(); }
};

tw::GameRuntime::Options options() {
  tw::GameRuntime::Options o;
  o.assets = PARSER_ASSETS;
  o.game = std::make_shared<ProbeGame>();
  return o;
}

// The scene file is read once; each script starts its scene from a copy of what it built, as
// it was (reading the file again would take most of an input's time).
class FixtureTarget : public tw::HeadlessTarget {
 public:
  FixtureTarget(tw::GameRuntime& runtime, const tw::GameObject& fixture) : HeadlessTarget(runtime), fixture_(fixture) {}
  bool startScene(std::string&) override {
    runtime().engine().scene().instantiate(fixture_);
    return true;
  }

 private:
  const tw::GameObject& fixture_;
};

// One runtime for the run: making its physics world is most of the cost of a fresh one.
struct Fixture {
  tw::GameRuntime runtime{options()};
  std::unique_ptr<tw::GameObject> original;
  Fixture() {
    std::string error;
    if (!runtime.loadScene(error)) {
      std::fprintf(stderr, "fuzz_script_parser: %s\n", error.c_str());
      std::abort();
    }
    tw::Scene& scene = runtime.engine().scene();
    original = scene.cloneDetached(*scene.find("Fixture"));
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static auto* fixture = new Fixture();
  fixture->runtime.engine().scene().clear();  // the last input's objects, as it left them
  fixture->runtime.engine().log().clear();    // which would grow for the whole run
  FixtureTarget target(fixture->runtime, *fixture->original);
  std::ostringstream out, err;
  tw::ScriptRunner runner(target, out, err);
  fuzz::forEachLine(data, size, kMostFrames, [&](const std::string& line, int n) {
    runner.runLine(line, n);
    return !fixture->runtime.engine().quitRequested();
  });
  if (fixture->runtime.engine().quitRequested()) {
    delete fixture;
    fixture = new Fixture();
  }
  return 0;
}
