#pragma once
// Private to the physics module: the records behind the components and the simulation state.
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/physics/physics.h"

namespace eng::physics_detail {

inline btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 ToVec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat ToQuat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

/// World pose of a transform, composed along its parents without building matrices.
struct Pose {
  Vec3 position{0};
  Quat rotation{1, 0, 0, 0};
  Vec3 scale{1};
};
Pose WorldPose(const Transform& t);
inline btTransform ToBt(Vec3 p, Quat q) { return btTransform(ToBt(q), ToBt(p)); }

/// What the pair filter, the queries and the reports read from a simulation object (its user
/// pointer points here).
struct ObjTag {
  enum class Kind : uint8_t { Collider, Body };
  explicit ObjTag(Kind k) : kind(k) {}
  Kind kind;
  bool trigger = false;
  bool hasBody = false;  // part of, or riding along with, a Rigidbody
  bool dynamic = false;
  int layer = 0;
  uint32_t bodyId = 0;        // objects of the same body never pair
  LayerMask queryLayers = 0;  // layers of the colliders this object carries
};

/// The parameters a shape is built from; a change means a rebuild.
struct ShapeParams {
  ShapeKind kind = ShapeKind::Box;
  Vec3 center{0};
  Vec3 a{0};  // box size, or (radius, height, direction) for a capsule, (radius) for a sphere
  size_t points = 0;
  bool trigger = false;
  bool operator==(const ShapeParams&) const = default;
};

struct BodyRec;
struct Impl;

struct ColliderRec : ObjTag {
  ColliderRec() : ObjTag(Kind::Collider) {}
  Impl* owner = nullptr;
  uint32_t id = 0;
  size_t index = 0;  // slot in Impl::colliders
  Collider* comp = nullptr;
  Ref<Collider> ref;
  std::unique_ptr<btCollisionShape> shape;    // scale baked in; its user pointer is this record
  std::unique_ptr<btCollisionObject> object;  // own object when static or a trigger; else null
  BodyRec* body = nullptr;
  int childIndex = -1;  // in the body's compound; -1 when it is the body's whole shape
  bool needsResolve = true, needsBuild = true;
  // what the built state was made from
  ShapeParams params;
  Pose pose;
  const Transform* parent = nullptr;
  // query data in the shape's own frame
  btVector3 halfExtents{0, 0, 0};
  float radius = 0, halfHeight = 0;
  int axis = 1;
  float volume = 0, innerRadius = 0;
};

struct JointRec;

struct BodyRec : ObjTag {
  BodyRec() : ObjTag(Kind::Body) {}
  Impl* owner = nullptr;
  uint32_t id = 0;
  size_t index = 0;
  Rigidbody* comp = nullptr;
  Ref<Rigidbody> ref;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  std::vector<ColliderRec*> parts;      // non-trigger colliders making the shape
  std::vector<ColliderRec*> followers;  // triggers riding along
  std::vector<JointRec*> joints;        // joints that use this body, either side
  btTransform principal = btTransform::getIdentity();  // body frame in the object's frame
  btVector3 inertia{1, 1, 1};
  float innerRadius = 0.05f;
  bool needsShape = true, needsAdopt = true, inWorld = false;
  int depth = 0;
  // kinematic: the pose last read from the transform
  Vec3 readPos{0};
  Quat readRot{1, 0, 0, 0};
  // the transform as last written or read, to tell a teleport by code from our own writes
  Vec3 writtenPos{0};
  Quat writtenRot{1, 0, 0, 0};
  const Transform* writtenParent = nullptr;
  // interpolation: body frames before and after the last step
  btTransform prevPose = btTransform::getIdentity(), currPose = btTransform::getIdentity();
  // velocities before the step, for the reports
  btVector3 preVelocity{0, 0, 0}, preAngular{0, 0, 0};
};

struct JointRec {
  Impl* owner = nullptr;
  size_t index = 0;
  Joint* comp = nullptr;
  std::unique_ptr<btTypedConstraint> constraint;
  BodyRec* a = nullptr;
  BodyRec* b = nullptr;
  bool needsBuild = true;
  bool connected = false;  // was built onto a connected body (not the world)
};

/// Keeps pairs the layer matrix and the body rules reject out of the broadphase.
struct PairFilter : btOverlapFilterCallback {
  const std::array<uint32_t, kLayerCount>* matrix = nullptr;
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
  static bool Passes(const ObjTag& a, const ObjTag& b, const std::array<uint32_t, kLayerCount>& matrix);
};

struct PairState {
  Ref<Collider> a, b;
  uint32_t stamp = 0;
  bool trigger = false;
  bool reported = false;  // the enter went out, so an exit is owed
};

struct PendingEvent {
  enum class Type : uint8_t { TriggerEnter, TriggerExit, CollisionEnter };
  Type type;
  uint64_t key = 0;
  Ref<Collider> a, b;
  Ref<Rigidbody> bodyA, bodyB;
  Vec3 relativeVelocity{0};         // of b relative to a
  std::vector<ContactPoint> contacts;  // normals towards a
};

struct Impl {
  explicit Impl(PhysicsWorld& self, World& world);
  ~Impl();
  static Impl* Of(PhysicsWorld& w) { return w.impl_.get(); }
  static Rigidbody* AttachedBody(const Collider& c);

