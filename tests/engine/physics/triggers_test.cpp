// Trigger volumes: enter and exit, who hears them, and pairs that end early.

#include "tests/engine/physics/physics_fixture.h"

namespace tw::testing {
namespace {

using Events = std::vector<std::string>;

// Checks which enter and exit events trigger volumes send, to whom and in what order, by comparing
// whole event lists, so a repeated or missing event fails as well as a wrong one. Each test adds a
// TriggerLog to the objects it listens to before running frames, makes a pair meet or end, and
// reads the lists through logOf(). That needs a living object with a log on it, and the reference
// it returns points into that component. The last tests use a coin that destroys itself when
// entered, and one long frame holding several physics steps.
const Events& logOf(GameObject& o) { return o.getComponent<TriggerLog>()->events; }

TEST_F(PhysicsTest, BallRollingThroughACoinEntersAndLeavesOnce) {
  const Quat tilt = angleAxis(15, {1, 0, 0});
  box("Rampa", {0, 0, 0}, {8, 1, 60}, tilt);
  GameObject& b = ball(tilt * Vec3(0, 1.002f, -20));
  b.addComponent<TriggerLog>();
  // A thin upright slab 6 units downhill of the ball. It spans 0.7 to 1.7 above the ramp's middle
  // plane, across the path of the ball's centre at about 1.0.
  BoxCollider& coin = box("Moneda", tilt * Vec3(0, 1.2f, -14), {1, 1, 0.3f}, tilt);
  coin.isTrigger = true;
  coin.gameObject().addComponent<TriggerLog>();
  seconds(4);
  // Four seconds at 15 degrees carry the ball about 14.5 units, from -20 to around -5.5. Failing
  // here tells a ball that stopped short from a trigger that lost its exit event.
  ASSERT_GT(glm::dot(b.transform().position(), tilt * Vec3(0, 0, 1)), -10) << "the ball never got past the coin";
  EXPECT_EQ(logOf(coin.gameObject()), (Events{"enter Bola", "exit Bola"}));
  EXPECT_EQ(logOf(b), (Events{"enter Moneda", "exit Moneda"}));
}

// ---------------------------------------------------------------------------------------------
// Which pairs report: a mover swept by its transform through a target at the origin.

enum class Body { None, Kinematic, Dynamic };

// reports covers both sides: either mover and target each hear an enter and an exit, or neither
// hears anything.
struct PairCase {
  const char* name;
  Body moverBody;
  bool moverTrigger;
  bool targetTrigger;
  bool reports;
};

class TriggerPair : public PhysicsTest, public ::testing::WithParamInterface<PairCase> {};

TEST_P(TriggerPair, ReportsOnlyWhenATriggerMeetsSomethingWithABody) {
  const PairCase c = GetParam();
  GameObject& mover = scene.create("Movil");
  mover.transform().setPosition({-4, 0, 0});
  // Without a Rigidbody the mover is plain scenery, even though its transform moves.
  if (c.moverBody != Body::None) {
    auto& rb = mover.addComponent<Rigidbody>();
    rb.isKinematic = c.moverBody == Body::Kinematic;
    // Gravity would pull the dynamic mover off the straight line through the target; the flag
    // makes no difference to what the pair should report.
    rb.useGravity = false;
  }
  mover.addComponent<SphereCollider>().isTrigger = c.moverTrigger;
  mover.addComponent<TriggerLog>();
  BoxCollider& target = box("Pieza", {0, 0, 0}, {1, 1, 1});
  target.isTrigger = c.targetTrigger;
  target.gameObject().addComponent<TriggerLog>();

  // Goes from -4 to 4 in steps of 0.1, so the mover starts and ends clear of the target and each
  // pair has the chance to report both events.
  for (int i = 0; i <= 80; ++i) {
    mover.transform().setPosition({-4 + 0.1f * i, 0, 0});
    steps(1);
  }
  const Events expectMover = c.reports ? Events{"enter Pieza", "exit Pieza"} : Events{};
  const Events expectTarget = c.reports ? Events{"enter Movil", "exit Movil"} : Events{};
  EXPECT_EQ(logOf(mover), expectMover);
  EXPECT_EQ(logOf(target.gameObject()), expectTarget);
}

// The last three rows must stay silent: two have no Rigidbody on either side, and the third has a
// body but no trigger.
INSTANTIATE_TEST_SUITE_P(Rules, TriggerPair,
                         ::testing::Values(PairCase{"BallThroughTrigger", Body::Dynamic, false, true, true},
                                           PairCase{"DynamicTriggerOverScenery", Body::Dynamic, true, false, true},
                                           PairCase{"KinematicTriggerOverScenery", Body::Kinematic, true, false, true},
                                           PairCase{"KinematicBodyThroughTrigger", Body::Kinematic, false, true, true},
                                           PairCase{"TwoTriggersOneKinematic", Body::Kinematic, true, true, true},
                                           PairCase{"TriggerWithoutBodyOverScenery", Body::None, true, false, false},
                                           PairCase{"SceneryThroughTriggerWithoutBody", Body::None, false, true, false},
                                           PairCase{"KinematicBodyOverScenery", Body::Kinematic, false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Pairs that end without the ball leaving

struct EndCase {
  // The lists hold everything heard since the start, so the "enter" from before the act is part of
  // them.
  const char* name;
  void (*act)(Scene&, GameObject& ball, BoxCollider& trigger);
  Events ballHears;
  Events triggerHears;
};

class EndedPair : public PhysicsTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EndedPair, EndsWithAnExitToWhoeverIsStillThere) {
  const EndCase c = GetParam();
  GameObject& b = ball({0, 0, 0});
  // Without gravity the ball stays in the middle of the trigger, so only the act can end the pair.
  b.getComponent<Rigidbody>()->useGravity = false;
  b.addComponent<TriggerLog>();
  BoxCollider& trigger = box("Meta", {0, 0, 0}, {3, 3, 3});
  trigger.isTrigger = true;
  trigger.gameObject().addComponent<TriggerLog>();
  steps(2);
  // The overlap must already be known, or there would be no pair for the act to end.
  ASSERT_EQ(logOf(b), (Events{"enter Meta"}));
  // Handles test false once their object is destroyed. The references b and trigger would dangle
  // after the rows that destroy, so the logs are reached through these instead.
  const Handle<GameObject> ballLeft(&b), triggerLeft(&trigger.gameObject());
  c.act(scene, b, trigger);
  // Destroyed things go at the end of a frame, so more than one step is needed for the world to
  // notice and send the exit.
  steps(3);
  // A destroyed side's log went with it; what it heard is empty in the table.
  if (ballLeft) {
    EXPECT_EQ(logOf(*ballLeft), c.ballHears);
  }
  if (triggerLeft) {
    EXPECT_EQ(logOf(*triggerLeft), c.triggerHears);
  }
}

// What counts is whether the object survives. Destroying only the trigger's collider leaves its
// object there to be named and to listen, so both sides hear the exit; destroying the object
// silences both.
INSTANTIATE_TEST_SUITE_P(
    Ways, EndedPair,
    ::testing::Values(EndCase{"TriggerSwitchedOff",
                              [](Scene&, GameObject&, BoxCollider& t) { t.enabled = false; },
                              {"enter Meta", "exit Meta"},
                              {"enter Bola", "exit Bola"}},
                      EndCase{"BallColliderSwitchedOff",
                              [](Scene&, GameObject& b, BoxCollider&) {
                                // Only the collider goes off; the ball's object stays active, so
                                // its log still hears the exit.
                                b.getComponent<SphereCollider>()->enabled = false;
                              },
                              {"enter Meta", "exit Meta"},
                              {"enter Bola", "exit Bola"}},
                      // An inactive object's behaviours hear nothing; the other side does.
                      EndCase{"TriggerDeactivated",
                              [](Scene&, GameObject&, BoxCollider& t) { t.gameObject().setActive(false); },
                              {"enter Meta", "exit Meta"},
                              {"enter Bola"}},
                      EndCase{"BallDeactivated",
                              [](Scene&, GameObject& b, BoxCollider&) { b.setActive(false); },
                              {"enter Meta"},
                              {"enter Bola", "exit Bola"}},
                      // A destroyed object cannot be named to the other side: nothing is said.
                      EndCase{"TriggerDestroyed",
                              [](Scene& s, GameObject&, BoxCollider& t) { s.destroy(t.gameObject()); },
                              {"enter Meta"},
                              {}},  // the trigger's log is gone
                      EndCase{"BallDestroyed",
                              [](Scene& s, GameObject& b, BoxCollider&) { s.destroy(b); },
                              {},
                              {"enter Bola"}},  // the ball's log is gone
                      EndCase{"TriggerColliderDestroyed",
                              [](Scene& s, GameObject&, BoxCollider& t) { s.destroy(t); },
                              {"enter Meta", "exit Meta"},
                              {"enter Bola", "exit Bola"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, SwitchedOffTriggerReportsNothing) {
  GameObject& b = ball({0, 3, 0});
  b.addComponent<TriggerLog>();
  BoxCollider& trigger = box("Moneda", {0, 0, 0}, {1, 1, 1});
  trigger.isTrigger = true;
  trigger.enabled = false;
  seconds(1.5f);
  // Shows that the ball really passed the trigger's place at the origin, so the empty log is not
  // that of a ball that never got there. It also shows that a switched-off trigger does not hold
  // it up.
  EXPECT_LT(b.transform().position().y, -2);
  EXPECT_TRUE(logOf(b).empty());
}

// Both logs sit on the same ball, so the enabled flag has to be checked for each behaviour and not
// once for the object.
TEST_F(PhysicsTest, OnlyEnabledBehavioursHearTriggerEvents) {
  GameObject& b = ball({0, 3, 0});
  auto& deaf = b.addComponent<TriggerLog>();
  deaf.setEnabled(false);
  BoxCollider& trigger = box("Moneda", {0, 0, 0}, {1, 1, 1});
  trigger.isTrigger = true;
  auto& hears = b.addComponent<TriggerLog>();
  seconds(1.5f);
  EXPECT_TRUE(deaf.events.empty());
  EXPECT_EQ(hears.events, (Events{"enter Moneda", "exit Moneda"}));
}

// A coin: counts the ball and takes itself away.
class Coin : public ComponentOf<Coin, Behaviour> {
 public:
  static constexpr std::string_view kTypeName = "Coin";
  // Not owned, and used without a check in onTriggerEnter(), so it must be set before the coin can
  // be entered.
  int* collected = nullptr;
  void onTriggerEnter(GameObject& other) override {
    // The fixture's ball() sets this tag; whatever else enters leaves the coin in place.
    if (!other.compareTag("Bolas")) return;
    ++*collected;
    // Called from inside the coin's own event, while the ball still overlaps it. The coin must not
    // be entered a second time before it is gone.
    gameObject().engine().scene().destroy(gameObject());
  }
};

TEST_F(PhysicsTest, CoinsThatDestroyThemselvesOnEnterCountOnce) {
  int collected = 0;
  for (int i = 0; i < 3; ++i) {
    // Coins at 0, -2 and -4, all in the path of a ball that falls nearly 20 units in the two
    // seconds.
    BoxCollider& c = box("Moneda", {0, -2.f * i, 0}, {1, 0.5f, 1});
    c.isTrigger = true;
    c.gameObject().addComponent<Coin>().collected = &collected;
  }
  ball({0, 2, 0});
  seconds(2);
  // One for each coin; a coin that counted twice would push the total above 3.
  EXPECT_EQ(collected, 3);
  EXPECT_EQ(scene.findAll("Moneda").size(), 0u);
}

TEST_F(PhysicsTest, EventsOfSeveralStepsInOneFrameArriveInOrder) {
  GameObject& b = ball({0, 0, 0});
  b.getComponent<Rigidbody>()->useGravity = false;
  b.getComponent<Rigidbody>()->setVelocity({60, 0, 0});  // 1.2 per step
  b.addComponent<TriggerLog>();
  BoxCollider& t = box("Meta", {3, 0, 0}, {1, 1, 1});
  t.isTrigger = true;
  // The ball's centre stands at 1.2, 2.4, 3.6, 4.8 and 6.0 after the steps and overlaps the box
  // between 2 and 4. Comparing only the start and end of the frame would see no overlap at all, so
  // events have to be gathered in each step and kept in order.
  engine.frame(0.1f);  // five steps: in and out again before anyone hears
  EXPECT_EQ(logOf(b), (Events{"enter Meta", "exit Meta"}));
}

}  // namespace
}  // namespace tw::testing
