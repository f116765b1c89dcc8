// The world's life: joining the engine, taking in and letting go of components, and the
// System hooks the frame loop calls.

#include <algorithm>

#include "engine/physics/detail/world_state.h"

namespace tw {

// Joins the engine, keeps one bookkeeping entry per rigidbody, collider and collider group, and
// passes the frame loop's hooks on to WorldState. An add makes the entry, links it with its
// component both ways and marks owners dirty; it puts nothing into Bullet itself. A remove undoes
// those links before the entry is freed. The state is built before the engine learns of this
// world, so components already in the scene are in by then.
PhysicsWorld::PhysicsWorld(Engine& engine)
    : engine_(engine), state_(std::make_unique<physics_detail::WorldState>(engine)) {
  engine_.provide<PhysicsWorld>(this);
  engine_.addSystem(*this);
}

PhysicsWorld::~PhysicsWorld() {
  engine_.removeSystem(*this);
  // Another world may have taken the service over since; only our own registration is withdrawn.
  if (engine_.service<PhysicsWorld>() == this) engine_.provide<PhysicsWorld>(nullptr);
}

Vec3 PhysicsWorld::gravity() const { return state_->gravity; }
void PhysicsWorld::setGravity(Vec3 g) { state_->gravity = g; }
std::uint64_t PhysicsWorld::stepCount() const { return state_->steps; }

void PhysicsWorld::onFixedStep(Engine&, float dt) { state_->step(dt); }
// Handlers run from this hook and not inside step(), so they may add or remove physics components
// freely.
void PhysicsWorld::onAfterPhysics(Engine&) { state_->dispatchTriggerEvents(); }

std::optional<RaycastHit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, bool hitTriggers) {
  return state_->raycast(origin, direction, maxDistance, hitTriggers);
}

std::vector<Collider*> PhysicsWorld::overlapSphere(Vec3 center, float radius, bool hitTriggers) {
  return state_->overlapSphere(center, radius, hitTriggers);
}

namespace physics_detail {

WorldState::WorldState(Engine& engine) : engine_(engine) {
  // Gravity is set per body at every step (useGravity), not by the world.
  world_.setGravity(btVector3(0, 0, 0));
  // Bullet asks the filter when a pair starts to overlap, so it has to be in place before the
  // first object joins.
  world_.getPairCache()->setOverlapFilterCallback(&filter_);
  // Whatever is in the scene already joins now.
  for (auto& root : engine_.scene().roots()) {
    std::vector<Rigidbody*> bodies;
    std::vector<Collider*> colliders;
    std::vector<ColliderGroup*> groups;
    root->getComponentsInChildren(bodies);
    root->getComponentsInChildren(colliders);
    root->getComponentsInChildren(groups);
    for (auto* rb : bodies) add(*rb);
    for (auto* c : colliders) add(*c);
    for (auto* g : groups) add(*g);
  }
}

// Components can outlive the world. Clearing their links turns a later remove() into a no-op,
// since it returns on a null entry_.
WorldState::~WorldState() {
  for (auto& c : colliders_) {
    if (c->role == Role::Alone) world_.removeRigidBody(c->object.get());
    c->collider->world_ = nullptr;
    c->collider->entry_ = nullptr;
  }
  for (auto& b : bodies_) {
    removeBodyFromWorld(*b);
    b->rb->world_ = nullptr;
    b->rb->entry_ = nullptr;
  }
  for (auto& g : groups_) {
    if (g->inWorld) world_.removeRigidBody(g->object.get());
    g->group->world_ = nullptr;
    g->group->entry_ = nullptr;
  }
}

// A second add does nothing. The entry lives on the heap, so rb.entry_ and the tag's pointer stay
// valid when bodies_ grows.
void WorldState::add(Rigidbody& rb) {
  if (rb.world_) return;
  auto entry = std::make_unique<BodyEntry>();
  entry->rb = &rb;
  entry->tag.body = entry.get();
  rb.world_ = this;
  rb.entry_ = entry.get();
  bodies_.push_back(std::move(entry));
  ownersDirty_ = true;
}

void WorldState::remove(Rigidbody& rb) {
  BodyEntry* b = rb.entry_;
  if (!b) return;
  // Its solid colliders lose their body; the next step places them as scenery.
  for (ColliderEntry* part : std::vector<ColliderEntry*>(b->parts)) unplace(*part);
  for (auto& c : colliders_)
    if (c->owner == b) c->owner = nullptr;
  // Colliders placed on their own keep pointing at their owner for the pair filter.
  for (auto& c : colliders_)
    if (c->role == Role::Alone && c->placedOwner == b) unplace(*c);
  removeBodyFromWorld(*b);
  rb.world_ = nullptr;
  rb.entry_ = nullptr;
  // Frees the entry, so this comes after every collider has let go of it. A stale placedOwner
  // could match a new body at the same address, and the pair filter would then drop that pair.
  std::erase_if(bodies_, [b](const auto& e) { return e.get() == b; });
  ownersDirty_ = true;
}

void WorldState::add(Collider& c) {
  if (c.world_) return;
  auto entry = std::make_unique<ColliderEntry>();
  entry->collider = &c;
  // Overlaps are keyed by these ids, lower first: colliders 7 and 3 give {3, 7} whichever way
  // Bullet reports them. A collider removed and added again gets a new id, so its overlaps count
  // as new ones.
  entry->id = nextId_++;
  entry->tag.collider = entry.get();
  c.world_ = this;
  c.entry_ = entry.get();
  colliders_.push_back(std::move(entry));
  ownersDirty_ = true;
}

void WorldState::remove(Collider& c) {
  ColliderEntry* e = c.entry_;
  if (!e) return;
  unplace(*e);
  c.world_ = nullptr;
  c.entry_ = nullptr;
  std::erase_if(colliders_, [e](const auto& x) { return x.get() == e; });
}

void WorldState::add(ColliderGroup& g) {
  if (g.world_) return;
  auto entry = std::make_unique<GroupEntry>();
  entry->group = &g;
  entry->tag.group = entry.get();
  g.world_ = this;
  g.entry_ = entry.get();
  groups_.push_back(std::move(entry));
  ownersDirty_ = true;
}

void WorldState::remove(ColliderGroup& g) {
  GroupEntry* e = g.entry_;
  if (!e) return;
  // Its parts go back to being scenery of their own at the next step.
  for (ColliderEntry* part : std::vector<ColliderEntry*>(e->parts)) unplace(*part);
  for (auto& c : colliders_)
    if (c->group == e) c->group = nullptr;
  // Bullet keeps a plain pointer to the object, so it must leave the world before the entry goes.
  // A group that never got in has nothing to take out.
  if (e->inWorld) world_.removeRigidBody(e->object.get());
  g.world_ = nullptr;
  g.entry_ = nullptr;
  std::erase_if(groups_, [e](const auto& x) { return x.get() == e; });
  ownersDirty_ = true;
}

// Without a Bullet body yet this does nothing, and the values just stay in the component. The
// pushed copies record what Bullet was given here.
void WorldState::applyVelocity(Rigidbody& rb) {
  BodyEntry* b = rb.entry_;
  if (!b || !b->body) return;
  b->body->setLinearVelocity(toBt(rb.velocity_));
  b->body->setAngularVelocity(toBt(rb.angularVelocity_));
  b->pushedVelocity = rb.velocity_;
  b->pushedAngularVelocity = rb.angularVelocity_;
}

}  // namespace physics_detail
}  // namespace tw
