// Scene queries. Rays walk the broadphase trees themselves, nearest box first with the hit
// distance shrinking as hits come in, and test boxes, spheres and capsules exactly in the
// shape's own frame; only hulls and sphere sweeps go through Bullet's general casts. Nothing is
// allocated per query once the traversal stack has grown.
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/physics_internal.h"

namespace eng {
namespace physics_detail {

namespace {

// Answers ray casts, sphere sweeps and sphere overlaps against a world's colliders. A query first
// rejects unusable arguments, then calls PrepareQuery so that poses, shapes and bounds are current
// before anything is tested. Rays and overlaps walk the broadphase trees: ForColliders turns a
// leaf into colliders, ShapeWorld places them, and RayCollider or SphereTouches decides. Sphere
// sweeps let Bullet do the walk and use Resolve to turn its results back into colliders. The walks
// share one traversal stack per world, so a query must not be started from inside another's
// callback.
constexpr float kMaxQueryDistance = 1e5f;

// The queries pass a unit direction in `d`, so a ray parameter is also a distance in world units.
// `inv` serves the slab test only; the exact shape tests divide for themselves.
struct QRay {
  btVector3 o, d, inv;
};

QRay MakeRay(const btVector3& o, const btVector3& d) {
  QRay r{o, d, {}};
  // A zero component gets a huge finite inverse, so slab tests never make 0 · inf.
  for (int i = 0; i < 3; ++i) r.inv[i] = 1.0f / (std::abs(d[i]) > 1e-30f ? d[i] : std::copysign(1e-30f, d[i]));
  return r;
}

// Intersects the ray's intervals between each pair of faces, starting from [0, tmax]. From the
// origin along +x, a box spanning x 2 to 3 around the axis gives enter = 2; with tmax = 1 the
// interval is empty and the box is rejected. A start inside the box gives enter = 0, and a box
// behind the ray fails because its exit is negative.
bool Slab(const QRay& r, const btVector3& mn, const btVector3& mx, float tmax, float& enter) {
  float t0 = 0, t1 = tmax;
  for (int i = 0; i < 3; ++i) {
    float a = (mn[i] - r.o[i]) * r.inv[i], b = (mx[i] - r.o[i]) * r.inv[i];
    if (a > b) std::swap(a, b);
    t0 = a > t0 ? a : t0;
    t1 = b < t1 ? b : t1;
    if (t0 > t1) return false;
  }
  enter = t0;
  return true;
}

// The exact tests below work in the shape's frame and skip a ray that starts inside the shape.
bool RayBox(const btVector3& o, const btVector3& d, const btVector3& he, float tmax, float& t, btVector3& n) {
  // Unlike Slab, the interval starts unbounded, so a start inside the box shows up as a negative
  // entry and can be told from a real hit.
  float t0 = -SIMD_INFINITY, t1 = SIMD_INFINITY;
  int axis = -1;
  float sign = 0;
  for (int i = 0; i < 3; ++i) {
    // A ray parallel to these faces never crosses them, so it either lies between them all the way
    // or misses. Dividing here could produce infinities or NaN.
    if (std::abs(d[i]) < 1e-12f) {
      if (o[i] < -he[i] || o[i] > he[i]) return false;
      continue;
    }
    const float inv = 1.0f / d[i];
    // The entry face is the negative one when moving in the positive direction, hence s = -1, and
    // the swap below flips it. With half extent 1, a start at x = -5 and direction +x, a = 4 and b
    // = 6, so the hit is at 4 with normal -x.
    float a = (-he[i] - o[i]) * inv, b = (he[i] - o[i]) * inv, s = -1;
    if (a > b) {
      std::swap(a, b);
      s = 1;
    }
    // The latest entry over the axes is where the ray really enters, so its axis gives the normal.
    // The strict comparison lets the earlier axis win when the ray meets an edge exactly.
    if (a > t0) {
      t0 = a;
      axis = i;
      sign = s;
    }
    t1 = std::min(t1, b);
    if (t0 > t1) return false;
  }
  // The axis stays -1 only if every direction component was treated as zero; it must be caught
  // before it is used as an index.
  if (axis < 0 || t0 < 0 || t0 > tmax) return false;
  t = t0;
  n.setZero();
  n[axis] = sign;
  return true;
}

// Solves the quadratic for a unit `d`, which makes its leading coefficient 1. From 5 units away,
// straight at a sphere of radius 1: b = -5, cc = 24, disc = 1, so t = 4. A start inside or on the
// surface (cc <= 0) or a ray heading away (b > 0) is a miss. There is no upper limit here; callers
// compare t with tmax.
bool RaySphereAt(const btVector3& o, const btVector3& d, const btVector3& c, float r, float& t) {
  const btVector3 oc = o - c;
  const float b = oc.dot(d), cc = oc.length2() - r * r;
  if (cc <= 0 || b > 0) return false;
  const float disc = b * b - cc;
  if (disc < 0) return false;
  t = -b - std::sqrt(disc);
  return true;
}

bool RaySphere(const btVector3& o, const btVector3& d, float r, float tmax, float& t, btVector3& n) {
  if (!RaySphereAt(o, d, btVector3(0, 0, 0), r, t) || t > tmax) return false;
  n = (o + d * t) / r;
  return true;
}

// `h` is half the straight part along `axis`, without the round caps. With r = 1, h = 2 along y
// and direction +x from (-5, 1, 0), the side is hit at t = 4. From (-5, 2.5, 0) the cylinder is
// met at y = 2.5, beyond h, so the cap centred at y = 2 decides, at about t = 4.13.
bool RayCapsule(const btVector3& o, const btVector3& d, float r, float h, int axis, float tmax, float& t, btVector3& n) {
  btVector3 q = o;
  // Subtracting the nearest point of the core segment leaves the offset from it, whose length is
  // compared with the radius.
  q[axis] -= std::clamp(o[axis], -h, h);
  if (q.length2() <= r * r) return false;  // starts inside
  // The side first: if the ray meets the infinite cylinder between the caps, that is the entry.
  btVector3 o2 = o, d2 = d;
  o2[axis] = 0;
  d2[axis] = 0;
  // With the axis component dropped, `d2` is shorter than a unit vector, so `a` has to stay in the
  // quadratic. It is near zero for a ray along the axis, which can enter through a cap only.
  const float a = d2.length2();
  if (a > 1e-12f) {
    const float b = o2.dot(d2), c = o2.length2() - r * r;
    const float disc = b * b - a * c;
    if (disc >= 0) {
      const float tc = (-b - std::sqrt(disc)) / a;
      const float y = o[axis] + tc * d[axis];
      if (tc >= 0 && std::abs(y) <= h) {
        // A side entry comes before any other contact, so when it lies too far away the caps need
        // no test.
        if (tc > tmax) return false;
        t = tc;
        n = (o2 + d2 * tc) / r;
        return true;
      }
    }
  }
  // Both caps are tested as whole spheres. The start is known to be outside the capsule and the
  // side has been ruled out, so the nearer sphere entry lies on the capsule's surface. If neither
  // is hit, `best` stays infinite and fails the tmax test.
  float best = SIMD_INFINITY;
  btVector3 bestCenter(0, 0, 0);
  for (float end : {-h, h}) {
    btVector3 c(0, 0, 0);
    c[axis] = end;
    float ts;
    if (RaySphereAt(o, d, c, r, ts) && ts < best) {
      best = ts;
      bestCenter = c;
    }
  }
  if (best > tmax) return false;
  t = best;
  n = (o + d * t - bestCenter) / r;
  return true;
}

// Returns the distance and world normal of the first entry within tmax. `w` must be the world
// transform of the collider's own shape, not merely that of its object, since a part of a compound
// body sits at an offset.
bool RayCollider(const ColliderRec& c, btCollisionObject* co, const btTransform& w, const QRay& r, float tmax, float& t, btVector3& n) {
  if (c.params.kind == ShapeKind::Mesh) {
    const btVector3 to = r.o + r.d * tmax;
    btCollisionWorld::ClosestRayResultCallback cb(r.o, to);
    btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), r.o), btTransform(btQuaternion::getIdentity(), to), co,
                                    c.shape.get(), w, cb);
    // A fraction of zero means the ray began in contact with the hull, which is skipped as in the
    // exact tests.
    if (!cb.hasHit() || cb.m_closestHitFraction <= 0) return false;
    // The fraction is relative to the segment just built, which is tmax long, so a fraction of 0.5
    // with tmax = 20 is a distance of 10.
    t = cb.m_closestHitFraction * tmax;
    n = cb.m_hitNormalWorld;
    return true;
  }
  const btMatrix3x3& basis = w.getBasis();
  // A rotation keeps lengths, so `t` found in the shape's frame holds in the world unchanged, and
  // only the normal is turned back.
  const btVector3 lo = (r.o - w.getOrigin()) * basis, ld = r.d * basis;  // v · B is Bᵀ v
  btVector3 ln;
  bool hit = false;
  switch (c.params.kind) {
    case ShapeKind::Box: hit = RayBox(lo, ld, c.halfExtents, tmax, t, ln); break;
    case ShapeKind::Sphere: hit = RaySphere(lo, ld, c.radius, tmax, t, ln); break;
    case ShapeKind::Capsule: hit = RayCapsule(lo, ld, c.radius, c.halfHeight, c.axis, tmax, t, ln); break;
    case ShapeKind::Mesh: break;
  }
  if (hit) n = basis * ln;
  return hit;
}

