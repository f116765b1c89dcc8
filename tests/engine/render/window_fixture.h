#pragma once
// A real window for tests that look at pixels or drive widgets with injected SDL events. It
// uses the display there is, or a private Xvfb, and skips with a clear message when neither
// can be had.

#include <gtest/gtest.h>

#include <SDL.h>
#include <stb_image.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/platform/app.h"
#include "engine/platform/virtual_display.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"

namespace tw::testing {

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  const unsigned char* at(int x, int y) const { return &rgb[static_cast<std::size_t>((y * width + x) * 3)]; }
};

class WindowTest : public ::testing::Test {
 protected:
  virtual Vec2 windowSize() const { return {480, 320}; }

  void SetUp() override {
    display_ = std::make_unique<VirtualDisplay>();
    if (!display_->available()) GTEST_SKIP() << "no display for a window (" << display_->reason() << ")";
    registerWidgets(engine);
    registerRender(engine);
    AppOptions options;
    options.width = static_cast<int>(windowSize().x);
    options.height = static_cast<int>(windowSize().y);
    options.assets = std::filesystem::path(TILTWAY_SOURCE_DIR) / "assets";
    options.uncapped = true;
    // Animations run on the engine's clock: a loaded machine slows the frames, not the game.
    options.frameDelta = 1.f / 60;
    app = std::make_unique<App>(engine, options);
    std::string error;
    ASSERT_TRUE(app->open(error)) << error;
  }

  void TearDown() override {
    app.reset();
    if (!shots_.empty()) std::filesystem::remove_all(shots_);
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) app->frame();
  }

  // Saves the next frame through the platform service and reads it back.
  Picture screenshot(const std::string& name) {
    if (shots_.empty()) {
      shots_ = std::filesystem::temp_directory_path() / ("tiltway-shots-" + std::to_string(::getpid()));
      std::filesystem::create_directories(shots_);
    }
    auto file = shots_ / (name + ".png");
    app->platform().captureScreenshot(file);
    app->frame();
    Picture p;
    int channels = 0;
    unsigned char* data = stbi_load(file.string().c_str(), &p.width, &p.height, &channels, 3);
    if (!data) {
      ADD_FAILURE() << "no screenshot at " << file;
      return p;
    }
    p.rgb.assign(data, data + p.width * p.height * 3);
    stbi_image_free(data);
    return p;
  }

  // The play camera's view: from (15, 4, 0) looking along -X, so +Z is right and +Y up.
  void addPlayCamera() {
    GameObject& cam = engine.scene().create("Camera");
    cam.transform().setPosition({15, 4, 0});
    cam.transform().setEulerAngles({0, -90, 0});
    cam.addComponent<Camera>();
  }

  // Events as the window system would send them; they reach the game on the next frame.
  void push(SDL_Event e) { SDL_PushEvent(&e); }
  void mouseMove(Vec2 p) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = static_cast<int>(p.x);
    e.motion.y = static_cast<int>(p.y);
    push(e);
  }
  void mouseButton(Vec2 p, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = static_cast<int>(p.x);
    e.button.y = static_cast<int>(p.y);
    push(e);
  }
  void click(Vec2 p) {
    mouseMove(p);
    mouseButton(p, true);
    mouseButton(p, false);
    frames(4);
  }
  void typeText(const std::string& utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::snprintf(e.text.text, sizeof e.text.text, "%s", utf8.c_str());
    push(e);
  }
  void key(SDL_Keycode k, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = k;
    push(e);
  }
  Vec2 centerOf(const GameObject& o) {
    auto r = widgetScreenRect(o, windowSize());
    EXPECT_TRUE(r) << o.name() << " is not on screen";
    return r ? r->center() : Vec2(-1);
  }

  std::unique_ptr<VirtualDisplay> display_;  // first in, last out: the window needs it
  Engine engine;
  std::unique_ptr<App> app;

 private:
  std::filesystem::path shots_;
};

}  // namespace tw::testing
