// Questions to the world between steps: what a ray hits, what touches a sphere. Both see the
// transforms as they are now.

#include <algorithm>

#include "engine/physics/detail/world_state.h"

namespace tw::physics_detail {

namespace {

// An object without a user pointer carries no tag, so colliderOf could not name a collider for it.
// Triggers are told apart by the no-contact-response flag that WorldState::place sets on them.
bool counts(const btCollisionObject& o, bool hitTriggers) {
  return o.getUserPointer() && (hitTriggers || o.hasContactResponse());
}

struct ClosestHit : btCollisionWorld::ClosestRayResultCallback {
  ClosestHit(const btVector3& from, const btVector3& to, bool hitTriggers)
      : ClosestRayResultCallback(from, to), hitTriggers(hitTriggers) {}
  // The base class checks the filter groups first. Refusing triggers here, before their shapes are
  // tested, keeps a trigger in front from hiding the solid collider behind it.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return ClosestRayResultCallback::needsCollision(proxy) &&
           counts(*static_cast<const btCollisionObject*>(proxy->m_clientObject), hitTriggers);
  }
  // Bullet calls this again for each nearer hit, so the index is overwritten together with the
  // base class's hit and ends up naming the part of the closest one.
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    // For a body made of several colliders, Bullet names the part in the triangle index.
    childIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
  }
  bool hitTriggers;
  int childIndex = -1;
};

struct Touching : btCollisionWorld::ContactResultCallback {
  Touching(const btCollisionObject& probe, bool hitTriggers) : probe(probe), hitTriggers(hitTriggers) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return ContactResultCallback::needsCollision(proxy) &&
           counts(*static_cast<const btCollisionObject*>(proxy->m_clientObject), hitTriggers);
  }
  btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    // The probe can come in on either side of the pair; the other side is what was touched, and
    // its index picks the part of a compound.
    if (w0->getCollisionObject() == &probe)
      found.emplace_back(w1->getCollisionObject(), index1);
    else
      found.emplace_back(w0->getCollisionObject(), index0);
    return 0;
  }
  const btCollisionObject& probe;
  bool hitTriggers;
  std::vector<std::pair<const btCollisionObject*, int>> found;
};

}  // namespace

std::optional<RaycastHit> WorldState::raycast(Vec3 origin, Vec3 direction, float maxDistance, bool hitTriggers) {
  const float length = glm::length(direction);
  // Written as negated comparisons so that NaN is refused along with zero and negative values.
  if (!(length > 0) || !(maxDistance > 0)) return std::nullopt;
  prepare();
  // The ray test looks objects up by their bounding boxes, so boxes left from before prepare moved
  // things would miss them.
  world_.updateAabbs();
  const btVector3 from = toBt(origin);
  const btVector3 to = toBt(origin + direction / length * maxDistance);
  ClosestHit hit(from, to, hitTriggers);
  world_.rayTest(from, to, hit);
  if (!hit.hasHit()) return std::nullopt;
  ColliderEntry* c = colliderOf(*hit.m_collisionObject, hit.childIndex);
  if (!c) return std::nullopt;
  RaycastHit out;
  out.point = toVec3(hit.m_hitPointWorld);
  out.normal = glm::normalize(toVec3(hit.m_hitNormalWorld));
  // The ray is exactly maxDistance long, whatever the length of direction. With direction (0, 0,
  // 2) and maxDistance 10, a hit at fraction 0.25 is 2.5 away.
  out.distance = hit.m_closestHitFraction * maxDistance;
  out.collider = c->collider;
  out.gameObject = &c->collider->gameObject();
  return out;
}

std::vector<Collider*> WorldState::overlapSphere(Vec3 center, float radius, bool hitTriggers) {
  std::vector<Collider*> out;
  if (!(radius > 0)) return out;
  prepare();
  world_.updateAabbs();
  btSphereShape shape(radius);
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(center)));
  Touching touching(probe, hitTriggers);
  world_.contactTest(&probe, touching);
  for (auto [object, index] : touching.found) {
    ColliderEntry* c = colliderOf(*object, index);
    // Touching records one entry per contact point, so the same collider can turn up several
    // times; it is listed once.
    if (c && std::find(out.begin(), out.end(), c->collider) == out.end()) out.push_back(c->collider);
  }
  return out;
}

}  // namespace tw::physics_detail
