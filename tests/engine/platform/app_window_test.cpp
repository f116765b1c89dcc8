// The app shell's life: what it provides to the engine while open, and how it ends.
#include <unistd.h>

#include "tests/engine/render/window_fixture.h"

namespace tw {
namespace {

using AppShell = testing::WindowTest;

// Runs the app shell with a real window and checks it from both ends: through the Platform and
// Input services the engine hands out, and through SDL's own state. The services exist only while
// the shell does, so they are looked up from the engine when needed. Requests to close take effect
// through the return value of app->frame(), which is false once the loop should end.
TEST_F(AppShell, ProvidesPlatformAndInputWhileOpen) {
  ASSERT_NE(engine.service<Platform>(), nullptr);
  ASSERT_NE(engine.service<Input>(), nullptr);
  EXPECT_EQ(engine.service<Platform>()->screenSize(), windowSize());
  EXPECT_EQ(engine.service<Platform>()->orientation(), ScreenOrientation::LandscapeLeft);
  frames(1);
  EXPECT_EQ(engine.service<Input>()->state().screenSize, windowSize());
  // Destroys the shell while the engine lives on, so the lookups below must give null rather than
  // stale pointers.
  app.reset();
  EXPECT_EQ(engine.service<Platform>(), nullptr) << "nothing points at a closed window";
  EXPECT_EQ(engine.service<Input>(), nullptr);
}

TEST_F(AppShell, ClosingTheWindowEndsTheLoop) {
  EXPECT_TRUE(app->frame());
  SDL_Event e{};
  e.type = SDL_QUIT;
  push(e);
  EXPECT_FALSE(app->frame());
}

TEST_F(AppShell, TheGameCanAskToQuit) {
  EXPECT_TRUE(app->frame());
  // quit() only asks; the next frame() reports it.
  engine.service<Platform>()->quit();
  EXPECT_FALSE(app->frame());
}

TEST_F(AppShell, SharedTextGoesToTheClipboard) {
  engine.service<Platform>()->shareText("13.4.4.2.14.");
  char* text = SDL_GetClipboardText();
  EXPECT_STREQ(text, "13.4.4.2.14.");
  // SDL hands out a copy that the caller must free. The check above is an EXPECT, so a mismatch
  // still reaches this line.
  SDL_free(text);
}

TEST_F(AppShell, KeepsTheScreenAwakeOnRequest) {
  Platform& p = *engine.service<Platform>();
  p.setScreenAwake(true);
  EXPECT_TRUE(p.screenAwake());
  // SDL's flag is the inverse: awake means the screen saver is disabled.
  EXPECT_FALSE(SDL_IsScreenSaverEnabled());
  p.setScreenAwake(false);
  EXPECT_TRUE(SDL_IsScreenSaverEnabled());
}

TEST_F(AppShell, RefusedAddressesAreNotOpened) {
  EXPECT_FALSE(engine.service<Platform>()->openUrl("file:///etc/passwd"));
  // Reads only the newest log line, so anything logged after the refusal would fail this.
  EXPECT_NE(engine.log().lines().back().find("refused"), std::string::npos);
}

TEST_F(AppShell, AScreenshotThatCannotBeWrittenSaysWhy) {
  std::string error;
  const std::filesystem::path where = "/nonexistent-folder/shot.png";
  EXPECT_FALSE(app->screenshot(where, error));
  EXPECT_EQ(error, "cannot write " + where.string());
  std::string none;
  // The process id keeps test runs going on at the same time from sharing a file.
  const auto good = std::filesystem::temp_directory_path() / ("tw-shot-" + std::to_string(::getpid()) + ".png");
  EXPECT_TRUE(app->screenshot(good, none)) << none;  // an earlier failure is not reported again
  EXPECT_TRUE(std::filesystem::exists(good));
  std::filesystem::remove(good);
}

TEST_F(AppShell, ScreenshotsAreTheWindowsSize) {
  testing::Picture p = screenshot("size");
  EXPECT_EQ(p.width, static_cast<int>(windowSize().x));
  EXPECT_EQ(p.height, static_cast<int>(windowSize().y));
}

class PortraitShell : public testing::WindowTest {
 protected:
  // A virtual call made in a base constructor would not reach this override, so the base has to
  // ask for the size after construction.
  Vec2 windowSize() const override { return {360, 640}; }
};

TEST_F(PortraitShell, ReportsPortrait) {
  EXPECT_EQ(engine.service<Platform>()->orientation(), ScreenOrientation::Portrait);
}

}  // namespace
}  // namespace tw
