// Trigger volumes: which pairs overlap after a step, and the enter and exit events handed to
// the behaviours afterwards (never from inside Bullet).

#include <algorithm>

#include "engine/physics/detail/world_state.h"

namespace tw::physics_detail {

namespace {

struct Facts {
  const void* owner = nullptr;  // the body it belongs to, if any
  bool dynamic = false;
  bool trigger = false;
  bool solidless = false;  // a dynamic body with no solid collider
};

Facts factsOf(const btCollisionObject& o) {
  const auto* tag = static_cast<const ObjectTag*>(o.getUserPointer());
  Facts f;
  if (!tag) return f;
  if (tag->body) {
    f.owner = tag->body;
    f.dynamic = true;
    f.solidless = tag->body->parts.empty();
  } else if (tag->collider) {
    f.owner = tag->collider->placedOwner;
    f.trigger = tag->collider->placedTrigger;
  }
  return f;
}

void deliver(GameObject& to, GameObject& other, bool enter) {
  // Handles: a behaviour may add or remove components while it handles the event.
  std::vector<Handle<Behaviour>> behaviours;
  for (auto& c : to.components())
    if (auto* b = dynamic_cast<Behaviour*>(c.get())) behaviours.emplace_back(b);
  for (auto& h : behaviours) {
    Behaviour* b = h.get();
    if (!b || !b->isActiveAndEnabled()) continue;
    if (enter)
      b->onTriggerEnter(other);
    else
      b->onTriggerExit(other);
  }
}

}  // namespace

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  const Facts a = factsOf(*static_cast<const btCollisionObject*>(p0->m_clientObject));
  const Facts b = factsOf(*static_cast<const btCollisionObject*>(p1->m_clientObject));
  if (a.solidless || b.solidless) return false;
  if (a.owner && a.owner == b.owner) return false;
  if (a.dynamic || b.dynamic) return true;
  // Neither moves by itself: only a trigger with a body on one side has anything to report.
  return (a.trigger || b.trigger) && (a.owner || b.owner);
}

ColliderEntry* WorldState::colliderOf(const btCollisionObject& o, int childIndex) const {
  const auto* tag = static_cast<const ObjectTag*>(o.getUserPointer());
  if (!tag) return nullptr;
  if (tag->collider) return tag->collider;
  const auto& parts = tag->group ? tag->group->parts : tag->body->parts;
  if (parts.empty()) return nullptr;
  return childIndex >= 0 && static_cast<std::size_t>(childIndex) < parts.size() ? parts[childIndex] : parts.front();
}

void WorldState::collectOverlaps() {
  std::map<PairKey, Overlap> now;
  const int manifolds = dispatcher_.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold& m = *dispatcher_.getManifoldByIndexInternal(i);
    const btCollisionObject& o0 = *m.getBody0();
    const btCollisionObject& o1 = *m.getBody1();
    if (o0.hasContactResponse() && o1.hasContactResponse()) continue;  // no trigger in the pair
    for (int k = 0; k < m.getNumContacts(); ++k) {
      const btManifoldPoint& p = m.getContactPoint(k);
      if (p.getDistance() > 0) continue;  // near, not yet inside
      ColliderEntry* a = colliderOf(o0, p.m_index0);
      ColliderEntry* b = colliderOf(o1, p.m_index1);
      if (!a || !b) continue;
      if (a->id > b->id) std::swap(a, b);
      now.try_emplace(PairKey{a->id, b->id}, Overlap{&a->collider->gameObject(), &b->collider->gameObject()});
    }
  }
  for (auto& [key, pair] : now)
    if (!overlaps_.contains(key)) events_.push_back({true, pair.a, pair.b});
  for (auto& [key, pair] : overlaps_)
    if (!now.contains(key)) events_.push_back({false, pair.a, pair.b});
  overlaps_ = std::move(now);
}

void WorldState::dispatchTriggerEvents() {
  // Only a step adds events, so whatever the handlers do waits for the next one.
  const std::vector<TriggerEvent> batch = std::move(events_);
  events_.clear();
  for (const TriggerEvent& e : batch) {
    GameObject* a = e.a.get();
    GameObject* b = e.b.get();
    if (!a || !b) continue;  // one side is gone: nobody to tell about it
    deliver(*a, *b, e.enter);
    if ((a = e.a.get()) && (b = e.b.get())) deliver(*b, *a, e.enter);
  }
}

}  // namespace tw::physics_detail
