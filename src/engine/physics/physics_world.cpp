// The physics system of a world: its lifetime, layers, the step and the reports.
//
// One step, in order:
//   1. read static and kinematic poses from their transforms, and teleports of dynamic bodies
//   2. build what was added or changed since the last step
//   3. step the simulation
//   4. write dynamic poses back to their transforms, parents first
//   5. compare the touching pairs with the last step's into enter and exit reports
//   6. deliver the reports, now that the simulation is at rest
#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/physics_internal.h"

namespace eng {
namespace physics_detail {

namespace {

// A pair must be this close to count as touching when it starts; once touching it stays so
// while the simulation keeps a contact point for it (within its breaking threshold).
constexpr float kTouchSlop = 0.001f;

struct Entry {
  World* world;
  PhysicsWorld* physics;
  bool linkLost;
};

// Never freed: worlds may outlive static destruction order at exit.
std::vector<Entry>& Registry() {
  static auto* entries = new std::vector<Entry>;
  return *entries;
}

// The core has no "world destroyed" hook, so the physics rides in a handler of the world's
// sceneLoaded event: the handler, and this link with it, is freed with the world's members,
// after the world's scenes (and so every collider) are gone.
struct WorldLink {
  explicit WorldLink(World* w) : world(w) {}
  WorldLink(const WorldLink&) = delete;
  WorldLink& operator=(const WorldLink&) = delete;
  ~WorldLink();
  World* world;
};

void Link(World& w) {
  auto link = std::make_shared<WorldLink>(&w);
  w.sceneLoaded.Add([link](Scene*, LoadSceneMode) {});
}

WorldLink::~WorldLink() {
  auto& reg = Registry();
  auto it = std::find_if(reg.begin(), reg.end(), [&](const Entry& e) { return e.world == world; });
  if (it == reg.end()) return;
  // The world nulls the current world before its members go; if it is still current, someone
  // cleared the event: link again on next use rather than inside the event's own clean-up.
  if (World::Exists() && &World::Current() == world) {
    it->linkLost = true;
    return;
  }
  PhysicsWorld* doomed = it->physics;
  reg.erase(it);
  delete doomed;  // the world's system list is already gone: nothing to remove it from
}

}  // namespace

Pose WorldPose(const Transform& t) {
  Pose p{t.localPosition, t.localRotation, t.localScale};
  for (const Transform* q = t.parent(); q; q = q->parent()) {
    p.position = q->localRotation * (q->localScale * p.position) + q->localPosition;
    p.rotation = q->localRotation * p.rotation;
    p.scale = q->localScale * p.scale;
  }
  return p;
}

bool PairFilter::Passes(const ObjTag& a, const ObjTag& b, const std::array<uint32_t, kLayerCount>& matrix) {
  if (!((matrix[a.layer] >> b.layer) & 1u)) return false;
  if (a.bodyId && a.bodyId == b.bodyId) return false;  // parts and triggers of one body
  if (!a.hasBody && !b.hasBody) return false;           // static against static
  // Kinematic or static against kinematic or static touch only when one side is a trigger.
  return a.dynamic || b.dynamic || a.trigger || b.trigger;
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
  const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
  const auto* a = static_cast<const ObjTag*>(o0->getUserPointer());
  const auto* b = static_cast<const ObjTag*>(o1->getUserPointer());
  if (!a || !b) return false;
  return Passes(*a, *b, *matrix);
}

Impl::Impl(PhysicsWorld& s, World& w) : self(s), world(&w) {
  matrix.fill(~0u);
  layerNames[0] = "Default";
  filter.matrix = &matrix;
  broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
  dynamics.setGravity(btVector3(0, -9.81f, 0));
  // Static objects never move unless we move them, and then we update their bounds ourselves.
  dynamics.setForceUpdateAllAabbs(false);
  stack.reserve(128);
}

Impl::~Impl() {
  // Bullet objects must leave the world before they are freed; components lose their records.
  for (auto& j : joints) {
    RemoveConstraint(j.get());
    j->comp->rec_ = nullptr;
  }
  for (auto& b : bodies) {
    if (b->inWorld) dynamics.removeRigidBody(b->body.get());
    b->comp->rec_ = nullptr;
  }
  for (auto& c : colliders) {
    if (c->object) dynamics.removeCollisionObject(c->object.get());
    c->comp->rec_ = nullptr;
  }
  joints.clear();
  bodies.clear();
  colliders.clear();
}

// ---- the step ----

void Impl::Sync() {
  for (auto& cp : colliders) {
    ColliderRec* c = cp.get();
    if (c->needsBuild) continue;
    const Collider& comp = *c->comp;
    const Transform& t = comp.transform();
    if (comp.gameObject()->layer != c->layer || t.parent() != c->parent || ParamsOf(comp) != c->params) {
      c->needsResolve |= t.parent() != c->parent;
      c->needsBuild = true;
      pending = true;
      continue;
    }
    if (!c->object) continue;  // part of a body's shape: moves with the body
    const Pose p = WorldPose(t);
    if (p.scale != c->pose.scale) {
      c->needsBuild = true;
      pending = true;
      continue;
    }
    if (p.position == c->pose.position && p.rotation == c->pose.rotation) continue;
    // Bodies asleep on a static collider, or in the way of it, wake as it moves.
    if (!c->body) WakeAround(*c->object);
    Moved(c->layer);
    c->pose = p;
    c->object->setWorldTransform(ToBt(p.position + p.rotation * (p.scale * comp.center), p.rotation));
    dynamics.updateSingleAabb(c->object.get());
    if (!c->body) WakeAround(*c->object);
  }
  for (auto& bp : bodies) {
    BodyRec* b = bp.get();
    if (!b->body || !b->inWorld || b->needsShape) continue;
    const Transform& t = b->comp->transform();
    if (b->comp->gameObject()->layer != b->layer) {
      b->needsShape = true;
      pending = true;
      continue;
    }
    btRigidBody& rb = *b->body;
    if (b->comp->isKinematic_) {
      const Pose p = WorldPose(t);
      if (p.position == b->readPos && p.rotation == b->readRot) continue;
      b->readPos = p.position;
      b->readRot = p.rotation;
      Moved(*b);
      rb.setWorldTransform(ToBt(p.position, p.rotation) * b->principal);
      dynamics.updateSingleAabb(&rb);
    } else if (t.localPosition != b->writtenPos || t.localRotation != b->writtenRot || t.parent() != b->writtenParent) {
      // Moved by code: teleport, keeping the velocity.
      const Pose p = WorldPose(t);
      const btTransform T = ToBt(p.position, p.rotation) * b->principal;
      rb.setWorldTransform(T);
      rb.setInterpolationWorldTransform(T);
      b->prevPose = b->currPose = T;
      Moved(*b);
      rb.activate(true);
      dynamics.updateSingleAabb(&rb);
      b->writtenPos = t.localPosition;
      b->writtenRot = t.localRotation;
      b->writtenParent = t.parent();
    }
  }
}

void Impl::Step(float dt) {
  if (dt <= 0) return;
  Sync();
  Flush();
  RefreshOrder();
  for (auto& bp : bodies) {
    BodyRec* b = bp.get();
    if (!b->inWorld) continue;
    btRigidBody& rb = *b->body;
    if (b->comp->isKinematic_) {
      btVector3 w;
      btTransformUtil::calculateVelocity(rb.getInterpolationWorldTransform(), rb.getWorldTransform(), dt, b->preVelocity, w);
      b->preAngular = w;
    } else {
      b->preVelocity = rb.getLinearVelocity();
      b->preAngular = rb.getAngularVelocity();
      if (b->comp->interpolate_) b->prevPose = rb.getWorldTransform();
    }
  }

  // Bodies awake before or after the step may have moved in it.
  for (auto& bp : bodies)
    if (bp->inWorld && !bp->comp->isKinematic_ && bp->body->isActive()) Moved(*bp);
  inStep = true;
  dynamics.stepSimulation(dt, 0);
  inStep = false;
  for (auto& bp : bodies)
    if (bp->inWorld && !bp->comp->isKinematic_ && bp->body->isActive()) Moved(*bp);
  aabbsStale = true;

  WriteBack();
  CollectPairs();
  Deliver();
  queryFresh = false;
}

void Impl::RefreshOrder() {
  if (!orderDirty) return;
  writeOrder.clear();
  for (auto& b : bodies) {
    if (!b->inWorld || b->comp->isKinematic_) continue;
    int depth = 0;
    for (const Transform* t = b->comp->transform().parent(); t; t = t->parent()) ++depth;
    b->depth = depth;
    writeOrder.push_back(b.get());
  }
  std::stable_sort(writeOrder.begin(), writeOrder.end(), [](const BodyRec* x, const BodyRec* y) { return x->depth < y->depth; });
  orderDirty = false;
}

void Impl::WriteBack() {
  for (BodyRec* b : writeOrder) {
    btRigidBody& rb = *b->body;
    if (b->comp->interpolate_) b->currPose = rb.getWorldTransform();
    if (!rb.isActive()) continue;  // asleep: where it was
    const btTransform T = rb.getWorldTransform() * b->principal.inverse();
    Transform& t = b->comp->transform();
    t.SetPosition(ToVec(T.getOrigin()));
    t.SetRotation(glm::normalize(ToQuat(T.getRotation())));
    b->writtenPos = t.localPosition;
    b->writtenRot = t.localRotation;
    b->writtenParent = t.parent();
  }
}

void Impl::Interpolate(float alpha) {
  if (interpolated == 0) return;
  RefreshOrder();
  alpha = std::clamp(alpha, 0.0f, 1.0f);
  for (BodyRec* b : writeOrder) {
    if (!b->comp->interpolate_ || !b->body->isActive()) continue;
    const btVector3 p = b->prevPose.getOrigin().lerp(b->currPose.getOrigin(), alpha);
    const btQuaternion q = b->prevPose.getRotation().slerp(b->currPose.getRotation(), alpha);
    const btTransform T = btTransform(q, p) * b->principal.inverse();
    Transform& t = b->comp->transform();
    t.SetPosition(ToVec(T.getOrigin()));
    t.SetRotation(glm::normalize(ToQuat(T.getRotation())));
    b->writtenPos = t.localPosition;
    b->writtenRot = t.localRotation;
    b->writtenParent = t.parent();
  }
}

static uint64_t PairKey(uint32_t a, uint32_t b) {
  return a < b ? (uint64_t(a) << 32) | b : (uint64_t(b) << 32) | a;
}

static Vec3 PointVelocity(const ColliderRec& c, const btVector3& point) {
  const BodyRec* b = c.body;
  if (!b || !b->body) return Vec3{0};
  const btVector3 r = point - b->body->getCenterOfMassPosition();
  return ToVec(b->preVelocity + b->preAngular.cross(r));
}

void Impl::CollectPairs() {
  ++stepStamp;
  const int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const int np = m->getNumContacts();
    if (np == 0) continue;
    // Compound shapes get one manifold per child pair, so one manifold is one collider pair.
    const btManifoldPoint& first = m->getContactPoint(0);
    ColliderRec* ca = Resolve(m->getBody0(), first.m_index0);
    ColliderRec* cb = Resolve(m->getBody1(), first.m_index1);
    if (!ca || !cb || ca == cb) continue;
    const uint64_t key = PairKey(ca->id, cb->id);
    auto it = pairs.find(key);
    if (it != pairs.end()) {
      it->second.stamp = stepStamp;
      continue;
    }
    float minDist = first.getDistance();
    for (int k = 1; k < np; ++k) minDist = std::min(minDist, m->getContactPoint(k).getDistance());
    if (minDist > kTouchSlop) continue;
    const bool trigger = ca->trigger || cb->trigger;
    PairState& st = pairs[key];
    st.a = ca->ref;
    st.b = cb->ref;
    st.stamp = stepStamp;
    st.trigger = trigger;
    PendingEvent e;
    e.type = trigger ? PendingEvent::Type::TriggerEnter : PendingEvent::Type::CollisionEnter;
    e.key = key;
    e.a = ca->ref;
    e.b = cb->ref;
    if (ca->body) e.bodyA = ca->body->ref;
    if (cb->body) e.bodyB = cb->body->ref;
    if (!trigger) {
      e.contacts.reserve(np);
      for (int k = 0; k < np; ++k) {
        const btManifoldPoint& p = m->getContactPoint(k);
        ContactPoint cp;
        cp.point = ToVec((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
        cp.normal = ToVec(p.m_normalWorldOnB);  // from B towards A
        cp.separation = p.getDistance();
        cp.thisCollider = ca->comp;
        cp.otherCollider = cb->comp;
        e.contacts.push_back(cp);
      }
      const btVector3 at = first.getPositionWorldOnB();
      e.relativeVelocity = PointVelocity(*cb, at) - PointVelocity(*ca, at);
    }
    events.push_back(std::move(e));
  }
  for (auto it = pairs.begin(); it != pairs.end();) {
    if (it->second.stamp == stepStamp) {
      ++it;
      continue;
    }
    if (it->second.trigger && it->second.reported) {
      PendingEvent e;
      e.type = PendingEvent::Type::TriggerExit;
      e.key = it->first;
      e.a = it->second.a;
      e.b = it->second.b;
      if (Collider* a = e.a.Get(); a && a->rec_ && a->rec_->body) e.bodyA = a->rec_->body->ref;
      if (Collider* b = e.b.Get(); b && b->rec_ && b->rec_->body) e.bodyB = b->rec_->body->ref;
      events.push_back(std::move(e));
    }
    it = pairs.erase(it);
  }
}

void Impl::ForgetPairs(uint32_t colliderId) {
  for (auto it = pairs.begin(); it != pairs.end();) {
    const uint64_t k = it->first;
    if (uint32_t(k >> 32) != colliderId && uint32_t(k) != colliderId) {
      ++it;
      continue;
    }
    if (it->second.trigger && it->second.reported) {
      PendingEvent e;
      e.type = PendingEvent::Type::TriggerExit;
      e.key = k;
      e.a = it->second.a;
      e.b = it->second.b;
      if (Collider* a = e.a.Get(); a && a->rec_ && a->rec_->body) e.bodyA = a->rec_->body->ref;
      if (Collider* b = e.b.Get(); b && b->rec_ && b->rec_->body) e.bodyB = b->rec_->body->ref;
      events.push_back(std::move(e));
    }
    it = pairs.erase(it);
  }
}

namespace {

// Calls `fn` on every enabled component of the object of `self`, then of its body's object when
// that is another one. Refs guard against components freed or disabled by earlier calls.
template <typename F>
void SendToSide(Collider* self, Rigidbody* body, F&& fn) {
  GameObject* objects[2] = {self->gameObject(), body ? body->gameObject() : nullptr};
  if (objects[1] == objects[0]) objects[1] = nullptr;
  std::vector<Ref<Component>> targets;
  for (GameObject* go : objects) {
    if (!go || go->IsDestroying()) continue;
    targets.clear();
    for (const auto& c : go->Components()) targets.emplace_back(c.get());
    Ref<GameObject> alive(go);
    for (const Ref<Component>& r : targets) {
      Component* c = r.Get();
      if (!alive || go->IsDestroying()) break;
      if (!c || !c->isActiveAndEnabled()) continue;
      if (!fn(c)) return;
    }
  }
}

}  // namespace

void Impl::Deliver() {
  if (delivering || inStep) return;
  delivering = true;
  // Callbacks may add reports (a disabled trigger reports its exits): index, not iterators.
  for (size_t i = 0; i < events.size(); ++i) {
    PendingEvent e = std::move(events[i]);
    Collider* a = e.a.Get();
    Collider* b = e.b.Get();
    if (!a || !b) continue;
    switch (e.type) {
      case PendingEvent::Type::TriggerEnter: {
        auto it = pairs.find(e.key);
        if (it == pairs.end() || it->second.reported) continue;  // forgotten since
        it->second.reported = true;
        SendToSide(a, e.bodyA.Get(), [&](Component* c) { if (!e.b) return false; c->OnTriggerEnter(b); return true; });
        SendToSide(b, e.bodyB.Get(), [&](Component* c) { if (!e.a) return false; c->OnTriggerEnter(a); return true; });
        break;
      }
      case PendingEvent::Type::TriggerExit:
        SendToSide(a, e.bodyA.Get(), [&](Component* c) { if (!e.b) return false; c->OnTriggerExit(b); return true; });
        SendToSide(b, e.bodyB.Get(), [&](Component* c) { if (!e.a) return false; c->OnTriggerExit(a); return true; });
        break;
      case PendingEvent::Type::CollisionEnter: {
        if (!pairs.count(e.key)) continue;
        Collision toA;
        toA.collider = b;
        toA.rigidbody = e.bodyB.Get();
        toA.gameObject = b->gameObject();
        toA.transform = &b->transform();
        toA.relativeVelocity = e.relativeVelocity;
        toA.contacts = e.contacts;
        SendToSide(a, e.bodyA.Get(), [&](Component* c) { if (!e.b) return false; c->OnCollisionEnter(toA); return true; });
        if (!e.a || !e.b) continue;
        Collision toB;
        toB.collider = a;
        toB.rigidbody = e.bodyA.Get();
        toB.gameObject = a->gameObject();
        toB.transform = &a->transform();
        toB.relativeVelocity = -e.relativeVelocity;
        toB.contacts = std::move(e.contacts);
        for (ContactPoint& p : toB.contacts) {
          p.normal = -p.normal;
          std::swap(p.thisCollider, p.otherCollider);
        }
        SendToSide(b, e.bodyB.Get(), [&](Component* c) { if (!e.a) return false; c->OnCollisionEnter(toB); return true; });
        break;
      }
    }
  }
  events.clear();
  delivering = false;
}

void Impl::WakeAround(const btCollisionObject& co) {
  struct Waker : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override {
      auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
      if (auto* rb = btRigidBody::upcast(o); rb && !rb->isStaticOrKinematicObject()) rb->activate(true);
      return true;
    }
  } waker;
  btVector3 mn, mx;
  co.getCollisionShape()->getAabb(co.getWorldTransform(), mn, mx);
  broadphase.aabbTest(mn, mx, waker);
}

void Impl::Moved(const BodyRec& b) {
  Moved(b.layer);
  for (LayerMask m = b.queryLayers; m; m &= m - 1) Moved(std::countr_zero(m));
}

void Impl::Refilter() {
  ++rebuilds;
  // Taking every object out and back drops the pairs the matrix now rejects and lets the
  // broadphase form the ones it now allows among objects already overlapping.
  for (auto& c : colliders)
    if (c->object) {
      dynamics.removeCollisionObject(c->object.get());
      dynamics.addCollisionObject(c->object.get(), 1, -1);
    }
  for (auto& b : bodies)
    if (b->inWorld) {
      dynamics.removeRigidBody(b->body.get());
      dynamics.addRigidBody(b->body.get(), 1, -1);
    }
}

}  // namespace physics_detail

using physics_detail::Impl;

// ---- PhysicsWorld ----

PhysicsWorld::PhysicsWorld(World& world) : impl_(std::make_unique<Impl>(*this, world)) {}

PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::Of(World& world) {
  auto& reg = physics_detail::Registry();
  for (auto& e : reg) {
    if (e.world != &world) continue;
    if (e.linkLost) {
      e.linkLost = false;
      physics_detail::Link(world);
    }
    return *e.physics;
  }
  auto* p = new PhysicsWorld(world);
  reg.push_back({&world, p, false});
  world.AddSystem(p);
  physics_detail::Link(world);
  return *p;
}

Vec3 PhysicsWorld::gravity() const { return physics_detail::ToVec(impl_->dynamics.getGravity()); }

void PhysicsWorld::SetGravity(Vec3 g) {
  impl_->dynamics.setGravity(physics_detail::ToBt(g));
  for (auto& b : impl_->bodies)
    if (b->body && b->comp->useGravity() && !b->comp->isKinematic()) {
      b->body->setGravity(physics_detail::ToBt(g));
      b->body->activate(true);
    }
}

void PhysicsWorld::SetSolverIterations(int iterations) {
  impl_->dynamics.getSolverInfo().m_numIterations = std::max(1, iterations);
}

void PhysicsWorld::SetLayerName(int layer, const std::string& name) {
  if (layer < 0 || layer >= kLayerCount) return LogError("SetLayerName: no layer ", layer);
  impl_->layerNames[layer] = name;
}

const std::string& PhysicsWorld::LayerName(int layer) const {
  static const std::string none;
  return layer >= 0 && layer < kLayerCount ? impl_->layerNames[layer] : none;
}

int PhysicsWorld::NameToLayer(std::string_view name) const {
  if (name.empty()) return -1;
  for (int i = 0; i < kLayerCount; ++i)
    if (impl_->layerNames[i] == name) return i;
  return -1;
}

LayerMask PhysicsWorld::GetMask(std::initializer_list<std::string_view> names) const {
  LayerMask m = 0;
  for (std::string_view n : names)
    if (const int l = NameToLayer(n); l >= 0) m |= 1u << l;
  return m;
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
  if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return LogError("SetLayerCollision: no layer pair ", a, ", ", b);
  auto& m = impl_->matrix;
  const bool was = (m[a] >> b) & 1u;
  if (collide) {
    m[a] |= 1u << b;
    m[b] |= 1u << a;
  } else {
    m[a] &= ~(1u << b);
    m[b] &= ~(1u << a);
  }
  if (was != collide) impl_->Refilter();
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
  if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
  return !((impl_->matrix[a] >> b) & 1u);
}

uint64_t PhysicsWorld::ChangesOn(LayerMask mask) {
  impl_->PrepareQuery();  // what a query would see now
  uint64_t n = impl_->rebuilds;
  for (size_t l = 0; l < kLayerCount; ++l)
    if ((mask >> l) & 1u) n += impl_->layerMoves[l];
  return n;
}

void PhysicsWorld::SyncTransforms() {
  impl_->Sync();
  impl_->Flush();
  impl_->queryFresh = true;
}

void PhysicsWorld::Simulate(float dt) { impl_->Step(dt); }

int PhysicsWorld::BodyCount() const { return int(impl_->bodies.size()); }
int PhysicsWorld::ColliderCount() const { return int(impl_->colliders.size()); }
int PhysicsWorld::JointCount() const { return int(impl_->joints.size()); }

void PhysicsWorld::BeginFrame() { impl_->queryFresh = false; }

void PhysicsWorld::FixedStep(float dt) { impl_->Step(dt); }

// Interpolated bodies are drawn where the frame's time falls between the last two steps.
void PhysicsWorld::AfterFixedSteps() { impl_->Interpolate(impl_->world->fixedStepFraction()); }

}  // namespace eng
