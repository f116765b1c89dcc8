// One fixed step: drag, Bullet's step of exactly dt, and the bodies' poses back to their
// transforms.

#include <algorithm>

#include "engine/physics/detail/world_state.h"

namespace tw::physics_detail {

namespace {
// Scenery motion slower than this per step is always motion; faster motion must grow
// gradually, and nothing turns this fast.
constexpr float kSmoothMove = 0.05f;  // world units per step (2.5 per second)
constexpr float kSmoothTurn = 0.01f;  // radians per step (about 29 degrees per second)
constexpr float kGrowth = 3;          // a step may move up to this many times the one before
constexpr float kMaxMove = 2;
constexpr float kMaxTurn = 0.5f;
}  // namespace

void WorldState::step(float dt) {
  prepare();
  judgeSceneryMotion();
  for (auto& b : bodies_)
    if (b->inWorld) applyDrag(*b, dt);
  // No substeps and no interpolation: the frame loop already hands out whole fixed steps.
  world_.stepSimulation(dt, 0, dt);
  ++steps;
  for (auto& b : bodies_)
    if (b->inWorld) writeBack(*b);
  collectOverlaps();
}

// Bullet turns the change of a scenery pose since the last step into velocity, so a turning
// track carries the ball. A jump (a checkpoint putting the track back, a respawn) must give
// nothing: a change far larger than the steps before it had is a jump, and keeps no velocity.
// Taking real motion for a jump costs one step without carrying; the other way round would
// fling the ball.
void WorldState::judgeSceneryMotion() {
  for (auto& c : colliders_)
    if (c->role == Role::Alone) judgeMotion(*c->object, c->motion);
  for (auto& g : groups_)
    if (g->inWorld) judgeMotion(*g->object, g->motion);
}

void WorldState::judgeMotion(btRigidBody& o, MotionMemory& m) {
  const btTransform& from = o.getInterpolationWorldTransform();
  const btTransform& to = o.getWorldTransform();
  // The reference fades by half a step, so a reversal (two frames that cancel within one
  // step) or two steps in one frame do not make the next step look like a jump.
  m.lastMove *= 0.5f;
  m.lastTurn *= 0.5f;
  if (from == to) return;
  const float move = (to.getOrigin() - from.getOrigin()).length();
  const float turn = from.getRotation().angleShortestPath(to.getRotation());
  const bool jump = move > kMaxMove || turn > kMaxTurn || move > kGrowth * m.lastMove + kSmoothMove ||
                    turn > kGrowth * m.lastTurn + kSmoothTurn;
  if (jump) o.setInterpolationWorldTransform(to);
  // Motion that keeps going at the pace of a jump is motion from the next step on.
  m.lastMove = std::max(m.lastMove, move);
  m.lastTurn = std::max(m.lastTurn, turn);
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
