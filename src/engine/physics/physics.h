#pragma once
// Physics: colliders, rigid bodies and joints as components, layer filtering, scene queries and
// the trigger and contact reports. The simulation back end stays private to this module.
//
// How objects map onto the simulation:
//  - A collider with no enabled Rigidbody on its object or an ancestor is static. It still
//    follows its transform: static and kinematic poses are read from the transforms before every
//    step (and before the first query after the fixed steps of a frame).
//  - A Rigidbody takes every non-trigger collider on its object and on descendants up to the next
//    Rigidbody down the tree: one collider becomes the body's shape, several form one compound
//    shape whose centre of mass and inertia come from the parts' volumes. A body with no collider
//    falls as a point mass. Pairs between layers use the layer of the Rigidbody's object; queries
//    use each collider's own layer.
//  - A trigger collider never adds to a body's shape: it rides along with its body as a separate
//    volume, placed from its transform before each step.
//  - Dynamic bodies write their world pose back to their transforms after each step, parents
//    before children. They live in world space: moving a parent object does not carry them, but
//    moving a dynamic body's own transform by code teleports it. Kinematic bodies take the
//    velocity of their transform's motion, so they push what they move into.
//
// Reports are collected after each step and delivered once the step is over, to every enabled
// component of both objects involved (and of the body's object when the collider is on a child).
// A trigger exit is also reported when one side is disabled or destroyed, while it still exists.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/serialize.h"
#include "engine/core/world.h"

namespace eng {

class Rigidbody;
class Collider;
class Joint;
class PhysicsWorld;

namespace physics_detail {
struct Impl;
struct ColliderRec;
struct BodyRec;
struct JointRec;
}  // namespace physics_detail

/// A set of layers: bit n is layer n (mask 129 is layers 0 and 7).
using LayerMask = uint32_t;
inline constexpr LayerMask kAllLayers = ~0u;
inline constexpr int kLayerCount = 32;
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

enum class QueryTriggers { Ignore, Collide };
enum class ForceMode { Force, Impulse, VelocityChange, Acceleration };

struct RaycastHit {
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;  // the body the collider belongs to, or null for a static one
  Transform* transform = nullptr;  // the hit collider's object
  Vec3 point{0};
  Vec3 normal{0};
  float distance = 0;
};

struct ContactPoint {
  Vec3 point{0};
  Vec3 normal{0};  // points from the other collider towards this one
  float separation = 0;
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

/// What OnCollisionEnter receives: everything is about the other side.
struct Collision {
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;
  GameObject* gameObject = nullptr;
  Transform* transform = nullptr;
  /// Velocity of the other side minus this side's at the contact, as it was before the step.
  Vec3 relativeVelocity{0};
  std::vector<ContactPoint> contacts;
};

enum class ShapeKind { Box, Sphere, Capsule, Mesh };

class Collider : public Component {
 public:
  ~Collider() override;
  Vec3 center{0};
  bool isTrigger = false;

  ShapeKind shapeKind() const { return kind_; }
  /// The body this collider belongs to (its own object's or an ancestor's), or null.
  Rigidbody* attachedRigidbody() const;
  /// Rebuilds from the fields, layer, scale and parent now. Needed after re-parenting an
  /// ancestor, scaling a collider that is part of a body or editing a mesh's points; other
  /// changes of fields, layer, parent and scale are picked up before the next step or query.
  void Refresh();

  void Read(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;

 protected:
  explicit Collider(ShapeKind kind) : kind_(kind) {}

 private:
  friend struct physics_detail::Impl;
  ShapeKind kind_;
  physics_detail::ColliderRec* rec_ = nullptr;
};

class BoxCollider : public Collider {
 public:
  BoxCollider() : Collider(ShapeKind::Box) {}
  Vec3 size{1};
  void Read(Fields& f) override;
};

class SphereCollider : public Collider {
 public:
  SphereCollider() : Collider(ShapeKind::Sphere) {}
  float radius = 0.5f;
  void Read(Fields& f) override;
};

class CapsuleCollider : public Collider {
 public:
  CapsuleCollider() : Collider(ShapeKind::Capsule) {}
  float radius = 0.5f;
  float height = 2;  // end to end, caps included
  int direction = 1;  // axis of the height: 0 x, 1 y, 2 z
  void Read(Fields& f) override;
};

/// Convex hull of a point list (object space). Concave meshes are not supported: with `convex`
/// false a warning is logged and the hull is used all the same.
class MeshCollider : public Collider {
 public:
  MeshCollider() : Collider(ShapeKind::Mesh) {}
  std::vector<Vec3> points;
  bool convex = true;
  void Read(Fields& f) override;
};

class Rigidbody : public Component {
 public:
  ~Rigidbody() override;

