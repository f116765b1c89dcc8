// The replay service in the frame: each step's input is kept as the controllers read it, and
// played back in place of the device's; presses come back before the steps they came before,
// ahead of the step's clock.
#include <gtest/gtest.h>

#include "engine/replay/replay.h"

namespace tw {
namespace {

// An engine with a scripted device and the replay service right after its input.
struct Rig {
  Engine engine;
  ScriptedInput device;
  Input input{&device};
  ReplaySession session{input};
  Rig() {
    engine.addSystem(input);
    engine.addSystem(session);
  }
};

TEST(ReplaySession, RecordsEachStepAndThePressesBetween) {
  Rig rig;
  rig.engine.frame(1 / 60.f);  // before the match: not kept
  ReplayInfo info;
  info.mapCode = "1-2;13.0.14.";
  EXPECT_EQ(rig.session.beginMatch(info, 99), 99u);
  rig.device.setAcceleration({0.3f, 0, -0.95f});
  rig.engine.frame(1 / 60.f);
  rig.session.event("ContainerMenuPartidas.pausar");
  rig.device.touchBegin({10, 20});
  rig.engine.frame(1 / 60.f);
  rig.engine.frame(1 / 60.f);
  auto r = rig.session.finishMatch({true, 2.5f, 1, 42});
  ASSERT_TRUE(r);
  EXPECT_EQ(r->info.seed, 99u);
  ASSERT_EQ(r->frames.size(), 3u);
  EXPECT_EQ(r->frames[0].acceleration, Vec3(0.3f, 0, -0.95f));
  ASSERT_EQ(r->frames[1].touches.size(), 1u);
  EXPECT_EQ(r->frames[1].touches[0].phase, TouchPhase::Began);
  EXPECT_EQ(r->frames[2].touches[0].phase, TouchPhase::Stationary);
  ASSERT_EQ(r->events.size(), 1u);
  EXPECT_EQ(r->events[0].beforeFrame, 1u);
  EXPECT_FALSE(rig.session.recording());
  EXPECT_FALSE(rig.session.finishMatch({}));  // once
}

// A finger is read in whole pixels, and what it moved is what those whole pixels moved; a
// replay plays back the values it holds as they are.
TEST(ReplaySession, FingersAreReadInWholePixels) {
  Rig rig;
  rig.session.beginMatch({}, 1);
  rig.device.touchBegin({10.4f, 20.6f});
  rig.engine.frame(1 / 60.f);
  rig.device.touchMove({12.7f, 20.2f});
  rig.engine.frame(1 / 60.f);
  const Touch& t = rig.input.state().touches.at(0);
  EXPECT_EQ(t.position, Vec2(13, 20));
  EXPECT_EQ(t.deltaPosition, Vec2(3, -1));
  auto r = rig.session.finishMatch({true, 1, 0, 0});
  ASSERT_TRUE(r);
  EXPECT_EQ(r->frames.at(0).touches.at(0).position, Vec2(10, 21));

  Replay old;
  old.frames = {ReplayInput{{0, 0, -1}, {Touch{0, TouchPhase::Moved, {400.5f, 120.25f}, {0.5f, 0}}}}};
  rig.session.play(old, {});
  rig.session.beginMatch(old.info, 1);
  rig.engine.frame(1 / 60.f);
  EXPECT_EQ(rig.input.state().touches.at(0).position, Vec2(400.5f, 120.25f));
}

TEST(ReplaySession, PlaysBackInPlaceOfTheDevice) {
  Replay replay;
  replay.info.mapCode = "1-2;13.0.14.";
  replay.info.seed = 7;
  replay.frames = {ReplayInput{{0.5f, 0, -0.8f}, {}}, ReplayInput{{-0.5f, 0, -0.8f}, {}}};
  replay.events = {{1, "pause"}};
  Rig rig;
  std::vector<std::pair<std::string, float>> pressed;  // the press, and the time scale then
  rig.session.play(replay, [&](const std::string& p) {
    pressed.push_back({p, rig.engine.time().timeScale});
    rig.engine.time().timeScale = 0;
  });
  rig.device.setAcceleration({0, 1, 0});  // the device says otherwise: not read
  rig.engine.frame(1 / 60.f);             // before the match: the device's
  EXPECT_EQ(rig.input.state().acceleration, Vec3(0, 1, 0));
  EXPECT_EQ(rig.session.beginMatch(replay.info, 12345), 7u);  // the replay's seed
  rig.engine.frame(1 / 60.f);
  EXPECT_EQ(rig.input.state().acceleration, Vec3(0.5f, 0, -0.8f));
  EXPECT_GT(rig.engine.time().deltaTime, 0.f);
  rig.engine.frame(1 / 60.f);
  EXPECT_EQ(rig.input.state().acceleration, Vec3(-0.5f, 0, -0.8f));
  ASSERT_EQ(pressed.size(), 1u);
  EXPECT_EQ(pressed[0].first, "pause");
  EXPECT_EQ(rig.engine.time().deltaTime, 0.f);  // the press came before this step's clock
  EXPECT_TRUE(rig.session.playbackOver());
  EXPECT_TRUE(rig.session.playbackError().empty());
  rig.session.finishMatch({true, 1, 0, 5});
  ASSERT_TRUE(rig.session.playbackResult());
  EXPECT_EQ(rig.session.playbackResult()->stateHash, 5u);
}

TEST(ReplaySession, AnotherMatchThanTheReplaysIsNoted) {
  Replay replay;
  replay.info.mapCode = "1-2;13.0.14.";
  replay.info.track = 3;
  Rig rig;
  rig.session.play(replay, {});
  ReplayInfo other = replay.info;
  other.track = 4;
  rig.session.beginMatch(other, 1);
  EXPECT_FALSE(rig.session.playbackError().empty());
}

}  // namespace
}  // namespace tw