  PhysicsWorld& self;
  World* world;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};
  PairFilter filter;
  btEmptyShape emptyShape;
  std::array<uint32_t, kLayerCount> matrix;
  std::array<std::string, kLayerCount> layerNames;

  std::vector<std::unique_ptr<ColliderRec>> colliders;
  std::vector<std::unique_ptr<BodyRec>> bodies;
  std::vector<std::unique_ptr<JointRec>> joints;
  std::vector<BodyRec*> writeOrder;  // dynamic bodies, parents first
  std::vector<std::unique_ptr<btCollisionShape>> graveyard;  // old shapes, freed after a flush
  uint32_t nextId = 1;
  bool pending = false;      // something waits for Flush
  bool aabbsStale = false;   // bodies moved by a step since the broadphase saw them
  int interpolated = 0;      // bodies asking for interpolation
  bool orderDirty = true;
  bool queryFresh = false;   // poses synced since the last step or frame start
  bool inStep = false;
  bool delivering = false;
  int addedSinceOptimize = 0;
  // What queries on a layer could see differently: moves of that layer's objects, and any
  // object built, removed or refiltered (counted for every layer).
  std::array<uint64_t, kLayerCount> layerMoves{};
  uint64_t rebuilds = 0;
  void Moved(int layer) { ++layerMoves[size_t(layer) % kLayerCount]; }
  void Moved(const BodyRec& b);

  std::unordered_map<uint64_t, PairState> pairs;
  uint32_t stepStamp = 0;
  std::vector<PendingEvent> events;
  std::vector<std::pair<const btDbvtNode*, float>> stack;  // query traversal, reused
  std::vector<RaycastHit> scratchHits;

  // registration (components)
  void Register(Collider* c);
  void Unregister(ColliderRec* r, bool report = true);
  void Register(Rigidbody* b);
  void Unregister(BodyRec* r);
  /// The body as it is now, flushing first when it waits to be built.
  btRigidBody* Built(BodyRec* r);
  void Register(Joint* j);
  void Unregister(JointRec* r);

  // building
  void Flush();
  BodyRec* FindBody(const GameObject* o) const;
  void Detach(ColliderRec* c);
  void BuildCollider(ColliderRec* c);
  void AddStandalone(ColliderRec* c);
  void RemoveStandalone(ColliderRec* c);
  void RebuildBody(BodyRec* b);
  void ApplyBodySettings(BodyRec* b);
  void RemoveBodyFromWorld(BodyRec* b);
  void AddBodyToWorld(BodyRec* b);
  void BuildJoint(JointRec* j);
  void RemoveConstraint(JointRec* j);
  void SetKinematic(BodyRec* b);
  ShapeParams ParamsOf(const Collider& c) const;

  // stepping
  void Sync();
  void Step(float dt);
  void RefreshOrder();
  void WriteBack();
  void Interpolate(float alpha);
  void CollectPairs();
  void Deliver();
  void ForgetPairs(uint32_t colliderId);
  void WakeAround(const btCollisionObject& co);
  void Refilter();

  // queries
  void PrepareQuery();
  ColliderRec* Resolve(const btCollisionObject* co, int childIndex) const;
  btTransform ShapeWorld(const ColliderRec& c) const;
};


}  // namespace eng::physics_detail
