#pragma once
// Rigid bodies, colliders and trigger volumes over Bullet, stepped at the fixed 0.02 s of game
// time that the frame loop hands out.
//
// The components are plain data: the world reads their settings at every step, so a write to
// `drag`, `enabled` or `size` (from code or from a script) takes effect at the next step.
//
// - A collider with no Rigidbody on its object or above it is part of the scenery. It follows
//   its object's world pose at every step, moving with whatever the game does to the object
//   tree (the track is turned about the ball every frame); its motion between two steps is
//   handed to the solver as velocity, so a turning piece carries the ball instead of sinking
//   into it. A change far larger than the steps before it had (a checkpoint putting the track
//   back) is a jump and imparts nothing.
// - A dynamic Rigidbody owns one body made of the solid colliders on its object and below it
//   (down to the next Rigidbody). Its pose is written to the Transform after every step; a pose
//   written to the Transform by the game moves the body there, velocity untouched. Colliders on
//   child objects keep the place they had in the body when it was last built (a collider
//   joined, left or changed shape).
// - A kinematic Rigidbody's colliders follow their transforms like scenery, but they count as
//   having a body for trigger events.
// - A ColliderGroup makes the scenery below its object one body: every solid collider on its
//   object and below it (down to the next Rigidbody or ColliderGroup) that has no Rigidbody is a
//   part of one kinematic body that follows the group's object, so a long track turned as a
//   whole costs the step one moving body, not one per piece. A part that moves within the
//   group (against the group's object) is re-placed at the next step; such motion carries
//   nothing. Parts share the friction and bounciness of the group's first part: a collider
//   whose values differ stays on its own. Triggers always stay on their own.
// - A trigger collider never pushes anything; it reports enter and exit to every enabled
//   Behaviour of both objects of the pair, after the step, in the order they happened. A pair
//   reports only when at least one of the two colliders has a Rigidbody (dynamic or kinematic).
//   A collider switched off, deactivated or destroyed while overlapping ends its pairs at the
//   next step: the exit reaches the side that is still alive (and active).
// - Colliders of one Rigidbody never touch each other; scenery never touches scenery.
// - Which Rigidbody a collider belongs to is looked up again whenever a physics component joins
//   or leaves; moving a collider under another parent alone is not noticed until then.
// - Friction and bounciness of a contact are the products of the two colliders' values.
// - Bodies never fall asleep: the track moves under them all the time.

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/core.h"

namespace tw {

namespace physics_detail {
class WorldState;
struct BodyEntry;
struct ColliderEntry;
struct GroupEntry;
}  // namespace physics_detail

class Collider;

// ---------------------------------------------------------------------------------------------
// Components

class Rigidbody : public ComponentOf<Rigidbody, Component> {
 public:
  static constexpr std::string_view kTypeName = "Rigidbody";

  float mass = 1;
  // Each step scales the velocity by 1 / (1 + drag * dt), gravity and forces of the step
  // included, so a falling body tends to the speed g / drag. 1000 stops a ball at once.
  float drag = 0;
  float angularDrag = 0.05f;
  bool useGravity = true;
  bool isKinematic = false;  // moved by its transform only, never by forces or contacts
  bool freezeRotation = false;

  Rigidbody() = default;
  Rigidbody(const Rigidbody& other);  // settings and velocity; the copy has no body yet
  Rigidbody& operator=(const Rigidbody&) = delete;
  ~Rigidbody() override;

  // World units per second; angular velocity in radians per second about world axes.
  Vec3 velocity() const { return velocity_; }
  void setVelocity(Vec3 v);
  Vec3 angularVelocity() const { return angularVelocity_; }
  void setAngularVelocity(Vec3 w);
  // A force (newtons) that acts through the centre during the next step only.
  void addForce(Vec3 force) { pendingForce_ += force; }
  // Changes the velocity at once by impulse / mass.
  void addImpulse(Vec3 impulse);

  void describe(Fields& f) override;
  void onAttach() override;
  void onDetach() override;

 private:
  friend class physics_detail::WorldState;
  Vec3 velocity_{0};
  Vec3 angularVelocity_{0};
  Vec3 pendingForce_{0};
  physics_detail::WorldState* world_ = nullptr;
  physics_detail::BodyEntry* entry_ = nullptr;
};

// Joins the scenery colliders below its object into one body (see the notes at the top).
class ColliderGroup : public ComponentOf<ColliderGroup, Component> {
 public:
  static constexpr std::string_view kTypeName = "ColliderGroup";

