// Turning components into simulation objects: registration, shapes, bodies and joints.
//
// Components only register and unregister; building waits for Flush, which runs before every
// step and query, so a scene that comes up builds each body once with all its colliders.
// Removal is immediate, because the component (and the shape it owns) may be freed right after.
#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/physics_internal.h"

namespace eng::physics_detail {

namespace {

// Smallest half extent or radius a shape gets, so a zero size, radius or scale still builds a
// shape with some thickness and a volume above zero.
constexpr float kMinSize = 1e-3f;

// Bullet keeps (1 - d)^dt of the velocity per step; the game's drag keeps 1 - drag·dt.
float DragToDamping(float drag) {
  constexpr float dt = World::kFixedDeltaTime;
  // The loss per step is turned into a per-second figure that gives the same loss when Bullet
  // applies it. With a step of 0.02 and drag 5, keep is 0.9, so damping is 1 - 0.9^50, about
  // 0.995, and Bullet's 0.005^0.02 gives 0.9 again. Negative drag counts as none; drag of 1/dt or
  // more stops the body within a step.
  const float keep = std::clamp(1 - std::max(drag, 0.0f) * dt, 0.0f, 1.0f);
  return std::clamp(1 - std::pow(keep, 1 / dt), 0.0f, 1.0f);
}

// Removes the first match, keeps the order of the rest and says whether there was one. Callers use
// that answer to learn whether a collider was a solid part of its body.
template <typename T>
bool EraseValue(std::vector<T>& v, const T& x) {
  auto it = std::find(v.begin(), v.end(), x);
  if (it == v.end()) return false;
  v.erase(it);
  return true;
}

// Builds the shape of `c` at world scale `scale`, with the data the analytic queries use.
void MakeShape(ColliderRec& c, const Collider& comp, Vec3 scale) {
  // Sizes ignore the sign of a mirrored scale. The mesh case multiplies its points by the signed
  // scale instead, because there the mirroring changes the shape.
  const Vec3 s = glm::abs(scale);
  switch (comp.shapeKind()) {
    case ShapeKind::Box: {
      const Vec3 he = glm::max(glm::abs(static_cast<const BoxCollider&>(comp).size) * s * 0.5f, Vec3{kMinSize});
      auto box = std::make_unique<btBoxShape>(ToBt(he));
      // The margin shrinks with thin boxes: a smallest half extent of 0.1 gives 0.02, and from 0.2
      // upwards it stays at 0.04.
      box->setMargin(std::min(0.04f, 0.2f * std::min({he.x, he.y, he.z})));
      c.halfExtents = ToBt(he);
      c.volume = 8 * he.x * he.y * he.z;
      c.innerRadius = std::min({he.x, he.y, he.z});
      c.shape = std::move(box);
      break;
    }
    case ShapeKind::Sphere: {
      // A sphere cannot be stretched, so the largest axis scale decides its radius.
      const float r = std::max(std::abs(static_cast<const SphereCollider&>(comp).radius) * std::max({s.x, s.y, s.z}), kMinSize);
      c.shape = std::make_unique<btSphereShape>(r);
      c.radius = c.innerRadius = r;
      c.volume = 4.0f / 3.0f * math::kPi * r * r * r;
      break;
    }
    case ShapeKind::Capsule: {
      const auto& cap = static_cast<const CapsuleCollider&>(comp);
      const int a = std::clamp(cap.direction, 0, 2);
      const float across = std::max(s[(a + 1) % 3], s[(a + 2) % 3]);
      const float r = std::max(std::abs(cap.radius) * across, kMinSize);
      // The full height is never less than the two caps, which keeps the cylinder part from going
      // negative. Radius 0.5 and height 2 at scale 1 give h = 0.5, a cylinder of length 1. With
      // the scale across the axis doubled, r is 1, full is 2 and h is 0: a sphere.
      const float full = std::max(std::abs(cap.height) * s[a], 2 * r);
      const float h = full / 2 - r;
      if (a == 0) c.shape = std::make_unique<btCapsuleShapeX>(r, 2 * h);
      else if (a == 1) c.shape = std::make_unique<btCapsuleShape>(r, 2 * h);
      else c.shape = std::make_unique<btCapsuleShapeZ>(r, 2 * h);
      c.radius = c.innerRadius = r;
      c.halfHeight = h;
      c.axis = a;
      c.volume = math::kPi * r * r * 2 * h + 4.0f / 3.0f * math::kPi * r * r * r;
      break;
    }
    case ShapeKind::Mesh: {
      const auto& mesh = static_cast<const MeshCollider&>(comp);
      auto hull = std::make_unique<btConvexHullShape>();
      // Passing false puts off the bounds update, which is then done once after the last point.
      for (const Vec3& p : mesh.points) hull->addPoint(ToBt(p * scale), false);
      // An empty point list still yields a hull of one point, so the bounds below are defined.
      if (mesh.points.empty()) hull->addPoint(btVector3(0, 0, 0), false);
      hull->recalcLocalAabb();
      if (mesh.points.size() > 4) hull->optimizeConvexHull();
      hull->setMargin(0.01f);
      btVector3 mn, mx;
      hull->getAabb(btTransform::getIdentity(), mn, mx);
      // Volume and inner radius are estimates from the bounding box, not from the hull itself. The
      // inner radius is half the smallest half extent because the hull may not fill its box.
      const btVector3 he = (mx - mn) * 0.5f;
      c.volume = std::max(8 * he.x() * he.y() * he.z(), kMinSize * kMinSize * kMinSize);
      c.innerRadius = std::max(0.5f * he[he.minAxis()], kMinSize);
      c.shape = std::move(hull);
      break;
    }
  }
}

}  // namespace

ShapeParams Impl::ParamsOf(const Collider& c) const {
  ShapeParams p;
  p.kind = c.shapeKind();
  p.center = c.center;
  p.trigger = c.isTrigger;
  switch (p.kind) {
    case ShapeKind::Box: p.a = static_cast<const BoxCollider&>(c).size; break;
    case ShapeKind::Sphere: p.a = Vec3{static_cast<const SphereCollider&>(c).radius, 0, 0}; break;
    case ShapeKind::Capsule: {
      const auto& cap = static_cast<const CapsuleCollider&>(c);
      p.a = Vec3{cap.radius, cap.height, float(cap.direction)};
      break;
    }
    case ShapeKind::Mesh: {
      const auto& mesh = static_cast<const MeshCollider&>(c);
      // A mesh is represented by its point count and convex flag alone. Moving points without
      // changing their number leaves these parameters equal, which is why such an edit needs
      // Refresh.
      p.points = mesh.points.size();
      p.a.x = mesh.convex ? 1.0f : 0.0f;
      break;
    }
  }
  return p;
}

// ---- registration ----

void Impl::Register(Collider* c) {
  // Registering twice is harmless: the existing record stays. The Bullet shape and object come
  // later, when Flush sees the pending mark.
  if (c->rec_) return;
  auto r = std::make_unique<ColliderRec>();
  r->owner = this;
  r->id = nextId++;
  r->comp = c;
  r->ref = c;
  // The record knows its own slot, so Unregister can take it out without a search.
  r->index = colliders.size();
  c->rec_ = r.get();
  colliders.push_back(std::move(r));
  pending = true;
}

void Impl::Unregister(ColliderRec* r, bool report) {
  ++rebuilds;
  if (report) {
    // With a report, the open pairs end through ForgetPairs, which can queue events for the
    // delivery at the end. Without one they are dropped silently. A pair's key holds one collider
    // id in its upper 32 bits and the other in its lower 32.
    ForgetPairs(r->id);
  } else {
    std::erase_if(pairs, [&](const auto& p) { return uint32_t(p.first >> 32) == r->id || uint32_t(p.first) == r->id; });
  }
  BodyRec* b = r->body;
  // This has to be asked before Detach, which takes the collider out of the parts list.
  const bool wasPart = b && std::find(b->parts.begin(), b->parts.end(), r) != b->parts.end();
  Detach(r);
  if (wasPart && b->body) RebuildBody(b);  // the body's shape must let go of this one's now
  RemoveStandalone(r);
  r->comp->rec_ = nullptr;
  const size_t i = r->index;
  std::unique_ptr<ColliderRec> doomed = std::move(colliders[i]);
  // The last record fills the gap and gets its new index. The test avoids moving a record onto
  // itself when the removed one is last.
  if (i + 1 != colliders.size()) {
    colliders[i] = std::move(colliders.back());
    colliders[i]->index = i;
  }
  colliders.pop_back();
  // The rebuild above may have parked the old compound here, and that compound still lists this
  // collider's shape as a child. It goes first, then the record with the shape.
  graveyard.clear();
  doomed.reset();
  if (report && !events.empty()) Deliver();  // while the other side can still be told who left
}

void Impl::Register(Rigidbody* b) {
  if (b->rec_) return;
  auto r = std::make_unique<BodyRec>();
  r->owner = this;
  r->id = nextId++;
  r->comp = b;
  r->ref = b;
  r->index = bodies.size();
  b->rec_ = r.get();
  bodies.push_back(std::move(r));
  if (b->interpolate_) ++interpolated;
  pending = true;
}

void Impl::Unregister(BodyRec* r) {
  ++rebuilds;
  // Iterates over a copy, since RemoveConstraint erases the joint from this very list. The joints
  // are marked so the next flush tries them again against whatever bodies are left.
  for (JointRec* j : std::vector<JointRec*>(r->joints)) {
    RemoveConstraint(j);
    j->needsBuild = true;
  }
  if (r->inWorld) {
    // Neighbours are woken while the body is still in the world, as they may be resting on it.
    WakeAround(*r->body);
    dynamics.removeRigidBody(r->body.get());
  }
  r->inWorld = false;
  // Its colliders become static, or join a body further up, at the next flush.
  for (auto* list : {&r->parts, &r->followers})
    for (ColliderRec* c : *list) {
      // Both marks are needed. If no other body is found further up, the resolve pass compares
      // null with null and sees no change, so only needsBuild makes the collider a static object.
      c->body = nullptr;
      c->childIndex = -1;
      c->needsResolve = c->needsBuild = true;
    }
  if (r->comp->interpolate_) --interpolated;
  r->comp->rec_ = nullptr;
  const size_t i = r->index;
  std::unique_ptr<BodyRec> doomed = std::move(bodies[i]);
  if (i + 1 != bodies.size()) {
    bodies[i] = std::move(bodies.back());
    bodies[i]->index = i;
  }
  bodies.pop_back();
  orderDirty = true;
  pending = true;
}

void Impl::Register(Joint* j) {
  if (j->rec_) return;
  auto r = std::make_unique<JointRec>();
  r->owner = this;
  r->comp = j;
  r->index = joints.size();
  j->rec_ = r.get();
  joints.push_back(std::move(r));
  pending = true;
}

void Impl::Unregister(JointRec* r) {
  // Bullet holds a plain pointer to the constraint, so it must leave the world before the record
  // that owns it is freed.
  RemoveConstraint(r);
  r->comp->rec_ = nullptr;
  const size_t i = r->index;
  std::unique_ptr<JointRec> doomed = std::move(joints[i]);
  if (i + 1 != joints.size()) {
    joints[i] = std::move(joints.back());
    joints[i]->index = i;
  }
  joints.pop_back();
}

btRigidBody* Impl::Built(BodyRec* r) {
  // Any pending change is built first, so the caller gets a body that matches the components. If
  // nothing is pending and there is no body, Flush returns at once and the result is null.
  if (pending || !r->body) Flush();
  return r->body.get();
}

Rigidbody* Impl::AttachedBody(const Collider& c) {
  // The resolved record is the quick answer. A collider without one, or not yet given a body,
  // searches from its own object upwards for the nearest registered Rigidbody.
  if (c.rec_ && c.rec_->body) return c.rec_->body->comp;
  for (const Transform* t = &c.transform(); t; t = t->parent())
    for (const auto& comp : t->gameObject()->Components())
      if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->rec_) return rb;
  return nullptr;
}

