/*
 * Runs coroutines and delayed calls on a probe while the test advances the engine by fixed frames,
 * then checks what they recorded and when. startRoutine() runs a routine up to its first wait at
 * once; after that it moves on only inside frame(). Game waits and invoke() follow timeScale, real
 * waits do not. Each routine belongs to the behaviour that started it and ends when that behaviour
 * stops its routines or its object is destroyed.
 */
#include <gtest/gtest.h>

#include "engine/core/fields.h"
#include "probe.h"

namespace tw::test {
namespace {

struct Routines : ::testing::Test {
  Engine engine;
  std::vector<std::string> journal;
  Probe* probe = nullptr;
  void SetUp() override {
    auto& o = engine.scene().create("o");
    probe = &static_cast<Probe&>(o.addComponent(std::make_unique<Probe>()));
  }
  // Runs frames of `dt` until `seconds` of real time have passed; returns the frames run.
  int run(float seconds, float dt = 0.01f) {
    int n = 0;
    // The small margin absorbs float rounding in the sum of steps, so 0.05 s at 0.01 s a frame
    // does not turn into a sixth frame.
    for (float t = 0; t < seconds - 1e-6f; t += dt, ++n) engine.frame(dt);
    return n;
  }
};

// Both arguments are held by reference across the waits, so the engine and the list must live as
// long as the routine runs.
Routine stamps(Engine& e, std::vector<double>& at) {
  at.push_back(e.time().realTime);
  co_await WaitSeconds{1};
  at.push_back(e.time().realTime);
  co_await WaitSeconds{1};
  at.push_back(e.time().realTime);
}

TEST_F(Routines, GameSecondsFollowTheTimeScale) {
  struct Case {
    float scale;
    double secondStampAt;  // real seconds when the first 1 s wait of game time is over
  };
  for (Case c : {Case{1, 1.0}, Case{1.5f, 0.67}, Case{2, 0.5}}) {
    Engine e;
    auto& o = e.scene().create("o");
    auto& p = static_cast<Probe&>(o.addComponent(std::make_unique<Probe>()));
    e.time().timeScale = c.scale;
    std::vector<double> at;
    p.startRoutine(stamps(e, at));
    ASSERT_EQ(at.size(), 1u) << "a routine runs up to its first wait at once";
    // The frame limit, 3 s of real time, keeps a routine that never resumes from hanging the test.
    for (int i = 0; i < 300 && at.size() < 3; ++i) e.frame(0.01f);
    ASSERT_EQ(at.size(), 3u);
    // A wait can end only on a frame, so it may overrun by up to one 0.01 s step; after two waits
    // the allowance is two steps. At scale 1.5, 1 s of game time takes 1 / 1.5 = 0.67 s of real
    // time.
    EXPECT_NEAR(at[1], c.secondStampAt, 0.011) << "scale " << c.scale;
    EXPECT_NEAR(at[2], 2 * c.secondStampAt, 0.021) << "scale " << c.scale;
  }
}

TEST_F(Routines, ScaleZeroFreezesGameWaitsButNotRealOnes) {
  engine.time().timeScale = 0;
  std::vector<double> game, real;
  probe->startRoutine(stamps(engine, game));
  // The lambda takes what it needs as parameters instead of capturing it. Parameters are copied
  // into the coroutine's frame, while captures would die with the lambda object at the end of this
  // statement.
  probe->startRoutine([](Engine& e, std::vector<double>& at) -> Routine {
    co_await WaitRealSeconds{0.5f};
    at.push_back(e.time().realTime);
  }(engine, real));
  run(2);
  EXPECT_EQ(game.size(), 1u);
  // The routine on game time holds just the stamp from before its first wait, although 2 s of real
  // time went by.
  ASSERT_EQ(real.size(), 1u);
  EXPECT_NEAR(real[0], 0.5, 0.011);
}

TEST_F(Routines, NextFrameEndOfFrameAndNestedRoutines) {
  std::vector<std::string> log;
  auto child = [](std::vector<std::string>& l) -> Routine {
    l.push_back("child-start");
    co_await NextFrame{};
    l.push_back("child-end");
  };
  probe->startRoutine([](std::vector<std::string>& l, auto child) -> Routine {
    l.push_back("a");
    co_await NextFrame{};
    l.push_back("b");
    co_await EndOfFrame{};
    l.push_back("c");
    co_await child(l);
    l.push_back("d");
  }(log, child));
  EXPECT_EQ(log, (std::vector<std::string>{"a"}));
  engine.frame(0.01f);
  // A single frame resumes the routine twice, first for NextFrame and then for its own end, and
  // goes straight into the child, which runs up to its first wait.
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c", "child-start"}));
  engine.frame(0.01f);
  EXPECT_EQ(log.back(), "d");
  EXPECT_EQ(engine.routines().runningCount(), 0u);
}

TEST_F(Routines, ARoutineOfADestroyedObjectEndsQuietly) {
  int steps = 0;
  probe->startRoutine([](int& s) -> Routine {
    for (;;) {
      ++s;
      co_await NextFrame{};
    }
  }(steps));
  run(0.05f);
  engine.scene().destroy(probe->gameObject());
  run(0.05f);
  // The count is taken after the frames that follow destroy(), because the object may still be
  // running during the frame that removes it.
  int after = steps;
  run(0.05f);
  EXPECT_EQ(steps, after);
  EXPECT_EQ(engine.routines().runningCount(), 0u);
}

TEST_F(Routines, StopAllEndsOnlyThatBehavioursRoutines) {
  auto& other = static_cast<Probe&>(engine.scene().create("q").addComponent(std::make_unique<Probe>()));
  int a = 0, b = 0;
  auto loop = [](int& n) -> Routine {
    for (;;) {
      ++n;
      co_await NextFrame{};
    }
  };
  probe->startRoutine(loop(a));
  other.startRoutine(loop(b));
  run(0.03f);
  probe->stopAllRoutines();
  int a0 = a, b0 = b;
  run(0.03f);
  EXPECT_EQ(a, a0);
  // The other probe's counter must keep growing, which shows that the stop did not reach every
  // routine of the engine.
  EXPECT_GT(b, b0);
}

TEST_F(Routines, DelayedCallsByNameCountGameTimeAndCanBeCancelled) {
  probe->invoke("bump", 0.5f);
  probe->invoke("bump", 0.3f);
  EXPECT_TRUE(probe->isInvoking("bump"));
  // Both calls are pending together: 0.29 s reaches neither, 0.31 s passes the one at 0.3. The
  // frozen second adds nothing, and a further 0.21 s makes 0.52, past the one at 0.5.
  run(0.29f);
  EXPECT_EQ(probe->value, 0);
  run(0.02f);
  EXPECT_EQ(probe->value, 1);
  engine.time().timeScale = 0;
  run(1);
  EXPECT_EQ(probe->value, 1) << "a frozen game delays the call";
  engine.time().timeScale = 1;
  run(0.21f);
  EXPECT_EQ(probe->value, 2);

  probe->invoke("bump", 0.1f);
  probe->cancelInvoke("bump");
  run(0.2f);
  EXPECT_EQ(probe->value, 2);

  auto mark = engine.log().mark();
  probe->invoke("noSuchOperation", 0.1f);
  // No frame has run since invoke(), so the report comes at the request and not when the delay is
  // over.
  EXPECT_EQ(engine.log().since(mark).size(), 1u) << "an unknown name is reported, not called";
}

// Running one operation by name collects that operation alone, not the whole declaration.
TEST_F(Routines, AnOperationRunsByNameFromADeclarationOfItAlone) {
  Fields one("bump");
  probe->describe(one);
  EXPECT_TRUE(one.fields().empty());
  ASSERT_EQ(one.operations().size(), 1u);
  EXPECT_EQ(one.operations()[0].name, "bump");
  EXPECT_FALSE(probe->fields().fields().empty()) << "the whole declaration still has every field";
  const int before = probe->value;
  EXPECT_TRUE(probe->runOperation("bump"));
  EXPECT_EQ(probe->value, before + 1);
  EXPECT_FALSE(probe->runOperation("noSuchOperation"));
  EXPECT_FALSE(probe->hasOperation("value")) << "a field is not an operation";
  EXPECT_TRUE(probe->hasOperation("bump"));
}

TEST_F(Routines, DelayedCallOfADestroyedBehaviourNeverRuns) {
  probe->invoke("bump", 0.1f);
  engine.scene().destroy(probe->gameObject());
  run(0.3f);  // would touch freed memory under the sanitizers if it ran
  SUCCEED();
}

}  // namespace
}  // namespace tw::test
