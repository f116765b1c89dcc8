#pragma once
// Transform: position, rotation and scale relative to the parent. World values are cached and
// recomputed only after a change up the chain.

#include <cstddef>
#include <initializer_list>

#include "engine/core/fwd.h"
#include "engine/core/math.h"

namespace tw {

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return *owner_; }

  Vec3 localPosition() const { return localPos_; }
  Quat localRotation() const { return localRot_; }
  Vec3 localScale() const { return localScale_; }
  void setLocalPosition(Vec3 p);
  void setLocalRotation(Quat q);
  void setLocalScale(Vec3 s);
  Vec3 localEulerAngles() const;  // degrees
  void setLocalEulerAngles(Vec3 deg);

  Vec3 position() const;     // world
  Quat rotation() const;     // world
  Vec3 eulerAngles() const;  // world, degrees, each in [0, 360)
  Vec3 lossyScale() const;
  void setPosition(Vec3 p);
  void setRotation(Quat q);
  void setEulerAngles(Vec3 deg);
  void setPositionAndRotation(Vec3 p, Quat q);

  // Turns about an axis through a world point: moves both position and orientation.
  void rotateAround(Vec3 point, Vec3 axis, float degrees);
  // Turns in place by Euler angles (degrees), about local axes by default.
  void rotate(Vec3 eulerDeg, bool worldSpace = false);

  Vec3 forward() const;  // +Z of this object, in world
  Vec3 right() const;    // +X
  Vec3 up() const;       // +Y
  Mat4 localToWorld() const;
  Vec3 transformPoint(Vec3 local) const;
  Vec3 inverseTransformPoint(Vec3 world) const;

  Transform* parent() const { return parent_; }
  std::size_t childCount() const;
  Transform* child(std::size_t i) const;
  // Follows first children: childPath({0,0}) is child 0 of child 0; nullptr where it ends early.
  Transform* childPath(std::initializer_list<std::size_t> path) const;
  bool isChildOf(const Transform& ancestor) const;
  void setParent(Transform* newParent, bool keepWorldPose = true);

 private:
  friend class GameObject;
  friend class Scene;
  void markDirty();
  void refreshWorld() const;

  GameObject* owner_;
  Transform* parent_ = nullptr;
  Vec3 localPos_{0};
  Quat localRot_{1, 0, 0, 0};
  Vec3 localScale_{1};
  mutable bool dirty_ = true;
  mutable Vec3 worldPos_{0};
  mutable Quat worldRot_{1, 0, 0, 0};
  mutable Vec3 worldScale_{1};
};

}  // namespace tw