  float mass() const { return mass_; }
  void SetMass(float mass);
  /// Linear drag: velocity loses drag·dt of itself per step.
  float drag() const { return drag_; }
  void SetDrag(float drag);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool use);
  /// Kinematic bodies follow their transforms and push dynamic ones; switching to dynamic starts
  /// the body at rest.
  bool isKinematic() const { return isKinematic_; }
  void SetKinematic(bool kinematic);
  /// When on, the transform shows the pose interpolated between the last two steps.
  bool interpolate() const { return interpolate_; }
  void SetInterpolate(bool on);
  /// Swept tests each step for fast bodies (bullets), so they don't tunnel through thin colliders.
  bool continuousCollision() const { return continuous_; }
  void SetContinuousCollision(bool on);
  bool freezeRotation() const { return freezeRotation_; }
  void SetFreezeRotation(bool freeze);

  Vec3 velocity() const;
  void SetVelocity(Vec3 v);
  /// Radians per second, world axes.
  Vec3 angularVelocity() const;
  void SetAngularVelocity(Vec3 w);
  /// World position of the centre of mass.
  Vec3 worldCenterOfMass() const;

  void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
  void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(Vec3 force, Vec3 position, ForceMode mode = ForceMode::Force);
  /// Pushes away from `position`: full force at the body, none at `radius` and beyond (radius 0:
  /// no fall-off); the push direction is taken from `upwardsModifier` below `position`.
  void AddExplosionForce(float force, Vec3 position, float radius, float upwardsModifier = 0,
                         ForceMode mode = ForceMode::Force);

  void Sleep();
  void WakeUp();
  bool IsSleeping() const;

  void Read(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend struct physics_detail::Impl;
  float mass_ = 1, drag_ = 0, angularDrag_ = 0.05f;
  bool useGravity_ = true, isKinematic_ = false, interpolate_ = false, continuous_ = false;
  bool freezeRotation_ = false;
  Vec3 pendingVelocity_{0}, pendingAngular_{0};  // set before the body exists
  physics_detail::BodyRec* rec_ = nullptr;
};

/// Joins this object's Rigidbody to `connectedBody` (or to the world when empty). `anchor` and
/// `axis` are in this object's local space; the bodies' poses when the joint is made are its rest
/// pose. When the connected body is destroyed the joint holds nothing (until Refresh).
class Joint : public Component {
 public:
  ~Joint() override;
  Ref<Rigidbody> connectedBody;
  Vec3 anchor{0};
  Vec3 axis{1, 0, 0};
  bool enableCollision = false;  // between the two joined bodies

  /// Rebuilds the joint from its fields and the bodies' current poses.
  void Refresh();
  void Read(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;

 protected:
  enum class Kind { Character, Hinge, Fixed };
  explicit Joint(Kind kind) : kind_(kind) {}

 private:
  friend struct physics_detail::Impl;
  Kind kind_;
  physics_detail::JointRec* rec_ = nullptr;
};

/// Ragdoll joint: twist about `axis` and a cone of swing about `swingAxis` and the third axis.
/// Limits in degrees; the twist is this body's turn about `axis` against the connected body, in
/// the sense math::AngleAxis turns.
class CharacterJoint : public Joint {
 public:
  CharacterJoint() : Joint(Kind::Character) {}
  Vec3 swingAxis{0, 1, 0};
  float lowTwistLimit = -20, highTwistLimit = 70;
  float swing1Limit = 40;  // about swingAxis
  float swing2Limit = 40;  // about axis × swingAxis
  void Read(Fields& f) override;
};

/// Rotation about `axis` only, optionally limited: degrees of this body's turn about `axis`
/// against the connected body, in the sense math::AngleAxis turns.
class HingeJoint : public Joint {
 public:
  HingeJoint() : Joint(Kind::Hinge) {}
  bool useLimits = false;
  float minAngle = -45, maxAngle = 45;
  void Read(Fields& f) override;
};

class FixedJoint : public Joint {
 public:
  FixedJoint() : Joint(Kind::Fixed) {}
};

/// The simulation of one World, run by it as a system in the fixed steps.
class PhysicsWorld final : public EngineSystem {
 public:
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  /// The physics of `world`, made on first use; it goes away with the world.
  static PhysicsWorld& Of(World& world);

