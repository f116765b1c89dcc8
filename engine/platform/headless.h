#pragma once
// The platform services of a game without a window (tests, the automation driver, the
// campaign check).

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/core.h"
#include "engine/platform/services.h"

namespace tw {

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

}  // namespace tw
