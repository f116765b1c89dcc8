/*
 * Writes small JSON scenes to a temporary folder and loads them in one call with loadAll(), step
 * by step through a SceneLoader, or across frames with SceneLoading. The tests hold loading to one
 * order: files are read, objects are built and linked while nothing is live, and activation then
 * makes them roots and lets them wake. A load that fails leaves an error text and no objects. The
 * fixture's component factory gives every new Probe the shared journal, which is how the tests see
 * when objects wake.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/core/scene_file.h"
#include "engine/ui/ui.h"
#include "probe.h"

namespace tw::test {
namespace {

namespace fs = std::filesystem;

struct SceneFiles : ::testing::Test {
  std::vector<std::string> journal;  // outlives the engine: destroy hooks write to it
  Engine engine;
  fs::path dir;
  void SetUp() override {
    // The process id and the test's name make the folder unique, so tests running side by side do
    // not overwrite each other's main.json.
    dir = fs::temp_directory_path() / ("tw-scene-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir / "parts");
    // A factory is registered instead of the plain type because the loader creates the probes
    // itself, and the journal has to be in place before the first hook runs.
    engine.components().add(Probe::kTypeName, [this] {
      auto p = std::make_unique<Probe>();
      p->journal = &journal;
      return p;
    });
    // Needed for the Label and Button components that the scenes name.
    registerWidgets(engine);
  }
  void TearDown() override { fs::remove_all(dir); }
  void write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
  // Returns the loader's error text, which is empty on success, so a failed comparison prints the
  // reason.
  std::string load(const std::string& file = "main.json") {
    std::string err;
    SceneLoader::loadAll(engine, dir, file, err);
    return err;
  }
};

TEST_F(SceneFiles, ObjectsTemplatesReferencesAndExtendsLoadBeforeAnythingWakes) {
  // The probe on Menu refers to "Other", which only the included file defines, so references
  // cannot be resolved while an object is being read; they have to wait until all files are in.
  write("main.json", R"({
    // comments are allowed
    "include": ["parts/*.json"],
    "materials": {"Pista": {"color": "#ff8000", "floats": {"Transparentar": 0.7}}},
    "templates": [{"name": "Coin", "children": [{"name": "Mesh"}],
                   "components": [{"type": "Probe", "id": "coin", "target": "Coin/Mesh"}]}],
    "objects": [
      {"name": "Menu", "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": 2,
       "components": [{"type": "Probe", "id": "menu", "target": "Other", "partner": "Other"}],
       "children": [{"name": "Title", "active": false, "components": [{"type": "Label", "text": "Hola ñ"}]}]}
    ]})");
  // Here "extend" adds to things that main.json declares: it changes a template's component, and
  // it gives a nested object, named by its path, a new one.
  write("parts/b.json",
        R"({"objects": [{"name": "Other", "tag": "Pista", "components": [{"type": "Probe", "id": "other", "value": 4}]},
                                         {"extend": "Coin", "components": [{"type": "Probe", "value": 9}]},
                                         {"extend": "Menu/Title", "components": [{"type": "Button", "onClick": ["Other.bump"]}]}]})");
  ASSERT_EQ(load(), "");
  GameObject* menu = engine.scene().find("Menu");
  ASSERT_TRUE(menu);
  auto* p = menu->getComponent<Probe>();
  // The same name "Other" serves both references: the type of the field decides whether it becomes
  // the object or the Probe on it.
  EXPECT_EQ(p->target.get(), engine.scene().find("Other"));
  EXPECT_EQ(p->partner.get(), engine.scene().find("Other")->getComponent<Probe>());
  EXPECT_NEAR(menu->transform().position().z, 3, 1e-5);
  EXPECT_NEAR(menu->transform().lossyScale().x, 2, 1e-5);
  EXPECT_EQ(engine.scene().find("Menu/Title")->getComponent<Label>()->text, "Hola ñ");
  EXPECT_EQ(engine.findMaterial("Pista")->getFloat("Transparentar"), 0.7f);
  // The hex digits 80 are 128 of 255, about 0.502, hence the tolerance around 0.5.
  EXPECT_NEAR(engine.findMaterial("Pista")->color.g, 0.5f, 0.01f);

  GameObject* coin = engine.scene().findTemplate("Coin");
  // The extension set value on the Probe the template already had. That the target from main.json
  // still works on the copy below shows that the two declarations were merged.
  EXPECT_EQ(coin->getComponent<Probe>()->value, 9);
  GameObject& c = engine.scene().instantiate(*coin);
  EXPECT_EQ(c.getComponent<Probe>()->target.get(), &c.child(0));
  // Both scene probes were built and linked before either woke.
  EXPECT_EQ(journal.front(), "menu:awake");

  // A button from the scene file runs the operation it names.
  auto* button = engine.scene().find("Menu/Title")->getComponent<Button>();
  // The file declares Title inactive, so it is switched on before the click.
  engine.scene().find("Title")->setActive(true);
  EXPECT_TRUE(button->click());
  // The file set 4 and the click ran bump once.
  EXPECT_EQ(engine.scene().find("Other")->getComponent<Probe>()->value, 5);
}

TEST_F(SceneFiles, AnotherFileHangsChildrenUnderAnObjectWithReferencesBothWays) {
  // "Menu/Shop" does not exist in this file. It appears only once parts/shop.json has extended
  // Menu, while Shop in turn refers to a panel of its own file, so links cross the files in both
  // directions.
  write("main.json", R"({"include": ["parts/*.json"],
    "objects": [{"name": "Menu", "components": [{"type": "Probe", "id": "menu", "target": "Menu/Shop"}],
                 "children": [{"name": "Play"}]}]})");
  write("parts/shop.json", R"({"objects": [{"name": "ShopPanel", "components": [{"type": "Probe", "id": "panel"}]},
    {"extend": "Menu", "children": [{"name": "Shop", "position": [0, 2, 0],
       "components": [{"type": "Probe", "id": "shop", "target": "ShopPanel"}]}]}]})");
  ASSERT_EQ(load(), "");
  GameObject* shop = engine.scene().find("Menu/Shop");
  ASSERT_TRUE(shop);
  // The parent is compared by address, which rules out a second object called Menu made by the
  // extension.
  EXPECT_EQ(&shop->transform().parent()->gameObject(), engine.scene().find("Menu"));
  EXPECT_NEAR(shop->transform().position().y, 2, 1e-5);
  EXPECT_EQ(shop->getComponent<Probe>()->target.get(), engine.scene().find("ShopPanel"));
  EXPECT_EQ(engine.scene().find("Menu")->getComponent<Probe>()->target.get(), shop);
  // The added child wakes with the rest of the scene.
  EXPECT_NE(std::find(journal.begin(), journal.end(), "shop:awake"), journal.end());
}

TEST_F(SceneFiles, BadFilesAreRefusedWithAMessageNamingThePlace) {
  // Each case pairs a whole main.json with a piece of the message it must produce. Only a piece is
  // compared, so the wording around it can change without breaking the test.
  struct Case {
    const char* text;
    const char* mentions;
  };
  Case cases[] = {
      {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})", "unknown component type Nope"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "nofield": 1}]}]})", "no field named nofield"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "value": "x"}]}]})", "value"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "target": "Missing"}]}]})", "Missing"},
      {R"({"objects": [{"extend": "Missing"}]})", "Missing"},
      {R"({"objects": [{"template": "Missing"}]})", "Missing"},
      {R"({"objects": [)", "main.json"},
      {R"({"include": ["nothere.json"]})", "nothere.json"},
      // Values of the wrong kind: the message names the place and what was expected.
      {R"({"objects": [{"name": 5}]})", "an object: name: expected a text, got a number"},
      {R"({"objects": [{"name": "A", "position": ["x", 1, 2]}]})", "A: position[0]: expected a number, got a text"},
      {R"({"objects": [{"name": "A", "active": 1}]})", "A: active: expected true or false, got a number"},
      {R"({"objects": [{"name": "A", "children": [{"name": "B", "tag": []}]}]})",
       "A/B: tag: expected a text, got a list"},
      {R"({"objects": [{"name": "A", "children": {"name": "B"}}]})", "A: children: expected a list"},
      {R"({"objects": [{"name": "A", "components": [{"type": 3}]}]})", "A: type: expected a text"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "enabled": "yes"}]}]})", "A Probe: enabled"},
      {R"({"objects": [{"name": "A", "scale": 1e300}]})", "A: scale: 1e+300 is too large"},
      {R"({"objects": [{"extend": 7}]})", "extend: expected a text"},
      {R"({"objects": [{"extend": "A", "components": {}}, {"name": "A"}]})", "extend A: components: expected a list"},
      {R"({"objects": 4})", "main.json: objects: expected a list, got a number"},
      {R"({"objects": [3]})", "main.json: an object: expected an object"},
      {R"({"templates": ["T"]})", "main.json: a template: expected an object"},
      {R"({"include": "parts"})", "main.json: include: expected a list"},
      {R"({"include": [1]})", "main.json: include: expected a text"},
      {R"({"materials": {"M": {"color": [1, "g", 0]}}})", "main.json: material M: color[1]: expected a number"},
      {R"({"materials": {"M": {"transparent": "no"}}})", "material M: transparent: expected true or false"},
      {R"({"materials": {"M": {"floats": {"F": null}}}})", "material M: F: expected a number, got null"},
      {R"({"materials": []})", "main.json: materials: expected an object"},
      // A file that includes itself would be read for ever.
      {R"({"include": ["main.json"], "objects": [{"name": "A"}]})", "include cycle: main.json -> main.json"},
      {R"({"include": ["./parts/../main.json"]})", "include cycle: main.json -> main.json"},
      {R"({"include": ["parts/loop.json"]})", "include cycle: main.json -> parts/loop.json -> main.json"},
  };
  // This file closes the longer cycle, main.json to parts/loop.json and back; the cases that do
  // not include it are unaffected by its presence.
  write("parts/loop.json", R"({"include": ["main.json"]})");
  for (auto& c : cases) {
    // A fresh engine for each case keeps the objects, materials and errors of one from influencing
    // the next.
    Engine e;
    e.components().add<Probe>();
    write("main.json", c.text);
    std::string err;
    EXPECT_FALSE(SceneLoader::loadAll(e, dir, "main.json", err)) << c.text;
    EXPECT_NE(err.find(c.mentions), std::string::npos) << err;
    // Some cases fail late, for example on a reference that cannot be resolved after A has been
    // built, and even then A must not appear in the scene.
    EXPECT_TRUE(e.scene().roots().empty()) << "nothing half-loaded goes live: " << c.text;
  }
}

TEST_F(SceneFiles, NestingIsLimitedInsteadOfExhaustingTheStack) {
  // The brackets are all closed again, so the text is well-formed JSON and its depth is the only
  // reason to refuse it.
  std::string deep = R"({"objects": [)";
  for (int i = 0; i < 100000; ++i) deep += R"({"name": "n", "children": [)";
  for (int i = 0; i < 100000; ++i) deep += "]}";
  deep += "]}";
  write("main.json", deep);
  EXPECT_EQ(load(), "main.json: nested deeper than 256 levels");
  EXPECT_TRUE(engine.scene().roots().empty());

  // A hundred levels of children still load: the limit is far from any real scene.
  std::string ok = R"({"objects": [)";
  // Each object opens a brace and a bracket, so a hundred of them make 200 levels, and the outer
  // pair brings that to 202, still under 256.
  for (int i = 0; i < 100; ++i) ok += R"({"name": "n", "children": [)";
  for (int i = 0; i < 100; ++i) ok += "]}";
  write("main.json", ok + "]}");
  EXPECT_EQ(load(), "");
}

// parts/c.json is reached through both a.json and b.json, but never from within itself. A cycle
// therefore has to be judged by the chain of files being read at that moment, not by whether a
// file was seen before.
TEST_F(SceneFiles, AFileIncludedTwiceWithoutACycleIsNoCycle) {
  write("main.json", R"({"include": ["parts/a.json", "parts/b.json"]})");
  write("parts/a.json", R"({"include": ["parts/c.json"], "objects": [{"name": "A"}]})");
  write("parts/b.json", R"({"include": ["parts/c.json"], "objects": [{"name": "B"}]})");
  write("parts/c.json", R"({"materials": {"M": {"color": "#ffffff"}}})");
  EXPECT_EQ(load(), "");
  EXPECT_TRUE(engine.scene().find("A"));
  EXPECT_TRUE(engine.scene().find("B"));
}

TEST_F(SceneFiles, ProgressRisesToOneStepByStep) {
  write("main.json", R"({"include": ["parts/a.json"], "objects": [{"name": "A"}, {"name": "B"}]})");
  write("parts/a.json", R"({"objects": [{"name": "C"}]})");
  SceneLoader l(engine, dir, "main.json");
  float last = 0;
  int steps = 0;
  // step() returns false both when the work is finished and when it has failed, so ready() and
  // error() have to be asked afterwards.
  while (l.step()) {
    EXPECT_GE(l.progress(), last);
    last = l.progress();
    ++steps;
  }
  EXPECT_TRUE(l.ready()) << l.error();
  EXPECT_EQ(l.progress(), 1);
  // Several steps are required, since a loader that did everything in one call would leave no
  // progress to show.
  EXPECT_GT(steps, 3);
  EXPECT_TRUE(engine.scene().roots().empty()) << "nothing goes live before activation";
  l.activate();
  EXPECT_TRUE(l.done());
  // A and B from main.json and C from the included file.
  EXPECT_EQ(engine.scene().roots().size(), 3u);
}

TEST_F(SceneFiles, BackgroundLoadingHoldsAtNinetyPercentThenReplacesTheScene) {
  write("main.json", R"({"objects": [{"name": "A"}, {"name": "B"}]})");
  engine.scene().create("LoadingScreen");
  SceneLoading loading(engine, dir);
  // As a system of the engine the loading is carried on by frame(); begin() just names the file to
  // load.
  engine.addSystem(loading);
  loading.begin("main.json");
  for (int i = 0; i < 10; ++i) engine.frame(1 / 60.f);
  // Ten frames are more than this small scene needs, so the value is a hold and not a passing
  // state: the loaded objects wait, and the old scene stays, until activation is allowed.
  EXPECT_FLOAT_EQ(loading.progress(), 0.9f);
  EXPECT_TRUE(engine.scene().find("LoadingScreen"));
  EXPECT_FALSE(engine.scene().find("A"));
  loading.allowActivation();
  // The permission takes effect in the next frame, which removes the old scene and brings in the
  // new one.
  engine.frame(1 / 60.f);
  EXPECT_TRUE(loading.isDone());
  EXPECT_EQ(loading.progress(), 1);
  EXPECT_FALSE(engine.scene().find("LoadingScreen"));
  EXPECT_TRUE(engine.scene().find("A"));
  // Exactly A and B remain, so LoadingScreen was replaced and not merely joined by them.
  EXPECT_EQ(engine.scene().roots().size(), 2u);
}

}  // namespace
}  // namespace tw::test
