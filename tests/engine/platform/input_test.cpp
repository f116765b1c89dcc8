// The SDL input source without a window: SDL events go in, InputState comes out, the way the
// game reads it (touch phases, pixels from the bottom-left, key names, the virtual phone).
#include <gtest/gtest.h>

#include <ostream>

#include <SDL.h>

#include <cmath>

#include "engine/platform/sdl_input.h"

namespace tw {
namespace {

// SDL_Event is a union, so the coordinates must go into the member that matches the type: motion
// for a move, button for a press or release. The rest stays zero. x and y are SDL window
// coordinates, with y counted down from the top edge.
SDL_Event mouse(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
  } else {
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
  }
  return e;
}

// Only the keycode is filled in. The scancode and the repeat flag stay zero, so each event reads
// as a first press and not as auto-repeat.
SDL_Event keyEvent(Uint32 type, SDL_Keycode k) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = k;
  return e;
}

// Window units and pixels are both 400x800 here, so positions are not scaled and only y is
// flipped: pixel y = 800 - event y.
class SdlInputTest : public ::testing::Test {
 protected:
  void SetUp() override { input.setScreen({400, 800}, {400, 800}); }
  // One call is one frame: events handled since the last call become visible in it. The same state
  // object goes into each poll, while the caller gets a copy that later polls do not change.
  InputState poll(float dt = 1.f / 60) {
    input.setFrameDelta(dt);
    input.poll(state, dt);
    return state;
  }
  SdlInput input;
  InputState state;
};

TEST_F(SdlInputTest, MouseIsOneFingerThroughItsPhases) {
  input.handleEvent(mouse(SDL_MOUSEBUTTONDOWN, 100, 700));
  InputState s = poll();
  ASSERT_EQ(s.touchCount(), 1);
  EXPECT_EQ(s.touches[0].phase, TouchPhase::Began);
  // The event's y of 700 counts from the top, so the touch is at 800 - 700 = 100.
  EXPECT_EQ(s.touches[0].position, Vec2(100, 100)) << "pixels from the bottom-left corner";

  // A held finger with no event since the last poll is still reported, as Stationary.
  EXPECT_EQ(poll().touches[0].phase, TouchPhase::Stationary);

  input.handleEvent(mouse(SDL_MOUSEMOTION, 130, 650));
  s = poll();
  EXPECT_EQ(s.touches[0].phase, TouchPhase::Moved);
  // The new position is (130, 800 - 650) = (130, 150), and less the old (100, 100) that leaves
  // (30, 50). Dragging up the screen gives a positive y.
  EXPECT_EQ(s.touches[0].deltaPosition, Vec2(30, 50));

  input.handleEvent(mouse(SDL_MOUSEBUTTONUP, 130, 650));
  s = poll();
  // The lifted finger stays in the list for one more frame so the game can see Ended; the next
  // poll drops it.
  ASSERT_EQ(s.touchCount(), 1);
  EXPECT_EQ(s.touches[0].phase, TouchPhase::Ended);
  EXPECT_EQ(poll().touchCount(), 0);
}

// Both events arrive before the first poll, so the release has to wait for the second one. If both
// were applied at once, the game would miss the tap or never see it begin.
TEST_F(SdlInputTest, AClickInsideOneFrameStillBeginsAndEnds) {
  input.handleEvent(mouse(SDL_MOUSEBUTTONDOWN, 10, 10));
  input.handleEvent(mouse(SDL_MOUSEBUTTONUP, 10, 10));
  EXPECT_EQ(poll().touches.at(0).phase, TouchPhase::Began);
  EXPECT_EQ(poll().touches.at(0).phase, TouchPhase::Ended);
  EXPECT_EQ(poll().touchCount(), 0);
}

TEST_F(SdlInputTest, MouseMovesWithoutAPressAreNoTouch) {
  input.handleEvent(mouse(SDL_MOUSEMOTION, 50, 50));
  EXPECT_EQ(poll().touchCount(), 0);
}

// The first size is in pointer units and the second in pixels, twice as many here. The press at
// (100, 700) flips to (100, 100) and doubles to (200, 200), and the screen size is reported in
// pixels too.
TEST_F(SdlInputTest, HiDpiPointerUnitsBecomePixels) {
  input.setScreen({400, 800}, {800, 1600});
  input.handleEvent(mouse(SDL_MOUSEBUTTONDOWN, 100, 700));
  InputState s = poll();
  EXPECT_EQ(s.touches.at(0).position, Vec2(200, 200));
  EXPECT_EQ(s.screenSize, Vec2(800, 1600));
}

struct KeyCase {
  SDL_Keycode key;
  const char* name;
  // A key without a name would print as nothing in the test output, so it gets a readable word.
  friend std::ostream& operator<<(std::ostream& o, const KeyCase& c) { return o << (*c.name ? c.name : "unnamed"); }
};

class KeyNames : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyNames, AsTheGameReadsThem) { EXPECT_EQ(keyName(GetParam().key), GetParam().name); }

// Letters and function keys are expected in lower case. Caps Lock stands for the keys the game has
// no name for, which give an empty string.
INSTANTIATE_TEST_SUITE_P(Input, KeyNames,
                         ::testing::Values(KeyCase{SDLK_LEFT, "left"}, KeyCase{SDLK_RIGHT, "right"},
                                           KeyCase{SDLK_UP, "up"}, KeyCase{SDLK_DOWN, "down"}, KeyCase{SDLK_w, "w"},
                                           KeyCase{SDLK_c, "c"}, KeyCase{SDLK_SPACE, "space"},
                                           KeyCase{SDLK_ESCAPE, "escape"}, KeyCase{SDLK_RETURN, "return"},
                                           KeyCase{SDLK_7, "7"}, KeyCase{SDLK_F2, "f2"}, KeyCase{SDLK_CAPSLOCK, ""}));

