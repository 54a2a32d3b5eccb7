/*
 * Pins down the conventions of the math helpers, such as axis directions, rotation order and angle
 * ranges, along with their behaviour at the edges. Rotations are compared by the angle between
 * them or by the vector they produce, since different Euler triples can describe the same
 * rotation.
 */
#include <gtest/gtest.h>

#include "engine/core/math.h"

using namespace eng;

namespace {
void ExpectVec(Vec3 a, Vec3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Math, AxesAreLeftHanded) {
  // Yaw +90 turns forward to the right; pitch +90 turns forward down; cross(up, forward) is right.
  ExpectVec(math::Euler(0, 90, 0) * math::kForward, math::kRight);
  ExpectVec(math::Euler(90, 0, 0) * math::kForward, -math::kUp);
  ExpectVec(glm::cross(math::kUp, math::kForward), math::kRight);
}

// Negative input has to come back in range, -10 as 350 for example, so the result is compared as a
// rotation and not number by number.
TEST(Math, EulerRoundTripsInto0To360) {
  const Vec3 cases[] = {{10, 20, 30}, {-10, -20, -30}, {0, 359, 0}, {45, 180, 90}, {80, 10, 5}};
  for (Vec3 c : cases) {
    const Quat q = math::Euler(c);
    const Vec3 back = math::EulerAngles(q);
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.0f);
      EXPECT_LT(back[i], 360.0f);
    }
    EXPECT_LT(math::Angle(q, math::Euler(back)), 0.05f) << c.x << "," << c.y << "," << c.z;
  }
}

// The rightmost factor applies first: roll, then pitch, then yaw.
TEST(Math, EulerOrderIsYawPitchRoll) {
  const Quat expected = math::AngleAxis(30, math::kUp) * math::AngleAxis(20, math::kRight) *
                        math::AngleAxis(10, math::kForward);
  EXPECT_LT(math::Angle(math::Euler(20, 30, 10), expected), 1e-3f);
}

// Straight down is parallel to the up axis, which leaves the roll undetermined, so only the
// forward direction is checked.
TEST(Math, LookRotationPointsForward) {
  const Vec3 dirs[] = {{1, 0, 0}, {0, 0, -1}, {1, 1, 1}, {0, 1, 0.001f}, {0, -1, 0}};
  for (Vec3 d : dirs) ExpectVec(math::LookRotation(d) * math::kForward, math::Normalize(d));
}

TEST(Math, ScalarHelpers) {
  EXPECT_FLOAT_EQ(math::MoveTowards(0, 10, 3), 3);
  EXPECT_FLOAT_EQ(math::MoveTowards(9, 10, 3), 10);
  EXPECT_FLOAT_EQ(math::DeltaAngle(350, 10), 20);
  EXPECT_FLOAT_EQ(math::DeltaAngle(10, 350), -20);
  // Equal ends would mean dividing by zero; the helper gives 0.
  EXPECT_FLOAT_EQ(math::InverseLerp(2, 2, 5), 0);
  EXPECT_EQ(math::RoundToEven(12.5f), 12);
  EXPECT_EQ(math::RoundToEven(13.5f), 14);
  EXPECT_FLOAT_EQ(math::HorizontalDistance({0, 5, 0}, {3, -2, 4}), 5);
  // A factor of 2 is clamped to 1 and doesn't overshoot.
  EXPECT_LT(math::Angle(math::Slerp(math::kIdentity, math::Euler(0, 90, 0), 2.0f), math::Euler(0, 90, 0)), 1e-3f);
}

TEST(Math, EasesStartAtZeroAndEndAtOne) {
  for (int e = int(Ease::Linear); e <= int(Ease::InOutBounce); ++e) {
    EXPECT_NEAR(Evaluate(Ease(e), 0), 0, 1e-4f) << e;
    EXPECT_NEAR(Evaluate(Ease(e), 1), 1, 1e-4f) << e;
  }
}

TEST(Math, CurveHitsItsKeysAndClamps) {
  AnimationCurve c{{{0, 0, 0, 0}, {0.5f, 2, 0, 0}, {1, 1, 0, 0}}};
  EXPECT_FLOAT_EQ(c.Evaluate(-1), 0);
  EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 2);
  EXPECT_FLOAT_EQ(c.Evaluate(3), 1);
  EXPECT_NEAR(AnimationCurve::Linear01().Evaluate(0.25f), 0.25f, 1e-5f);
}
