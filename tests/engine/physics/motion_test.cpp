// Bodies under gravity, drag, forces and the fixed step; colliders that come and go.

#include <cmath>

#include "engine/core/fields.h"
#include "tests/engine/physics/physics_fixture.h"

namespace tw::testing {
namespace {

// Checks how bodies move by running a small headless world and comparing velocities and positions
// with values worked out by hand, most of them from one second of motion or a known resting
// height. Tests build their scene with the fixture's ball and box helpers, then advance it either
// with steps(), one fixed step per frame, or with seconds(), which feeds 1/60 s frames and leaves
// the engine to hand out steps. This constant enters only the expected values, while steps() reads
// the engine's own fixedDeltaTime, so the formulas hold only while the two agree. Later tests
// change or remove colliders, bodies and whole worlds between frames, then let more frames run
// before looking at the result.
constexpr float kStep = 0.02f;

// ---------------------------------------------------------------------------------------------
// Rolling down a slope

struct SlopeCase {
  float degrees;
  float friction;
  // A solid sphere has inertia 2/5 m r^2, so rolling without slip takes g sin / (1 + 2/5), which
  // is 5/7 of g sin.
  float accelerationPerGSin;  // 5/7 for a rolling solid sphere, 1 for one that slides
  bool rolls;
};

// ballOnSlope() also sets downhill, which is zero until then, so speedDownhill() means something
// only after that call.
class Slope : public PhysicsTest, public ::testing::WithParamInterface<SlopeCase> {
 protected:
  // A long box tilted about X, so downhill is its local +Z; the ball sits near its top end.
  GameObject& ballOnSlope(float degrees, float friction) {
    const Quat tilt = angleAxis(degrees, {1, 0, 0});
    // Ramp and ball get the same friction, so in the frictionless row neither surface can grip the
    // other.
    box("Rampa", {0, 0, 0}, {8, 1, 60}, tilt).friction = friction;
    // In the ramp's own frame: half its thickness (0.5) plus the ball's radius (0.5) plus a 0.002
    // gap, so the ball starts just clear of the surface. At Z = -20 of a half length of 30 it has
    // 50 units of ramp ahead.
    GameObject& b = ball(tilt * Vec3(0, 0.5f + 0.5f + 0.002f, -20));
    b.getComponent<SphereCollider>()->friction = friction;
    downhill = tilt * Vec3(0, 0, 1);
    return b;
  }
  float speedDownhill(const Rigidbody& rb) const { return glm::dot(rb.velocity(), downhill); }
  Vec3 downhill{0};
};

TEST_P(Slope, BallGainsSpeedAsGravityAndFrictionSay) {
  const SlopeCase c = GetParam();
  auto& rb = *ballOnSlope(c.degrees, c.friction).getComponent<Rigidbody>();
  steps(5);  // settle onto the surface
  // The first reading comes after the settling steps, so the small drop onto the ramp does not
  // count towards the measured acceleration.
  const float v1 = speedDownhill(rb);
  steps(50);
  const float v2 = speedDownhill(rb);
  // For 10 degrees with friction: 5/7 * 9.81 * sin 10 = 1.217. Fifty steps of 0.02 are one second,
  // so the gain in speed should be that same number, within 3 %.
  const float expected = c.accelerationPerGSin * kG * std::sin(glm::radians(c.degrees));
  EXPECT_NEAR((v2 - v1) / (50 * kStep), expected, 0.03f * expected);
  // Speed of the ball's surface about its centre, angular speed times the radius of 0.5 that
  // ball() gives by default. Rolling without slip makes it equal to the speed along the ramp.
  const float spinSpeed = glm::length(rb.angularVelocity()) * 0.5f;
  if (c.rolls)
    EXPECT_NEAR(spinSpeed, v2, 0.03f * v2) << "the ball should roll, not slide";
  else
    EXPECT_LT(spinSpeed, 0.05f * v2) << "without friction nothing turns the ball";
}

INSTANTIATE_TEST_SUITE_P(Angles, Slope,
                         ::testing::Values(SlopeCase{10, 0.6f, 5.f / 7.f, true}, SlopeCase{15, 0.6f, 5.f / 7.f, true},
                                           SlopeCase{20, 0.6f, 5.f / 7.f, true}, SlopeCase{20, 0.0f, 1.f, false}));

// Drag of 1000 divides the speed by 1 + 1000 * 0.02 = 21 in each step. Gravity keeps pulling along
// the slope, so the ball is left with a creep of about g sin 15 / 1000 = 0.0025 rather than a true
// zero, which is why both limits are 0.02.
TEST_F(Slope, LinearDrag1000StopsTheRollingBallWithinAFewSteps) {
  auto& rb = *ballOnSlope(15, 0.6f).getComponent<Rigidbody>();
  steps(50);
  // One second at 15 degrees gives about 5/7 * 9.81 * 0.259 = 1.81. Without this check a ball that
  // had not got going would pass the rest.
  ASSERT_GT(speedDownhill(rb), 1.5f);
  rb.drag = 1000;
  steps(3);
  EXPECT_LT(glm::length(rb.velocity()), 0.02f);
  const Vec3 stopped = rb.transform().position();
  steps(50);
  EXPECT_LT(glm::distance(rb.transform().position(), stopped), 0.02f);
}

// ---------------------------------------------------------------------------------------------
// Drag

struct DragCase {
  float drag;
  float angularDrag;
};

class Drag : public PhysicsTest, public ::testing::WithParamInterface<DragCase> {};

// Dividing by 1 + drag * dt cannot turn the velocity round, however large the drag. At 1000 it
// leaves 10 / 21 = 0.476, where multiplying by 1 - drag * dt would give -190.
TEST_P(Drag, OneStepScalesVelocityByOneOverOnePlusDragDt) {
  const DragCase c = GetParam();
  auto& rb = *ball({0, 0, 0}).getComponent<Rigidbody>();
  // With gravity off, drag is the only thing that can change the velocity in this step.
  rb.useGravity = false;
  rb.drag = c.drag;
  rb.angularDrag = c.angularDrag;
  rb.setVelocity({10, 0, 0});
  rb.setAngularVelocity({0, 5, 0});
  steps(1);
  // In the row with drag 5 and angular drag 2: 10 / 1.1 = 9.091 along X and 5 / 1.04 = 4.808 about
  // Y.
  EXPECT_NEAR(rb.velocity().x, 10 / (1 + c.drag * kStep), 1e-4f);
  EXPECT_NEAR(rb.angularVelocity().y, 5 / (1 + c.angularDrag * kStep), 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Values, Drag,
                         ::testing::Values(DragCase{0, 0}, DragCase{0.5f, 0.05f}, DragCase{5, 2}, DragCase{100, 100},
                                           DragCase{1000, 0}));

class TerminalSpeed : public PhysicsTest, public ::testing::WithParamInterface<float> {};

// The limit is exactly g / drag only if gravity is added before the damping: v = (v + g dt) / (1 +
// drag dt) settles at g / drag. Damping first would settle at g (1 + drag dt) / drag, 21 times too
// fast for a drag of 1000.
TEST_P(TerminalSpeed, FallingBodyTendsToGravityOverDrag) {
  const float drag = GetParam();
  auto& rb = *ball({0, 0, 0}).getComponent<Rigidbody>();
  rb.drag = drag;
  // The slowest row is drag 0.5, with a time constant of 2 s. After 750 steps about 1.01^-750 =
  // 0.0006 of the limit is still missing, inside the tolerance of 0.001.
  steps(750);  // 15 s: many time constants for every drag in the table
  EXPECT_NEAR(rb.velocity().y, -kG / drag, 1e-3f * kG / drag);
}

INSTANTIATE_TEST_SUITE_P(Drags, TerminalSpeed, ::testing::Values(0.5f, 5.f, 100.f, 1000.f));

TEST_F(PhysicsTest, FreeFallWithoutDragFollowsGravity) {
  auto& rb = *ball({0, 100, 0}).getComponent<Rigidbody>();
  steps(50);
  EXPECT_NEAR(rb.velocity().y, -kG, 1e-3f);
  // Updating the velocity before the position falls g dt^2 * n(n+1)/2 = 9.81 * 0.0004 * 1275 =
  // 5.003 in 50 steps, against 4.905 by the exact formula. The tolerance has to cover that 0.098.
  EXPECT_NEAR(rb.transform().position().y, 100 - 0.5f * kG, 0.15f);  // semi-implicit Euler
}

TEST_F(PhysicsTest, WorldGravityCanBeChangedAndBodiesCanIgnoreIt) {
  auto& falls = *ball({0, 0, 0}).getComponent<Rigidbody>();
  auto& floats = *ball({10, 0, 0}).getComponent<Rigidbody>();
  floats.useGravity = false;
  // Gravity is turned from Y to Z, so the falling ball must gain speed only along Z: 2 * 1 s = 2.
  // The other ball is compared exactly, since nothing should have touched it.
  world.setGravity({0, 0, -2});
  steps(50);
  EXPECT_NEAR(falls.velocity().z, -2, 1e-3f);
  EXPECT_NEAR(falls.velocity().y, 0, 1e-5f);
  EXPECT_EQ(floats.velocity(), Vec3(0));
  EXPECT_EQ(floats.transform().position(), Vec3(10, 0, 0));
}

// ---------------------------------------------------------------------------------------------
// Velocity, forces, teleports

TEST_F(PhysicsTest, VelocityForceAndImpulseMoveTheBody) {
  auto& rb = *ball({0, 0, 0}, 0.5f, 2).getComponent<Rigidbody>();
  rb.useGravity = false;
  // The mass is 2, so an impulse of 4 gives a speed of 2, readable before a step has run.
  rb.addImpulse({4, 0, 0});
  EXPECT_EQ(rb.velocity(), Vec3(2, 0, 0));  // at once
  steps(50);
  EXPECT_NEAR(rb.transform().position().x, 2, 1e-3f);
  rb.setVelocity({0, 0, 0});
  // The second step shows that the force is not kept: one step adds 10 / 2 * 0.02 = 0.1, and a
  // force still acting would make it 0.2.
  rb.addForce({0, 0, 10});  // one step only: dv = F/m dt
  steps(2);
  EXPECT_NEAR(rb.velocity().z, 10 / 2.f * kStep, 1e-5f);
}

TEST_F(PhysicsTest, WritingTheTransformTeleportsTheBodyAndKeepsItsVelocity) {
  GameObject& b = ball({0, 100, 0});
  auto& rb = *b.getComponent<Rigidbody>();
  steps(25);
  const float falling = rb.velocity().y;
  b.transform().setPosition({10, 50, 0});
  steps(1);
  EXPECT_NEAR(b.transform().position().x, 10, 1e-4f);
  // The step after the write starts from the new place with the old velocity. After 25 steps that
  // is -4.905, gravity makes it -5.101, and the ball ends at 50 - 0.102 = 49.898.
  EXPECT_NEAR(b.transform().position().y, 50 + (falling - kG * kStep) * kStep, 1e-3f);
  EXPECT_NEAR(rb.velocity().y, falling - kG * kStep, 1e-3f);
}

TEST_F(PhysicsTest, FreezeRotationKeepsTheBallFromTurning) {
  // Steeper than friction can hold (tan 30 > 0.6 * 0.6), so it slides.
  const Quat tilt = angleAxis(30, {1, 0, 0});
  box("Rampa", {0, 0, 0}, {8, 1, 60}, tilt);
  GameObject& b = ball(tilt * Vec3(0, 1.002f, 0));
  b.getComponent<Rigidbody>()->freezeRotation = true;
  const Quat start = b.transform().rotation();
  steps(50);
  // With a coefficient of 0.36 the slide gains 9.81 * (sin 30 - 0.36 * cos 30) = 1.85 in a second.
  // This proves that the ball moved, so the unchanged rotation below is not just that of a ball at
  // rest.
  EXPECT_GT(glm::length(b.getComponent<Rigidbody>()->velocity()), 0.5f);  // slides instead
  EXPECT_EQ(b.transform().rotation(), start);
}

// ---------------------------------------------------------------------------------------------
// Time scale: the frame loop hands out the steps

struct ScaleCase {
  float timeScale;
  std::uint64_t stepsPerRealSecond;
};

class TimeScale : public PhysicsTest, public ::testing::WithParamInterface<ScaleCase> {};

// seconds(1) feeds 60 frames of real time whatever the scale, and the engine turns the scaled time
// into fixed steps. At 0.5 that is 0.5 s / 0.02 = 25 steps.
TEST_P(TimeScale, StepsPerRealSecondFollowTheScale) {
  const ScaleCase c = GetParam();
  GameObject& b = ball({0, 100, 0});
  engine.time().timeScale = c.timeScale;
  const std::uint64_t before = world.stepCount();
  seconds(1);
  EXPECT_EQ(world.stepCount() - before, c.stepsPerRealSecond);
  const float gameSeconds = c.stepsPerRealSecond * kStep;
  // Stepping falls further than the exact formula by g * dt / 2 = 0.098 for each game second, so
  // the tolerance grows with the time. At scale 2 the excess is 0.196 and 0.55 is allowed.
  EXPECT_NEAR(b.transform().position().y, 100 - 0.5f * kG * gameSeconds * gameSeconds, 0.15f + 0.2f * gameSeconds);
  if (c.timeScale == 0) {
    EXPECT_EQ(b.transform().position(), Vec3(0, 100, 0));
  }
}

INSTANTIATE_TEST_SUITE_P(Scales, TimeScale,
                         ::testing::Values(ScaleCase{0, 0}, ScaleCase{0.5f, 25}, ScaleCase{1, 50}, ScaleCase{2, 100}));

// ---------------------------------------------------------------------------------------------
// Colliders that stop taking part

struct DropCase {
  const char* name;
  // A plain function pointer, so the lambdas in the table cannot capture; what they need comes in
  // as the scene and the floor's collider.
  void (*act)(Scene&, BoxCollider&);
  bool fallsThrough;
};

class Floor : public PhysicsTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(Floor, BallRestsOnItUntilItStopsTakingPart) {
  // The floor hangs below this object so that one row can deactivate the parent instead of the
  // floor itself.
  GameObject& holder = scene.create("Modulo");
  BoxCollider& floor = box("Suelo", {0, 0, 0}, {4, 1, 4}, Quat(1, 0, 0, 0), &holder.transform());
  GameObject& b = ball({0, 1.002f, 0});
  seconds(0.5f);
  // The ball must first be seen resting, at 0.5 of floor plus 0.5 of radius, or falling through
  // later would say nothing about the act.
  ASSERT_NEAR(b.transform().position().y, 1.0f, 0.02f);
  GetParam().act(scene, floor);
  // A second of free fall covers almost 5 units, far below the limit of -1.5, so it does not
  // matter if the floor goes a frame late.
  seconds(1);
  if (GetParam().fallsThrough)
    EXPECT_LT(b.transform().position().y, -1.5f);
  else
    EXPECT_NEAR(b.transform().position().y, 1.0f, 0.02f);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, Floor,
    ::testing::Values(
        DropCase{"Untouched", [](Scene&, BoxCollider&) {}, false},
        DropCase{"SwitchedOff", [](Scene&, BoxCollider& c) { c.enabled = false; }, true},
        DropCase{"ObjectDeactivated", [](Scene&, BoxCollider& c) { c.gameObject().setActive(false); }, true},
        DropCase{"ParentDeactivated", [](Scene&, BoxCollider& c) { c.gameObject().parent()->setActive(false); }, true},
        DropCase{"ComponentDestroyed", [](Scene& s, BoxCollider& c) { s.destroy(c); }, true},
        DropCase{"ObjectDestroyed", [](Scene& s, BoxCollider& c) { s.destroy(c.gameObject()); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, ColliderSwitchedBackOnCarriesAgain) {
  BoxCollider& floor = box("Suelo", {0, 0, 0}, {4, 1, 4});
  GameObject& b = ball({0, 1.002f, 0});
  floor.enabled = false;
  // In two steps the ball sinks only about 9.81 * 0.0004 * 3 = 0.012, so the floor comes back
  // overlapping it slightly and has to push it out upwards.
  steps(2);
  floor.enabled = true;  // the ball is still in its upper half: pushed back out on top
  seconds(0.5f);
  EXPECT_NEAR(b.transform().position().y, 1.0f, 0.03f);
}

// ---------------------------------------------------------------------------------------------
// Scale of the transform chain

struct ScaleShapeCase {
  // The piece is a unit cube before scaling. At X = 1.5 the ball spans 1 to 2, so it misses a half
  // width of 0.5 and lands on one of 2. The resting height is the scaled half height plus the
  // radius of 0.5.
  const char* name;
  Vec3 parentScale;
  Vec3 ownScale;
  float ballX;
  float restY;  // NAN: falls past
};

class ScaledBox : public PhysicsTest, public ::testing::WithParamInterface<ScaleShapeCase> {};

TEST_P(ScaledBox, BoxSizeTakesTheScaleOfItsChain) {
  const ScaleShapeCase c = GetParam();
  GameObject& parent = scene.create("Mapa");
  parent.transform().setLocalScale(c.parentScale);
  BoxCollider& b = box("Pieza", {0, 0, 0}, {1, 1, 1}, Quat(1, 0, 0, 0), &parent.transform());
  b.transform().setLocalScale(c.ownScale);
  GameObject& o = ball({c.ballX, 3, 0});
  seconds(1.5f);
  // NAN compares unequal to everything, itself included, so the rows that fall past have to be
  // picked out with isnan.
  if (std::isnan(c.restY))
    EXPECT_LT(o.transform().position().y, -1);
  else
    EXPECT_NEAR(o.transform().position().y, c.restY, 0.02f);
}

// In the row Both the scales multiply: X gives 2 * 2 = 4, a half width of 2, and Y gives 1 * 2 =
// 2, so the ball rests at 1 + 0.5 = 1.5. The mirrored row expects a negative scale to count by its
// magnitude.
INSTANTIATE_TEST_SUITE_P(Chains, ScaledBox,
                         ::testing::Values(ScaleShapeCase{"Unscaled", {1, 1, 1}, {1, 1, 1}, 1.5f, NAN},
                                           ScaleShapeCase{"Own", {1, 1, 1}, {4, 1, 4}, 1.5f, 1.0f},
                                           ScaleShapeCase{"Parent", {4, 1, 4}, {1, 1, 1}, 1.5f, 1.0f},
                                           ScaleShapeCase{"Both", {2, 1, 1}, {2, 2, 1}, 1.5f, 1.5f},
                                           ScaleShapeCase{"Mirrored", {-4, 1, 4}, {1, 1, 1}, 1.5f, 1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, ChangingScaleOrSizeAtRunTimeReshapesTheCollider) {
  BoxCollider& b = box("Pieza", {0, 0, 0}, {1, 1, 1});
  GameObject& o = ball({1.5f, 3, 0});
  // The ball hovers while the first steps run with the small box, so the changes below have to
  // reshape a collider that already takes part.
  o.getComponent<Rigidbody>()->useGravity = false;
  steps(2);
  b.transform().setLocalScale({4, 1, 4});
  b.size = {1, 2, 1};
  o.getComponent<Rigidbody>()->useGravity = true;
  seconds(1.5f);
  // Both changes are needed to pass: without the scale the ball misses the box, and without the
  // new size it rests at 1.0 instead of 1 + 0.5.
  EXPECT_NEAR(o.transform().position().y, 1.5f, 0.02f);
}

// ---------------------------------------------------------------------------------------------
// Bodies made of colliders below them

TEST_F(PhysicsTest, CollidersOnChildrenArePartOfTheBody) {
  box("Suelo", {0, 0, 0}, {4, 1, 4});
  GameObject& body = scene.create("Cuerpo");
  body.transform().setPosition({0, 3, 0});
  body.addComponent<Rigidbody>();
  GameObject& shell = scene.create("Casco", &body.transform());
  shell.transform().setLocalPosition({0, -0.5f, 0});
  shell.addComponent<SphereCollider>().radius = 0.5f;
  seconds(1.5f);
  // The sphere rests at 0.5 + 0.5 = 1.0, and the object with the Rigidbody stays 0.5 above it, the
  // child's local offset.
  EXPECT_NEAR(shell.transform().position().y, 1.0f, 0.03f);
  EXPECT_NEAR(body.transform().position().y, 1.5f, 0.03f);
}

TEST_F(PhysicsTest, DestroyingTheRigidbodyLeavesItsColliderAsScenery) {
  box("Suelo", {0, 0, 0}, {4, 1, 4});
  GameObject& b = ball({0, 1.002f, 0});
  seconds(0.2f);
  scene.destroy(*b.getComponent<Rigidbody>());
  seconds(0.2f);
  // Taken after the Rigidbody has gone, so it is the place the ball must hold as scenery. The
  // comparison below is exact because a hit must not shift it at all.
  const Vec3 parked = b.transform().position();
  GameObject& other = ball({0, 4, 0});  // lands on the parked ball
  seconds(1.5f);
  EXPECT_EQ(b.transform().position(), parked);
  EXPECT_NEAR(other.transform().position().y, parked.y + 1, 0.03f);
}

// ---------------------------------------------------------------------------------------------
// Templates and registration

TEST_F(PhysicsTest, TemplatesTakeNoPartUntilInstantiated) {
  auto tmpl = scene.makeDetached("BolaPlantilla");
  tmpl->transform().setPosition({0, 10, 0});
  tmpl->addComponent<Rigidbody>().drag = 0.5f;
  tmpl->addComponent<SphereCollider>().radius = 0.25f;
  GameObject& original = scene.addTemplate(std::move(tmpl));
  // Were this template in the world, its top at 0.5 would stop the copy at 0.5 + 0.25 = 0.75, so a
  // copy found below 0 proves that it is not.
  auto floorTmpl = scene.makeDetached("SueloPlantilla");
  floorTmpl->addComponent<BoxCollider>().size = {10, 1, 10};
  scene.addTemplate(std::move(floorTmpl));

  seconds(0.5f);
  EXPECT_EQ(original.transform().position(), Vec3(0, 10, 0));

  GameObject& copy = scene.instantiate(original);
  seconds(2);
  EXPECT_EQ(original.transform().position(), Vec3(0, 10, 0));
  EXPECT_LT(copy.transform().position().y, 0) << "the floor template must not hold it";
  EXPECT_EQ(copy.getComponent<Rigidbody>()->drag, 0.5f);
  EXPECT_EQ(copy.getComponent<SphereCollider>()->radius, 0.25f);
  scene.destroy(copy);
  // Runs frames after the copy is destroyed; nothing is asserted, they only have to complete.
  seconds(0.1f);
}

TEST_F(PhysicsTest, ComponentsAddedBeforeTheWorldJoinItWhenItIsMade) {
  Engine other;
  GameObject& floor = other.scene().create("Suelo");
  floor.addComponent<BoxCollider>().size = {4, 1, 4};
  GameObject& b = other.scene().create("Bola");
  b.transform().setPosition({0, 3, 0});
  b.addComponent<Rigidbody>();
  b.addComponent<SphereCollider>();
  // Made after the objects, so it has to take in components that were there before it. Declared
  // after the engine, it is also destroyed first.
  PhysicsWorld late(other);
  for (int i = 0; i < 90; ++i) other.frame(kFrame);
  EXPECT_NEAR(b.transform().position().y, 1.0f, 0.02f);
}

TEST_F(PhysicsTest, ComponentsOutliveTheirWorldQuietly) {
  auto other = std::make_unique<Engine>();
  auto gone = std::make_unique<PhysicsWorld>(*other);
  GameObject& b = other->scene().create("Bola");
  b.addComponent<Rigidbody>();
  b.addComponent<SphereCollider>();
  // The world goes while the engine and its components live on. The frame, the velocity write and
  // the destruction below all have to work without it.
  gone.reset();
  EXPECT_EQ(other->service<PhysicsWorld>(), nullptr);
  other->frame(kFrame);
  b.getComponent<Rigidbody>()->setVelocity({1, 0, 0});
  other.reset();  // destroys the objects with no world to leave
}

struct TypeCase {
  const char* type;
  std::vector<std::string_view> fields;
};

class Registry : public PhysicsTest, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(Registry, SceneFilesCanNameTheComponentAndItsFields) {
  registerPhysics(engine);
  auto c = engine.components().make(GetParam().type);
  // Stops the test here if the name is unknown, since the pointer is used on the next line.
  ASSERT_TRUE(c);
  EXPECT_EQ(c->typeName(), GetParam().type);
  Fields f = c->fields();
  for (auto name : GetParam().fields) EXPECT_TRUE(f.findField(name)) << name;
}

INSTANTIATE_TEST_SUITE_P(
    Types, Registry,
    ::testing::Values(TypeCase{"Rigidbody",
                               {"mass", "drag", "angularDrag", "useGravity", "isKinematic", "freezeRotation",
                                "velocity", "angularVelocity"}},
                      TypeCase{"BoxCollider", {"enabled", "isTrigger", "friction", "bounciness", "center", "size"}},
                      TypeCase{"SphereCollider",
                               {"enabled", "isTrigger", "friction", "bounciness", "center", "radius"}}),
    [](const auto& info) { return std::string(info.param.type); });

TEST_F(PhysicsTest, AVelocityWrittenAsAFieldTakesEffect) {
  auto& rb = *ball({0, 0, 0}).getComponent<Rigidbody>();
  rb.useGravity = false;
  Fields f = rb.fields();
  std::string error;
  ASSERT_TRUE(fieldFromText(*f.findField("velocity"), "(0, 0, 5)", scene, error)) << error;
  // Reading the position after one second, 5 * 1 = 5, shows that the written value reached the
  // moving body and not just the field.
  steps(50);
  EXPECT_NEAR(rb.transform().position().z, 5, 1e-3f);
}

}  // namespace
}  // namespace tw::testing