// Exact touching counts as an overlap, and a radius of zero tests a single point.
bool SphereTouches(const ColliderRec& c, const btTransform& w, const btVector3& center, float r) {
  const btVector3 lc = w.invXform(center);
  switch (c.params.kind) {
    case ShapeKind::Box: {
      // Clamping the centre to the box gives the box's nearest point; for a centre inside, it is
      // the centre itself, at distance zero.
      btVector3 q = lc;
      q.setMax(-c.halfExtents);
      q.setMin(c.halfExtents);
      return (lc - q).length2() <= r * r;
    }
    case ShapeKind::Sphere: return lc.length2() <= (r + c.radius) * (r + c.radius);
    case ShapeKind::Capsule: {
      btVector3 q = lc;
      q[c.axis] -= std::clamp(lc[c.axis], -c.halfHeight, c.halfHeight);
      return q.length2() <= (r + c.radius) * (r + c.radius);
    }
    case ShapeKind::Mesh: {
      btSphereShape sphere(r);
      btVoronoiSimplexSolver simplex;
      // GJK alone measures the gap between separate shapes; the penetration solver supplies the
      // negative distance once they overlap.
      btGjkEpaPenetrationDepthSolver epa;
      btGjkPairDetector gjk(&sphere, static_cast<const btConvexShape*>(c.shape.get()), &simplex, &epa);
      btDiscreteCollisionDetectorInterface::ClosestPointInput in;
      in.m_transformA = btTransform(btQuaternion::getIdentity(), center);
      in.m_transformB = w;
      btPointCollector out;
      gjk.getClosestPoints(in, out, nullptr);
      return out.m_hasResult && out.m_distance <= 0;
    }
  }
  return false;
}