  Vec3 gravity() const;
  void SetGravity(Vec3 g);
  void SetSolverIterations(int iterations);

  // Layers: names are optional labels for masks; by default every layer collides with all.
  void SetLayerName(int layer, const std::string& name);
  const std::string& LayerName(int layer) const;
  /// -1 for an unknown name.
  int NameToLayer(std::string_view name) const;
  /// Mask of the named layers; unknown names are skipped.
  LayerMask GetMask(std::initializer_list<std::string_view> names) const;
  void SetLayerCollision(int a, int b, bool collide);
  bool GetIgnoreLayerCollision(int a, int b) const;

  // Queries. Hits at the ray's start inside a collider are not reported; triggers only on request.
  bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
               LayerMask mask = kAllLayers, QueryTriggers triggers = QueryTriggers::Ignore);
  bool Raycast(Vec3 origin, Vec3 direction, float maxDistance = kInfinity, LayerMask mask = kAllLayers,
               QueryTriggers triggers = QueryTriggers::Ignore);
  /// Every collider along the ray, one hit each, nearest first; fills `hits` and returns its size.
  int RaycastAll(Vec3 origin, Vec3 direction, std::vector<RaycastHit>& hits, float maxDistance = kInfinity,
                 LayerMask mask = kAllLayers, QueryTriggers triggers = QueryTriggers::Ignore);
  std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
                                     LayerMask mask = kAllLayers, QueryTriggers triggers = QueryTriggers::Ignore);
  /// Sweeps a sphere; the hit distance is how far its centre travelled. Colliders the sphere
  /// overlaps at the start are skipped.
  bool SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                  LayerMask mask = kAllLayers, QueryTriggers triggers = QueryTriggers::Ignore);
  /// Colliders touching the sphere; fills `out` and returns its size.
  int OverlapSphere(Vec3 center, float radius, std::vector<Collider*>& out, LayerMask mask = kAllLayers,
                    QueryTriggers triggers = QueryTriggers::Ignore);
  std::vector<Collider*> OverlapSphere(Vec3 center, float radius, LayerMask mask = kAllLayers,
                                       QueryTriggers triggers = QueryTriggers::Ignore);
  bool CheckSphere(Vec3 center, float radius, LayerMask mask = kAllLayers,
                   QueryTriggers triggers = QueryTriggers::Ignore);

  /// Reads every static and kinematic pose from its transform now. Queries do it themselves
  /// once after the frame's fixed steps; code that moves colliders and queries again in the same
  /// frame calls this in between (or sets autoSyncTransforms, which syncs before every query).
  void SyncTransforms();
  bool autoSyncTransforms = false;
  /// A count that grows whenever a query on `mask` could find something else than before: an
  /// object on one of those layers moved (by code, or by the simulation), or any collider was
  /// built, removed or refiltered. Same count, same answers to the same query. Syncs first, as
  /// a query does.
  uint64_t ChangesOn(LayerMask mask);

  /// Runs one step of `dt` outside the frame loop (tools, tests), reports included.
  void Simulate(float dt);

  int BodyCount() const;
  int ColliderCount() const;
  int JointCount() const;

  SystemOrder Order() const override { return SystemOrder::Physics; }
  void BeginFrame() override;
  void FixedStep(float dt) override;
  void AfterFixedSteps() override;

 private:
  friend struct physics_detail::Impl;
  explicit PhysicsWorld(World& world);
  std::unique_ptr<physics_detail::Impl> impl_;
};

/// The physics of the current world.
inline PhysicsWorld& Physics() { return PhysicsWorld::Of(World::Current()); }

}  // namespace eng
