// Asking the world: rays and spheres.

#include "tests/engine/physics/physics_fixture.h"

namespace tw::testing {
namespace {

// Places boxes and a ball at known positions and checks what raycasts and sphere overlaps report.
// Rays start at y = 10, so each expected hit follows from the nearest surface in the way: a box 1
// high centred at 0 is struck at 0.5. Triggers count only when the last argument asks for them,
// and disabled colliders are skipped. A query needs no step before it; the one test that steps
// does so to move a box afterwards.
TEST_F(PhysicsTest, RayDownHitsTheTopOfABox) {
  BoxCollider& floor = box("Suelo", {0, 0, 0}, {4, 1, 4});
  // The direction has length 2, yet the distance must come back in world units: 10 - 0.5 = 9.5,
  // not 4.75 direction lengths.
  auto hit = world.raycast({1, 10, 0}, {0, -2, 0}, 100);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->point.y, 0.5f, 1e-3f);
  EXPECT_NEAR(hit->point.x, 1, 1e-4f);
  EXPECT_NEAR(hit->distance, 9.5f, 1e-3f);
  EXPECT_NEAR(glm::distance(hit->normal, Vec3(0, 1, 0)), 0, 1e-4f);
  EXPECT_EQ(hit->collider, &floor);
  EXPECT_EQ(hit->gameObject, &floor.gameObject());
}

TEST_F(PhysicsTest, RayFindsTheBallsColliderAndTheNearestThing) {
  box("Suelo", {0, 0, 0}, {4, 1, 4});
  GameObject& b = ball({0, 3, 0});
  auto hit = world.raycast({0, 10, 0}, {0, -1, 0}, 100);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject, &b);
  EXPECT_EQ(hit->collider, b.getComponent<SphereCollider>());
  EXPECT_NEAR(hit->point.y, 3.5f, 1e-3f);
}

struct RayCase {
  const char* name;
  Vec3 direction;
  float maxDistance;
  bool hitTriggers;
  const char* hits;  // nullptr: nothing
};

class Ray : public PhysicsTest, public ::testing::WithParamInterface<RayCase> {};

TEST_P(Ray, HitsWhatItShould) {
  const RayCase c = GetParam();
  box("Suelo", {0, 0, 0}, {4, 1, 4});
  box("Moneda", {0, 3, 0}, {1, 1, 1}).isTrigger = true;
  // This box is nearest to the ray's start, so a downward ray that failed to skip disabled
  // colliders would report it first.
  box("Apagada", {0, 5, 0}, {1, 1, 1}).enabled = false;
  auto hit = world.raycast({0, 10, 0}, c.direction, c.maxDistance, c.hitTriggers);
  if (!c.hits) {
    EXPECT_FALSE(hit);
  } else {
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject->name(), c.hits);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Ray,
                         ::testing::Values(RayCase{"PassesTriggersAndSwitchedOff", {0, -1, 0}, 100, false, "Suelo"},
                                           RayCase{"StopsAtTriggersWhenAsked", {0, -1, 0}, 100, true, "Moneda"},
                                           RayCase{"TooShort", {0, -1, 0}, 9, false, nullptr},
                                           RayCase{"Upwards", {0, 1, 0}, 100, false, nullptr},
                                           RayCase{"NoDirection", {0, 0, 0}, 100, false, nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, QueriesSeeTransformsMovedSinceTheLastStep) {
  BoxCollider& floor = box("Suelo", {0, 0, 0}, {4, 1, 4});
  steps(1);
  // No step follows the move, so a hit at 2 + 0.5 = 2.5 means the query itself picked up the new
  // transform; a stale one would give 0.5.
  floor.transform().setPosition({0, 2, 0});
  auto hit = world.raycast({0, 10, 0}, {0, -1, 0}, 100);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->point.y, 2.5f, 1e-3f);
  box("Nueva", {10, 0, 0}, {1, 1, 1});  // never stepped
  EXPECT_EQ(world.overlapSphere({10, 0, 0}, 0.1f).size(), 1u);
}

TEST_F(PhysicsTest, OverlapSphereListsEachTouchingColliderOnce) {
  BoxCollider& floor = box("Suelo", {0, 0, 0}, {4, 1, 4});
  GameObject& b = ball({0, 1.0f, 0});
  BoxCollider& coin = box("Moneda", {0, 1, 0.5f}, {0.2f, 0.2f, 0.2f});
  coin.isTrigger = true;
  box("Lejos", {10, 0, 0}, {1, 1, 1});
  // The sphere reaches down to y = 0.3, below the floor's top at 0.5. The coin's nearest point,
  // (0, 0.9, 0.4), is about 0.41 away: within reach, but left out as a trigger.
  auto found = world.overlapSphere({0, 0.8f, 0}, 0.5f);
  EXPECT_THAT(found, ::testing::UnorderedElementsAre(&floor, b.getComponent<SphereCollider>()));
  found = world.overlapSphere({0, 0.8f, 0}, 0.5f, true);
  EXPECT_THAT(found, ::testing::UnorderedElementsAre(&floor, b.getComponent<SphereCollider>(), &coin));
  // Zero radius finds nothing, although this point is inside the ball.
  EXPECT_TRUE(world.overlapSphere({0, 0.8f, 0}, 0).empty());
}

}  // namespace
}  // namespace tw::testing
