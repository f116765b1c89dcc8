#pragma once
// The app shell and the device around the game: the window and the frame loop, the platform
// services the game asks for (screen sleep, system language, web addresses, sharing, quitting,
// screen size, screenshots) and device input, from real sensors or from a virtual phone that
// the keyboard tilts on a desktop.

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/core/core.h"
#include "engine/input/input.h"

union SDL_Event;

namespace tw {

class Renderer;
class UiRenderer;

// ---------------------------------------------------------------------------------------------
// Platform services, provided as an engine service: engine.service<Platform>().

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };
std::string_view orientationName(ScreenOrientation o);  // "Portrait", "LandscapeLeft", ...

class Platform {
 public:
  virtual ~Platform() = default;
  // While on, the screen does not dim or sleep (during a match).
  virtual void setScreenAwake(bool keepAwake) = 0;
  virtual bool screenAwake() const = 0;
  // The device's language as a two-letter code ("es", "en", ...).
  virtual std::string systemLanguage() const = 0;
  // Opens a web address in the browser. False when the address is refused (only http, https
  // and mailto addresses are opened) or the browser cannot be started.
  virtual bool openUrl(const std::string& url) = 0;
  // Hands a text to the device's share sheet (on a desktop: the clipboard, with a notice).
  virtual void shareText(const std::string& text) = 0;
  // Leaves the game at the end of this frame.
  virtual void quit() = 0;
  virtual Vec2 screenSize() const = 0;  // pixels
  virtual ScreenOrientation orientation() const = 0;
  // Saves this frame as it will be shown, widgets included, as a PNG file. The file is
  // written at the end of the frame.
  virtual void captureScreenshot(const std::filesystem::path& png) = 0;
  // How many times the player has been taken away from the game so far (a phone's browser: the
  // page hidden, the phone held upright); a match pauses when it grows. 0 where nothing does.
  virtual unsigned interruptions() const { return 0; }
  // A short notice over the game for a few seconds ("Screenshot saved in ..."): the window's
  // widget layer shows it; a game without a window remembers it.
  virtual void showNotice(const std::string& text) = 0;
};

// The platform of a game without a window: it remembers what it was asked, so tests and the
// automation driver can check it. Screenshots are small placeholder pictures.
class HeadlessPlatform : public Platform {
 public:
  explicit HeadlessPlatform(Engine& engine, std::string language = "en", Vec2 screen = {720, 1280});

  void setScreenAwake(bool keepAwake) override { awake_ = keepAwake; }
  bool screenAwake() const override { return awake_; }
  std::string systemLanguage() const override { return language_; }
  bool openUrl(const std::string& url) override;
  void shareText(const std::string& text) override;
  void quit() override { engine_.requestQuit(); }
  Vec2 screenSize() const override { return screen_; }
  ScreenOrientation orientation() const override;
  void captureScreenshot(const std::filesystem::path& png) override;
  unsigned interruptions() const override { return interruptions_; }
  void showNotice(const std::string& text) override { notices_.push_back(text); }

  void setLanguage(std::string code) { language_ = std::move(code); }
  void takeAway() { ++interruptions_; }  // as a phone's page hidden or held upright
  void setScreenSize(Vec2 s) { screen_ = s; }
  const std::vector<std::string>& openedUrls() const { return urls_; }
  const std::vector<std::string>& sharedTexts() const { return shared_; }
  const std::vector<std::string>& notices() const { return notices_; }
  const std::vector<std::filesystem::path>& screenshots() const { return screenshots_; }

 private:
  Engine& engine_;
  std::string language_;
  Vec2 screen_;
  bool awake_ = false;
  unsigned interruptions_ = 0;
  std::vector<std::string> urls_, shared_, notices_;
  std::vector<std::filesystem::path> screenshots_;
};

