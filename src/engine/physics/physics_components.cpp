// The physics components: what designers set, and the game's calls on bodies.
#include <algorithm>

#include "engine/core/log.h"
#include "engine/physics/physics_internal.h"

namespace eng {

using physics_detail::Impl;
using physics_detail::ToBt;
using physics_detail::ToVec;

LONGSHOT_COMPONENT(BoxCollider);
LONGSHOT_COMPONENT(SphereCollider);
LONGSHOT_COMPONENT(CapsuleCollider);
LONGSHOT_COMPONENT(MeshCollider);
LONGSHOT_COMPONENT(Rigidbody);
LONGSHOT_COMPONENT(CharacterJoint);
LONGSHOT_COMPONENT(HingeJoint);
LONGSHOT_COMPONENT(FixedJoint);

// ---- colliders ----

Collider::~Collider() {
  // Freed without being disabled (a world torn down in an odd order): leave quietly.
  if (rec_) rec_->owner->Unregister(rec_, false);
}

// The derived Read methods call this first, so the shared fields load the same way for each
// collider shape.
void Collider::Read(Fields& f) {
  f("center", center);
  f("isTrigger", isTrigger);
}

void Collider::OnEnable() { Impl::Of(Physics())->Register(this); }

// Uses Unregister's default of reporting, where the destructor passes false. With no record there
// is nothing to undo.
void Collider::OnDisable() {
  if (rec_) rec_->owner->Unregister(rec_);
}

Rigidbody* Collider::attachedRigidbody() const { return Impl::AttachedBody(*this); }

// Rebuilds at once: both flags and the owner's pending mark are set before Flush, which does the
// waiting work. Without a record it returns early.
void Collider::Refresh() {
  if (!rec_) return;
  rec_->needsResolve = rec_->needsBuild = true;
  rec_->owner->pending = true;
  rec_->owner->Flush();
}

void BoxCollider::Read(Fields& f) {
  Collider::Read(f);
  f("size", size);
}

void SphereCollider::Read(Fields& f) {
  Collider::Read(f);
  f("radius", radius);
}

void CapsuleCollider::Read(Fields& f) {
  Collider::Read(f);
  f("radius", radius);
  f("height", height);
  f("direction", direction);
  // The value is an axis index, so 0 to 2 is the whole range; 3 or -1 is reported as an error.
  if (direction < 0 || direction > 2) f.Error("direction must be 0 (x), 1 (y) or 2 (z)");
}

void MeshCollider::Read(Fields& f) {
  Collider::Read(f);
  f("points", points);
  f("convex", convex);
  // Only a points list that is present but empty is an error. Data that leaves the field out
  // passes this check.
  if (f.Has("points") && points.empty()) f.Error("a mesh collider needs at least one point");
}

// ---- rigid bodies ----

Rigidbody::~Rigidbody() {
  // The record holds a raw pointer to this component, so it has to be unregistered before the
  // memory goes away.
  if (rec_) rec_->owner->Unregister(rec_);
}

// Writes the members directly and bypasses the setters, so the clamping in SetMass and SetDrag
// does not apply here.
void Rigidbody::Read(Fields& f) {
  f("mass", mass_);
  f("drag", drag_);
  f("angularDrag", angularDrag_);
  f("useGravity", useGravity_);
  f("isKinematic", isKinematic_);
  f("interpolate", interpolate_);
  f("continuousCollision", continuous_);
  f("freezeRotation", freezeRotation_);
  // Written as a negated comparison so that NaN is rejected along with zero and negative values.
  if (!(mass_ > 0)) f.Error("mass must be above 0");
}

void Rigidbody::OnEnable() { Impl::Of(Physics())->Register(this); }

void Rigidbody::OnDisable() {
  if (rec_) rec_->owner->Unregister(rec_);
}

// Clamps to a small positive mass because Bullet treats a mass of 0 as a static body; SetMass(0)
// stores 0.0001. The body is only marked here and picks up the change at a later Flush.
void Rigidbody::SetMass(float mass) {
  mass_ = std::max(mass, 1e-4f);
  if (rec_) rec_->needsShape = rec_->owner->pending = true;  // inertia comes with the shape
}

// A negative drag becomes 0. If no body is built yet, only the stored value changes.
void Rigidbody::SetDrag(float drag) {
  drag_ = std::max(drag, 0.0f);
  if (rec_ && rec_->body) rec_->owner->ApplyBodySettings(rec_);
}

void Rigidbody::SetAngularDrag(float drag) {
  angularDrag_ = std::max(drag, 0.0f);
  if (rec_ && rec_->body) rec_->owner->ApplyBodySettings(rec_);
}

void Rigidbody::SetUseGravity(bool use) {
  useGravity_ = use;
  if (rec_ && rec_->body) {
    rec_->owner->ApplyBodySettings(rec_);
    // Bullet does not move a sleeping body, so one resting in mid-air would keep hanging there
    // after gravity is switched on unless it is woken.
    if (!isKinematic_) rec_->body->activate(true);
  }
}

void Rigidbody::SetKinematic(bool kinematic) {
  if (isKinematic_ == kinematic) return;
  isKinematic_ = kinematic;
  if (rec_) rec_->owner->SetKinematic(rec_);
}

void Rigidbody::SetInterpolate(bool on) {
  // The early return keeps the owner's count right: setting the same value twice must not add or
  // subtract twice.
  if (interpolate_ == on) return;
  interpolate_ = on;
  if (!rec_) return;
  rec_->owner->interpolated += on ? 1 : -1;
  // Both poses start at the current one, so the first blend cannot pull the body back towards a
  // stale pose.
  if (rec_->body) rec_->prevPose = rec_->currPose = rec_->body->getWorldTransform();
}

void Rigidbody::SetContinuousCollision(bool on) {
  continuous_ = on;
  if (rec_ && rec_->body) rec_->owner->ApplyBodySettings(rec_);
}

void Rigidbody::SetFreezeRotation(bool freeze) {
  freezeRotation_ = freeze;
  if (rec_ && rec_->body) rec_->owner->ApplyBodySettings(rec_);
}

Vec3 Rigidbody::velocity() const {
  if (rec_ && rec_->body) return ToVec(rec_->body->getLinearVelocity());
  return pendingVelocity_;
}

// Before a body exists the value is kept in pendingVelocity_, which velocity() then returns, so a
// set followed by a get agrees. Once built, a kinematic body ignores the call.
void Rigidbody::SetVelocity(Vec3 v) {
  btRigidBody* rb = rec_ ? rec_->owner->Built(rec_) : nullptr;
  if (!rb) {
    pendingVelocity_ = v;
    return;
  }
  if (isKinematic_) return;
  rb->setLinearVelocity(ToBt(v));
  rb->activate(true);
}

Vec3 Rigidbody::angularVelocity() const {
  if (rec_ && rec_->body) return ToVec(rec_->body->getAngularVelocity());
  return pendingAngular_;
}

void Rigidbody::SetAngularVelocity(Vec3 w) {
  btRigidBody* rb = rec_ ? rec_->owner->Built(rec_) : nullptr;
  if (!rb) {
    pendingAngular_ = w;
    return;
  }
  if (isKinematic_) return;
  rb->setAngularVelocity(ToBt(w));
  rb->activate(true);
}

Vec3 Rigidbody::worldCenterOfMass() const {
  btRigidBody* rb = rec_ ? rec_->owner->Built(rec_) : nullptr;
  // With no body to ask, the transform's position stands in for the centre of mass.
  return rb ? ToVec(rb->getCenterOfMassPosition()) : transform().position();
}

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
  btRigidBody* rb = rec_ ? rec_->owner->Built(rec_) : nullptr;
  if (!rb || isKinematic_) return;
  const btVector3 f = ToBt(force);
  // Bullet divides by mass, so the two modes that ignore mass multiply by it first. With mass 2
  // and a VelocityChange of 3, the impulse is 6 and the velocity changes by 3.
  switch (mode) {
    case ForceMode::Force: rb->applyCentralForce(f); break;
    case ForceMode::Acceleration: rb->applyCentralForce(f * mass_); break;
    case ForceMode::Impulse: rb->applyCentralImpulse(f); break;
    case ForceMode::VelocityChange: rb->applyCentralImpulse(f * mass_); break;
  }
  rb->activate(true);
}

