/*
 * Drives a small fixture game through the automation script language and checks exit codes,
 * printed text and the state left in the engine. The fixture builds a runtime with a headless
 * target over it; run() feeds a whole script to a new ScriptRunner, while some tests keep one
 * runner and send it single lines. In these scripts 0 means success, 1 a failed expectation or a
 * click that cannot land, and 2 a command that cannot be carried out as written. Set-up commands
 * such as seed have to come before the scene starts.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/automation/automation.h"
#include "engine/core/fields.h"
#include "engine/ui/ui.h"

namespace tw {
namespace {

// A small behaviour for the fixture scene: counts clicks and frames, logs on request.
class Counter : public ComponentOf<Counter, Behaviour> {
 public:
  static constexpr std::string_view kTypeName = "Counter";
  int clicks = 0;
  int frames = 0;
  // Described as a field so that a script path can go through it: `@Menu.menu/Title` starts from
  // the object this handle names.
  Handle<GameObject> menu;
  void update() override { ++frames; }
  void describe(Fields& f) override {
    f.field("clicks", clicks);
    f.field("frames", frames);
    f.field("menu", menu);
    f.operation("bump", [this] { ++clicks; });
    // Only the first argument is logged; the empty check keeps a[0] from being read when there is
    // none.
    f.operation("say", [this](OperationArgs a) { engine().log().line(a.empty() ? "nothing" : a[0]); });
  }
};

// A game of one component type, for the driver's own tests.
class CounterGame : public Game {
 public:
  void registerTypes(Engine& e) const override { e.components().add<Counter>(); }
};

struct Driver : ::testing::Test {
  std::unique_ptr<GameRuntime> runtime;
  std::unique_ptr<HeadlessTarget> target;
  std::ostringstream out, err;
  void SetUp() override {
    GameRuntime::Options o;
    o.assets = FIXTURE_ASSETS;
    o.game = std::make_shared<CounterGame>();
    runtime = std::make_unique<GameRuntime>(o);
    target = std::make_unique<HeadlessTarget>(*runtime);
  }
  // The runner is new on each call, but the runtime and both streams carry over, so text gathers
  // across calls. "test.tws" is just the name that error messages put before the line number.
  int run(const std::string& script) {
    std::istringstream in(script);
    ScriptRunner r(*target, out, err);
    return r.run(in, "test.tws");
  }
};

TEST_F(Driver, WidgetsFieldsAndPrintsInTheAgreedFormat) {
  // Both paths to Go press buttons counted by Menu, hence clicks 2. Frames is still 3 after the
  // clicks and edits, so those commands run no frame of their own. The last line passes with 40
  // against 40.0004 because numbers are compared with a small tolerance.
  int code = run(R"(# set up a fresh game first
seed 7
store-set name text Ana María
store-set vBola float 2
frames 3
click Go
click Menu/Panel/Go
type Name "Español ñ"
slider Speed 1.5
select Scheme 1
accel 0.1 -0.2 -1
expect field Menu clicks 2
expect field Menu frames 3
expect label Menu/Panel/Title Hola
expect label @Menu.menu/Title Hola
expect store name "Ana María"
expect store vBola 2
expect fill Bar 0.45
expect scale Menu (1, 1, 1)
expect timescale 1
print active Off
print field Scheme value
call Menu say hello
print log
set field Menu clicks 40
expect field Menu clicks 40.0004
)");
  EXPECT_EQ(code, 0) << err.str();
  EXPECT_NE(out.str().find("active Off = false\n"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("log = [hello]\n"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("field Scheme value = 1\n"), std::string::npos) << out.str();
  // The quotes keep the space inside one argument, and the ñ arrives as the same UTF-8 bytes.
  EXPECT_EQ(runtime->engine().scene().find("Name")->getComponent<TextInput>()->text, "Español ñ");
  // The engine's next draw equals the first draw of a fresh Random(7), which holds only if seed 7
  // took effect and nothing in the run has drawn since.
  EXPECT_EQ(runtime->engine().random().range(0, 1000000), [] {
    Random r(7);
    return r.range(0, 1000000);
  }());
}

TEST_F(Driver, FailuresStopWithTheirExitCodeAndNameTheLine) {
  // Each message is a fragment to be found in the error text, not the whole of it. Script lines
  // count from 1, so a failure after "frames 1" is reported at test.tws:2.
  struct Case {
    const char* script;
    int code;
    const char* message;
  } cases[] = {
      {"frames 1\nexpect label Title Hola\n", 2, "test.tws:2: more than one object is named Title"},
      {"frames 1\nexpect label Menu/Panel/Title Adiós\n", 1, "expected label Menu/Panel/Title = Adiós, got Hola"},
      {"jump 3\n", 2, "test.tws:1: unknown command 'jump'"},
      {"click Nowhere\n", 2, "no object named Nowhere"},
      {"click Off\n", 1, "click Off: the button is not active"},
      // A press lands where a player's would: what lies above the button there takes it.
      {"activate Cover 1\nclick Go\n", 1,
       "click Go: the button is covered at its centre (640.000, 160.000) by Menu/Panel/Cover"},
      {"click Inside\n", 1, "click Inside: the button is not on the screen"},
      {"click Beyond\n", 1, "click Beyond: the button's centre (2640.000, 360.000) is off the edge of the screen"},
      {"call Menu fly\n", 2, "has an operation fly"},
      {"frames 1\nseed 3\n", 2, "seed must come before"},
      {"frames x\n", 2, "'x' is not a whole number"},
      {"screenshot shot.png\n", 2, "needs a window"},
      {"net-time 25/12/2020\n", 2, "net-time takes DD/MM/YYYY HH:MM:SS or fail"},
      // Counts too large to count would run for ever.
      {"frames 99999999999999999999999\n", 2, "'99999999999999999999999' is too large"},
      {"seconds 1e38\n", 2, "too long a run"},
      {"seconds inf\n", 2, "too long a run"},
      {"seed 99999999999999999999999\n", 2, "is too large"},
  };
  for (auto& c : cases) {
    // A fresh runtime for each case: a scene already started would refuse seed, and an activated
    // Cover would still block Go.
    SetUp();
    // Emptied so that a message left by an earlier case cannot satisfy this one.
    err.str("");
    EXPECT_EQ(run(c.script), c.code) << c.script;
    EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
  }
}

TEST_F(Driver, NetTimeSetsWhatTheTimeServerAnswersBeforeTheSceneStarts) {
  // Port 123 and 48 bytes are those of a basic NTP request; the same request is sent three times,
  // so only net-time can change the outcome.
  UdpRequest ask{"hora.example", 123, Bytes(48, 0), std::chrono::milliseconds(3000)};
  EXPECT_FALSE(runtime->udpQueries().run(ask).ok()) << "a scripted run has no network until told";
  ScriptRunner r(*target, out, err);
  ASSERT_EQ(r.runLine("net-time 25/12/2020 11:30:00"), 0) << err.str();
  EXPECT_FALSE(runtime->sceneLoaded()) << "net-time is a set-up command";
  UdpReply answered = runtime->udpQueries().run(ask);
  ASSERT_TRUE(answered.ok()) << answered.error;
  EXPECT_EQ(answered.payload.size(), 48u);
  // The later command replaces the answer set before, and the request fails again.
  ASSERT_EQ(r.runLine("net-time fail"), 0) << err.str();
  EXPECT_FALSE(runtime->udpQueries().run(ask).ok());
}

TEST_F(Driver, GyroSaysWhetherThereIsAGyroscopeAndOptionallyItsAttitude) {
  ScriptRunner r(*target, out, err);
  // The first argument says whether there is a gyroscope. With 0.7071 in y and w this is a quarter
  // turn about y, as the sine and cosine of half the angle, 45°, are both 0.7071.
  ASSERT_EQ(r.runLine("gyro 1 0 0.7071 0 0.7071"), 0) << err.str();
  const InputState& s = runtime->input().state();
  EXPECT_TRUE(s.gyroscopePresent);
  EXPECT_NEAR(s.gyroscopeAttitude.y, 0.7071f, 1e-4f) << "given as x y z w";
  EXPECT_NEAR(s.gyroscopeAttitude.w, 0.7071f, 1e-4f);
  // Four zeros have no length to normalise by, so they stand for the identity, written here with w
  // first.
  ASSERT_EQ(r.runLine("gyro 1 0 0 0 0"), 0) << err.str();
  EXPECT_EQ(runtime->input().state().gyroscopeAttitude, Quat(1, 0, 0, 0)) << "no turn at all: upright";
  ASSERT_EQ(r.runLine("gyro 0"), 0) << err.str();
  EXPECT_FALSE(runtime->input().state().gyroscopePresent);
}

// A damaged settings file is set aside as the game starts, and the log says so: the first
// `print log` shows what the start-up logged.
TEST(DriverStartUp, ASettingsFileSetAsideIsLogged) {
  namespace fs = std::filesystem;
  // The process id keeps test processes running at the same time out of each other's folder.
  const fs::path carpeta = fs::temp_directory_path() / ("tiltway-aside-" + std::to_string(::getpid()));
  fs::create_directories(carpeta);
  std::ofstream(carpeta / "settings.db") << "this is not a settings file";
  {
    // The inner block destroys the runtime before the folder it uses as dataDir is removed.
    GameRuntime::Options o;
    o.assets = FIXTURE_ASSETS;
    o.dataDir = carpeta;
    o.game = std::make_shared<CounterGame>();
    GameRuntime runtime(o);
    HeadlessTarget target(runtime);
    std::ostringstream out, err;
    std::istringstream in("frames 1\nprint log\nprint log\n");
    ScriptRunner r(target, out, err);
    ASSERT_EQ(r.run(in, "test.tws"), 0) << err.str();
    // A print takes one line, so the text up to the first newline is the first print alone.
    const std::string primera = out.str().substr(0, out.str().find('\n'));
    EXPECT_NE(primera.find("settings.db is unusable"), std::string::npos) << out.str();
    // Only the start of the new name is matched; what follows "corrupt-" is left open.
    EXPECT_NE(primera.find("moved it aside to " + (carpeta / "settings.db.corrupt-").string()), std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find("\nlog = []\n"), std::string::npos)
        << "the second print shows only what came after the first";
  }
  fs::remove_all(carpeta);
}

TEST_F(Driver, SecondsRunFramesOfRealTime) {
  // Half a second at 60 frames a second is 30 frames, and Counter adds one per update.
  ASSERT_EQ(run("seconds 0.5\nexpect field Menu frames 30\n"), 0) << err.str();
}

}  // namespace
}  // namespace tw
