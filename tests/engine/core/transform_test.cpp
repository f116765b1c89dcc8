/*
 * Checks the transform math against hand-worked positions: Euler angles to quaternions and back,
 * parents carrying children, and world-space setters under a scaled, rotated parent. The hierarchy
 * tests build objects in a fresh Engine and change the root or the child, then read world values
 * back through the chain.
 */
#include <gtest/gtest.h>

#include "engine/core/core.h"

namespace tw {
namespace {

void expectNear(Vec3 a, Vec3 b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

TEST(Transform, EulerAnglesRoundTripAndFollowTheAxes) {
  // Yaw 90 turns forward (+Z) to right (+X); pitch 90 turns up (+Y) to forward.
  expectNear(quatFromEuler({0, 90, 0}) * Vec3(0, 0, 1), {1, 0, 0});
  expectNear(quatFromEuler({90, 0, 0}) * Vec3(0, 1, 0), {0, 0, 1});
  expectNear(quatFromEuler({0, 0, 90}) * Vec3(1, 0, 0), {0, 1, 0});
  // Each pitch (x) stays below 90 and each angle lies in 0 to 360, so the same triple can come
  // back.
  for (Vec3 e : {Vec3(10, 20, 30), Vec3(350, 5, 270), Vec3(0, 180, 0), Vec3(45, 300, 12)})
    expectNear(eulerFromQuat(quatFromEuler(e)), e, 1e-2f);
}

TEST(Transform, ChildFollowsParentAndRotateAroundMovesPositionAndOrientation) {
  Engine e;
  auto& root = e.scene().create("root");
  auto& child = e.scene().create("child", &root.transform());
  child.transform().setLocalPosition({0, 0, 2});
  root.transform().setPosition({1, 0, 0});
  expectNear(child.transform().position(), {1, 0, 2});

  root.transform().rotateAround({1, 0, 0}, {0, 1, 0}, 90);  // about its own place: only turns
  expectNear(root.transform().position(), {1, 0, 0});
  // The yaw turns the child's offset of 2 from +Z to +X: 1 + 2 = 3.
  expectNear(child.transform().position(), {3, 0, 0});

  root.transform().rotateAround({0, 0, 0}, {0, 1, 0}, 90);  // about the origin: moves too
  expectNear(root.transform().position(), {0, 0, -1});
  expectNear(child.transform().forward(), {0, 0, -1});
  expectNear(root.transform().eulerAngles(), {0, 180, 0}, 1e-2f);
}

TEST(Transform, WorldSettersGoThroughScaledRotatedParents) {
  Engine e;
  auto& root = e.scene().create("root");
  root.transform().setLocalScale({2, 2, 2});
  root.transform().setEulerAngles({0, 90, 0});
  auto& child = e.scene().create("child", &root.transform());
  child.transform().setPosition({4, 1, 0});
  expectNear(child.transform().position(), {4, 1, 0});
  // Undoing the yaw takes (4, 1, 0) to (0, 1, 4), and halving for the scale gives (0, 0.5, 2).
  expectNear(child.transform().localPosition(), {0, 0.5f, 2});
  EXPECT_EQ(root.transform().childPath({0}), &child.transform());
  EXPECT_EQ(root.transform().childPath({0, 0}), nullptr);
}

}  // namespace
}  // namespace tw