void Rigidbody::AddTorque(Vec3 torque, ForceMode mode) {
  btRigidBody* rb = rec_ ? rec_->owner->Built(rec_) : nullptr;
  if (!rb || isKinematic_) return;
  const btVector3 t = ToBt(torque);
  switch (mode) {
    case ForceMode::Force: rb->applyTorque(t); break;
    case ForceMode::Impulse: rb->applyTorqueImpulse(t); break;
    case ForceMode::Acceleration:
    case ForceMode::VelocityChange: {
      // Ignore the inertia: turn the wanted change of angular velocity into a torque or impulse.
      const btMatrix3x3& invI = rb->getInvInertiaTensorWorld();
      // A body that cannot turn has a zero inverse inertia, which cannot be inverted, so no torque
      // is applied.
      if (std::abs(invI.determinant()) < 1e-12f) break;
      // Bullet multiplies a torque by the inverse inertia, so multiplying by its inverse here
      // cancels out and leaves t as the change.
      const btVector3 scaled = invI.inverse() * t;
      if (mode == ForceMode::Acceleration) rb->applyTorque(scaled);
      else rb->applyTorqueImpulse(scaled);
      break;
    }
  }
  rb->activate(true);
}

void Rigidbody::AddForceAtPosition(Vec3 force, Vec3 position, ForceMode mode) {
  btRigidBody* rb = rec_ ? rec_->owner->Built(rec_) : nullptr;
  if (!rb || isKinematic_) return;
  // Bullet takes the offset from the centre of mass, not a world point. An offset of (0, 1, 0)
  // with a force of (2, 0, 0) also gives a torque of (0, 0, -2).
  const btVector3 f = ToBt(force), rel = ToBt(position) - rb->getCenterOfMassPosition();
  switch (mode) {
    case ForceMode::Force: rb->applyForce(f, rel); break;
    case ForceMode::Acceleration: rb->applyForce(f * mass_, rel); break;
    case ForceMode::Impulse: rb->applyImpulse(f, rel); break;
    case ForceMode::VelocityChange: rb->applyImpulse(f * mass_, rel); break;
  }
  rb->activate(true);
}

