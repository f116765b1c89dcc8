// Platform helpers and the headless platform: what the game can rely on without a window.
#include <gtest/gtest.h>

#include <ostream>

#include <filesystem>

#include "engine/platform/app.h"
#include "engine/platform/headless.h"

namespace tw {
namespace {

struct LocaleCase {
  const char* locale;
  const char* language;
  // The empty locale is one of the cases, so it is printed as a word to keep it visible in the
  // output.
  friend std::ostream& operator<<(std::ostream& o, const LocaleCase& c) {
    return o << (*c.locale ? c.locale : "empty");
  }
};

class Locales : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(Locales, GiveTheLanguageCode) { EXPECT_EQ(languageFromLocale(GetParam().locale), GetParam().language); }

// The code ends at the first underscore, hyphen or dot and comes out in lower case, so "EN-us"
// gives "en". It may have three letters, as in "ast". C and POSIX name no language and give an
// empty string, like an empty locale.
INSTANTIATE_TEST_SUITE_P(Platform, Locales,
                         ::testing::Values(LocaleCase{"es_ES.UTF-8", "es"}, LocaleCase{"en_GB", "en"},
                                           LocaleCase{"es", "es"}, LocaleCase{"EN-us", "en"}, LocaleCase{"C.UTF-8", ""},
                                           LocaleCase{"POSIX", ""}, LocaleCase{"", ""}, LocaleCase{"ast_ES", "ast"}));

struct UrlCase {
  const char* url;
  bool opens;
  friend std::ostream& operator<<(std::ostream& o, const UrlCase& c) {
    std::string url = c.url;
    if (url.empty()) return o << "empty";
    // A raw line break would split the parameter's line in the test output, so that case is
    // described instead of printed.
    return url.find('\n') == std::string::npos ? o << url : o << "an address with a line break";
  }
};

class Urls : public ::testing::TestWithParam<UrlCase> {};

TEST_P(Urls, OnlyWebAndMailAddressesOpen) {
  EXPECT_EQ(isOpenableUrl(GetParam().url), GetParam().opens) << GetParam().url;
}

INSTANTIATE_TEST_SUITE_P(Platform, Urls,
                         ::testing::Values(UrlCase{"https://play.google.com/store/apps/details?id=x", true},
                                           UrlCase{"http://example.org/a b", false},
                                           UrlCase{"mailto:someone@example.org", true},
                                           UrlCase{"file:///etc/passwd", false}, UrlCase{"--help", false},
                                           UrlCase{"javascript:alert(1)", false}, UrlCase{"https://", false},
                                           UrlCase{"https://x.org/\nrm", false}, UrlCase{"", false}));

// A phone tipped toward its right edge, held in each way a screen can face: the game must read
// a lean toward the right of what it shows (x > 0) whichever way the screen is turned.
struct MotionCase {
  // Degrees the screen is turned. Negative angles are allowed: -90 must read the same as 270.
  int screenAngle;
  Vec3 reading;  // accelerationIncludingGravity, m/s^2, device axes
  Vec3 game;     // g, screen axes
  friend std::ostream& operator<<(std::ostream& o, const MotionCase& c) { return o << "angle " << c.screenAngle; }
};

class DeviceMotion : public ::testing::TestWithParam<MotionCase> {};

TEST_P(DeviceMotion, ReadsAsTheGamesAccelerometer) {
  // The reading is divided by g and its sign reversed, then turned into screen axes. At 90 degrees
  // screen x is minus device y and screen y is device x: (0, kG/2, 0) becomes (0, -0.5, 0) and
  // then (0.5, 0, 0).
  const Vec3 a = accelerationFromDeviceMotion(GetParam().reading, GetParam().screenAngle);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], GetParam().game[i], 1e-4f) << "axis " << i;
}

// Standard gravity in m/s^2. It has to match the divisor in the conversion to within the test's
// tolerance, so that kG / 2 comes out as 0.5 g.
constexpr float kG = 9.80665f;
INSTANTIATE_TEST_SUITE_P(
    Platform, DeviceMotion,
    ::testing::Values(MotionCase{0, {0, 0, kG}, {0, 0, -1}},           // flat, face up, at rest
                      MotionCase{90, {0, 0, kG}, {0, 0, -1}},          // flat in any orientation
                      MotionCase{0, {-kG / 2, 0, 0}, {0.5f, 0, 0}},    // portrait: the right edge down
                      MotionCase{0, {0, -kG / 2, 0}, {0, 0.5f, 0}},    // portrait: the top edge down
                      MotionCase{90, {0, kG / 2, 0}, {0.5f, 0, 0}},    // landscape, top of the device left
                      MotionCase{90, {-kG / 2, 0, 0}, {0, 0.5f, 0}},   //   its right edge is the screen's top
                      MotionCase{270, {0, -kG / 2, 0}, {0.5f, 0, 0}},  // landscape the other way round
                      MotionCase{270, {kG / 2, 0, 0}, {0, 0.5f, 0}},
                      MotionCase{-90, {0, -kG / 2, 0}, {0.5f, 0, 0}},   // the same angle said as -90
                      MotionCase{180, {kG / 2, 0, 0}, {0.5f, 0, 0}}));  // portrait upside down

