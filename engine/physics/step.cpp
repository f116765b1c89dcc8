// One fixed step: drag, Bullet's step of exactly dt, and the bodies' poses back to their
// transforms.

#include "engine/physics/detail/world_state.h"

namespace tw::physics_detail {

void WorldState::step(float dt) {
  prepare();
  for (auto& b : bodies_)
    if (b->inWorld) applyDrag(*b, dt);
  // No substeps and no interpolation: the frame loop already hands out whole fixed steps.
  world_.stepSimulation(dt, 0, dt);
  ++steps;
  for (auto& b : bodies_)
    if (b->inWorld) writeBack(*b);
  collectOverlaps();
}

// Drag scales the velocity of the step, gravity and forces included, by 1 / (1 + drag * dt).
// Bullet adds gravity and forces inside its step, so the velocity handed to it is chosen to
// come out at exactly that after Bullet's own addition.
void WorldState::applyDrag(BodyEntry& b, float dt) {
  const Rigidbody& rb = *b.rb;
  const float keep = 1.f / (1.f + std::max(rb.drag, 0.f) * dt);
  const float keepTurning = 1.f / (1.f + std::max(rb.angularDrag, 0.f) * dt);
  btRigidBody& body = *b.body;
  if (keep != 1.f) {
    const btVector3 gain = (body.getGravity() + body.getTotalForce() * body.getInvMass()) * dt;
    body.setLinearVelocity((body.getLinearVelocity() + gain) * keep - gain);
  }
  if (keepTurning != 1.f) body.setAngularVelocity(body.getAngularVelocity() * keepTurning);
}

void WorldState::writeBack(BodyEntry& b) {
  Rigidbody& rb = *b.rb;
  const btTransform& pose = b.body->getWorldTransform();
  Transform& t = rb.transform();
  t.setPositionAndRotation(toVec3(pose.getOrigin()), toQuat(pose.getRotation()));
  // Read back what the transform holds, so the next step can tell the game's own writes.
  b.syncedPosition = t.position();
  b.syncedRotation = t.rotation();
  rb.velocity_ = toVec3(b.body->getLinearVelocity());
  rb.angularVelocity_ = toVec3(b.body->getAngularVelocity());
  b.pushedVelocity = rb.velocity_;
  b.pushedAngularVelocity = rb.angularVelocity_;
}

}  // namespace tw::physics_detail
