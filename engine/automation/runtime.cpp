/*
 * Builds a complete game that needs no window: the engine, settings store, input, physics,
 * network, audio, ads and scene loading, wired together in the constructor and taken down in a
 * fixed order by the destructor. The services are owned here, while the engine is handed plain
 * pointers to them. Once built, loadScene brings in the starting scene; HeadlessTarget and
 * ScriptTarget pass a script's wishes on to the runtime. findAssets works out where the game's
 * data lies.
 */
#include <unistd.h>
#include <cstdlib>

#include "engine/automation/automation.h"
#include "engine/net/net.h"
#include "engine/physics/physics.h"
#include "engine/platform/ads.h"
#include "engine/platform/headless.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"

namespace tw {

std::shared_ptr<void> Game::startServices(Engine&, const std::filesystem::path&, const std::filesystem::path&) const {
  return nullptr;
}
std::optional<std::string> Game::readSetting(const SettingsStore&, const std::string&) const { return std::nullopt; }

// No answer means the game does not know the command, which the script runner reports as an error;
// an empty text would mean success.
std::optional<std::string> Game::runCommand(Engine&, const std::vector<std::string>&) const { return std::nullopt; }

GameRuntime::GameRuntime(Options options) : options_(std::move(options)) {
  engine_ = std::make_unique<Engine>();
  engine_->random().seed(options_.seed);
  std::string configError;
  // A failed load is only logged and the game goes on. The caller's settings are written
  // afterwards, so they win over the file, and both must be in before httpOptions reads the
  // config.
  if (!engine_->config().load(options_.assets / "config" / "tiltway.json", configError))
    engine_->log().line("build settings: " + configError);
  for (const auto& [key, value] : options_.settings) engine_->config().set(key, value);
  auto logLine = [e = engine_.get()](const std::string& l) { e->log().line(l); };
  store_ = options_.dataDir.empty() ? SettingsStore::inMemory(logLine)
                                    : SettingsStore::open(settingsFile(options_.dataDir), logLine);
  input_ = std::make_unique<Input>(&scripted_);
  engine_->addSystem(*input_);
  engine_->provide<Input>(input_.get());
  replays_ = std::make_unique<ReplaySession>(*input_);  // right after the input it records
  engine_->addSystem(*replays_);
  engine_->provide<ReplaySession>(replays_.get());
  engine_->provide<SettingsStore>(store_.get());
  physics_ = std::make_unique<PhysicsWorld>(*engine_);  // joins the engine by itself
  http_ = std::make_unique<HttpClient>(httpOptions(engine_->config(), options_.settleRequests));
  engine_->addSystem(*http_);
  engine_->provide<HttpClient>(http_.get());
  audio_ = std::make_unique<Audio>(logLine);
  audio_->load(options_.assets);
  if (options_.soundOutput) {
    std::string soundError;
    if (!audio_->openDevice(soundError))
      engine_->log().line("sound: no output device (" + soundError + "), playing silently");
  }
  engine_->provide<Audio>(audio_.get());
  platform_ = std::make_unique<HeadlessPlatform>(*engine_, "es", Vec2{1280, 720});
  engine_->provide<Platform>(platform_.get());
  ads_ = std::make_unique<LocalAdService>(*engine_);
  engine_->addSystem(*ads_);
  engine_->provide<AdService>(ads_.get());
  // The casts give both branches one type, so the result is a reference to the chosen member.
  udpQueries_ = std::make_unique<UdpQueries>(options_.realNetwork ? static_cast<UdpTransport&>(socketUdp_)
                                                                  : static_cast<UdpTransport&>(scriptedUdp_));
  engine_->provide<UdpQueries>(udpQueries_.get());
  engine_->addSystem(tweens_);
  engine_->provide<Tweens>(&tweens_);
  sceneLoading_ = std::make_unique<SceneLoading>(*engine_, options_.assets);
  engine_->addSystem(*sceneLoading_);
  engine_->provide<SceneLoading>(sceneLoading_.get());
  registerWidgets(*engine_);
  registerPhysics(*engine_);
  registerAudio(*engine_);
  registerRender(*engine_);  // the components exist headless too; only drawing needs a window
  if (options_.game) options_.game->registerTypes(*engine_);
  // Features that start a game of their own (a background check) copy this one's options.
  engine_->provide<GameRuntime>(this);
  // Comes last, so that a game's services find everything provided above.
  if (options_.game) gameServices_ = options_.game->startServices(*engine_, options_.assets, options_.dataDir);
}

GameRuntime::~GameRuntime() {
  // The scene goes before the services its components still use while they leave, and the
  // physics world before the engine it is part of.
  engine_->scene().clear();
  // The engine was given only a reference to this system, so it must let go of it before the
  // object is destroyed.
  engine_->removeSystem(*http_);
  http_.reset();
  engine_->removeSystem(*ads_);
  engine_->provide<AdService>(nullptr);
  gameServices_.reset();
  physics_.reset();
  engine_.reset();
  audio_.reset();
  udpQueries_.reset();  // waits for a query still running on its transport
}

bool GameRuntime::loadScene(std::string& error) {
  bool ok = SceneLoader::loadAll(*engine_, options_.assets, options_.scene, error);
  loaded_ = ok;
  return ok;
}

std::filesystem::path findAssets(const char* argv0) {
  namespace fs = std::filesystem;
  if (const char* env = std::getenv("TILTWAY_ASSETS"); env && *env) return env;
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec && argv0) exe = fs::absolute(argv0, ec);
  // Climbs from the program's folder and stops short of the root: for /opt/game/bin/run it tries
  // /opt/game/bin, /opt/game and /opt. The first folder holding the game scene wins.
  for (fs::path dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path()) {
    if (fs::exists(dir / "assets" / "scenes" / "game.json", ec)) return dir / "assets";
  }
#ifdef TILTWAY_SOURCE_DIR
  return fs::path(TILTWAY_SOURCE_DIR) / "assets";
#else
  return "assets";
#endif
}

bool HeadlessTarget::startScene(std::string& error) { return runtime_.loadScene(error); }

bool ScriptTarget::setScreen(const ScreenShape& shape, std::string&) {
  runtime().scriptedInput().setScreen(shape);
  runtime().headlessPlatform().setScreenSize(shape.size);
  // The input step is run by hand, not left to the next frame.
  runtime().input().onInput(runtime().engine());
  return true;
}

}  // namespace tw