using Stack = std::vector<std::pair<const btDbvtNode*, float>>;

// Walks both broadphase trees along the ray, nearer child first; `tmax` may shrink as `leaf`
// finds hits, which prunes what is left.
template <typename Leaf>
void WalkRay(btDbvtBroadphase& bp, Stack& stack, const QRay& r, const float& tmax, Leaf&& leaf) {
  for (const btDbvt& tree : bp.m_sets) {
    float te;
    if (!tree.m_root || !Slab(r, tree.m_root->volume.Mins(), tree.m_root->volume.Maxs(), tmax, te)) continue;
    stack.clear();
    stack.emplace_back(tree.m_root, te);
    while (!stack.empty()) {
      const auto [node, tn] = stack.back();
      stack.pop_back();
      // The entry distance was stored when the node was pushed, and tmax may have shrunk since. A
      // node entered at 6 is dropped without another box test once a hit at 4 is known.
      if (tn > tmax) continue;
      if (node->isleaf()) {
        leaf(static_cast<btBroadphaseProxy*>(node->data));
        continue;
      }
      const btDbvtNode* c0 = node->childs[0];
      const btDbvtNode* c1 = node->childs[1];
      float t0, t1;
      const bool h0 = Slab(r, c0->volume.Mins(), c0->volume.Maxs(), tmax, t0);
      const bool h1 = Slab(r, c1->volume.Mins(), c1->volume.Maxs(), tmax, t1);
      if (h0 && h1) {
        // The stack is last in, first out, so the farther child is pushed first and the nearer one
        // is visited next.
        if (t0 <= t1) {
          stack.emplace_back(c1, t1);
          stack.emplace_back(c0, t0);
        } else {
          stack.emplace_back(c0, t0);
          stack.emplace_back(c1, t1);
        }
      } else if (h0) {
        stack.emplace_back(c0, t0);
      } else if (h1) {
        stack.emplace_back(c1, t1);
      }
    }
  }
}

