// tiltway: the game. With a window by default; --headless runs the same game without one,
// driven by a script (--script) or for a while (--seconds).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "apps/tiltway/verify_campaign.h"
#include "engine/automation/automation.h"
#include "engine/core/random.h"
#include "engine/platform/app.h"
#include "game/autopilot/partida_autopiloto.h"
#include "game/autopilot/reproducir_vuelta.h"
#include "game/editor/creador_mapas.h"
#include "game/game.h"
#include "game/play/ver_vuelta.h"

namespace {

struct Args {
  bool headless = false;
  bool uncapped = false;
  std::string script;
  std::string dataDir;
  bool dataDirSet = false;
  std::string assets;
  std::string scene;                       // another scene of assets/scenes/ instead of the game (a test view)
  std::optional<unsigned long long> seed;  // none: fixed for headless runs and scripts, the system's for play
  float frameSeconds = 1 / 60.f;
  float seconds = 0;
  std::string code;         // a map code to play at once
  std::string replay;       // a replay file to play back
  std::string watch, race;  // a shared run (a file or its text) to watch or race in the game
  std::string replayTrace;  // where to write the state after each step played back
};

void usage(std::FILE* to) {
  std::fputs(
      "usage: tiltway [options]\n"
      "  --headless          run without a window (scripts, tests, checks)\n"
      "  --script FILE       run an automation script (one command per line)\n"
      "  --data-dir DIR      where the saved game lives (default: the user's data folder;\n"
      "                      headless runs keep it in memory unless this is given)\n"
      "  --assets DIR        the game's assets folder\n"
      "  --scene NAME        open assets/scenes/NAME.json instead of the game (gyro-test)\n"
      "  --seed N            random seed (a windowed game without one draws its own)\n"
      "  --frame-dt S        real seconds per headless frame (default 1/60)\n"
      "  --seconds S         headless without a script: run S seconds, then quit\n"
      "  --code MAPCODE      start straight into a match of this map code (a shared track)\n"
      "  --replay FILE       play a replay back (with --headless: print its track and time)\n"
      "  --watch RUN         watch a shared run in the game (a replay file, or the text it was shared as)\n"
      "  --race RUN          play the shared run's track with its ghost ball\n"
      "  --replay-trace OUT  with --replay --headless: write the match's state after each step\n"
      "                      to OUT, one line a step (to find where two builds part)\n"
      "  --uncapped          do not wait for the display between frames\n"
      "  --window WxH        window size (default 1280x720)\n"
      "  --density D         window pixels per point (a CSS pixel, ~0.2 mm on a phone; default 1):\n"
      "                      --window 2400x1080 --density 3 lays the game out as on a phone\n"
      "  --safe-area L,T,R,B safe-area insets in points (a notch, a home bar)\n"
      "  --no-virtual-sensors  no keyboard-tilted phone on the desktop\n"
      "  --gles              draw on an OpenGL ES 3.0 context (the GL of browsers, WebGL 2)\n"
      "  --commands-table    print the script commands as docs/automation.md's table\n"
      "\n"
      "campaign check: tiltway --headless --verify-campaign [options]\n"
      "  --tracks A-B        the campaign tracks to play (default 1-100)\n"
      "  --speeds LIST       ball speeds, e.g. 1,1.5,2 (the default)\n"
      "  --scheme tilt|touch the control scheme the autopilot uses (default tilt)\n"
      "  --jobs N            worker processes (default: one per core)\n"
      "  --code MAPCODE      play one map code instead of the campaign\n"
      "  --trace             print the autopilot's progress as it plays\n"
      "\n"
      "script commands (--script FILE: one a line, # starts a comment; docs/automation.md):\n",
      to);
  std::ostringstream commands;
  tw::writeScriptCommandsHelp(commands);
  std::fputs(commands.str().c_str(), to);
}

bool parse(const std::vector<std::string>& args, Args& a) {
  const std::size_t argc = args.size();
  for (std::size_t i = 0; i < argc; ++i) {
    std::string s = args[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "tiltway: %s needs a value\n", s.c_str());
        std::exit(2);
      }
      return args[++i];
    };
    if (s == "--headless")
      a.headless = true;
    else if (s == "--uncapped")
      a.uncapped = true;
    else if (s == "--script")
      a.script = value();
    else if (s == "--data-dir")
      a.dataDir = value(), a.dataDirSet = true;
    else if (s == "--assets")
      a.assets = value();
    else if (s == "--scene")
      a.scene = value();
    else if (s == "--seed")
      a.seed = std::strtoull(value().c_str(), nullptr, 10);
    else if (s == "--frame-dt")
      a.frameSeconds = std::strtof(value().c_str(), nullptr);
    else if (s == "--seconds")
      a.seconds = std::strtof(value().c_str(), nullptr);
    else if (s == "--code")
      a.code = value();
    else if (s == "--replay")
      a.replay = value();
    else if (s == "--watch")
      a.watch = value();
    else if (s == "--race")
      a.race = value();
    else if (s == "--replay-trace")
      a.replayTrace = value();
    else if (s == "--commands-table") {
      tw::writeScriptCommandsTable(std::cout);
      std::exit(0);
    } else if (s == "--help" || s == "-h") {
      usage(stdout);
      std::exit(0);
    } else {
      std::fprintf(stderr, "tiltway: unknown option %s\n", s.c_str());
      usage(stderr);
      return false;
    }
  }
  if (a.frameSeconds <= 0) a.frameSeconds = 1 / 60.f;
  // A scene is a name, never a path: nothing outside the scenes folder is opened.
  if (!a.scene.empty() && a.scene.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-_") != std::string::npos) {
    std::fprintf(stderr, "tiltway: --scene takes a name of assets/scenes/ such as gyro-test\n");
    return false;
  }
  return true;
}

