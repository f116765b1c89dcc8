#pragma once
// Internal to engine/platform: the platform services of the app's window, and what the app
// shell asks of the kind of device it runs on. One implementation file per kind of device:
// desktop_platform.cpp (a Linux desktop), web_platform.cpp (a browser page);
// window_platform.cpp holds what both share.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/sdl_input.h"
#include "engine/platform/services.h"

struct SDL_Window;

namespace tw {
class UiRenderer;
}

namespace tw::platform {

class WindowPlatform : public Platform {
 public:
  WindowPlatform(Engine& engine, SDL_Window* window, UiRenderer* ui, SdlInput& input);
  ~WindowPlatform() override;

  void setScreenAwake(bool keepAwake) override;
  bool screenAwake() const override { return awake_; }
  std::string systemLanguage() const override;
  bool openUrl(const std::string& url) override;
  void shareText(const std::string& text) override;
  void showNotice(const std::string& text) override;
  void quit() override { engine_.requestQuit(); }
  Vec2 screenSize() const override;
  // The window of `windowSize` (window units) as the layout takes it: a point per window unit
  // (a browser's CSS pixel; a desktop's pixel), and the page's safe-area insets.
  ScreenShape screenShape(Vec2 windowSize) const;
  ScreenOrientation orientation() const override;
  void captureScreenshot(const std::filesystem::path& png) override { pendingShots_.push_back(png); }
  unsigned interruptions() const override;

  // The app shell calls these once per frame: before presenting, and after. The reasons of the
  // pictures that could not be written stay until taken.
  void writePendingScreenshots();
  std::vector<std::string> takeScreenshotErrors() { return std::exchange(shotErrors_, {}); }
  bool screenshotsPending() const { return !pendingShots_.empty(); }
  void afterFrame();

  // Before the window opens: the SDL subsystems and the GL context this device has. False
  // with the reason when there is nothing to show a window on.
  static bool startVideo(std::string& error);
  static void askForContext(bool es);  // SDL_GL attributes: GL 3.3 core, or OpenGL ES 3.0 (WebGL 2)
  // Runs `frame` once per displayed frame until it returns false; the return value is the exit
  // code. A browser page gets its frames from the browser, and the call does not come back:
  // when the game quits there, its saved game is written and the page takes over.
  int runFrames(std::function<bool()> frame);

 private:
  struct Native;  // what one kind of device keeps
  Engine& engine_;
  SDL_Window* window_;
  UiRenderer* ui_;
  bool awake_ = false;
  std::vector<std::filesystem::path> pendingShots_;
  std::vector<std::string> shotErrors_;
  std::unique_ptr<Native> native_;
};

}  // namespace tw::platform