TEST(HeadlessPlatform, RemembersWhatTheGameAsked) {
  Engine engine;
  HeadlessPlatform p(engine, "es", {720, 1280});
  // The calls go through the interface the game uses, while p gives access to the recorded lists
  // that only the headless class is asked for.
  Platform& platform = p;
  EXPECT_EQ(platform.systemLanguage(), "es");
  // 720x1280 is taller than it is wide, which makes it portrait.
  EXPECT_EQ(platform.orientation(), ScreenOrientation::Portrait);
  EXPECT_EQ(orientationName(platform.orientation()), "Portrait");
  EXPECT_TRUE(platform.openUrl("https://example.org/tiltway"));
  // A refused address returns false and leaves no record, which is why openedUrls() below holds
  // just the first one.
  EXPECT_FALSE(platform.openUrl("file:///etc/passwd"));
  platform.shareText("13.1.2.14.");
  platform.setScreenAwake(true);
  EXPECT_TRUE(platform.screenAwake());
  EXPECT_EQ(p.openedUrls(), std::vector<std::string>{"https://example.org/tiltway"});
  EXPECT_EQ(p.sharedTexts(), std::vector<std::string>{"13.1.2.14."});
  platform.quit();
  // quit() only raises a request on the engine, so the test carries on and can read it.
  EXPECT_TRUE(engine.quitRequested());
}

TEST(HeadlessPlatform, ScreenshotsLeaveAPictureFile) {
  Engine engine;
  HeadlessPlatform p(engine);
  // The process id keeps test runs going on at the same time from writing and removing each
  // other's picture.
  auto file = std::filesystem::temp_directory_path() / ("tiltway-headless-" + std::to_string(::getpid()) + ".png");
  p.captureScreenshot(file);
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(p.screenshots().size(), 1u);
  std::filesystem::remove(file);
}

// args is the command line given, left is what must remain of it, and the other fields are the
// options expected from it.
struct ArgsCase {
  std::vector<std::string> args;
  std::vector<std::string> left;
  bool uncapped, portrait, virtualSensors;
  int width, height;
  friend std::ostream& operator<<(std::ostream& o, const ArgsCase& c) { return o << c.args.size() << " arguments"; }
};

class ShellArgs : public ::testing::TestWithParam<ArgsCase> {};

TEST_P(ShellArgs, TakeTheirOwnAndLeaveTheRest) {
  // fromArgs removes the arguments it understands from the vector it is given, so it works on a
  // copy; the parameter itself is const.
  auto args = GetParam().args;
  AppOptions o = AppOptions::fromArgs(args);
  EXPECT_EQ(args, GetParam().left);
  EXPECT_EQ(o.uncapped, GetParam().uncapped);
  EXPECT_EQ(o.portrait, GetParam().portrait);
  EXPECT_EQ(o.virtualSensors, GetParam().virtualSensors);
  EXPECT_EQ(o.width, GetParam().width);
  EXPECT_EQ(o.height, GetParam().height);
}

// The first case fixes the defaults: 1280x720, capped, landscape, virtual sensors on. A window
// size may follow as the next argument or after an equals sign. One that cannot be read, "big",
// stays in the list and leaves the default size, and unknown arguments keep their order.
INSTANTIATE_TEST_SUITE_P(
    Platform, ShellArgs,
    ::testing::Values(ArgsCase{{}, {}, false, false, true, 1280, 720},
                      ArgsCase{
                          {"--uncapped", "--script", "a.txt"}, {"--script", "a.txt"}, true, false, true, 1280, 720},
                      ArgsCase{{"--portrait", "--no-virtual-sensors"}, {}, false, true, false, 1280, 720},
                      ArgsCase{{"--window", "800x600", "--seed"}, {"--seed"}, false, false, true, 800, 600},
                      ArgsCase{{"--window=640x360"}, {}, false, false, true, 640, 360},
                      ArgsCase{{"--window=big"}, {"--window=big"}, false, false, true, 1280, 720}));

}  // namespace
}  // namespace tw

namespace tw {
namespace {

TEST(AppWithoutDisplay, SaysSoInOneLine) {
  // The value is copied because the pointer from getenv may not outlive unsetenv. The null check
  // is needed since a std::string cannot be built from a null pointer.
  std::string saved = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
  std::string savedWayland = std::getenv("WAYLAND_DISPLAY") ? std::getenv("WAYLAND_DISPLAY") : "";
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  {
    // The inner block destroys the app and the engine before the display variables are put back.
    Engine engine;
    App app(engine);
    std::string error;
    EXPECT_FALSE(app.open(error));
    // rfind from position 0 can match only at the very start, so this tests the prefix and lets
    // more text follow.
    EXPECT_EQ(error.rfind("no display found: run with --headless", 0), 0u) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
    // A failed open must not leave a platform registered for the game to find.
    EXPECT_EQ(engine.service<Platform>(), nullptr);
  }
  // A variable that was not set stays unset and does not come back as an empty one.
  if (!saved.empty()) setenv("DISPLAY", saved.c_str(), 1);
  if (!savedWayland.empty()) setenv("WAYLAND_DISPLAY", savedWayland.c_str(), 1);
}

}  // namespace
}  // namespace tw