// A code given on the command line is played as soon as the game scene is up.
std::unique_ptr<tiltway::CodigoAlEmpezar> codeToPlay(const Args& a) {
  if (a.code.empty()) return nullptr;
  return std::make_unique<tiltway::CodigoAlEmpezar>(a.code, [](const std::string& why) {
    std::fprintf(stderr, "tiltway: the code cannot be played: %s\n", why.c_str());
  });
}

// A shared run given on the command line is watched or raced as soon as the game scene is up.
std::unique_ptr<tiltway::VueltaAlEmpezar> runToPlay(const Args& a) {
  if (a.watch.empty() && a.race.empty()) return nullptr;
  return std::make_unique<tiltway::VueltaAlEmpezar>(
      a.race.empty() ? a.watch : a.race, !a.race.empty(),
      [](const std::string& why) { std::fprintf(stderr, "tiltway: the run cannot be played: %s\n", why.c_str()); });
}

// The window a replay is watched in: the game's own, its store in memory.
class ReplayWindow : public tiltway::EscenarioAutopiloto {
 public:
  ReplayWindow(tw::GameRuntime::Options options, tw::AppOptions appOptions)
      : runtime_(std::move(options)), app_(runtime_.engine(), appOptions), oneStepAFrame_(appOptions.uncapped) {}
  tw::GameRuntime& runtime() override { return runtime_; }
  bool empezar(std::string& error) override { return app_.open(error) && runtime_.loadScene(error); }
  // Watched, the run goes at its own pace whatever the display's; uncapped, as fast as it can.
  bool fotograma() override { return oneStepAFrame_ ? app_.frame() : app_.displayFrame(); }
  tw::ScriptedInput& manos() override { return runtime_.scriptedInput(); }
  tw::App& app() { return app_; }

 private:
  tw::GameRuntime runtime_;
  tw::App app_;
  bool oneStepAFrame_;
};

