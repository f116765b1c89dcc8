// Keeping Bullet in step with the components: which collider goes where, shapes that follow
// size and scale, bodies rebuilt from their solid colliders, scenery following its transforms.

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <numbers>

#include "engine/physics/detail/world_state.h"

namespace tw::physics_detail {

namespace {

// Floor for half extents and radii, so a collider with a zero size or scale still gets a shape
// with some volume.
constexpr float kSmallestExtent = 1e-3f;
constexpr float kBoxMargin = 0.04f;  // Bullet's usual; less for thin boxes

float largestAbs(Vec3 v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

// Bakes the object's scale into the key. reconcileCollider compares a fresh key with the stored
// one, so a change of size, centre, scale or kind shows up as a difference. The offset keeps the
// sign of a mirrored scale, while the extents below do not.
ShapeKey shapeKeyOf(const Collider& c) {
  const Vec3 scale = c.transform().lossyScale();
  const ColliderShape s = c.shape();
  ShapeKey key;
  key.kind = s.kind;
  key.offset = c.center * scale;
  if (s.kind == ColliderShape::Kind::Box) {
    // Bullet takes half extents: size 2 under scale -3 gives |-6| * 0.5 = 3.
    key.dims = glm::max(glm::abs(s.size * scale) * 0.5f, Vec3(kSmallestExtent));
  } else {
    // Radius 0.5 under scale (1, 2, -4) gives 0.5 * 4 = 2, as a sphere shape cannot be stretched
    // along one axis.
    key.dims = Vec3(std::max(std::fabs(s.radius) * largestAbs(scale), kSmallestExtent), 0, 0);
  }
  return key;
}

std::unique_ptr<btCollisionShape> makeShape(const ShapeKey& key) {
  if (key.kind == ColliderShape::Kind::Sphere) return std::make_unique<btSphereShape>(key.dims.x);
  auto box = std::make_unique<btBoxShape>(toBt(key.dims));
  const float thinnest = std::min({key.dims.x, key.dims.y, key.dims.z});
  // The margin lies inside the box and must stay below its half extent: a half extent of 0.01 gets
  // 0.005, and from 0.08 up the full 0.04 applies.
  box->setMargin(std::min(kBoxMargin, 0.5f * thinnest));
  return box;
}

float smallestExtent(const ShapeKey& key) {
  if (key.kind == ColliderShape::Kind::Sphere) return key.dims.x;
  return std::min({key.dims.x, key.dims.y, key.dims.z});
}

float volumeOf(const ShapeKey& key) {
  if (key.kind == ColliderShape::Kind::Sphere)
    return 4.f / 3.f * std::numbers::pi_v<float> * key.dims.x * key.dims.x * key.dims.x;
  return 8.f * key.dims.x * key.dims.y * key.dims.z;
}

}  // namespace

// World pose of the shape's centre. The offset is already scaled, so only the rotation is applied
// to it.
Pose colliderPose(const ColliderEntry& c) {
  const Transform& t = c.collider->transform();
  const Quat r = t.rotation();
  return {t.position() + r * c.key.offset, r};
}

// The order matters. Colliders can only become parts of bodies that exist, so bodies are
// reconciled first; placing and unplacing parts marks bodies for rebuilding, so that follows; the
// rebuild resets the applied mass, which syncBodySettings then sets again. Poses are followed
// last, once every collider has its role.
void WorldState::prepare() {
  if (ownersDirty_) resolveOwners();
  for (auto& b : bodies_) reconcileBody(*b);
  for (auto& c : colliders_) reconcileCollider(*c);
  for (auto& b : bodies_)
    if (b->body && b->needsRebuild) rebuildBody(*b);
  for (auto& b : bodies_)
    if (b->inWorld) syncBodySettings(*b);
  for (auto& c : colliders_)
    if (c->role == Role::Alone) followTransform(*c);
  for (auto& g : groups_) followGroup(*g);
}

void WorldState::resolveOwners() {
  for (auto& c : colliders_) {
    c->owner = nullptr;
    c->group = nullptr;
    // The walk continues past a group, because a Rigidbody further up still claims the collider
    // and canJoin then refuses the group. It ends at the nearest Rigidbody, so groups above that
    // one are not seen.
    for (GameObject* o = &c->collider->gameObject(); o && !c->owner; o = o->parent()) {
      if (auto* g = o->getComponent<ColliderGroup>(); g && !c->group) c->group = g->entry_;
      if (auto* rb = o->getComponent<Rigidbody>()) c->owner = rb->entry_;
    }
  }
  ownersDirty_ = false;
}

void WorldState::reconcileBody(BodyEntry& b) {
  Rigidbody& rb = *b.rb;
  const bool wantBody = !rb.isKinematic && rb.gameObject().activeInHierarchy();
  if (!wantBody) {
    if (!b.body) return;
    // Iterates over a copy, since unplace erases from b.parts. The parts end up Off, and
    // reconcileCollider gives them a new role later in the same prepare.
    for (ColliderEntry* part : std::vector<ColliderEntry*>(b.parts)) unplace(*part);
    removeBodyFromWorld(b);
    b.body.reset();
    b.shape.reset();
    return;
  }
  if (b.body) return;
  // Mass 1 and the empty shape are placeholders that make the body dynamic; rebuildBody and
  // syncBodySettings put in the real ones before the step.
  btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &emptyShape_);
  b.body = std::make_unique<btRigidBody>(info);
  b.body->setUserPointer(&b.tag);
  // Without this flag, adding the body to the world would overwrite its own gravity, which
  // syncBodySettings sets from useGravity.
  b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  b.body->forceActivationState(DISABLE_DEACTIVATION);
  b.body->setDamping(0, 0);  // drag is ours (applyDrag)
  const Transform& t = rb.transform();
  b.syncedPosition = t.position();
  b.syncedRotation = t.rotation();
  const btTransform pose(toBt(b.syncedRotation), toBt(b.syncedPosition));
  b.body->setWorldTransform(pose);
  b.body->setInterpolationWorldTransform(pose);
  b.body->setLinearVelocity(toBt(rb.velocity_));
  b.body->setAngularVelocity(toBt(rb.angularVelocity_));
  b.pushedVelocity = rb.velocity_;
  b.pushedAngularVelocity = rb.angularVelocity_;
  // Applied masses are at least 1e-4, so -1 matches none and forces the mass to be set.
  b.appliedMass = -1;
  b.needsRebuild = true;
}

// Works out where the collider belongs now and compares that with where it was placed. Any
// difference takes it out completely and places it afresh, so place never has to handle a change
// from one role to another.
void WorldState::reconcileCollider(ColliderEntry& c) {
  const Collider& col = *c.collider;
  Role want = Role::Off;
  if (col.enabled && col.gameObject().activeInHierarchy()) {
    if (c.owner && c.owner->body && !col.isTrigger)
      want = Role::Part;
    else if (canJoin(c))
      want = Role::Grouped;
    else
      want = Role::Alone;
  }
  // An Off collider keeps its old key; a size changed meanwhile is noticed when it comes back on.
  const ShapeKey key = want == Role::Off ? c.key : shapeKeyOf(col);
  BodyEntry* wantOwner = want == Role::Off ? nullptr : c.owner;
  GroupEntry* wantGroup = want == Role::Grouped ? c.group : nullptr;
  const bool same = want == c.role && wantOwner == c.placedOwner && wantGroup == c.placedGroup &&
                    col.isTrigger == c.placedTrigger && key == c.key && (want == Role::Off || c.shape);
  if (same) {
    if (want == Role::Alone) {
      c.object->setFriction(col.friction);
      c.object->setRestitution(col.bounciness);
    }
    return;
  }
  // Must come before the shape is replaced: a group's or body's compound holds a plain pointer to
  // the old one.
  unplace(c);
  if (want == Role::Off) return;
  if (!c.shape || !(key == c.key)) {
    c.key = key;
    auto shape = makeShape(key);
    // The object is pointed at the new shape before the assignment below frees the old one.
    if (c.object) c.object->setCollisionShape(shape.get());
    c.shape = std::move(shape);
  }
  place(c, want);
}

void WorldState::place(ColliderEntry& c, Role role) {
  const Collider& col = *c.collider;
  c.role = role;
  c.placedOwner = c.owner;
  c.placedTrigger = col.isTrigger;
  if (role == Role::Grouped) {
    joinGroup(c);
    return;
  }
  if (role == Role::Part) {
    c.placedOwner->parts.push_back(&c);
    // The body stays out of the world until rebuildBody, later in the same prepare, adds it with
    // the new part.
    removeBodyFromWorld(*c.placedOwner);
    c.placedOwner->needsRebuild = true;
    return;
  }
  if (!c.object) {
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, c.shape.get());
    c.object = std::make_unique<btRigidBody>(info);
    c.object->setUserPointer(&c.tag);
  }
  int flags = c.object->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT;
  // The object is reused when isTrigger changes, so the flag has to be cleared as well as set.
  if (col.isTrigger)
    flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  else
    flags &= ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
  c.object->setCollisionFlags(flags);
  c.object->forceActivationState(DISABLE_DEACTIVATION);
  c.object->setFriction(col.friction);
  c.object->setRestitution(col.bounciness);
  const btTransform pose = toBtPose(colliderPose(c));
  c.object->setWorldTransform(pose);
  // With both transforms equal, the first step sees no motion and the collider imparts no velocity
  // on arrival.
  c.object->setInterpolationWorldTransform(pose);
  c.motion = {};
  world_.addRigidBody(c.object.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
}

void WorldState::unplace(ColliderEntry& c) {
  if (c.role == Role::Off) return;
  // Pairs it was in end at the next step, when it is no longer found in them.
  if (c.role == Role::Alone) {
    world_.removeRigidBody(c.object.get());
  } else if (c.role == Role::Grouped) {
    leaveGroup(c);
  } else {
    BodyEntry& owner = *c.placedOwner;
    // Out of Bullet's sight until rebuilt, so the compound never holds a shape that is gone.
    removeBodyFromWorld(owner);
    // Erasing keeps the order of the rest, and the first part decides the body's friction and
    // bounciness.
    std::erase(owner.parts, &c);
    owner.needsRebuild = true;
  }
  c.role = Role::Off;
  c.placedOwner = nullptr;
}

void WorldState::removeBodyFromWorld(BodyEntry& b) {
  if (!b.inWorld) return;
  world_.removeRigidBody(b.body.get());
  b.inWorld = false;
}

// Builds a new compound from the current parts and fixes their places relative to the body.
// Inertia is computed for a total mass of 1, so a later change of mass needs only a
// multiplication, not a rebuild.
void WorldState::rebuildBody(BodyEntry& b) {
  removeBodyFromWorld(b);
  const GameObject& bodyObject = b.rb->gameObject();
  const Transform& bt = bodyObject.transform();
  const Quat toBody = glm::inverse(bt.rotation());
  std::unique_ptr<btCollisionShape> shape;
  if (b.parts.empty()) {
    b.body->setCollisionShape(&emptyShape_);
    // Bullet reads zero inertia as a locked rotation, so a body without solid parts still needs a
    // value here.
    b.unitInertia = Vec3(0.4f);
  } else {
    auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(b.parts.size()));
    float volume = 0;
    for (ColliderEntry* part : b.parts) volume += volumeOf(part->key);
    Vec3 inertia{0};
    float smallest = smallestExtent(b.parts.front()->key);
    for (ColliderEntry* part : b.parts) {
      // Where the part sits in the body; parts on the body's own object sit exactly at their centre.
      Vec3 offset = part->key.offset;
      Quat turn{1, 0, 0, 0};
      if (&part->collider->gameObject() != &bodyObject) {
        const Pose p = colliderPose(*part);
        offset = toBody * (p.position - bt.position());
        turn = toBody * p.rotation;
      }
      compound->addChildShape(btTransform(toBt(turn), toBt(offset)), part->shape.get());
      // Mass spread by volume; inertia of each part about the body's origin.
      const float share = volume > 0 ? volumeOf(part->key) / volume : 1.f / b.parts.size();
      btVector3 own;
      part->shape->calculateLocalInertia(share, own);
      const float d2 = glm::dot(offset, offset);
      // The second term is the parallel axis rule: an offset of (3, 0, 0) adds share * (0, 9, 9),
      // nothing about the axis it lies on.
      inertia += toVec3(own) + share * (Vec3(d2) - offset * offset);
      smallest = std::min(smallest, smallestExtent(part->key));
    }
    b.unitInertia = inertia;
    b.body->setCollisionShape(compound.get());
    // Fast small bodies (the ball) sweep their path instead of jumping through thin pieces.
    b.body->setCcdMotionThreshold(0.5f * smallest);
    b.body->setCcdSweptSphereRadius(0.5f * smallest);
    shape = std::move(compound);
  }
  // Frees the previous compound, which is possible only now that the body points at the new shape.
  b.shape = std::move(shape);
  b.appliedMass = -1;
  b.needsRebuild = false;
  world_.addRigidBody(b.body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  b.inWorld = true;
}

void WorldState::syncBodySettings(BodyEntry& b) {
  Rigidbody& rb = *b.rb;
  btRigidBody& body = *b.body;
  // Bullet treats a body of mass zero as static, hence the floor.
  const float mass = std::max(rb.mass, 1e-4f);
  if (mass != b.appliedMass || rb.freezeRotation != b.appliedFreeze) {
    const Vec3 inertia = rb.freezeRotation ? Vec3(0) : b.unitInertia * mass;
    body.setMassProps(mass, toBt(inertia));
    body.setAngularFactor(rb.freezeRotation ? 0.f : 1.f);
    body.updateInertiaTensor();
    // If the body was turning, this now differs from the pushed value, so the check below passes
    // the stop on through applyVelocity.
    if (rb.freezeRotation) rb.angularVelocity_ = Vec3(0);
    b.appliedMass = mass;
    b.appliedFreeze = rb.freezeRotation;
  }
  body.setGravity(rb.useGravity ? toBt(gravity) : btVector3(0, 0, 0));
  if (!b.parts.empty()) {
    body.setFriction(b.parts.front()->collider->friction);
    body.setRestitution(b.parts.front()->collider->bounciness);
  }
  // The game's own writes since the last step: velocity, and the pose (a teleport).
  if (rb.velocity_ != b.pushedVelocity || rb.angularVelocity_ != b.pushedAngularVelocity) applyVelocity(rb);
  const Transform& t = rb.transform();
  // writeBack stored what the transform read back after the step, so exact comparison is enough: a
  // difference means the transform was written since.
  if (t.position() != b.syncedPosition || t.rotation() != b.syncedRotation) {
    b.syncedPosition = t.position();
    b.syncedRotation = t.rotation();
    const btTransform pose(toBt(b.syncedRotation), toBt(b.syncedPosition));
    body.setWorldTransform(pose);
    body.setInterpolationWorldTransform(pose);
  }
  if (rb.pendingForce_ != Vec3(0)) {
    body.applyCentralForce(toBt(rb.pendingForce_));
    // Cleared once handed over, so the force acts in one step only.
    rb.pendingForce_ = Vec3(0);
  }
}

// Only the world transform is moved. The interpolation transform keeps the previous pose, and the
// gap between the two is what judgeMotion measures and Bullet turns into velocity.
void WorldState::followTransform(ColliderEntry& c) {
  const btTransform pose = toBtPose(colliderPose(c));
  if (!(pose == c.object->getWorldTransform())) c.object->setWorldTransform(pose);
}

}  // namespace tw::physics_detail