BodyRec* Impl::FindBody(const GameObject* o) const {
  // Looks at the hierarchy as it is now and ignores the body stored on the collider, so Flush can
  // compare the two and notice a change. Bodies registered with another simulation are passed
  // over.
  for (const Transform* t = &o->transform; t; t = t->parent())
    for (const auto& comp : t->gameObject()->Components())
      if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->rec_ && rb->rec_->owner == this) return rb->rec_;
  return nullptr;
}

// ---- building ----

void Impl::Flush() {
  if (!pending) return;
  // Cleared before the work rather than after, so that marks set by Detach or RemoveBodyFromWorld
  // during the passes survive.
  pending = false;
  ++rebuilds;
  // A new body claims the colliders below it (some may have been static, or another body's).
  for (auto& b : bodies) {
    if (!b->needsAdopt) continue;
    b->needsAdopt = false;
    for (Collider* c : b->comp->gameObject()->GetComponentsInChildren<Collider>())
      if (c->rec_ && c->rec_->owner == this) c->rec_->needsResolve = true;
  }
  for (auto& cp : colliders) {
    ColliderRec* c = cp.get();
    if (c->needsResolve) {
      c->needsResolve = false;
      // The nearest body wins. With one Rigidbody on a root and another on an arm below it, a
      // collider on the hand goes to the arm even when the root's body asked for the adoption.
      BodyRec* nb = FindBody(c->comp->gameObject());
      if (nb != c->body) {
        Detach(c);
        c->body = nb;
        c->needsBuild = true;
      }
    }
    if (c->needsBuild) BuildCollider(c);
  }
  // The passes depend on each other in this order: building colliders fills the part lists and
  // marks bodies, bodies need the finished shapes, and joints need the final body frames.
  bool rebuilt = false;
  for (auto& b : bodies)
    if (b->needsShape) {
      RebuildBody(b.get());
      rebuilt = true;
    }
  // A joint without a constraint is tried again after any body was rebuilt, because the body it
  // was waiting for may exist now.
  for (auto& j : joints)
    if (j->needsBuild || (rebuilt && !j->constraint)) BuildJoint(j.get());
  // By now every marked body points at its new shape, so the replaced shapes and compounds can go.
  graveyard.clear();
  if (addedSinceOptimize >= 64) {  // a level came up: rebalance the trees the queries walk
    broadphase.optimize();
    addedSinceOptimize = 0;
  }
}