  ColliderGroup() = default;
  ColliderGroup(const ColliderGroup& other) : ComponentOf(other) {}  // the copy has no body yet
  ColliderGroup& operator=(const ColliderGroup&) = delete;
  ~ColliderGroup() override;

  void onAttach() override;
  void onDetach() override;

 private:
  friend class physics_detail::WorldState;
  physics_detail::WorldState* world_ = nullptr;
  physics_detail::GroupEntry* entry_ = nullptr;
};

// What the world needs to know of a collider's shape, in its object's own space (before the
// object's scale).
struct ColliderShape {
  enum class Kind { Box, Sphere };
  Kind kind = Kind::Box;
  Vec3 size{1};      // boxes: edge lengths
  float radius = 0;  // spheres
};

class Collider : public Component {
 public:
  bool enabled = true;  // off: no contacts and no trigger events
  bool isTrigger = false;
  float friction = 0.6f;
  float bounciness = 0;
  Vec3 center{0};  // in the object's space

  Collider() = default;
  Collider(const Collider& other);  // settings; the copy takes no part until it joins a scene
  Collider& operator=(const Collider&) = delete;
  ~Collider() override;

  virtual ColliderShape shape() const = 0;

  void describe(Fields& f) override;
  void onAttach() override;
  void onDetach() override;

 private:
  friend class physics_detail::WorldState;
  physics_detail::WorldState* world_ = nullptr;
  physics_detail::ColliderEntry* entry_ = nullptr;
};

// A box of edge lengths `size` times the object's scale.
class BoxCollider : public ComponentOf<BoxCollider, Collider> {
 public:
  static constexpr std::string_view kTypeName = "BoxCollider";
  Vec3 size{1};
  ColliderShape shape() const override { return {ColliderShape::Kind::Box, size, 0}; }
  void describe(Fields& f) override;
};

// A sphere of `radius` times the largest axis of the object's scale.
class SphereCollider : public ComponentOf<SphereCollider, Collider> {
 public:
  static constexpr std::string_view kTypeName = "SphereCollider";
  float radius = 0.5f;
  ColliderShape shape() const override { return {ColliderShape::Kind::Sphere, Vec3{0}, radius}; }
  void describe(Fields& f) override;
};

// Adds the physics components to the engine's registry, so scene files can name them.
void registerPhysics(Engine& engine);

// ---------------------------------------------------------------------------------------------
// The world

struct RaycastHit {
  Vec3 point{0};
  Vec3 normal{0};
  float distance = 0;
  Collider* collider = nullptr;
  GameObject* gameObject = nullptr;
};

class PhysicsWorld : public System {
 public:
  // Joins `engine`: provides itself as the PhysicsWorld service and adds itself to the frame's
  // systems (do not add it again); colliders and bodies already in the scene join at once.
  // The destructor leaves the engine again; the world must not outlive its engine.
  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  Vec3 gravity() const;
  void setGravity(Vec3 g);  // default (0, -9.81, 0)

  // One step of exactly `dt` game seconds: scenery follows its transforms, drag applies,
  // bodies move and their transforms follow, trigger overlaps are noted.
  void onFixedStep(Engine& engine, float dt) override;
  // Hands the trigger enters and exits noted since the last call to the behaviours.
  void onAfterPhysics(Engine& engine) override;

  // The nearest collider along the ray, within maxDistance. Triggers are passed through unless
  // asked for. Sees the transforms as they are now, not as of the last step.
  std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float maxDistance, bool hitTriggers = false);
  // Colliders that touch or overlap the sphere.
  std::vector<Collider*> overlapSphere(Vec3 center, float radius, bool hitTriggers = false);

  std::uint64_t stepCount() const;  // steps taken since the world was made

 private:
  friend class Rigidbody;
  friend class Collider;
  friend class ColliderGroup;
  // The components join the world of their engine through this.
  static physics_detail::WorldState* stateOf(Engine& engine);
  Engine& engine_;
  std::unique_ptr<physics_detail::WorldState> state_;
};

}  // namespace tw