// A browser's device-motion reading (accelerationIncludingGravity: m/s^2 in the device's own
// axes, the push that holds the device up, so (0, 0, 9.8) lying flat) as the game reads the
// accelerometer: units of g, x toward the right of the screen and y toward its top, for a
// screen turned `screenAngle` degrees counter-clockwise from the device's natural orientation
// (the page's screen.orientation.angle: 0, 90, 180 or 270).
Vec3 accelerationFromDeviceMotion(Vec3 includingGravity, int screenAngle);

// "es_ES.UTF-8" -> "es"; "" for nothing usable.
std::string languageFromLocale(std::string_view locale);
// Whether openUrl would hand this address to the browser.
bool isOpenableUrl(std::string_view url);

// ---------------------------------------------------------------------------------------------
// Device input

// A phone that the arrow keys (or WASD) tilt: while a direction is held the phone leans toward
// it, smoothly, up to `maxTiltDegrees`, and it levels out again when the key is released.
// "up" tips the top edge down (acceleration.y > 0), "right" the right edge (acceleration.x > 0).
class VirtualPhone {
 public:
  float maxTiltDegrees = 30;
  float responseSeconds = 0.15f;  // time to cover about two thirds of the way to the target

  void hold(bool left, bool right, bool up, bool down);
  // Leans toward a direction of any strength (a gamepad's stick): x right, y up, length up to 1.
  void lean(Vec2 direction);
  void advance(float seconds);
  Vec3 acceleration() const;  // units of g, device axes; flat and at rest: (0, 0, -1)
  Quat attitude() const;      // the phone's turn away from lying flat
  Vec2 tiltDegrees() const { return tilt_; }  // x: toward the right edge, y: toward the top

 private:
  Vec2 target_{0};
  Vec2 tilt_{0};
};

struct SdlInputOptions {
  bool virtualSensors = true;  // off: no virtual phone and no gyroscope without real sensors
};

// Input from SDL: real accelerometer and gyroscope when the device has them, otherwise the
// virtual phone; the mouse (or a real touch screen) as fingers; keys by name; game controllers
// as they come and go, the first one's left stick tilting the virtual phone like the arrow keys. The app shell
// hands it every event; the engine's Input system polls it once per frame.
class SdlInput : public InputSource {
 public:
  explicit SdlInput(SdlInputOptions options = {});
  ~SdlInput() override;
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  void handleEvent(const SDL_Event& event);
  // The window's size in event units and in pixels (they differ on HiDPI screens), and its
  // points and safe-area insets in event units.
  void setScreen(Vec2 windowSize, Vec2 pixels, const ScreenShape& inWindowUnits = {});
  // The real time the coming frame covers (the virtual phone moves by it).
  void setFrameDelta(float seconds) { frameDelta_ = seconds; }
  void releaseAll();  // focus lost: nothing stays held
  // A reading of an accelerometer that SDL does not know (a browser page's device motion),
  // in the game's units and axes: from the first one on it is read instead of the virtual phone.
  void setAccelerometerReading(Vec3 acceleration) { outsideReading_ = acceleration; }
  // Whether a text field has the keyboard (keys are then typing, not commands).
  void setTextFocus(bool on) { textFocus_ = on; }
  void poll(InputState& state, float realDelta) override;

  const VirtualPhone& phone() const { return phone_; }
  bool hasRealAccelerometer() const { return accelerometer_ != nullptr; }

 private:
  struct Finger {
    long long id = 0;  // SDL's finger id, or the mouse's
    int index = 0;     // the fingerId the game sees: the lowest one free when it went down
    Vec2 position{0};
    Vec2 reported{0};
    bool reportedBegin = false;
    bool ended = false;
    bool endReported = false;
  };
  Finger* finger(long long id);
  void fingerDown(long long id, Vec2 pos);
  void fingerMove(long long id, Vec2 pos);
  void fingerUp(long long id, Vec2 pos);
  Vec2 toScreen(float x, float y) const;  // window units, top-left -> pixels, bottom-left
  void gamepadEvent(const SDL_Event& event);
  void closeGamepads();

