// The physics components: their fields, and joining and leaving the world with their object.

#include <algorithm>

#include "engine/core/fields.h"
#include "engine/physics/detail/world_state.h"

namespace tw {

// Null when the engine has no PhysicsWorld service; the onAttach methods then skip registration
// and the component works as plain data.
physics_detail::WorldState* PhysicsWorld::stateOf(Engine& engine) {
  auto* world = engine.service<PhysicsWorld>();
  return world ? world->state_.get() : nullptr;
}

// `world_` is left out of the copy: the original's registration belongs to the original, and the
// copy gets its own through onAttach.
Rigidbody::Rigidbody(const Rigidbody& other)
    : ComponentOf(other),
      mass(other.mass),
      drag(other.drag),
      angularDrag(other.angularDrag),
      useGravity(other.useGravity),
      isKinematic(other.isKinematic),
      freezeRotation(other.freezeRotation),
      velocity_(other.velocity_),
      angularVelocity_(other.angularVelocity_) {}

// Covers a body destroyed while still registered; the world's BodyEntry holds a raw pointer to it
// that would otherwise dangle.
Rigidbody::~Rigidbody() {
  if (world_) world_->remove(*this);
}

// The component's value is set first because applyVelocity reads it from there. Without a world
// the value is just stored.
void Rigidbody::setVelocity(Vec3 v) {
  velocity_ = v;
  if (world_) world_->applyVelocity(*this);
}

void Rigidbody::setAngularVelocity(Vec3 w) {
  angularVelocity_ = w;
  if (world_) world_->applyVelocity(*this);
}

// The velocity changes by impulse / mass: an impulse of 4 on a mass of 2 adds 2. The floor of 1e-4
// keeps a zero or negative mass from dividing by zero or reversing the push. Kinematic bodies
// ignore impulses.
void Rigidbody::addImpulse(Vec3 impulse) {
  if (isKinematic) return;
  setVelocity(velocity_ + impulse / std::max(mass, 1e-4f));
}

// The velocities are handed over as members, not through their setters, so applyVelocity is not
// called from here.
void Rigidbody::describe(Fields& f) {
  f.field("mass", mass);
  f.field("drag", drag);
  f.field("angularDrag", angularDrag);
  f.field("useGravity", useGravity);
  f.field("isKinematic", isKinematic);
  f.field("freezeRotation", freezeRotation);
  f.field("velocity", velocity_);
  f.field("angularVelocity", angularVelocity_);
}

void Rigidbody::onAttach() {
  if (auto* w = PhysicsWorld::stateOf(engine())) w->add(*this);
}

void Rigidbody::onDetach() {
  if (world_) world_->remove(*this);
}

Collider::Collider(const Collider& other)
    : Component(other),
      enabled(other.enabled),
      isTrigger(other.isTrigger),
      friction(other.friction),
      bounciness(other.bounciness),
      center(other.center) {}

// By now the derived part, such as a box's size, is already destroyed, so removal must not depend
// on it or on derived overrides.
Collider::~Collider() {
  if (world_) world_->remove(*this);
}

void Collider::describe(Fields& f) {
  f.field("enabled", enabled);
  f.field("isTrigger", isTrigger);
  f.field("friction", friction);
  f.field("bounciness", bounciness);
  f.field("center", center);
}

void Collider::onAttach() {
  if (auto* w = PhysicsWorld::stateOf(engine())) w->add(*this);
}

void Collider::onDetach() {
  if (world_) world_->remove(*this);
}

ColliderGroup::~ColliderGroup() {
  if (world_) world_->remove(*this);
}

void ColliderGroup::onAttach() {
  if (auto* w = PhysicsWorld::stateOf(engine())) w->add(*this);
}

void ColliderGroup::onDetach() {
  if (world_) world_->remove(*this);
}

// The base call comes first and contributes the shared collider fields; without it only `size`
// would be described.
void BoxCollider::describe(Fields& f) {
  Collider::describe(f);
  f.field("size", size);
}

void SphereCollider::describe(Fields& f) {
  Collider::describe(f);
  f.field("radius", radius);
}

// Only concrete types are registered; Collider itself serves as the base of the box and sphere.
void registerPhysics(Engine& engine) {
  engine.components().add<Rigidbody>();
  engine.components().add<BoxCollider>();
  engine.components().add<SphereCollider>();
  engine.components().add<ColliderGroup>();
}

}  // namespace tw
