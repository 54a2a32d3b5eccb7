/*
 * Checks the length and sampling of a spline path, then lets a follower move along it until it
 * runs out of path. The fixture lays three points on a straight line of 20 units along x, so the
 * expected positions are simple arithmetic.
 */
#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/core/json.h"

using namespace eng;

namespace {
struct SplineTest : testing::Test {
  void SetUp() override {
    world.RegisterSceneJson("Empty", Json::object());
    world.LoadSceneNow("Empty");
    GameObject* p = GameObject::Create("Path");
    path = p->AddComponent<SplinePath>();
    path->points = {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}};
    GameObject* mover = GameObject::Create("Mover");
    follower = mover->AddComponent<PathFollower>();
    follower->path = path;
  }
  World world;
  SplinePath* path = nullptr;
  PathFollower* follower = nullptr;
};
}  // namespace

TEST_F(SplineTest, PassesThroughItsPointsWithArcLengthFractions) {
  EXPECT_NEAR(path->Length(), 20, 0.01f);
  EXPECT_NEAR(glm::length(path->PositionAt(0) - Vec3(0, 0, 0)), 0, 1e-3f);
  EXPECT_NEAR(glm::length(path->PositionAt(0.5f) - Vec3(10, 0, 0)), 0, 0.05f);
  EXPECT_NEAR(glm::length(path->PositionAt(1) - Vec3(20, 0, 0)), 0, 1e-3f);
  EXPECT_NEAR(path->TangentAt(0.3f).x, 1, 1e-3f);
}

TEST_F(SplineTest, FollowerWalksForwardOrBackwardAtItsSpeedAndStops) {
  struct Case { bool forward; float start; float expectedX; };
  // Positions are fractions of the length, so the backward case starts at x = 20. Either way 120
  // frames cover 10 units and reach x = 10. The next 240 frames are worth 20 units with only 10
  // left, so the follower must halt at the end.
  for (Case c : {Case{true, 0, 10}, Case{false, 1, 10}}) {
    follower->forward = c.forward;
    follower->SetPosition(c.start);
    follower->speed = 5;
    // Set again for each case, because reaching the end of the path clears it.
    follower->follow = true;
    for (int i = 0; i < 120; ++i) world.Step(1 / 60.f);  // 2 s at 5 units/s
    EXPECT_NEAR(follower->transform().position().x, c.expectedX, 0.2f);
    for (int i = 0; i < 240; ++i) world.Step(1 / 60.f);
    EXPECT_FALSE(follower->follow);
    EXPECT_NEAR(follower->transform().position().x, c.forward ? 20 : 0, 0.01f);
  }
}

TEST_F(SplineTest, ChildrenAreTheControlPointsWhenNoneAreGiven) {
  // Child objects count as control points only while the list is empty. Four of them, 5 apart,
  // make a path of 15.
  path->points.clear();
  for (int i = 0; i < 4; ++i) GameObject::Create("P", &path->transform())->transform.localPosition = {0, 0, float(i) * 5};
  EXPECT_NEAR(path->Length(), 15, 0.01f);
  EXPECT_NEAR(path->PositionAt(1).z, 15, 1e-3f);
}