void Impl::Detach(ColliderRec* c) {
  if (BodyRec* b = c->body) {
    // Only losing a solid part changes the body's shape; a trigger that rides along leaves it as
    // it is.
    if (EraseValue(b->parts, c)) b->needsShape = pending = true;
    EraseValue(b->followers, c);
  }
  c->body = nullptr;
  c->childIndex = -1;
}

void Impl::BuildCollider(ColliderRec* c) {
  const Collider& comp = *c->comp;
  const Transform& t = comp.transform();
  // The collision object refers to the old shape, so it has to leave the world before that shape
  // is replaced.
  RemoveStandalone(c);
  if (c->shape) graveyard.push_back(std::move(c->shape));  // a body may still point at it
  c->params = ParamsOf(comp);
  c->pose = WorldPose(t);
  c->parent = t.parent();
  c->layer = comp.gameObject()->layer;
  c->trigger = comp.isTrigger;
  c->queryLayers = 1u << c->layer;
  MakeShape(*c, comp, c->pose.scale);
  // Set on the shape itself, so that a child of a compound can be traced back to its collider; the
  // compound's body leads only to the BodyRec.
  c->shape->setUserPointer(c);
  c->needsBuild = false;
  if (comp.shapeKind() == ShapeKind::Mesh && !static_cast<const MeshCollider&>(comp).convex)
    LogWarning(comp.name(), ": concave mesh colliders are not supported; using the convex hull");
  if (BodyRec* b = c->body) {
    const bool wasPart = EraseValue(b->parts, c);
    EraseValue(b->followers, c);
    (c->trigger ? b->followers : b->parts).push_back(c);
    // A solid collider that became a trigger also counts: the body must drop it from its shape. A
    // trigger that was not a part before needs no rebuild.
    if (wasPart || !c->trigger) b->needsShape = true;
    c->hasBody = true;
    c->bodyId = b->id;
    c->dynamic = !b->comp->isKinematic_;
    if (c->trigger) AddStandalone(c);
  } else {
    c->hasBody = false;
    c->bodyId = 0;
    c->dynamic = false;
    AddStandalone(c);
  }
}

