// Scenery moved by its transforms: a track turned under the ball every frame must carry it.

#include <cmath>

#include "engine/core/fields.h"
#include "tests/engine/physics/physics_fixture.h"

namespace tw::testing {
namespace {

constexpr int kPieces = 31;
constexpr Vec3 kPieceSize{6, 0.3f, 3};
constexpr float kTop = kPieceSize.y / 2;
constexpr float kRadius = 0.5f;

class Track : public PhysicsTest {
 protected:
  // A root with a chain of flat pieces along Z, the ball resting on the middle one; grouped,
  // the pieces are one body that follows the root.
  void build(bool grouped = false) {
    root = &scene.create("Mapa");
    if (grouped) root->addComponent<ColliderGroup>();
    for (int i = 0; i < kPieces; ++i) {
      BoxCollider& piece = box("Pieza" + std::to_string(i), {0, 0, kPieceSize.z * (i - kPieces / 2)}, kPieceSize,
                               Quat(1, 0, 0, 0), &root->transform());
      piece.gameObject().setTag("Pista");
    }
    theBall = &ball({0, kTop + kRadius + 0.002f, 0}, kRadius);
  }
  Vec3 ballOnTrack() const { return root->transform().inverseTransformPoint(theBall->transform().position()); }
  bool overTrack(Vec3 local) const {
    return std::fabs(local.x) < kPieceSize.x / 2 && std::fabs(local.z) < kPieceSize.z * kPieces / 2;
  }
  GameObject* root = nullptr;
  GameObject* theBall = nullptr;
};

struct TurnCase {
  const char* name;
  bool grouped;
  Vec3 axis;
  Vec3 pivotFromBall;
  bool rocks;  // back and forth between +10 and -10 degrees; otherwise one way all along
  // How far the ball may overlap the surface after a frame. Turning about the ball moves the
  // surface under it sideways only; a pivot far from it moves the surface into it, up to a
  // step and a frame of that motion between two steps (the track turns every frame, physics
  // steps at 50 Hz), but never through it.
  float allowedOverlap;
};

class TurnedTrack : public Track, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(TurnedTrack, KeepsTheBallOnItsSurface) {
  const TurnCase c = GetParam();
  build(c.grouped);
  seconds(0.3f);
  constexpr float kDegreesPerSecond = 20;
  // Rocking starts from a side (a jump to +10), so the ball swings about where it started
  // instead of drifting one way; 10.5 s later the track is level again.
  if (c.rocks) root->transform().rotateAround(theBall->transform().position(), c.axis, 10);
  float worstOverlap = 0;
  for (int frame = 0; frame < 630; ++frame) {
    const float t = frame * kFrame;
    const float sign = !c.rocks || std::fmod(t, 2.f) >= 1.f ? 1.f : -1.f;
    const Vec3 pivot = theBall->transform().position() + c.pivotFromBall;
    root->transform().rotateAround(pivot, c.axis, sign * kDegreesPerSecond * kFrame);
    engine.frame(kFrame);
    const Vec3 local = ballOnTrack();
    if (overTrack(local)) worstOverlap = std::max(worstOverlap, kTop + kRadius - local.y);
  }
  EXPECT_LT(worstOverlap, c.allowedOverlap) << "the ball sank into the track";
  seconds(1);  // the track stands still: the ball settles on it
  const Vec3 local = ballOnTrack();
  EXPECT_TRUE(overTrack(local)) << "fell off at " << formatVec3(local);
  EXPECT_NEAR(local.y, kTop + kRadius, 0.02f);
}

INSTANTIATE_TEST_SUITE_P(
    Turns, TurnedTrack,
    ::testing::Values(TurnCase{"YawAboutTheBall", false, {0, 1, 0}, {0, 0, 0}, false, 0.02f},
                      TurnCase{"TiltAlongAboutTheBall", false, {1, 0, 0}, {0, 0, 0}, true, 0.02f},
                      TurnCase{"TiltAcrossAboutTheBall", false, {0, 0, 1}, {0, 0, 0}, true, 0.02f},
                      TurnCase{"TiltAndYawTogether", false, glm::normalize(Vec3(1, 2, 0)), {0, 0, 0}, true, 0.02f},
                      TurnCase{"TiltAboutAPointAhead", false, {1, 0, 0}, {0, 0, 10}, true, 0.2f},
                      // The same turns of a track whose pieces are one body.
                      TurnCase{"GroupedYawAboutTheBall", true, {0, 1, 0}, {0, 0, 0}, false, 0.02f},
                      TurnCase{
                          "GroupedTiltAndYawTogether", true, glm::normalize(Vec3(1, 2, 0)), {0, 0, 0}, true, 0.02f},
                      TurnCase{"GroupedTiltAboutAPointAhead", true, {1, 0, 0}, {0, 0, 10}, true, 0.2f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, SceneryMovedByItsTransformCarriesTheBallByFriction) {
  BoxCollider& platform = box("Plataforma", {0, 0, 0}, {40, 0.5f, 40});
  GameObject& b = ball({0, 0.25f + kRadius + 0.002f, 0});
  steps(10);
  for (int i = 0; i < 100; ++i) {
    platform.transform().setPosition(platform.transform().position() + Vec3(2 * 0.02f, 0, 0));
    steps(1);
  }
  // Rolling without slip on a surface moving at 2: the ball keeps 2 / (1 + m r^2 / I) = 4/7.
  EXPECT_NEAR(b.getComponent<Rigidbody>()->velocity().x, 4.f / 7.f, 0.02f);
}

struct JumpCase {
  const char* name;
  float slideBefore;  // how far the platform slides each step before the jump
  void (*jump)(Transform& platform);
};

class SceneryJump : public PhysicsTest, public ::testing::WithParamInterface<JumpCase> {};

// A checkpoint or a respawn puts the track back where it was: the surface jumps into the ball,
// which must come out on top without being flung.
TEST_P(SceneryJump, GivesTheBallNoSpeed) {
  const JumpCase c = GetParam();
  BoxCollider& platform = box("Plataforma", {0, 0, 0}, {40, 0.5f, 40});
  GameObject& b = ball({0, 0.25f + kRadius + 0.002f, 0});
  auto& rb = *b.getComponent<Rigidbody>();
  steps(10);
  for (int i = 0; i < 10; ++i) {
    platform.transform().setPosition(platform.transform().position() + Vec3(c.slideBefore, 0, 0));
    steps(1);
  }
  const Vec3 before = rb.velocity();
  c.jump(platform.transform());
  steps(1);
  EXPECT_LT(glm::length(rb.velocity() - before), 0.3f);
}

INSTANTIATE_TEST_SUITE_P(
    Jumps, SceneryJump,
    ::testing::Values(
        JumpCase{"RaisedFromRest", 0, [](Transform& t) { t.setPosition(t.position() + Vec3(0, 0.2f, 0)); }},
        // Small next to a jump, large next to the slide before it.
        JumpCase{"RaisedWhileSliding", 0.02f, [](Transform& t) { t.setPosition(t.position() + Vec3(0, 0.2f, 0)); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tw::testing
