// Bodies in motion: explosions, a freed ragdoll chain, fast bullets, interpolation, bodies
// coming and going, worlds coming and going, and bodies read from scene data.
#include <cmath>

#include "engine/core/json.h"
#include "physics/physics_fixture.h"

namespace physics_test {
namespace {

float Horizontal(Vec3 v) { return std::sqrt(v.x * v.x + v.z * v.z); }

TEST_F(PhysicsTest, ExplosionPushesBodiesAwayAndUp) {
  Box("Ground", {0, -0.5f, 0}, {40, 1, 40});
  const Vec3 blast{0, 0.2f, 0};
  struct Crate {
    const char* name;
    Vec3 position;
    bool pushed;
  };
  const Crate crates[] = {
      {"East", {2, 0.5f, 0}, true},
      {"North", {0, 0.5f, 3}, true},
      {"SouthWest", {-2.5f, 0.5f, -2.5f}, true},
      {"Far", {8, 0.5f, 0}, false},  // beyond the radius
  };
  std::vector<Rigidbody*> bodies;
  for (const Crate& c : crates) {
    GameObject* o = Object(c.name, c.position);
    o->AddComponent<BoxCollider>();
    bodies.push_back(o->AddComponent<Rigidbody>());
  }
  Run(0.5f);  // settle on the ground
  for (Rigidbody* b : bodies) b->AddExplosionForce(12, blast, 6, 1, ForceMode::Impulse);
  physics().Simulate(0.02f);
  for (size_t i = 0; i < bodies.size(); ++i) {
    SCOPED_TRACE(crates[i].name);
    const Vec3 v = bodies[i]->velocity();
    if (!crates[i].pushed) {
      EXPECT_LT(glm::length(v), 0.05f);
      continue;
    }
    const Vec3 away = crates[i].position - blast;
    EXPECT_GT(glm::dot(Vec3{v.x, 0, v.z}, Vec3{away.x, 0, away.z}), 0);
    EXPECT_GT(v.y, 1);  // lifted: the push comes from below the blast
  }
  // Linear fall-off: the nearest crate flies fastest.
  EXPECT_GT(Horizontal(bodies[0]->velocity()), Horizontal(bodies[1]->velocity()));
  EXPECT_GT(Horizontal(bodies[1]->velocity()), Horizontal(bodies[2]->velocity()));
}

// Pelvis (box) ← thigh (capsule) ← shin (capsule), each a child of the one above, each with a
// kinematic body and a character joint to its parent, hanging 3 m above the ground. The bodies
// are added from the shin up, so the simulation meets the children before their parents.
struct Chain : PhysicsTest {
  std::vector<Rigidbody*> parts;  // pelvis, thigh, shin

  void SetUp() override {
    PhysicsTest::SetUp();
    Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    std::vector<GameObject*> bones{Object("Pelvis", {0, 3, 0})};
    bones[0]->AddComponent<BoxCollider>()->size = {0.4f, 0.3f, 0.3f};
    for (const char* name : {"Thigh", "Shin"}) {
      GameObject* bone = Object(name, {0, 0, 0}, 0, &bones.back()->transform);
      bone->transform.localPosition = {0.1f, -0.55f, 0};
      auto* cap = bone->AddComponent<CapsuleCollider>();
      cap->radius = 0.1f;
      cap->height = 0.6f;
      bones.push_back(bone);
    }
    parts.resize(3);
    for (int i = 2; i >= 0; --i) {
      parts[i] = bones[i]->AddComponent<Rigidbody>();
      parts[i]->SetKinematic(true);
      parts[i]->SetMass(3);
    }
    for (int i = 1; i <= 2; ++i) {
      auto* joint = bones[i]->AddComponent<CharacterJoint>();
      joint->connectedBody = parts[i - 1];
      joint->anchor = {0, 0.3f, 0};
      joint->axis = {0, 1, 0};
      joint->swingAxis = {1, 0, 0};
    }
  }

  /// Each transform shows its body, even while the parents move under it.
  void ExpectTransformsOnBodies() const {
    for (const Rigidbody* r : parts) EXPECT_LT(glm::distance(r->transform().position(), r->worldCenterOfMass()), 1e-3f) << r->name();
  }