void Impl::AddStandalone(ColliderRec* c) {
  auto co = std::make_unique<btCollisionObject>();
  co->setCollisionShape(c->shape.get());
  // The cast matters because the pointer is stored untyped. Bodies store an ObjTag pointer too, so
  // both kinds can be read back as the same type.
  co->setUserPointer(static_cast<ObjTag*>(c));
  int flags = c->trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
  flags |= c->body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  co->setCollisionFlags(flags);
  const Pose& p = c->pose;
  // The centre offset is scaled, then rotated, then moved: position (1, 0, 0), scale 2 and centre
  // (0, 1, 0) without rotation put the object at (1, 2, 0).
  co->setWorldTransform(ToBt(p.position + p.rotation * (p.scale * c->params.center), p.rotation));
  // Static objects sleep so the step leaves their bounds alone; riders keep up with their body.
  co->forceActivationState(c->body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  // Group 1 with all mask bits lets every pair through Bullet's own group test; the engine's
  // layers are not encoded here.
  dynamics.addCollisionObject(co.get(), 1, -1);
  c->object = std::move(co);
  ++addedSinceOptimize;
  if (!c->body) WakeAround(*c->object);
}

void Impl::RemoveStandalone(ColliderRec* c) {
  // Solid parts of a body have no object of their own, so for them this does nothing.
  if (!c->object) return;
  if (!c->body && !c->trigger) WakeAround(*c->object);  // nothing may sleep on what is gone
  dynamics.removeCollisionObject(c->object.get());
  c->object.reset();
}

void Impl::RemoveBodyFromWorld(BodyRec* b) {
  // The joints come off before the body does, because their constraints refer to it. The pending
  // mark makes sure they are built again.
  for (JointRec* j : std::vector<JointRec*>(b->joints)) {
    RemoveConstraint(j);
    j->needsBuild = pending = true;
  }
  if (b->inWorld) dynamics.removeRigidBody(b->body.get());
  b->inWorld = false;
  orderDirty = true;
}

void Impl::AddBodyToWorld(BodyRec* b) {
  dynamics.addRigidBody(b->body.get(), 1, -1);
  b->inWorld = true;
  orderDirty = true;
  ++addedSinceOptimize;
}

void Impl::RebuildBody(BodyRec* b) {
  Rigidbody& rc = *b->comp;
  const Transform& t = rc.transform();
  const bool existed = bool(b->body);
  // An existing body carries its velocities through the rebuild. The values set on the component
  // before there was a body are used for the first build only.
  btVector3 lin = existed ? b->body->getLinearVelocity() : ToBt(rc.pendingVelocity_);
  btVector3 ang = existed ? b->body->getAngularVelocity() : ToBt(rc.pendingAngular_);
  RemoveBodyFromWorld(b);
  if (b->compound) graveyard.push_back(std::move(b->compound));

  const Pose op = WorldPose(t);
  const Quat inv = math::Inverse(op.rotation);
  // Zero mass would mean an immovable body to Bullet, so dynamic bodies get a small positive
  // floor.
  const float mass = std::max(rc.mass_, 1e-4f);
  // Each part's frame in the body object's frame (scale is already in the shapes).
  auto frameOf = [&](const ColliderRec* c) {
    const Pose cp = WorldPose(c->comp->transform());
    const Vec3 pos = cp.position + cp.rotation * (cp.scale * c->params.center);
    return ToBt(inv * (pos - op.position), glm::normalize(inv * cp.rotation));
  };
  btCollisionShape* shape = &emptyShape;
  btTransform principal = btTransform::getIdentity();
  // This is 2/5·m·r² with r = 0.25: mass 1 gives 0.025 on each axis.
  btVector3 inertia = btVector3(1, 1, 1) * (0.4f * mass * 0.25f * 0.25f);  // a point mass: a small ball
  float inner = 0.05f;
  LayerMask layers = 0;
  if (b->parts.size() == 1) {
    ColliderRec* c = b->parts[0];
    c->childIndex = -1;
    shape = c->shape.get();
    // A single shape is used directly, without a compound. Its offset from the object goes into
    // the principal frame, so the Bullet body sits at the shape's centre.
    principal = frameOf(c);
    shape->calculateLocalInertia(mass, inertia);
    inner = c->innerRadius;
    layers = 1u << c->layer;
  } else if (b->parts.size() > 1) {
    const int n = int(b->parts.size());
    auto compound = std::make_unique<btCompoundShape>(true, n);
    std::vector<btScalar> masses(n);
    float total = 0;
    for (const ColliderRec* c : b->parts) total += c->volume;
    inner = b->parts[0]->innerRadius;
    for (int i = 0; i < n; ++i) {
      ColliderRec* c = b->parts[i];
      compound->addChildShape(frameOf(c), c->shape.get());
      c->childIndex = i;
      // Mass is shared by volume: mass 6 over volumes 1 and 2 gives 2 and 4.
      masses[i] = total > 0 ? mass * c->volume / total : mass / n;
      inner = std::min(inner, c->innerRadius);
      layers |= 1u << c->layer;
    }
    // Put the body frame at the centre of mass, on the principal axes of the parts.
    compound->calculatePrincipalAxisTransform(masses.data(), principal, inertia);
    // Children are re-expressed in the new frame so that body pose times child pose still lands
    // where the collider is. Two equal boxes at x = 0 and x = 2 put the frame at x = 1 and the
    // children at -1 and 1.
    const btTransform toPrincipal = principal.inverse();
    for (int i = 0; i < n; ++i) compound->updateChildTransform(i, toPrincipal * compound->getChildTransform(i), false);
    compound->recalculateLocalAabb();
    shape = compound.get();
    b->compound = std::move(compound);
  }
  b->principal = principal;
  b->inertia = inertia;
  b->innerRadius = inner;
  if (!existed) {
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    b->body = std::make_unique<btRigidBody>(info);
  } else {
    b->body->setCollisionShape(shape);
  }
  btRigidBody& rb = *b->body;
  rb.setUserPointer(static_cast<ObjTag*>(b));
  // The Bullet pose is the object's pose times the principal frame, so reading the object's pose
  // back needs the inverse of that frame.
  const btTransform T = ToBt(op.position, op.rotation) * principal;
  rb.setWorldTransform(T);
  rb.setInterpolationWorldTransform(T);
  // Both step poses start equal, so interpolation has no old pose to blend from.
  b->prevPose = b->currPose = T;
  b->layer = rc.gameObject()->layer;
  b->queryLayers = layers;
  b->hasBody = true;
  b->bodyId = b->id;
  b->trigger = false;
  // Reads the inertia and inner radius stored above, so it must follow them.
  ApplyBodySettings(b);
  if (!rc.isKinematic_) {
    rb.setLinearVelocity(lin);
    rb.setAngularVelocity(ang);
  }
  b->readPos = op.position;
  b->readRot = op.rotation;
  b->writtenPos = t.localPosition;
  b->writtenRot = t.localRotation;
  b->writtenParent = t.parent();
  AddBodyToWorld(b);
  b->needsShape = false;
  for (JointRec* j : b->joints) j->needsBuild = true;
}

void Impl::ApplyBodySettings(BodyRec* b) {
  btRigidBody& rb = *b->body;
  const Rigidbody& c = *b->comp;
  // Clears the kind of body but keeps the other flags, so the function can be applied again after
  // a switch in either direction.
  const int flags = rb.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (c.isKinematic_) {
    rb.setMassProps(0, btVector3(0, 0, 0));
    rb.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
    rb.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    rb.setCollisionFlags(flags);
    rb.setMassProps(std::max(c.mass_, 1e-4f), b->inertia);
    // The mass call above sets the local inertia; this brings the world-space tensor in line with
    // the current rotation.
    rb.updateInertiaTensor();
    rb.forceActivationState(ACTIVE_TAG);
    rb.setDeactivationTime(0);
  }
  rb.setDamping(DragToDamping(c.drag_), DragToDamping(c.angularDrag_));
  if (c.useGravity_) {
    // Bullet assigns the world's gravity to a dynamic body when it is added, unless the flag is
    // set. Setting zero gravity alone would be lost at that point.
    rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(dynamics.getGravity());
  } else {
    rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(btVector3(0, 0, 0));
  }
  // A body moving more than its inner radius in a step sweeps a sphere that fits inside it.
  rb.setCcdMotionThreshold(c.continuous_ ? b->innerRadius : 0);
  // An inner radius of 0.5 gives a motion threshold of 0.5 and a swept sphere of 0.4. Zero for
  // both turns the sweep off.
  rb.setCcdSweptSphereRadius(c.continuous_ ? 0.8f * b->innerRadius : 0);
  rb.setAngularFactor(c.freezeRotation_ ? 0.0f : 1.0f);
  rb.setSleepingThresholds(0.12f, 0.15f);
  b->dynamic = !c.isKinematic_;
  for (auto* list : {&b->parts, &b->followers})
    for (ColliderRec* p : *list) p->dynamic = b->dynamic;
}

void Impl::SetKinematic(BodyRec* b) {
  if (!b->body || b->needsShape) {
    pending = true;  // built that way
    return;
  }
  // Out and back in so the broadphase and the solver see the new kind; joints stay.
  ++rebuilds;
  btRigidBody& rb = *b->body;
  // Calls Bullet directly because RemoveBodyFromWorld would also take down the joints.
  if (b->inWorld) dynamics.removeRigidBody(&rb);
  ApplyBodySettings(b);
  rb.setLinearVelocity(btVector3(0, 0, 0));
  rb.setAngularVelocity(btVector3(0, 0, 0));
  rb.clearForces();
  const Transform& t = b->comp->transform();
  const Pose p = WorldPose(t);
  // The body restarts from the transform's pose, and the bookkeeping below is set to the same
  // pose.
  const btTransform T = ToBt(p.position, p.rotation) * b->principal;
  rb.setWorldTransform(T);
  rb.setInterpolationWorldTransform(T);
  b->prevPose = b->currPose = T;
  b->readPos = p.position;
  b->readRot = p.rotation;
  b->writtenPos = t.localPosition;
  b->writtenRot = t.localRotation;
  b->writtenParent = t.parent();
  dynamics.addRigidBody(&rb, 1, -1);
  b->inWorld = true;
  orderDirty = true;
}

// ---- joints ----

void Impl::RemoveConstraint(JointRec* j) {
  // Works for a joint that has no constraint or bodies. The connected flag is left alone, because
  // BuildJoint needs it to know that there once was another body.
  if (j->constraint) dynamics.removeConstraint(j->constraint.get());
  j->constraint.reset();
  if (j->a) EraseValue(j->a->joints, j);
  if (j->b) EraseValue(j->b->joints, j);
  j->a = j->b = nullptr;
}

void Impl::BuildJoint(JointRec* j) {
  // Separates a requested build from Flush's silent retries, so the warnings below are not logged
  // again on each retry.
  const bool firstTry = j->needsBuild;
  RemoveConstraint(j);
  j->needsBuild = false;
  const Joint& jc = *j->comp;
  Rigidbody* own = jc.GetComponent<Rigidbody>();
  BodyRec* a = own ? own->rec_ : nullptr;
  if (!own && firstTry) LogWarning(jc.name(), ": a joint needs a Rigidbody on its own object");
  // Leaves the joint without a constraint when its own body is not ready; Flush tries again once a
  // body has been rebuilt.
  if (!a || a->owner != this || !a->body || a->needsShape) return;
  BodyRec* b = nullptr;
  // A joint whose connected body was destroyed holds nothing; it does not pin to the world.
  if (!jc.connectedBody && j->connected) return;
  if (Rigidbody* other = jc.connectedBody.Get()) {
    b = other->rec_;
    if (!b || b->owner != this || !b->body || b->needsShape) return;  // tried again once it exists
    if (b == a) {
      if (firstTry) LogWarning(jc.name(), ": a joint cannot connect a body to itself");
      return;
    }
  }

  // The joint frame in the world: at the anchor, x along the axis (z for a hinge).
  const Pose p = WorldPose(jc.transform());
  const btVector3 anchor = ToBt(p.position + p.rotation * (p.scale * jc.anchor));
  btVector3 axis = ToBt(p.rotation * jc.axis);
  if (axis.length2() < 1e-10f) axis = ToBt(p.rotation * math::kRight);
  axis.normalize();
  btVector3 second(0, 0, 0), unused;
  if (jc.kind_ == Joint::Kind::Character) second = ToBt(p.rotation * static_cast<const CharacterJoint&>(jc).swingAxis);
  // Removes the part of the swing axis that lies along the twist axis: axis (1, 0, 0) with swing
  // (1, 1, 0) leaves (0, 1, 0). If nothing is left, as with parallel axes or a joint without a
  // swing axis, any perpendicular will do.
  second -= axis * axis.dot(second);
  if (second.length2() < 1e-8f) btPlaneSpace1(axis, second, unused);
  second.normalize();
  btMatrix3x3 basis;
  if (jc.kind_ == Joint::Kind::Hinge) {
    const btVector3 y = axis.cross(second);
    // setValue takes rows, so the three axis vectors go in as columns. Bullet turns a hinge about
    // the frame's z and twists a cone about its x.
    basis.setValue(second.x(), y.x(), axis.x(), second.y(), y.y(), axis.y(), second.z(), y.z(), axis.z());
  } else {
    const btVector3 z = axis.cross(second);
    basis.setValue(axis.x(), second.x(), z.x(), axis.y(), second.y(), z.y(), axis.z(), second.z(), z.z());
  }
  const btTransform frame(basis, anchor);
  // The connected body (or the world) is A, so angles read as this body's against it.
  btRigidBody& rbA = b ? *b->body : btTypedConstraint::getFixedBody();
  btRigidBody& rbB = *a->body;
  // The same world frame is expressed in each body's own space, which makes the current poses the
  // rest pose. The fixed body stands for the world, so there the frame is used as it is.
  btTransform frameA = b ? b->body->getWorldTransform().inverse() * frame : frame;
  const btTransform frameB = a->body->getWorldTransform().inverse() * frame;

  std::unique_ptr<btTypedConstraint> con;
  constexpr float d2r = math::kDeg2Rad;
  switch (jc.kind_) {
    case Joint::Kind::Character: {
      const auto& cj = static_cast<const CharacterJoint&>(jc);
      float lo = cj.lowTwistLimit * d2r, hi = cj.highTwistLimit * d2r;
      if (lo > hi) std::swap(lo, hi);
      // The twist limit is symmetric: turn A's frame to the middle of the range.
      const float mid = 0.5f * (lo + hi);
      frameA.setBasis(frameA.getBasis() * btMatrix3x3(btQuaternion(btVector3(1, 0, 0), mid)));
      auto cone = std::make_unique<btConeTwistConstraint>(rbA, rbB, frameA, frameB);
      // Bullet's first swing span is about z, the second about y (the swing axis). A softness
      // below 1 keeps a limb lying against its limit from rocking itself back and forth.
      cone->setLimit(std::abs(cj.swing2Limit) * d2r, std::abs(cj.swing1Limit) * d2r, 0.5f * (hi - lo), 0.8f);
      con = std::move(cone);
      break;
    }
    case Joint::Kind::Hinge: {
      const auto& hj = static_cast<const HingeJoint&>(jc);
      // Negating the angles also swaps their roles: limits of -30 and 60 are passed as -60 and 30.
      // Taking the larger and smaller value first makes the order of the two fields irrelevant.
      auto hinge = std::make_unique<btHingeConstraint>(rbA, rbB, frameA, frameB);
      // Bullet measures the hinge angle the other way round (A's turn against B).
      if (hj.useLimits) hinge->setLimit(-std::max(hj.minAngle, hj.maxAngle) * d2r, -std::min(hj.minAngle, hj.maxAngle) * d2r);
      con = std::move(hinge);
      break;
    }
    case Joint::Kind::Fixed:
      con = std::make_unique<btFixedConstraint>(rbA, rbB, frameA, frameB);
      break;
  }
  dynamics.addConstraint(con.get(), !jc.enableCollision);
  j->constraint = std::move(con);
  j->a = a;
  j->b = b;
  // Remembered so that an empty connectedBody later means a lost body, while a joint that had none
  // from the start is pinned to the world.
  j->connected = b != nullptr;
  a->joints.push_back(j);
  if (b) b->joints.push_back(j);
}

}  // namespace eng::physics_detail
