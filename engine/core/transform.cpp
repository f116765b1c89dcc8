/*
 * Keeps each object's place in the tree as local values and derives the world values on demand.
 * Setters write the local fields and flag the subtree through markDirty; world getters call
 * refreshWorld, which climbs to the nearest clean ancestor and recomputes on the way back down.
 * World setters convert their argument into the parent's space and go through the local setters,
 * so caching has one path. The flags go down the game object's child list while the refresh climbs
 * parent_, so both links must describe the same tree.
 */
#include <glm/gtc/quaternion.hpp>

#include "engine/core/core.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace tw {

Quat angleAxis(float degrees, Vec3 axis) {
  float len = glm::length(axis);
  // A zero axis has no direction; returning the identity avoids a division by zero that would
  // spread NaN through the hierarchy.
  if (len < 1e-12f) return Quat(1, 0, 0, 0);
  return glm::angleAxis(glm::radians(degrees), axis / len);
}

Quat quatFromEuler(Vec3 deg) {
  // Z first, then X, then Y.
  return angleAxis(deg.y, {0, 1, 0}) * angleAxis(deg.x, {1, 0, 0}) * angleAxis(deg.z, {0, 0, 1});
}

static float wrap360(float a) {
  a = std::fmod(a, 360.f);
  if (a < 0) a += 360.f;
  // A tiny negative angle lands just under 360 after the addition; snapping it to 0 keeps a
  // resting object from reading 359.9999. An input of -90 gives 270.
  if (a >= 360.f - 1e-4f) a = 0;
  return a;
}

Vec3 eulerFromQuat(Quat q) {
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // m[col][row]; for R = Ry Rx Rz: r12 = -sin x, r02 = sin y cos x, r22 = cos y cos x,
  // r10 = cos x sin z, r11 = cos x cos z.
  float r12 = m[2][1];
  float x, y, z;
  // Near x = ±90 degrees, cos x vanishes and the usual atan2 arguments go to zero. Y and Z then
  // turn about the same line, so z is set to 0 and y carries the whole turn: (90, 30, 10) reads
  // back as (90, 20, 0).
  if (std::fabs(r12) > 0.99999f) {
    x = r12 < 0 ? 90.f : -90.f;
    y = glm::degrees(std::atan2(-m[0][2], m[0][0]));
    z = 0;
  } else {
    x = glm::degrees(std::asin(-r12));
    y = glm::degrees(std::atan2(m[2][0], m[2][2]));
    z = glm::degrees(std::atan2(m[0][1], m[1][1]));
  }
  return {wrap360(x), wrap360(y), wrap360(z)};
}

void Transform::markDirty() {
  // The early exit holds because refreshWorld cleans the parent before the child, so refreshing
  // leaves no clean node under a dirty one.
  if (dirty_) return;  // a dirty node's descendants are dirty already
  dirty_ = true;
  auto& go = gameObject();
  for (std::size_t i = 0; i < go.childCount(); ++i) go.child(i).transform().markDirty();
}

void Transform::refreshWorld() const {
  if (!dirty_) return;
  if (parent_) {
    parent_->refreshWorld();
    worldRot_ = parent_->worldRot_ * localRot_;
    // The parent's scale applies before its rotation. With an unrotated parent at x = 10 and scale
    // 2, local x = 2 lands at 14.
    worldPos_ = parent_->worldPos_ + parent_->worldRot_ * (parent_->worldScale_ * localPos_);
    worldScale_ = parent_->worldScale_ * localScale_;
  } else {
    worldRot_ = localRot_;
    worldPos_ = localPos_;
    worldScale_ = localScale_;
  }
  dirty_ = false;
}

void Transform::setLocalPosition(Vec3 p) {
  localPos_ = p;
  dirty_ = false;  // force the walk below
  markDirty();
}
void Transform::setLocalRotation(Quat q) {
  localRot_ = glm::normalize(q);
  dirty_ = false;
  markDirty();
}
void Transform::setLocalScale(Vec3 s) {
  localScale_ = s;
  dirty_ = false;
  markDirty();
}
Vec3 Transform::localEulerAngles() const { return eulerFromQuat(localRot_); }
void Transform::setLocalEulerAngles(Vec3 deg) { setLocalRotation(quatFromEuler(deg)); }

