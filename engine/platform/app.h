#pragma once
// The app shell: the window and the frame loop, which provide the platform services and the
// SDL input to the engine while open.

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/platform/sdl_input.h"
#include "engine/platform/services.h"

namespace tw {

class Renderer;
class UiRenderer;

struct AppOptions {
  std::string title = "Tiltway";
  int width = 1280, height = 720;  // a portrait game swaps them
  bool portrait = false;
  bool uncapped = false;                           // no vsync and no frame sleep (frame-rate measurements)
  bool virtualSensors = true;                      // the keyboard-tilted phone on a desktop
  bool hidden = false;                             // an invisible window (tests)
  bool glEs = false;                               // OpenGL ES 3.0 (what WebGL 2 offers) instead of GL 3.3 core
  float frameDelta = 0;                            // > 0: every frame stands for this much real time, whatever the
                                                   // wall clock says (tests drive animations by the engine's clock)
  float density = 0;                               // > 0: window units per point (a phone-sized window on a desktop)
  std::optional<std::array<float, 4>> safeInsets;  // points: left, top, right, bottom
  std::filesystem::path assets;                    // empty: $TILTWAY_ASSETS, else the source tree's assets/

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
  // One fixed step of the game, then its picture; false once the app should stop.
  bool frame();
  // One display frame as run() makes it: the steps its time since the last frame has made due,
  // then the picture between the last two steps.
  bool displayFrame();
  // The same for a display frame `seconds` long, whatever the wall clock says (a test's pacing).
  bool frameAfter(double seconds);
  // Fixed steps of the game run so far.
  long stepsRun() const;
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

}  // namespace tw
