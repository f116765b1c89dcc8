// A ColliderGroup: the scenery below one object as one body. Whatever joins, leaves, moves or
// differs inside it, the world must answer as it would for the pieces on their own.

#include "tests/engine/physics/physics_fixture.h"

namespace tw::testing {
namespace {

class Group : public PhysicsTest {
 protected:
  // Three floor pieces side by side along X under a grouped root.
  void SetUp() override {
    root = &scene.create("Raiz");
    root->addComponent<ColliderGroup>();
    for (int i = 0; i < 3; ++i)
      pieces.push_back(
          &box("Pieza" + std::to_string(i), {4.f * i, 0, 0}, {4, 0.5f, 4}, Quat(1, 0, 0, 0), &root->transform()));
    steps(1);
  }
  // What a ray straight down through x hits, by object name ("" for nothing).
  std::string below(float x) {
    auto hit = world.raycast({x, 10, 0}, {0, -1, 0}, 20);
    return hit ? hit->gameObject->name() : "";
  }
  GameObject* root = nullptr;
  std::vector<BoxCollider*> pieces;
};

TEST_F(Group, AnswersForEachPieceAndFollowsItsRoot) {
  EXPECT_EQ(below(0), "Pieza0");
  EXPECT_EQ(below(8), "Pieza2");
  root->transform().setPosition({0, 0, 100});
  steps(1);
  EXPECT_EQ(below(4), "");
  EXPECT_EQ(world.raycast({4, 10, 100}, {0, -1, 0}, 20)->gameObject->name(), "Pieza1");
}

TEST_F(Group, APieceSwitchedOffLeavesAndComesBack) {
  pieces[1]->enabled = false;
  steps(1);
  EXPECT_EQ(below(4), "");
  EXPECT_EQ(below(0), "Pieza0");
  EXPECT_EQ(below(8), "Pieza2");  // the last piece took the place of the one that left
  pieces[1]->enabled = true;
  pieces[0]->gameObject().setActive(false);
  steps(1);
  EXPECT_EQ(below(4), "Pieza1");
  EXPECT_EQ(below(0), "");
  scene.destroy(pieces[2]->gameObject());
  steps(2);  // gone at the end of the first frame
  EXPECT_EQ(below(8), "");
  EXPECT_EQ(below(4), "Pieza1");
}

TEST_F(Group, APieceMovedWithinTheGroupIsFoundWhereItIsNow) {
  pieces[2]->transform().setLocalPosition({20, 0, 0});
  steps(1);
  EXPECT_EQ(below(8), "");
  EXPECT_EQ(below(20), "Pieza2");
  pieces[2]->size = {4, 0.5f, 40};  // a new shape too
  steps(1);
  EXPECT_TRUE(world.raycast({20, 10, 15}, {0, -1, 0}, 20).has_value());
}

TEST_F(Group, APieceOfOtherFrictionKeepsABodyOfItsOwnAndStillHolds) {
  pieces[1]->friction = 0;  // ice
  steps(1);
  EXPECT_EQ(below(4), "Pieza1");
  GameObject& b = ball({4, 0.25f + 0.5f + 0.002f, 0});
  seconds(1);
  EXPECT_NEAR(b.transform().position().y, 0.75f, 0.02f) << "fell through the ice";
}

TEST_F(Group, TriggersBelowItStillMeetTheBall) {
  GameObject& coin = scene.create("Moneda", &pieces[0]->transform());
  coin.transform().setPosition({0, 1, 0});
  auto& c = coin.addComponent<SphereCollider>();
  c.isTrigger = true;
  c.radius = 0.5f;
  auto& log = coin.addComponent<TriggerLog>();
  ball({0, 3, 0});
  seconds(1);
  EXPECT_THAT(log.events, ::testing::Contains("enter Bola"));
}

TEST_F(Group, RemovedTheGroupLeavesThePiecesAsScenery) {
  scene.destroy(*root->getComponent<ColliderGroup>());
  steps(2);  // gone at the end of the first frame
  EXPECT_EQ(below(0), "Pieza0");
  EXPECT_EQ(below(4), "Pieza1");
  GameObject& b = ball({4, 0.25f + 0.5f + 0.002f, 0});
  seconds(1);
  EXPECT_NEAR(b.transform().position().y, 0.75f, 0.02f);
}

}  // namespace
}  // namespace tw::testing