// A replay played back: in the window (left open on the finish until it is closed), or with
// none, printing its track and time; 1 with the reason when it does not finish.
int runReplay(const Args& a, tw::GameRuntime::Options options, tw::AppOptions appOptions) {
  tw::Replay replay;
  std::string why;
  switch (tw::readReplayFile(a.replay, replay, why)) {
    case tw::ReplayRead::Missing:
      std::fprintf(stderr, "tiltway: no replay file %s\n", a.replay.c_str());
      return 1;
    case tw::ReplayRead::Damaged:
      std::fprintf(stderr, "tiltway: the replay cannot be played: %s\n", why.c_str());
      return 1;
    case tw::ReplayRead::Ok:
      break;
  }
  options.dataDir.clear();  // watching a run changes no saved game
  std::unique_ptr<ReplayWindow> window;
  tiltway::ResultadoReproduccion r;
  if (a.headless) {
    tiltway::TrazaDePasos traza;
    r = tiltway::reproducirVuelta(std::move(options), replay, a.replayTrace.empty() ? nullptr : &traza);
    if (!a.replayTrace.empty()) {
      std::ofstream out(a.replayTrace);
      for (const auto& linea : traza) out << linea << '\n';
      if (!out) std::fprintf(stderr, "tiltway: cannot write %s\n", a.replayTrace.c_str());
    }
  } else {
    options.soundOutput = true;
    // Each step the length it was played at (the window's own steps are 1/60 s).
    if (appOptions.uncapped || replay.info.frameSeconds != 1 / 60.f) appOptions.frameDelta = replay.info.frameSeconds;
    window = std::make_unique<ReplayWindow>(std::move(options), appOptions);
    r = tiltway::reproducirVuelta(*window, replay);
  }
  if (!r.terminada) {
    std::fprintf(stderr, "tiltway: the replay does not finish: %s\n", r.motivo.c_str());
    return 1;
  }
  if (r.pista > 0)
    std::printf("replay: track %d, %.3f s\n", r.pista, static_cast<double>(r.tiempo));
  else
    std::printf("replay: code %s, %.3f s\n", replay.info.mapCode.c_str(), static_cast<double>(r.tiempo));
  std::fflush(stdout);
  return window ? window->app().run() : 0;
}

int runHeadless(const Args& a, tw::GameRuntime::Options options) {
  auto startCode = codeToPlay(a);  // outlives the runtime whose engine runs it
  auto startRun = runToPlay(a);
  tw::GameRuntime runtime(std::move(options));
  runtime.engine().log().setEcho(true);
  if (startCode) runtime.engine().addSystem(*startCode);
  if (startRun) runtime.engine().addSystem(*startRun);
  tw::HeadlessTarget target(runtime, a.frameSeconds);
  if (!a.script.empty()) {
    std::ifstream in(a.script);
    if (!in) {
      std::fprintf(stderr, "tiltway: cannot read script %s\n", a.script.c_str());
      return 2;
    }
    tw::ScriptRunner runner(target, std::cout, std::cerr);
    return runner.run(in, a.script);
  }
  std::string error;
  if (!target.startScene(error)) {
    std::fprintf(stderr, "tiltway: the game scene did not load: %s\n", error.c_str());
    return 2;
  }
  const float seconds = a.seconds > 0 ? a.seconds : 10;
  for (float t = 0; t < seconds && !runtime.engine().quitRequested(); t += a.frameSeconds) target.runFrame();
  return 0;
}

// A script driving the real window: frames are the window's, input comes from the script.
class WindowTarget : public tw::ScriptTarget {
 public:
  WindowTarget(tw::GameRuntime& runtime, tw::App& app) : runtime_(runtime), app_(app) {}
  tw::GameRuntime& runtime() override { return runtime_; }
  bool startScene(std::string& error) override { return runtime_.loadScene(error); }
  void runFrame() override { app_.frame(); }
  float frameSeconds() const override { return 1 / 60.f; }
  bool screenshot(const std::filesystem::path& file, std::string& error) override {
    return app_.screenshot(file, error);
  }
  bool setScreen(const tw::ScreenShape&, std::string& error) override {
    error = "a window keeps its own screen: start it with --window WxH --density D --safe-area L,T,R,B";
    return false;
  }

 private:
  tw::GameRuntime& runtime_;
  tw::App& app_;
};