  // How far apart the two ends of a joint have come: the bone's top and the point of its parent
  // where that top started (0.1, -0.25, 0 in the parent's frame).
  float JointGap(size_t i) const {
    const Vec3 top = parts[i]->transform().TransformPoint({0, 0.3f, 0});
    return glm::distance(top, parts[i - 1]->transform().TransformPoint({0.1f, -0.25f, 0}));
  }
};

TEST_F(Chain, FreedRagdollFallsAndComesToRest) {
  EXPECT_EQ(physics().JointCount(), 2);
  Run(0.5f);
  EXPECT_NEAR(parts[0]->transform().position().y, 3, 1e-5f);  // kinematic: held where it is
  EXPECT_NEAR(parts[2]->transform().position().y, 1.9f, 1e-4f);

  for (Rigidbody* r : parts) r->SetKinematic(false);
  parts[0]->AddForce({2, 0, 1}, ForceMode::VelocityChange);  // knocked over as it dies
  Run(0.3f);
  EXPECT_LT(parts[0]->transform().position().y, 2.8f);  // falling
  ExpectTransformsOnBodies();
  Run(5);
  for (size_t i = 0; i < parts.size(); ++i) {
    SCOPED_TRACE(parts[i]->name());
    const Vec3 p = parts[i]->transform().position();
    EXPECT_GT(p.y, 0.05f);  // on the ground, not through it
    EXPECT_LT(p.y, 0.4f);
    EXPECT_LT(glm::length(parts[i]->velocity()), 0.1f);
    if (i > 0) {
      EXPECT_LT(JointGap(i), 0.05f);  // still joined
    }
  }
  ExpectTransformsOnBodies();
}

TEST_F(PhysicsTest, JointLimitsHoldInBothDirections) {
  // Angles read as math::AngleAxis turns the body about the joint's axis. A door hinged to the
  // world at its left edge opens 0–90° about +y; a rod jointed to the world at its end twists
  // 0–60° about +x. Each is kicked one way or the other: it must reach the limit it was kicked
  // towards and never pass either (it may bounce).
  struct Case {
    const char* label;
    bool door;
    float kick;
    float reach;  // the angle it must get to, degrees
  };
  const Case cases[] = {
      {"door opened", true, -1.5f, 90},
      {"door pushed shut", true, 1.5f, 0},
      {"rod twisted on", false, 3, 60},
      {"rod twisted back", false, -3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const Vec3 pivot = c.door ? Vec3{0, 1, 0} : Vec3{0, 3, 0};
    GameObject* o = Object("Part", pivot + Vec3{0.5f, 0, 0});
    Rigidbody* body = nullptr;
    float lo = 0, hi = 0;
    if (c.door) {
      o->AddComponent<BoxCollider>()->size = {1, 2, 0.1f};
      body = o->AddComponent<Rigidbody>();
      auto* hinge = o->AddComponent<HingeJoint>();
      hinge->anchor = {-0.5f, 0, 0};
      hinge->axis = {0, 1, 0};
      hinge->useLimits = true;
      hinge->minAngle = lo = 0;
      hinge->maxAngle = hi = 90;
      // Pushing the free edge towards -z turns the door the positive way about +y.
      body->AddForceAtPosition({0, 0, c.kick}, pivot + Vec3{1, 0, 0}, ForceMode::Impulse);
    } else {
      auto* cap = o->AddComponent<CapsuleCollider>();
      cap->direction = 0;
      cap->radius = 0.1f;
      cap->height = 1;
      body = o->AddComponent<Rigidbody>();
      body->SetUseGravity(false);
      auto* joint = o->AddComponent<CharacterJoint>();
      joint->anchor = {-0.5f, 0, 0};
      joint->axis = {1, 0, 0};
      joint->lowTwistLimit = lo = 0;
      joint->highTwistLimit = hi = 60;
      joint->swing1Limit = joint->swing2Limit = 5;
      body->AddTorque({c.kick, 0, 0}, ForceMode::VelocityChange);
    }
    float least = 1e9f, most = -1e9f;
    for (int frame = 0; frame < 120; ++frame) {
      world.Step(1 / 60.0f);
      const Quat q = o->transform.rotation();
      const float angle = 2 * std::atan2(c.door ? q.y : q.x, q.w) * math::kRad2Deg;
      least = std::min(least, angle);
      most = std::max(most, angle);
      const Vec3 kept = c.door ? math::kUp : math::kRight;  // the axis it may turn about
      ASSERT_GT(glm::dot(q * kept, kept), 0.99f) << frame;
      ASSERT_LT(glm::distance(o->transform.TransformPoint({-0.5f, 0, 0}), pivot), 0.05f) << frame;  // give at a kick
    }
    EXPECT_LT(glm::distance(o->transform.TransformPoint({-0.5f, 0, 0}), pivot), 0.01f);  // back on its pivot
    EXPECT_GT(least, lo - 6);
    EXPECT_LT(most, hi + 6);
    EXPECT_NEAR(c.reach == lo ? least : most, c.reach, 6);
    Destroy(o);
    world.Step(1 / 60.0f);
  }
}

TEST_F(PhysicsTest, FixedJointCarriesTheOtherBodyRigidly) {
  Rigidbody* a = Ball("A", {0, 5, 0});
  GameObject* b = Object("B", {1.2f, 5, 0});
  b->AddComponent<BoxCollider>()->size = Vec3{0.6f};
  b->AddComponent<Rigidbody>();
  b->AddComponent<FixedJoint>()->connectedBody = a;
  for (Rigidbody* r : {a, b->GetComponent<Rigidbody>()}) r->SetUseGravity(false);
  a->SetVelocity({1, 2, 0});
  a->SetAngularVelocity({0, 0, 2});
  Run(1.5f);
  // B keeps its place and turn in A's frame, however A moved.
  EXPECT_GT(a->transform().position().y, 6);
  EXPECT_LT(glm::distance(a->transform().InverseTransformPoint(b->transform.position()), Vec3{1.2f, 0, 0}), 0.03f);
  EXPECT_LT(math::Angle(a->transform().rotation(), b->transform.rotation()), 2);
}

TEST_F(PhysicsTest, FastBulletStopsAtThinWallOnlyWithContinuousCollision) {
  struct Case {
    bool continuous;
    bool hits;
  };
  for (const Case c : {Case{true, true}, Case{false, false}}) {
    SCOPED_TRACE(c.continuous ? "continuous" : "discrete");
    BoxCollider* wall = Box("Wall", {0, 0, 10}, {4, 4, 0.05f});
    Rigidbody* bullet = Ball("Bullet", {0, 0, 0}, 0.02f);
    bullet->SetUseGravity(false);
    bullet->SetContinuousCollision(c.continuous);
    bullet->SetVelocity({0, 0, 450});  // 9 m per step
    auto* rec = bullet->gameObject()->AddComponent<Recorder>();
    Run(0.2f);
    EXPECT_EQ(bullet->transform().position().z < 10, c.hits);
    EXPECT_EQ(rec->Count("hit Wall"), c.hits ? 1 : 0);
    Destroy(wall->gameObject());
    Destroy(bullet->gameObject());
    world.Step(1 / 60.0f);
  }
}

TEST_F(PhysicsTest, InterpolationMovesTheTransformEveryFrame) {
  // 60 frames a second against 50 steps: without interpolation some frames see no step. The
  // physics comes up a few frames into the run, with part of a step already owed.
  for (int i = 0; i < 7; ++i) world.Step(1 / 60.0f);
  for (bool interpolate : {true, false}) {
    SCOPED_TRACE(interpolate ? "interpolated" : "plain");
    Rigidbody* b = Ball("Ball", {0, 0, 0});
    b->SetUseGravity(false);
    b->SetDrag(0);
    b->SetInterpolate(interpolate);
    b->SetVelocity({3, 0, 0});
    world.Step(1 / 60.0f);
    int stills = 0;
    float last = b->transform().position().x, least = 1e9f, biggest = 0;
    for (int frame = 0; frame < 60; ++frame) {
      world.Step(1 / 60.0f);
      const float x = b->transform().position().x, moved = x - last;
      if (moved < 1e-4f) ++stills;
      if (frame > 5) least = std::min(least, moved);  // once the physics has found its phase
      biggest = std::max(biggest, moved);
      last = x;
    }
    if (interpolate) {
      EXPECT_EQ(stills, 0);
      EXPECT_GT(least, 3 / 60.0f * 0.8f);  // an even 5 cm a frame
      EXPECT_LT(biggest, 3 * 0.02f + 1e-3f);  // never more than one step's worth
      EXPECT_NEAR(b->velocity().x, 3, 1e-3f);  // the simulation itself is untouched
    } else {
      EXPECT_GT(stills, 5);
    }
    Destroy(b->gameObject());
    world.Step(1 / 60.0f);
  }
}

TEST_F(PhysicsTest, BodiesJoinAndLeaveCollidersAtRunTime) {
  Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
  // A static barrel with a child lid: both become one falling body once it gets a Rigidbody.
  BoxCollider* barrel = Box("Barrel", {0, 3, 0}, {0.6f, 1, 0.6f});
  GameObject* lid = Object("Lid", {0, 0, 0}, 0, &barrel->transform());
  lid->transform.localPosition = {0, 0.6f, 0};
  auto* lidCollider = lid->AddComponent<BoxCollider>();
  lidCollider->size = {0.6f, 0.2f, 0.6f};
  Run(0.3f);
  EXPECT_EQ(lidCollider->attachedRigidbody(), nullptr);
  EXPECT_NEAR(barrel->transform().position().y, 3, 1e-5f);

  Rigidbody* body = barrel->gameObject()->AddComponent<Rigidbody>();
  EXPECT_EQ(lidCollider->attachedRigidbody(), body);
  Run(2);
  EXPECT_NEAR(barrel->transform().position().y, 0.5f, 0.03f);  // standing on the ground
  EXPECT_NEAR(lid->transform.position().y, 1.1f, 0.03f);
  RaycastHit hit;
  ASSERT_TRUE(physics().Raycast({0, 5, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider, lidCollider);
  EXPECT_EQ(hit.rigidbody, body);

  // Without its body the barrel is static again: lifted by code, it stays up.
  Destroy(body);
  world.Step(1 / 60.0f);
  barrel->transform().SetPosition({0, 4, 0});
  Run(1);
  EXPECT_NEAR(barrel->transform().position().y, 4, 1e-5f);
  ASSERT_TRUE(physics().Raycast({0, 6, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider, lidCollider);
  EXPECT_EQ(hit.rigidbody, nullptr);
  EXPECT_NEAR(hit.point.y, 4.7f, 1e-3f);
}

TEST(PhysicsWorlds, EachWorldGetsItsOwnPhysicsAndLosesItWithTheWorld) {
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    auto world = std::make_unique<World>();
    world->RegisterSceneJson("Test", Json::parse(R"({"objects": []})"));
    ASSERT_TRUE(world->LoadSceneNow("Test"));
    EXPECT_EQ(Physics().ColliderCount(), 0);
    EXPECT_EQ(Physics().gravity().y, -9.81f);
    GameObject* ground = GameObject::Create("Ground");
    ground->AddComponent<BoxCollider>()->size = {10, 1, 10};
    GameObject* ball = GameObject::Create("Ball");
    ball->transform.SetPosition({0, 3, 0});
    ball->AddComponent<SphereCollider>();
    ball->AddComponent<Rigidbody>();
    for (int i = 0; i < 60; ++i) world->Step(1 / 60.0f);
    EXPECT_EQ(Physics().ColliderCount(), 2);
    EXPECT_LT(ball->transform.position().y, 3);
    EXPECT_TRUE(Physics().Raycast({0, 10, 0}, {0, -1, 0}));
    world.reset();  // takes its physics with it, colliders and all
  }
}

TEST_F(PhysicsTest, BodiesComeFromSceneData) {
  world.RegisterSceneJson("Yard", Json::parse(R"({"objects": [
    {"name": "Floor", "layer": 3, "components": [{"type": "BoxCollider", "size": [10, 1, 10], "center": [0, -0.5, 0]}]},
    {"name": "Barrel", "position": [0, 2, 0], "components": [
      {"type": "CapsuleCollider", "radius": 0.3, "height": 1.2},
      {"type": "Rigidbody", "mass": 20, "drag": 0.1, "continuousCollision": true}]},
    {"name": "Exit", "layer": 9, "position": [5, 0, 0], "components": [{"type": "SphereCollider", "radius": 1, "isTrigger": true}]}
  ]})"));
  ASSERT_TRUE(world.LoadSceneNow("Yard"));
  auto* barrel = GameObject::Find("Barrel")->GetComponent<Rigidbody>();
  ASSERT_NE(barrel, nullptr);
  EXPECT_EQ(barrel->mass(), 20);
  EXPECT_TRUE(barrel->continuousCollision());
  RaycastHit hit;
  ASSERT_TRUE(physics().Raycast({0, 5, 0}, {0, -1, 0}, hit, 10, 1u << 3));
  EXPECT_NEAR(hit.point.y, 0, 1e-4f);  // the centre moved the floor's top to 0
  EXPECT_TRUE(physics().Raycast({5, 5, 0}, {0, -1, 0}, hit, 10, 1u << 9, QueryTriggers::Collide));
  Run(2);
  EXPECT_NEAR(GameObject::Find("Barrel")->transform.position().y, 0.6f, 0.03f);

  // Designer mistakes refuse the scene.
  struct Bad {
    const char* label;
    const char* component;
  };
  const Bad bad[] = {
      {"capsule axis", R"({"type": "CapsuleCollider", "direction": 3})"},
      {"weightless body", R"({"type": "Rigidbody", "mass": 0})"},
      {"size as a number", R"({"type": "BoxCollider", "size": 2})"},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.label);
    world.RegisterSceneJson("Bad", Json::parse(std::string(R"({"objects": [{"name": "X", "components": [)") + b.component + "]}]}"));
    EXPECT_FALSE(world.LoadSceneNow("Bad", LoadSceneMode::Additive));
  }
}

}  // namespace
}  // namespace physics_test