void Rigidbody::AddExplosionForce(float force, Vec3 position, float radius, float upwardsModifier, ForceMode mode) {
  btRigidBody* rb = rec_ ? rec_->owner->Built(rec_) : nullptr;
  if (!rb || isKinematic_) return;
  // Distance to the body is to the nearest point of its bounds, so big bodies beside the blast
  // are reached; the push goes through the centre of mass from a point below the blast.
  btVector3 mn, mx;
  rb->getAabb(mn, mx);
  const btVector3 p = ToBt(position);
  btVector3 nearest = p;
  // Clamps the blast point into the bounds, first up to the minimum and then down to the maximum.
  // A blast inside the box stays where it is, giving distance 0 and full force.
  nearest.setMax(mn);
  nearest.setMin(mx);
  const float dist = (nearest - p).length();
  if (radius > 0 && dist >= radius) return;
  // Falls off linearly: radius 10 and distance 4 give 0.6, so a force of 500 pushes with 300. A
  // radius of 0 or less means no limit and no falloff.
  const float falloff = radius > 0 ? 1 - dist / radius : 1;
  btVector3 dir = rb->getCenterOfMassPosition() - (p - btVector3(0, upwardsModifier, 0));
  // With the centre 3 to the side of the blast and upwardsModifier 3, the push points 45 degrees
  // upwards. When the two points coincide there is no direction to normalize, so it goes straight
  // up.
  dir = dir.length2() > 1e-12f ? dir.normalized() : btVector3(0, 1, 0);
  AddForce(ToVec(dir * (force * falloff)), mode);
}

void Rigidbody::Sleep() {
  btRigidBody* rb = rec_ ? rec_->owner->Built(rec_) : nullptr;
  if (!rb || isKinematic_) return;
  // Velocities are cleared first so the body does not resume its old motion when it is woken.
  rb->setLinearVelocity(btVector3(0, 0, 0));
  rb->setAngularVelocity(btVector3(0, 0, 0));
  rb->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
  btRigidBody* rb = rec_ ? rec_->owner->Built(rec_) : nullptr;
  if (rb && !isKinematic_) rb->activate(true);
}

// Reads the state without flushing, so a body not yet built counts as awake, as does a kinematic
// one.
bool Rigidbody::IsSleeping() const {
  return rec_ && rec_->body && !isKinematic_ && rec_->body->getActivationState() == ISLAND_SLEEPING;
}

// ---- joints ----

Joint::~Joint() {
  if (rec_) rec_->owner->Unregister(rec_);
}

void Joint::Read(Fields& f) {
  f("connectedBody", connectedBody);
  f("anchor", anchor);
  f("axis", axis);
  f("enableCollision", enableCollision);
}

void Joint::OnEnable() { Impl::Of(Physics())->Register(this); }

void Joint::OnDisable() {
  if (rec_) rec_->owner->Unregister(rec_);
}

// The flags must be set before Flush, since the joint is rebuilt there from the component's
// current fields.
void Joint::Refresh() {
  if (!rec_) return;
  rec_->connected = false;  // an empty connectedBody now means the world
  rec_->needsBuild = rec_->owner->pending = true;
  rec_->owner->Flush();
}

void CharacterJoint::Read(Fields& f) {
  Joint::Read(f);
  f("swingAxis", swingAxis);
  f("lowTwistLimit", lowTwistLimit);
  f("highTwistLimit", highTwistLimit);
  f("swing1Limit", swing1Limit);
  f("swing2Limit", swing2Limit);
}

void HingeJoint::Read(Fields& f) {
  Joint::Read(f);
  f("useLimits", useLimits);
  f("minAngle", minAngle);
  f("maxAngle", maxAngle);
}

}  // namespace eng