int runWindow(const Args& a, tw::GameRuntime::Options options, tw::AppOptions appOptions) {
  auto startCode = codeToPlay(a);  // outlives the runtime whose engine runs it
  auto startRun = runToPlay(a);
  options.settleRequests = !a.script.empty();  // a player's frames never wait on the network
  options.soundOutput = true;
  tw::GameRuntime runtime(std::move(options));
  runtime.engine().log().setEcho(true);
  // A player who never sees stderr can still send this file.
  if (!runtime.options().dataDir.empty())
    runtime.engine().log().writeTo(runtime.options().dataDir / "tiltway.log",
                                   runtime.engine().config().bytes("logFileMaxBytes", tw::Log::kDefaultFileBytes));
  if (startCode) runtime.engine().addSystem(*startCode);
  if (startRun) runtime.engine().addSystem(*startRun);
  tw::App app(runtime.engine(), appOptions);
  std::string error;
  if (!app.open(error)) {
    std::fprintf(stderr, "tiltway: %s\n", error.c_str());
    return 1;
  }
  if (!a.script.empty()) {
    std::ifstream in(a.script);
    if (!in) {
      std::fprintf(stderr, "tiltway: cannot read script %s\n", a.script.c_str());
      return 2;
    }
    runtime.input().setSource(&runtime.scriptedInput());
    WindowTarget target(runtime, app);
    tw::ScriptRunner runner(target, std::cout, std::cerr);
    return runner.run(in, a.script);
  }
  // The loading screen loads the game scene while it shows its progress.
  const auto loading = runtime.options().assets / "scenes" / "loading.json";
  bool ok = a.scene.empty() && std::filesystem::exists(loading)
                ? tw::SceneLoader::loadAll(runtime.engine(), runtime.options().assets, "scenes/loading.json", error)
                : runtime.loadScene(error);
  if (!ok) {
    std::fprintf(stderr, "tiltway: the game scene did not load: %s\n", error.c_str());
    return 2;
  }
  int code = app.run();
  runtime.store().save();
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (tiltway::wantsCampaignCheck(args)) return tiltway::runCampaignCheck(args, argv[0]);
  tw::AppOptions appOptions = tw::AppOptions::fromArgs(args);  // takes the window's own options
  Args a;
  if (!parse(args, a)) return 2;
  tw::GameRuntime::Options options =
      tiltway::opcionesDelJuego(a.assets.empty() ? tw::findAssets(argv[0]) : std::filesystem::path(a.assets));
  // Tracks, coin values and clouds differ from one play to the next; headless runs and scripts
  // repeat exactly, and --seed repeats any run. (Player and gift codes never come from this
  // generator: they are drawn from the system's secure source.)
  if (a.seed)
    options.seed = *a.seed;
  else if (!a.headless && a.script.empty())
    options.seed = tw::secureRandom64();
  if (!a.scene.empty()) options.scene = "scenes/" + a.scene + ".json";
  if (!a.replay.empty()) {
    appOptions.assets = options.assets;
    appOptions.uncapped = appOptions.uncapped || a.uncapped;
    return runReplay(a, std::move(options), appOptions);
  }
  if (a.dataDirSet)
    options.dataDir = a.dataDir;
  else if (!a.headless)
    options.dataDir = tw::defaultDataDir();
  // One game per data folder: a second one would save its own coins over the first one's.
  std::optional<tw::DataFolderLock> lock;
  if (!options.dataDir.empty()) {
    lock.emplace(options.dataDir);
    if (lock->busy()) {
      std::fprintf(stderr, "tiltway: %s\n", lock->message().c_str());
      return 1;
    }
    if (!lock->held()) std::fprintf(stderr, "tiltway: %s; going on without it\n", lock->message().c_str());
  }
  if (a.headless) return runHeadless(a, std::move(options));
  appOptions.uncapped = appOptions.uncapped || a.uncapped;
  appOptions.assets = options.assets;
  options.realNetwork = a.script.empty();  // a script decides what the time server answers
  return runWindow(a, std::move(options), appOptions);
}