// Walks both trees over a box; `leaf` returns false to stop.
template <typename Leaf>
void WalkBox(btDbvtBroadphase& bp, Stack& stack, const btVector3& mn, const btVector3& mx, Leaf&& leaf) {
  const btDbvtVolume box = btDbvtVolume::FromMM(mn, mx);
  for (const btDbvt& tree : bp.m_sets) {
    if (!tree.m_root) continue;
    stack.clear();
    stack.emplace_back(tree.m_root, 0.0f);
    while (!stack.empty()) {
      const btDbvtNode* node = stack.back().first;
      stack.pop_back();
      if (!Intersect(node->volume, box)) continue;
      if (node->isleaf()) {
        // Returning here leaves both trees, not just the current one.
        if (!leaf(static_cast<btBroadphaseProxy*>(node->data))) return;
        continue;
      }
      stack.emplace_back(node->childs[0], 0.0f);
      stack.emplace_back(node->childs[1], 0.0f);
    }
  }
}

// Calls `fn(collider, object)` for each collider of a broadphase entry the filter lets through.
template <typename F>
bool ForColliders(btBroadphaseProxy* proxy, LayerMask mask, bool triggers, F&& fn) {
  auto* co = static_cast<btCollisionObject*>(proxy->m_clientObject);
  const auto* tag = static_cast<const ObjTag*>(co->getUserPointer());
  if (!tag || !(tag->queryLayers & mask) || (tag->trigger && !triggers)) return true;
  if (tag->kind == ObjTag::Kind::Collider) return fn(static_cast<ColliderRec*>(co->getUserPointer()), co);
  // One broadphase entry stands for the whole body, whose parts may be on different layers, so
  // each part is checked against the mask again.
  for (ColliderRec* c : static_cast<const BodyRec*>(tag)->parts)
    if (((mask >> c->layer) & 1u) && !fn(c, co)) return false;
  return true;
}

void FillHit(RaycastHit& hit, const ColliderRec& c, Vec3 point, const btVector3& normal, float distance) {
  hit.collider = c.comp;
  hit.rigidbody = c.body ? c.body->comp : nullptr;
  hit.transform = &c.comp->transform();
  hit.point = point;
  // A zero normal is passed on as it is, because normalizing it would divide by zero.
  hit.normal = ToVec(normal.length2() > 0 ? normal.normalized() : normal);
  hit.distance = distance;
}

}  // namespace

// The order matters: Sync marks colliders and bodies that need rebuilding, and Flush must follow
// to act on those marks. With autoSyncTransforms off, transforms are read once until a step or a
// new frame clears queryFresh, so moves made in between stay unseen unless SyncTransforms is
// called. Flush runs for every query either way.
void Impl::PrepareQuery() {
  if (self.autoSyncTransforms || !queryFresh) {
    Sync();
    queryFresh = true;
  }
  Flush();
  if (aabbsStale) {  // the step moved bodies after the broadphase last saw them
    dynamics.updateAabbs();
    aabbsStale = false;
  }
}

// Maps a Bullet object and child index to the collider that was hit. Returns null for an untagged
// object, an index outside the compound, or a body without a compound that does not have exactly
// one part, so callers must check.
ColliderRec* Impl::Resolve(const btCollisionObject* co, int childIndex) const {
  auto* tag = static_cast<ObjTag*>(co->getUserPointer());
  if (!tag) return nullptr;
  if (tag->kind == ObjTag::Kind::Collider) return static_cast<ColliderRec*>(tag);
  auto* b = static_cast<BodyRec*>(tag);
  if (b->compound) {
    if (childIndex < 0 || childIndex >= b->compound->getNumChildShapes()) return nullptr;
    return static_cast<ColliderRec*>(b->compound->getChildShape(childIndex)->getUserPointer());
  }
  return b->parts.size() == 1 ? b->parts[0] : nullptr;
}

