#pragma once
// Internal to engine/platform: the platform services of a desktop window.

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/platform/platform.h"

struct SDL_Window;

namespace tw::platform {

class DesktopPlatform : public Platform {
 public:
  DesktopPlatform(Engine& engine, SDL_Window* window, UiRenderer* ui);
  ~DesktopPlatform() override;

  void setScreenAwake(bool keepAwake) override;
  bool screenAwake() const override { return awake_; }
  std::string systemLanguage() const override;
  bool openUrl(const std::string& url) override;
  void shareText(const std::string& text) override;
  void quit() override { engine_.requestQuit(); }
  Vec2 screenSize() const override;
  ScreenOrientation orientation() const override;
  void captureScreenshot(const std::filesystem::path& png) override { pendingShots_.push_back(png); }

  // The app shell calls these once per frame: before presenting, and after. The reasons of the
  // pictures that could not be written stay until taken.
  void writePendingScreenshots();
  std::vector<std::string> takeScreenshotErrors() { return std::exchange(shotErrors_, {}); }
  bool screenshotsPending() const { return !pendingShots_.empty(); }
  void reapFinishedChildren();

 private:
  Engine& engine_;
  SDL_Window* window_;
  UiRenderer* ui_;
  bool awake_ = false;
  std::vector<std::filesystem::path> pendingShots_;
  std::vector<std::string> shotErrors_;
  std::vector<pid_t> children_;
};

}  // namespace tw::platform
