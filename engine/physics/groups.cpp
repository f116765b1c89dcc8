// Collider groups: the scenery below one object as a single kinematic body. A track of a
// thousand pieces turned about the ball every frame is then one pose for Bullet to follow, one
// box in the broadphase and one kinematic velocity, instead of a thousand of each.

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/detail/world_state.h"

namespace tw::physics_detail {

namespace {

// A part whose pose in the group drifted less than this is where it was placed: turning the
// group alone changes the computed local poses by rounding only, which grows with the part's
// distance from the group's origin (a long track's far end lies kilometres away).
constexpr float kPlacedPosition = 1e-4f;
constexpr float kPlacedPositionPerUnit = 4e-6f;
constexpr float kPlacedRotation = 5e-5f;  // half the angle, radians

Pose groupPose(const GroupEntry& g) {
  const Transform& t = g.group->transform();
  return {t.position(), t.rotation()};
}

// The part's pose in the group's frame (the group's scale is already in the part's shape).
Pose localPose(const Pose& group, const Pose& part) {
  const Quat back = glm::conjugate(group.rotation);
  return {back * (part.position - group.position), back * part.rotation};
}

bool samePlace(const Pose& a, const Pose& b) {
  const Vec3 d = a.position - b.position;
  const float near = kPlacedPosition + kPlacedPositionPerUnit * glm::length(b.position);
  if (glm::dot(d, d) > near * near) return false;
  // The turn between the two, by the sine of its half angle (precise for small turns); a deep
  // chain of pieces leaves the quaternions slightly off unit length, which is no turn.
  const Quat between = glm::conjugate(a.rotation) * b.rotation;
  const float sinHalf = glm::length(Vec3(between.x, between.y, between.z)) / glm::length(between);
  return sinHalf < kPlacedRotation;
}

}  // namespace

bool WorldState::canJoin(const ColliderEntry& c) const {
  const Collider& col = *c.collider;
  if (!c.group || c.owner || col.isTrigger) return false;
  const GroupEntry& g = *c.group;
  if (!g.group->gameObject().activeInHierarchy()) return false;
  // One compound has one friction: a part that differs keeps a body of its own.
  const bool first = g.parts.empty() || (g.parts.size() == 1 && g.parts.front() == &c);
  return first || (col.friction == g.friction && col.bounciness == g.bounciness);
}

void WorldState::joinGroup(ColliderEntry& c) {
  GroupEntry& g = *c.group;
  if (!g.shape) g.shape = std::make_unique<btCompoundShape>(true);
  if (g.parts.empty()) {
    g.friction = c.collider->friction;
    g.bounciness = c.collider->bounciness;
  }
  c.placedGroup = &g;
  c.placedLocal = localPose(groupPose(g), colliderPose(c));
  c.childIndex = static_cast<int>(g.parts.size());
  g.shape->addChildShape(toBtPose(c.placedLocal), c.shape.get());
  g.parts.push_back(&c);
  if (!g.object) {
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, g.shape.get());
    g.object = std::make_unique<btRigidBody>(info);
    g.object->setUserPointer(&g.tag);
    g.object->setCollisionFlags(g.object->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    g.object->forceActivationState(DISABLE_DEACTIVATION);
  }
  if (!g.inWorld) {
    const btTransform pose = toBtPose(groupPose(g));
    g.object->setWorldTransform(pose);
    g.object->setInterpolationWorldTransform(pose);
    g.object->setFriction(g.friction);
    g.object->setRestitution(g.bounciness);
    g.motion = {};
    world_.addRigidBody(g.object.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    g.inWorld = true;
  } else {
    // A box grown by the new part: Bullet keeps the broadphase box of a body it was told of.
    world_.updateSingleAabb(g.object.get());
  }
}

void WorldState::leaveGroup(ColliderEntry& c) {
  GroupEntry& g = *c.placedGroup;
  const int at = c.childIndex;
  // Bullet moves the last child into the freed place; the parts list does the same.
  g.shape->removeChildShapeByIndex(at);
  std::swap(g.parts[at], g.parts.back());
  g.parts.pop_back();
  if (at < static_cast<int>(g.parts.size())) g.parts[at]->childIndex = at;
  c.childIndex = -1;
  c.placedGroup = nullptr;
  if (g.parts.empty() && g.inWorld) {
    world_.removeRigidBody(g.object.get());
    g.inWorld = false;
  }
}

void WorldState::followGroup(GroupEntry& g) {
  if (!g.inWorld) return;
  const Pose at = groupPose(g);
  const btTransform pose = toBtPose(at);
  if (!(pose == g.object->getWorldTransform())) g.object->setWorldTransform(pose);
  bool moved = false;
  for (std::size_t i = 0; i < g.parts.size(); ++i) {
    ColliderEntry& part = *g.parts[i];
    const Pose local = localPose(at, colliderPose(part));
    if (samePlace(local, part.placedLocal)) continue;
    part.placedLocal = local;
    g.shape->updateChildTransform(static_cast<int>(i), toBtPose(local), false);
    moved = true;
  }
  if (moved) g.shape->recalculateLocalAabb();
}

}  // namespace tw::physics_detail