// A collider with its own object uses that object's pose; otherwise it is part of a body, and both
// `c.body` and its Bullet body must exist. A compound part adds its child offset, while a lone
// shape shares the body's frame.
btTransform Impl::ShapeWorld(const ColliderRec& c) const {
  if (c.object) return c.object->getWorldTransform();
  const BodyRec& b = *c.body;
  if (c.childIndex >= 0 && b.compound) return b.body->getWorldTransform() * b.compound->getChildTransform(c.childIndex);
  return b.body->getWorldTransform();
}

}  // namespace physics_detail

using namespace physics_detail;

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, LayerMask mask, QueryTriggers triggers) {
  const float len = glm::length(direction);
  // Written as negated comparisons so that NaN is rejected too. `hit` is left untouched whenever
  // the result is false.
  if (!(len > 1e-12f) || !(maxDistance > 0) || mask == 0) return false;
  Impl& m = *impl_;
  m.PrepareQuery();
  const QRay r = MakeRay(ToBt(origin), ToBt(direction / len));
  const bool withTriggers = triggers == QueryTriggers::Collide;
  // The cap also turns an infinite maxDistance into a finite one, which the hull test needs to
  // compute an end point. From here on tmax doubles as the distance of the best hit so far.
  float tmax = std::min(maxDistance, kMaxQueryDistance);
  const ColliderRec* best = nullptr;
  btVector3 bestNormal(0, 0, 0);
  WalkRay(m.broadphase, m.stack, r, tmax, [&](btBroadphaseProxy* proxy) {
    ForColliders(proxy, mask, withTriggers, [&](ColliderRec* c, btCollisionObject* co) {
      float t;
      btVector3 n;
      if (RayCollider(*c, co, m.ShapeWorld(*c), r, tmax, t, n)) {
        // Lowering tmax both prunes the walk and makes RayCollider refuse anything farther, so the
        // last hit accepted is the nearest and needs no comparison here.
        tmax = t;
        best = c;
        bestNormal = n;
      }
      return true;
    });
  });
  if (!best) return false;
  FillHit(hit, *best, origin + direction / len * tmax, bestNormal, tmax);
  return true;
}

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask, QueryTriggers triggers) {
  RaycastHit hit;
  return Raycast(origin, direction, hit, maxDistance, mask, triggers);
}

int PhysicsWorld::RaycastAll(Vec3 origin, Vec3 direction, std::vector<RaycastHit>& hits, float maxDistance, LayerMask mask,
                             QueryTriggers triggers) {
  // Cleared before the arguments are checked, so a rejected call leaves no results from an earlier
  // one.
  hits.clear();
  const float len = glm::length(direction);
  if (!(len > 1e-12f) || !(maxDistance > 0) || mask == 0) return 0;
  Impl& m = *impl_;
  m.PrepareQuery();
  const Vec3 dir = direction / len;
  const QRay r = MakeRay(ToBt(origin), ToBt(dir));
  const bool withTriggers = triggers == QueryTriggers::Collide;
  // Constant, unlike in Raycast: every collider along the full length is wanted, so hits must not
  // shorten the ray. Each collider adds at most one hit, its entry.
  const float tmax = std::min(maxDistance, kMaxQueryDistance);
  WalkRay(m.broadphase, m.stack, r, tmax, [&](btBroadphaseProxy* proxy) {
    ForColliders(proxy, mask, withTriggers, [&](ColliderRec* c, btCollisionObject* co) {
      float t;
      btVector3 n;
      if (RayCollider(*c, co, m.ShapeWorld(*c), r, tmax, t, n)) {
        hits.emplace_back();
        FillHit(hits.back(), *c, origin + dir * t, n, t);
      }
      return true;
    });
  });
  // The tree order is only roughly by distance, so the hits are sorted at the end. The order of
  // equal distances is unspecified.
  std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return int(hits.size());
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask, QueryTriggers triggers) {
  std::vector<RaycastHit> hits;
  RaycastAll(origin, direction, hits, maxDistance, mask, triggers);
  return hits;
}