Vec3 Transform::position() const {
  refreshWorld();
  return worldPos_;
}
Quat Transform::rotation() const {
  refreshWorld();
  return worldRot_;
}
Vec3 Transform::eulerAngles() const { return eulerFromQuat(rotation()); }
Vec3 Transform::lossyScale() const {
  refreshWorld();
  return worldScale_;
}

static Vec3 safeDiv(Vec3 a, Vec3 b) {
  // An axis scaled to zero cannot be inverted, so it yields 0 instead of infinity.
  auto d = [](float x, float y) { return std::fabs(y) < 1e-12f ? 0.f : x / y; };
  return {d(a.x, b.x), d(a.y, b.y), d(a.z, b.z)};
}

void Transform::setPosition(Vec3 p) {
  if (parent_) {
    parent_->refreshWorld();
    // Undoes refreshWorld in reverse order: offset, rotation, then scale. For the parent at 10
    // with scale 2, world 14 gives (14 - 10) / 2 = 2.
    setLocalPosition(safeDiv(glm::inverse(parent_->worldRot_) * (p - parent_->worldPos_), parent_->worldScale_));
  } else {
    setLocalPosition(p);
  }
}
void Transform::setRotation(Quat q) {
  if (parent_) {
    setLocalRotation(glm::inverse(parent_->rotation()) * q);
  } else {
    setLocalRotation(q);
  }
}
void Transform::setEulerAngles(Vec3 deg) { setRotation(quatFromEuler(deg)); }
void Transform::setPositionAndRotation(Vec3 p, Quat q) {
  setPosition(p);
  setRotation(q);
}

void Transform::rotateAround(Vec3 point, Vec3 axis, float degrees) {
  Quat q = angleAxis(degrees, axis);
  Vec3 p = position();
  Quat r = rotation();
  setPosition(point + q * (p - point));
  setRotation(q * r);
}

void Transform::rotate(Vec3 eulerDeg, bool worldSpace) {
  // The side of the multiplication picks the axes: q on the left turns about world axes, on the
  // right about the object's own.
  Quat q = quatFromEuler(eulerDeg);
  if (worldSpace)
    setRotation(q * rotation());
  else
    setLocalRotation(localRot_ * q);
}

Vec3 Transform::forward() const { return rotation() * Vec3(0, 0, 1); }
Vec3 Transform::right() const { return rotation() * Vec3(1, 0, 0); }
Vec3 Transform::up() const { return rotation() * Vec3(0, 1, 0); }

Mat4 Transform::localToWorld() const {
  refreshWorld();
  Mat4 m = glm::translate(Mat4(1), worldPos_) * glm::mat4_cast(worldRot_);
  return glm::scale(m, worldScale_);
}
Vec3 Transform::transformPoint(Vec3 local) const {
  refreshWorld();
  return worldPos_ + worldRot_ * (worldScale_ * local);
}
Vec3 Transform::inverseTransformPoint(Vec3 world) const {
  refreshWorld();
  return safeDiv(glm::inverse(worldRot_) * (world - worldPos_), worldScale_);
}

std::size_t Transform::childCount() const { return gameObject().childCount(); }
Transform* Transform::child(std::size_t i) const {
  auto& go = gameObject();
  return i < go.childCount() ? &go.child(i).transform() : nullptr;
}
Transform* Transform::childPath(std::initializer_list<std::size_t> path) const {
  // An empty path returns this transform itself.
  const Transform* t = this;
  for (auto i : path) {
    t = t->child(i);
    if (!t) return nullptr;
  }
  return const_cast<Transform*>(t);
}
bool Transform::isChildOf(const Transform& ancestor) const {
  // The walk starts at this node, so a transform counts as a child of itself.
  for (auto* p = this; p; p = p->parent_)
    if (p == &ancestor) return true;
  return false;
}

}  // namespace tw