// key() holds for as long as the key is down, keyDown() for a single poll, and keysReleased lists
// the key in the poll that follows its release.
TEST_F(SdlInputTest, KeysAreHeldPressedOnceAndReleasedOnce) {
  input.handleEvent(keyEvent(SDL_KEYDOWN, SDLK_c));
  InputState s = poll();
  EXPECT_TRUE(s.key("c"));
  EXPECT_TRUE(s.keyDown("c"));
  s = poll();
  EXPECT_TRUE(s.key("c"));
  EXPECT_FALSE(s.keyDown("c")) << "pressed only in the frame it went down";
  input.handleEvent(keyEvent(SDL_KEYUP, SDLK_c));
  s = poll();
  EXPECT_FALSE(s.key("c"));
  EXPECT_EQ(s.keysReleased.count("c"), 1u);
}

TEST_F(SdlInputTest, ArrowsTiltTheVirtualPhoneAndItLevelsOutAgain) {
  InputState s = poll();
  EXPECT_TRUE(s.gyroscopePresent);
  EXPECT_NEAR(s.acceleration.z, -1, 1e-5f) << "flat at rest";
  input.handleEvent(keyEvent(SDL_KEYDOWN, SDLK_RIGHT));
  // Sixty frames of 1/60 make one second, because the tilt builds up with time. Passing 0.4 g on x
  // means leaning more than about 24 degrees, as sin 24° is about 0.41.
  for (int i = 0; i < 60; ++i) s = poll();
  EXPECT_GT(s.acceleration.x, 0.4f);
  // Tilting turns the gravity vector. If x were added without shrinking z, the length would grow
  // past 1.
  EXPECT_NEAR(glm::length(s.acceleration), 1, 1e-4f) << "gravity keeps its size";
  input.handleEvent(keyEvent(SDL_KEYUP, SDLK_RIGHT));
  for (int i = 0; i < 60; ++i) s = poll();
  EXPECT_NEAR(s.acceleration.x, 0, 0.01f);
}

// The comparison with (0, 0, -1) is exact because no tilt may be applied at all, even with an
// arrow held for half a second. No screen size is set, since only keys are used.
TEST(SdlInputOptions, WithoutVirtualSensorsThePhoneStaysFlatAndHasNoGyroscope) {
  SdlInput input(SdlInputOptions{false});
  input.handleEvent(keyEvent(SDL_KEYDOWN, SDLK_UP));
  InputState s;
  for (int i = 0; i < 30; ++i) input.poll(s, 1.f / 60);
  EXPECT_FALSE(s.gyroscopePresent);
  EXPECT_EQ(s.acceleration, Vec3(0, 0, -1));
  EXPECT_TRUE(s.key("up")) << "the key itself still reaches the game";
}

struct TiltCase {
  // The name also becomes part of the test's name, so it may hold only letters, digits and
  // underscores.
  const char* name;
  bool left, right, up, down;
  // Expected direction of the lean on each axis: -1, 0 or 1, with 0 for level.
  int signX, signY;
  friend std::ostream& operator<<(std::ostream& o, const TiltCase& c) { return o << c.name; }
};

class VirtualTilt : public ::testing::TestWithParam<TiltCase> {};

TEST_P(VirtualTilt, LeansTowardTheHeldDirection) {
  const TiltCase& c = GetParam();
  VirtualPhone phone;
  phone.hold(c.left, c.right, c.up, c.down);
  for (int i = 0; i < 120; ++i) phone.advance(1.f / 60);
  Vec3 a = phone.acceleration();
  // Readings under 0.001 count as level, so rounding residue on the unused axis does not pass for
  // a lean.
  auto sign = [](float v) { return std::abs(v) < 1e-3f ? 0 : v > 0 ? 1 : -1; };
  EXPECT_EQ(sign(a.x), c.signX);
  EXPECT_EQ(sign(a.y), c.signY);
  // With gravity of length 1, z below -0.5 keeps the total lean under 60 degrees, also when both
  // axes tilt together.
  EXPECT_LT(a.z, -0.5f) << "still face up";
}

// UpLeft checks that two axes can lean at once, and Opposites that left and right held together
// cancel out.
INSTANTIATE_TEST_SUITE_P(Input, VirtualTilt,
                         ::testing::Values(TiltCase{"Right", false, true, false, false, 1, 0},
                                           TiltCase{"Left", true, false, false, false, -1, 0},
                                           TiltCase{"Up", false, false, true, false, 0, 1},
                                           TiltCase{"Down", false, false, false, true, 0, -1},
                                           TiltCase{"UpLeft", true, false, true, false, -1, 1},
                                           TiltCase{"Opposites", true, true, false, false, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(VirtualPhone, MovesTheSameWhateverTheFrameRate) {
  VirtualPhone fast, slow;
  fast.hold(false, true, false, false);
  slow.hold(false, true, false, false);
  // Both phones advance 0.2 seconds, as 24 / 120 = 6 / 30. A fixed step per frame would carry the
  // fast one four times as far. The time is short on purpose: once both rested at the limit, a
  // difference could no longer show.
  for (int i = 0; i < 24; ++i) fast.advance(1.f / 120);
  for (int i = 0; i < 6; ++i) slow.advance(1.f / 30);
  EXPECT_NEAR(fast.tiltDegrees().x, slow.tiltDegrees().x, 0.01f);
  EXPECT_GT(fast.tiltDegrees().x, 0);
  EXPECT_LT(fast.tiltDegrees().x, fast.maxTiltDegrees) << "it eases in, not jumps";
}

}  // namespace
}  // namespace tw