bool PhysicsWorld::SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance, LayerMask mask,
                              QueryTriggers triggers) {
  // A zero, negative or NaN radius falls back to a plain ray.
  if (!(radius > 0)) return Raycast(origin, direction, hit, maxDistance, mask, triggers);
  const float len = glm::length(direction);
  if (!(len > 1e-12f) || !(maxDistance > 0) || mask == 0) return false;
  Impl& m = *impl_;
  m.PrepareQuery();
  const Vec3 dir = direction / len;
  const float dist = std::min(maxDistance, kMaxQueryDistance);

  struct Sweep : btCollisionWorld::ConvexResultCallback {
    Impl* m = nullptr;
    LayerMask mask = 0;
    bool triggers = false;
    const ColliderRec* best = nullptr;
    btVector3 point{0, 0, 0}, normal{0, 0, 0};
    // Replaces Bullet's own group and mask test. It judges the whole object, so a body passes if
    // any layer in its queryLayers matches; the exact collider is checked once a result arrives.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      const auto* tag = static_cast<const ObjTag*>(static_cast<btCollisionObject*>(proxy->m_clientObject)->getUserPointer());
      return tag && (tag->queryLayers & mask) && (triggers || !tag->trigger);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
      // For a compound shape Bullet reports the child's index in the triangle index field. Without
      // shape info, -1 is passed, which Resolve accepts for objects that are not compounds.
      const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
      const ColliderRec* c = m->Resolve(r.m_hitCollisionObject, child);
      // A collider the sphere starts in is no hit.
      if (!c || !((mask >> c->layer) & 1u) || (c->trigger && !triggers) || r.m_hitFraction <= 0) return m_closestHitFraction;
      if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
      m_closestHitFraction = r.m_hitFraction;
      best = c;
      point = r.m_hitPointLocal;
      // Bullet says through the flag which frame the normal is in; a local one is turned by the
      // object's rotation.
      normal = normalInWorld ? r.m_hitNormalLocal : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
      return m_closestHitFraction;
    }
  } sweep;
  sweep.m = &m;
  sweep.mask = mask;
  sweep.triggers = triggers == QueryTriggers::Collide;
  const btSphereShape sphere(radius);
  const btTransform from(btQuaternion::getIdentity(), ToBt(origin));
  const btTransform to(btQuaternion::getIdentity(), ToBt(origin + dir * dist));
  m.dynamics.convexSweepTest(&sphere, from, to, sweep);
  if (!sweep.best) return false;
  // The distance is how far the sphere's centre travelled, not how far the contact point is from
  // the origin: a fraction of 0.25 over 40 units gives 10.
  FillHit(hit, *sweep.best, ToVec(sweep.point), sweep.normal, sweep.m_closestHitFraction * dist);
  return true;
}

int PhysicsWorld::OverlapSphere(Vec3 center, float radius, std::vector<Collider*>& out, LayerMask mask, QueryTriggers triggers) {
  out.clear();
  if (!(radius >= 0) || mask == 0) return 0;
  Impl& m = *impl_;
  m.PrepareQuery();
  const btVector3 c = ToBt(center), ext(radius, radius, radius);
  // The box around the sphere only picks candidates; SphereTouches then discards those near its
  // corners that the sphere does not reach.
  WalkBox(m.broadphase, m.stack, c - ext, c + ext, [&](btBroadphaseProxy* proxy) {
    return ForColliders(proxy, mask, triggers == QueryTriggers::Collide, [&](ColliderRec* rec, btCollisionObject*) {
      if (SphereTouches(*rec, m.ShapeWorld(*rec), c, radius)) out.push_back(rec->comp);
      return true;
    });
  });
  return int(out.size());
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vec3 center, float radius, LayerMask mask, QueryTriggers triggers) {
  std::vector<Collider*> out;
  OverlapSphere(center, radius, out, mask, triggers);
  return out;
}

bool PhysicsWorld::CheckSphere(Vec3 center, float radius, LayerMask mask, QueryTriggers triggers) {
  if (!(radius >= 0) || mask == 0) return false;
  Impl& m = *impl_;
  m.PrepareQuery();
  const btVector3 c = ToBt(center), ext(radius, radius, radius);
  bool found = false;
  WalkBox(m.broadphase, m.stack, c - ext, c + ext, [&](btBroadphaseProxy* proxy) {
    return ForColliders(proxy, mask, triggers == QueryTriggers::Collide, [&](ColliderRec* rec, btCollisionObject*) {
      found = SphereTouches(*rec, m.ShapeWorld(*rec), c, radius);
      // The first touch ends the walk, so `found` cannot be overwritten by a later miss.
      return !found;
    });
  });
  return found;
}

}  // namespace eng
