// What the physics world tells a caller that wants to skip a query whose answer cannot have
// changed (ChangesOn), and game code moving objects between steps.
#include "physics/physics_fixture.h"

using namespace physics_test;

namespace {

constexpr int kFloor = 0, kOther = 9;
constexpr LayerMask kFloorMask = 1u << kFloor;

struct Changes : PhysicsTest {
  void SetUp() override {
    PhysicsTest::SetUp();
    floor = Box("Floor", {0, -0.5f, 0}, {20, 1, 20}, kFloor);
    wall = Box("Wall", {5, 1, 0}, {1, 2, 4}, kOther);
    resting = Ball("Resting", {-5, 0.5f, 0}, 0.5f, kOther);
    Run(3);  // everything settles, the ball falls asleep on the floor
  }
  BoxCollider *floor = nullptr, *wall = nullptr;
  Rigidbody* resting = nullptr;
};

TEST_F(Changes, CountGrowsExactlyWhenAFloorQueryCouldAnswerOtherwise) {
  struct Case {
    const char* name;
    std::function<void(Changes&)> act;
    bool counted;
  };
  const std::vector<Case> cases = {
      {"nothing happens for a frame", [](Changes& f) { f.Run(1 / 60.0f); }, false},
      {"an object on another layer moves", [](Changes& f) { f.wall->transform().SetPosition({6, 1, 0}); }, false},
      {"a floor moves", [](Changes& f) { f.floor->transform().SetPosition({0, -0.4f, 0}); }, true},
      {"a floor turns", [](Changes& f) { f.floor->transform().SetRotation(math::Euler(0, 10, 0)); }, true},
      {"a collider comes", [](Changes& f) { f.Box("Crate", {0, 0.5f, 0}, Vec3{1}, kOther); }, true},
      {"a collider goes", [](Changes& f) { Destroy(f.wall->gameObject()); f.Run(1 / 60.0f); }, true},
      {"an object changes layer", [](Changes& f) { f.wall->gameObject()->layer = kFloor; }, true},
      {"a body falls onto the floor's layer", [](Changes& f) { f.Ball("Falling", {0, 3, 0}, 0.5f, kFloor); f.Run(1 / 60.0f); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    const uint64_t before = physics().ChangesOn(kFloorMask);
    c.act(*this);
    world.Step(1 / 60.0f);
    EXPECT_EQ(physics().ChangesOn(kFloorMask) != before, c.counted);
  }
}

TEST_F(Changes, AFallingBodyCountsUntilItSleeps) {
  Ball("Falling", {0, 3, 0}, 0.5f, kFloor);
  uint64_t last = physics().ChangesOn(kFloorMask);
  world.Step(1 / 60.0f);
  EXPECT_NE(physics().ChangesOn(kFloorMask), last);
  Run(5);  // landed and asleep
  last = physics().ChangesOn(kFloorMask);
  Run(0.5f);
  EXPECT_EQ(physics().ChangesOn(kFloorMask), last);
}

TEST_F(Changes, ATeleportByCodeIsSeenInTheNextStep) {
  // Game code puts a sleeping body somewhere else between frames: the next step starts from
  // there (it is woken and falls), rather than the body's old pose writing back over it.
  Transform& t = resting->transform();
  t.SetPosition({2, 4, 1});
  world.Step(1 / 60.0f);
  EXPECT_NEAR(t.position().x, 2, 1e-3f);
  EXPECT_NEAR(t.position().z, 1, 1e-3f);
  EXPECT_LT(t.position().y, 4.0f);
  EXPECT_GT(t.position().y, 3.9f);
  RaycastHit hit;
  ASSERT_TRUE(physics().Raycast({2, 10, 1}, {0, -1, 0}, hit, kInfinity, 1u << kOther));
  EXPECT_NEAR(hit.point.y, t.position().y + 0.5f, 1e-3f);
}

}  // namespace
