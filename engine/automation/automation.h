#pragma once
// Running the game without a window, and driving it from a script: the QA tool, the replay
// format and the basis of black-box tests. A script has one command per line; see
// docs/automation.md for the commands.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "engine/core/random.h"
#include "engine/core/scene_file.h"
#include "engine/input/input.h"
#include "engine/net/net.h"
#include "engine/replay/replay.h"
#include "engine/store/store.h"
#include "engine/tween/tween.h"

namespace tw {

class PhysicsWorld;
class HeadlessPlatform;
class HttpClient;
class LocalAdService;

// What a game brings to the runtime, which knows no game of its own: the runtime asks for the
// game's component types once the engine's are registered, then starts the game's services.
class Game {
 public:
  virtual ~Game() = default;
  virtual void registerTypes(Engine& engine) const = 0;
  // Services of the game that live as long as the runtime (a leaderboard connection); the
  // returned object owns them and goes after the scene and the HTTP client.
  virtual std::shared_ptr<void> startServices(Engine& engine, const std::filesystem::path& assets,
                                              const std::filesystem::path& dataDir) const;
  // What the game reads for a settings key, as the driver shows it (`store KEY`): the stored
  // value or, when absent, the key's default from the game's key list. nullopt: the stored
  // value as it is.
  virtual std::optional<std::string> readSetting(const SettingsStore& store, const std::string& key) const;
  // A driver command of the game's own (`autopilot 1`), given as its words: nullopt when the
  // game has no command of that name, otherwise empty when it was done, or why it was refused.
  virtual std::optional<std::string> runCommand(Engine& engine, const std::vector<std::string>& words) const;
};

// Everything a running game needs besides its window: the engine with its settings store,
// input, tweens and physics, and the game it runs.
class GameRuntime {
 public:
  struct Options {
    std::filesystem::path assets;   // the assets folder
    std::filesystem::path dataDir;  // where the settings store lives; empty: memory only
    std::string scene = "scenes/game.json";
    std::shared_ptr<const Game> game;  // none: the engine's own components only
    // Values over the build settings file (`assets/config/tiltway.json`), in before the game's
    // services read them: tests and tools that need another address or code.
    std::map<std::string, std::string> settings;
    std::uint64_t seed = 0x5eed;
    // Real sockets for the time server; otherwise the scripted twin answers (nothing, until a
    // script says `net-time`), so scripted runs never depend on the network.
    bool realNetwork = false;
    // Every frame waits for the HTTP replies under way (scripts and tests: a reply lands on the
    // frame after its request); the windowed game never waits.
    bool settleRequests = true;
    // Sound reaches the speakers (the windowed game); otherwise it is only recorded.
    bool soundOutput = false;
  };
  explicit GameRuntime(Options options);
  ~GameRuntime();

  Engine& engine() { return *engine_; }
  SettingsStore& store() { return *store_; }
  Input& input() { return *input_; }
  ScriptedInput& scriptedInput() { return scripted_; }
  ReplaySession& replays() { return *replays_; }
  HttpClient& http() { return *http_; }
  Audio& audio() { return *audio_; }
  HeadlessPlatform& headlessPlatform() { return *platform_; }  // until a window replaces it
  UdpQueries& udpQueries() { return *udpQueries_; }
  ScriptedUdp& scriptedUdp() { return scriptedUdp_; }  // the twin; `net-time` puts it in use
  LocalAdService& ads() { return *ads_; }              // the game's own ads; `ads` sets what they do
  const Options& options() const { return options_; }

  void seed(std::uint64_t s) { engine_->random().seed(s); }
  // Loads the game scene in one go; false with `error` set when the scene files are bad.
  bool loadScene(std::string& error);
  bool sceneLoaded() const { return loaded_; }

 private:
  Options options_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<SettingsStore> store_;
  ScriptedInput scripted_;
  std::unique_ptr<Input> input_;
  std::unique_ptr<ReplaySession> replays_;
  Tweens tweens_;
  std::unique_ptr<PhysicsWorld> physics_;
  std::unique_ptr<HttpClient> http_;
  std::unique_ptr<Audio> audio_;
  std::unique_ptr<LocalAdService> ads_;
  std::unique_ptr<HeadlessPlatform> platform_;
  SocketUdp socketUdp_;
  ScriptedUdp scriptedUdp_;
  std::unique_ptr<UdpQueries> udpQueries_;
  std::unique_ptr<SceneLoading> sceneLoading_;
  std::shared_ptr<void> gameServices_;
  bool loaded_ = false;
};

// Finds the assets folder: $TILTWAY_ASSETS, then beside the executable, then the source tree.
std::filesystem::path findAssets(const char* argv0);

// What a script drives: the headless loop or the real window.
class ScriptTarget {
 public:
  virtual ~ScriptTarget() = default;
  virtual GameRuntime& runtime() = 0;
  virtual bool startScene(std::string& error) = 0;  // before the first command that needs it
  virtual void runFrame() = 0;
  virtual float frameSeconds() const = 0;  // real seconds one frame stands for
  // Saves the screen to a PNG; headless targets refuse with a message.
  virtual bool screenshot(const std::filesystem::path& file, std::string& error) = 0;
  // The device's screen from now on (size in pixels, points, safe-area insets); a real window
  // keeps its own and refuses with a message.
  virtual bool setScreen(const ScreenShape& shape, std::string& error);
};

// A command of the driver's scripts, as `--help` lists it and docs/automation.md's table shows it.
struct ScriptCommand {
  // When it may come: only before the scene starts (the game is set up with it), before or
  // after, or only in the running scene (the first such command starts the scene).
  enum class When { BeforeOnly, Anytime, InScene };
  std::string_view name;
  std::string_view arguments;  // as written after the name: `KEY int|float|text VALUE`
  When when;
  std::string_view help;  // what it does; `code` in backquotes
};

// Runs a script. Exit codes: 0 all went well; 1 an `expect` failed; 2 a bad command or name
// (the message names the line).
class ScriptRunner {
 public:
  ScriptRunner(ScriptTarget& target, std::ostream& out, std::ostream& err);
  int run(std::istream& script, const std::string& scriptName);
  // One command, for tests: returns the exit code it would cause, 0 to go on.
  int runLine(const std::string& line, int lineNumber = 1);
  // Every command the driver knows, in the order the help lists them.
  static const std::vector<ScriptCommand>& commands();

 private:
  struct State;
  std::shared_ptr<State> state_;
};

// The commands for a terminal (`tiltway --help`), one a line, the help wrapped under them.
void writeScriptCommandsHelp(std::ostream& out);
// The commands as docs/automation.md's table (Markdown), which is made from it.
void writeScriptCommandsTable(std::ostream& out);

// The headless loop: a fixed real delta per frame, no window.
class HeadlessTarget : public ScriptTarget {
 public:
  HeadlessTarget(GameRuntime& runtime, float frameSeconds = 1 / 60.f) : runtime_(runtime), dt_(frameSeconds) {}
  GameRuntime& runtime() override { return runtime_; }
  bool startScene(std::string& error) override;
  void runFrame() override { runtime_.engine().frame(dt_); }
  float frameSeconds() const override { return dt_; }
  bool screenshot(const std::filesystem::path&, std::string& error) override {
    error = "screenshot needs a window: run without --headless";
    return false;
  }

 private:
  GameRuntime& runtime_;
  float dt_;
};

}  // namespace tw
