#pragma once
// Inside the physics world: the Bullet objects behind the components, and how they are kept in
// step with them. Only engine/physics includes this.

#include <btBulletDynamicsCommon.h>

#include <map>
#include <memory>
#include <vector>

#include "engine/physics/physics.h"

namespace tw::physics_detail {

struct Pose {
  Vec3 position{0};
  Quat rotation{1, 0, 0, 0};
};

// What a Bullet object stands for; its user pointer points here.
struct ObjectTag {
  ColliderEntry* collider = nullptr;  // a collider of its own (scenery, kinematic or trigger)
  BodyEntry* body = nullptr;          // a dynamic body made of its solid colliders
  GroupEntry* group = nullptr;        // the scenery of a ColliderGroup, as one kinematic body
};

// Not taking part / own Bullet object / part of a dynamic body / part of a group's body
enum class Role { Off, Alone, Part, Grouped };

// How a kinematic object moved in the last step that was motion, not a jump.
struct MotionMemory {
  float lastMove = 0;
  float lastTurn = 0;
};

// The size and placement of a collider's Bullet shape; a change rebuilds the shape.
struct ShapeKey {
  ColliderShape::Kind kind = ColliderShape::Kind::Box;
  Vec3 dims{0};    // half extents, or radius in x
  Vec3 offset{0};  // centre from the object's origin, scaled, in the object's axes
  bool operator==(const ShapeKey&) const = default;
};

struct ColliderEntry {
  Collider* collider = nullptr;
  std::uint64_t id = 0;
  BodyEntry* owner = nullptr;   // nearest Rigidbody on the object or above
  GroupEntry* group = nullptr;  // nearest ColliderGroup, when it is nearer than any Rigidbody
  // Where it is placed now; a change of any of these re-places it.
  Role role = Role::Off;
  BodyEntry* placedOwner = nullptr;
  GroupEntry* placedGroup = nullptr;
  int childIndex = -1;  // Role::Grouped: its child in the group's compound
  Pose placedLocal;     // Role::Grouped: its pose in the group, as placed
  bool placedTrigger = false;
  ShapeKey key;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btRigidBody> object;  // Role::Alone
  MotionMemory motion;
  ObjectTag tag;
};

struct GroupEntry {
  ColliderGroup* group = nullptr;
  std::unique_ptr<btCompoundShape> shape;
  std::unique_ptr<btRigidBody> object;  // kinematic, in the world while it has parts
  std::vector<ColliderEntry*> parts;    // in child order of the compound shape
  bool inWorld = false;
  float friction = 0;  // of its parts, set by the first one
  float bounciness = 0;
  MotionMemory motion;
  ObjectTag tag;
};

struct BodyEntry {
  Rigidbody* rb = nullptr;
  std::unique_ptr<btRigidBody> body;  // while dynamic and active
  std::unique_ptr<btCollisionShape> shape;
  std::vector<ColliderEntry*> parts;  // in child order of the compound shape
  bool needsRebuild = true;
  bool inWorld = false;
  float appliedMass = -1;
  bool appliedFreeze = false;
  Vec3 unitInertia{0};  // inertia of the parts for a mass of 1
  // What the world last wrote, to notice the game's own writes.
  Vec3 pushedVelocity{0};
  Vec3 pushedAngularVelocity{0};
  Vec3 syncedPosition{0};
  Quat syncedRotation{1, 0, 0, 0};
  ObjectTag tag;
};

struct TriggerEvent {
  bool enter = true;
  Handle<GameObject> a, b;
};

// An overlapping pair, by collider ids (smaller first).
using PairKey = std::pair<std::uint64_t, std::uint64_t>;
struct Overlap {
  Handle<GameObject> a, b;
};

// Lets through only the pairs that can matter: something dynamic, or a trigger with a body.
class PairFilter : public btOverlapFilterCallback {
 public:
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

class WorldState {
  // Bullet's default pools hold 4,096 contact manifolds and collision algorithms up front (4 MB,
  // a third of a headless match's heap); a match has a ball and a camera among the scenery, and
  // a pool that runs out takes more from the heap.
  static btDefaultCollisionConstructionInfo smallPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
  }

 public:
  explicit WorldState(Engine& engine);
  ~WorldState();
  WorldState(const WorldState&) = delete;
  WorldState& operator=(const WorldState&) = delete;

  void add(Rigidbody& rb);
  void remove(Rigidbody& rb);
  void add(Collider& c);
  void remove(Collider& c);
  void add(ColliderGroup& g);
  void remove(ColliderGroup& g);
  void applyVelocity(Rigidbody& rb);  // the component's velocity, now

  Vec3 gravity{0, -9.81f, 0};
  std::uint64_t steps = 0;

  void step(float dt);
  void dispatchTriggerEvents();
  std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float maxDistance, bool hitTriggers);
  std::vector<Collider*> overlapSphere(Vec3 center, float radius, bool hitTriggers);

 private:
  // sync.cpp: components -> Bullet
  void prepare();
  void resolveOwners();
  void reconcileBody(BodyEntry& b);
  void reconcileCollider(ColliderEntry& c);
  void place(ColliderEntry& c, Role role);
  void unplace(ColliderEntry& c);
  void rebuildBody(BodyEntry& b);
  void removeBodyFromWorld(BodyEntry& b);
  void syncBodySettings(BodyEntry& b);
  void followTransform(ColliderEntry& c);
  // groups.cpp
  bool canJoin(const ColliderEntry& c) const;
  void joinGroup(ColliderEntry& c);
  void leaveGroup(ColliderEntry& c);
  void followGroup(GroupEntry& g);
  // step.cpp
  void judgeSceneryMotion();
  static void judgeMotion(btRigidBody& o, MotionMemory& m);
  void applyDrag(BodyEntry& b, float dt);
  void writeBack(BodyEntry& b);
  // triggers.cpp
  void collectOverlaps();
  ColliderEntry* colliderOf(const btCollisionObject& o, int childIndex) const;

  Engine& engine_;
  btDefaultCollisionConfiguration config_{smallPools()};
  btCollisionDispatcher dispatcher_{&config_};
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &config_};
  PairFilter filter_;
  btEmptyShape emptyShape_;  // a body with no solid colliders

  std::vector<std::unique_ptr<BodyEntry>> bodies_;
  std::vector<std::unique_ptr<ColliderEntry>> colliders_;
  std::vector<std::unique_ptr<GroupEntry>> groups_;
  std::uint64_t nextId_ = 1;
  bool ownersDirty_ = true;

  std::map<PairKey, Overlap> overlaps_;
  std::vector<TriggerEvent> events_;
};

// Where a collider's shape is in the world: its object's pose moved by the shape's offset.
Pose colliderPose(const ColliderEntry& c);

inline btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion toBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Vec3 toVec3(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quat toQuat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform toBtPose(const Pose& p) { return btTransform(toBt(p.rotation), toBt(p.position)); }

}  // namespace tw::physics_detail