  SdlInputOptions options_;
  VirtualPhone phone_;
  void* accelerometer_ = nullptr;  // SDL_Sensor*
  void* gyroscope_ = nullptr;
  std::optional<Vec3> outsideReading_;
  Quat gyroAttitude_{1, 0, 0, 0};
  std::vector<Finger> fingers_;
  std::unordered_set<std::string> held_, pressed_, released_;
  Vec2 windowSize_{1280, 720}, pixels_{1280, 720};
  ScreenShape shape_;  // in pixels
  float frameDelta_ = 0;
  bool textFocus_ = false;
  std::vector<void*> gamepads_;  // SDL_GameController*, oldest first: the first one plays
  Vec2 stick_{0};
  std::unordered_set<std::string> padHeld_, padPressed_;
};

// The name the game uses for an SDL key ("left", "space", "a", "1", ...); empty for none.
std::string keyName(int sdlKeycode);

// ---------------------------------------------------------------------------------------------
// The app shell

struct AppOptions {
  std::string title = "Tiltway";
  int width = 1280, height = 720;  // a portrait game swaps them
  bool portrait = false;
  bool uncapped = false;       // no vsync and no frame sleep (frame-rate measurements)
  bool virtualSensors = true;  // the keyboard-tilted phone on a desktop
  bool hidden = false;         // an invisible window (tests)
  bool glEs = false;           // OpenGL ES 3.0 (what WebGL 2 offers) instead of GL 3.3 core
  float frameDelta = 0;        // > 0: every frame stands for this much real time, whatever the
                               // wall clock says (tests drive animations by the engine's clock)
  float density = 0;           // > 0: window units per point (a phone-sized window on a desktop)
  std::optional<std::array<float, 4>> safeInsets;  // points: left, top, right, bottom
  std::filesystem::path assets;  // empty: $TILTWAY_ASSETS, else the source tree's assets/

  // Takes the shell's own arguments (--uncapped, --portrait, --no-virtual-sensors, --gles,
  // --window WxH, --density D, --safe-area L,T,R,B) out of `args` and leaves the rest for the game.
  static AppOptions fromArgs(std::vector<std::string>& args);
};

std::filesystem::path defaultAssetsDir();

// Opens the window and runs the frame loop: events -> engine.frame(real delta) -> present,
// paced by vsync or, where the display has none, by sleeping to its refresh rate (60 Hz by
// default). Provides Platform and Input to the engine and adds the renderers while open.
class App {
 public:
  App(Engine& engine, AppOptions options = {});
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // Window, GL 3.3 core (or ES 3.0) context, renderers. False with a one-line reason in
  // `error`, e.g. "no display found: run with --headless (or under xvfb-run)".
  bool open(std::string& error);
  // Frames until the window is closed or the game asks to quit. Returns the exit code. Each
  // display frame runs the fixed steps of the game its time has made due, then shows them.
  int run();
  // One fixed step of the game, then the picture; false once the app should stop.
  bool frame();
  // Saves the screen to a PNG at the end of one more frame; false with the reason when the
  // picture could not be written.
  bool screenshot(const std::filesystem::path& png, std::string& error);

  Platform& platform();
  Renderer& renderer();
  UiRenderer& ui();
  SdlInput& input();
  Vec2 framebufferSize() const;
  // Frames actually drawn and shown. A frame that would look exactly like the one on screen is
  // not drawn again (a paused match, a still menu): the game still runs it, only the picture
  // is kept.
  long presentedFrames() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Opens an App and runs it; prints the reason and returns 1 when there is no display.
int runWindowed(Engine& engine, AppOptions options);

// ---------------------------------------------------------------------------------------------
// A display for tests and benchmarks: $DISPLAY when set, otherwise a private Xvfb server that
// lives as long as this object (when Xvfb is installed).
class VirtualDisplay {
 public:
  VirtualDisplay();
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;
  bool available() const { return available_; }
  const std::string& reason() const { return reason_; }  // why not available

 private:
  bool available_ = false;
  std::string reason_;
  int serverPid_ = 0;
};

// ---------------------------------------------------------------------------------------------
// Ads, provided as an engine service: engine.service<AdService>(). Every event is delivered on
// the game's thread, during a frame, never from inside the call that caused it; an ad object
// that is gone by then gets nothing.

struct AdReward {
  double amount = 0;
  std::string type;
};

class RewardedAd {
 public:
  virtual ~RewardedAd() = default;
  virtual void load() = 0;  // a default request
  virtual bool isLoaded() const = 0;
  virtual void show() = 0;  // only a loaded ad shows; otherwise: failed to show

  std::function<void()> onLoaded;
  std::function<void(const std::string&)> onFailedToLoad;  // lets the game try again later
  std::function<void()> onOpening;
  std::function<void(const std::string&)> onFailedToShow;
  std::function<void(const AdReward&)> onEarnedReward;
  std::function<void()> onClosed;
};

enum class AdPosition { Bottom };

class BannerAd {
 public:
  virtual ~BannerAd() = default;
  virtual void load() = 0;     // shows once loaded
  virtual void destroy() = 0;  // gone from the screen; destroying twice does nothing
  virtual bool visible() const = 0;
};

class AdService {
 public:
  virtual ~AdService() = default;
  virtual void initialize(std::function<void()> done) = 0;
  virtual std::unique_ptr<RewardedAd> makeRewarded(const std::string& unitId) = 0;
  virtual std::unique_ptr<BannerAd> makeBanner(const std::string& unitId, Vec2 size, AdPosition where) = 0;
};

// What the service does with the next requests: serve ads, have none to give, or fail to show.
enum class AdFill { Fill, NoFill, FailShow };
bool adFillFromName(std::string_view name, AdFill& out);  // "fill", "nofill", "fail-show"

// The game's own ads, no network. A rewarded "video" is the scene template "AnuncioCasa" put
// over everything: its "Cuenta" label counts the real seconds down (the setting
// "adVideoSeconds", 5 by default), the reward is earned at zero, then its "Cerrar" button
// shows and closes it. Game time stands still while the video is on screen, as a phone pauses
// a game behind a full-screen ad. A banner is the template "BannerCasa" at the bottom centre.
class LocalAdService : public AdService, public System {
 public:
  struct Script {           // the scripted twin's extras, for tests
    bool instant = false;   // no picture and no countdown: a show plays out on the next frame
    int rewardsPerShow = 1;
    bool rewardAfterClose = false;
  };
  explicit LocalAdService(Engine& engine);
  ~LocalAdService() override;

  void initialize(std::function<void()> done) override;
  std::unique_ptr<RewardedAd> makeRewarded(const std::string& unitId) override;
  std::unique_ptr<BannerAd> makeBanner(const std::string& unitId, Vec2 size, AdPosition where) override;
  void onAnimate(Engine&) override;

  void setFill(AdFill f) { fill_ = f; }
  AdFill fill() const { return fill_; }
  Script& script() { return script_; }
  float videoSeconds() const;
  bool playing() const;  // a rewarded ad is on screen
  void closePlaying();   // the close button, once it shows
  std::size_t bannersShown() const;
  std::size_t loadRequests() const { return loads_; }

  struct Ad;
  struct Banner;

 private:
  friend struct Ad;
  friend struct Banner;
  void post(const std::shared_ptr<const bool>& life, std::function<void()> fn);
  void play(Ad& ad);
  void finishPlaying();
  void holdGame();

  Engine& engine_;
  AdFill fill_ = AdFill::Fill;
  Script script_;
  std::vector<std::pair<std::weak_ptr<const bool>, std::function<void()>>> queue_;
  std::vector<Banner*> banners_;
  Ad* playing_ = nullptr;
  Handle<GameObject> overlay_;
  double playedFor_ = 0;
  float heldScale_ = 1;  // the game-time scale the game gets back when the video closes
  bool earned_ = false;
  std::size_t loads_ = 0;
  std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}  // namespace tw
