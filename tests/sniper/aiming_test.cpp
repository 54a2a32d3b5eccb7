#include <gtest/gtest.h>

#include "engine/core/json.h"
#include "game/combat/props.h"
#include "game/sniper/bullet.h"
#include "sniper/sniper_fixture.h"

using namespace sniper;

namespace {

float Signed(float a) { return a > 180 ? a - 360 : a; }
float Yaw(Quat q) { return Signed(math::EulerAngles(q).y); }
float Pitch(Quat q) { return Signed(math::EulerAngles(q).x); }
const Vec2 kCentre{640, 360};

}  // namespace

TEST(ShapeDrag, FastSwipesTurnOverProportionally) {
  struct Case {
    Vec2 drag;
    float exponent;
    Vec2 expected;
  };
  const Case cases[] = {
      {{0, 0}, 1.5f, {0, 0}},             // no drag, no turn (and no division by zero)
      {{10, 0}, 1, {10, 0}},              // exponent 1: the raw drag
      {{0, -10}, 1, {0, -10}},
      {{40, 0}, 1.5f, {178.885f, 0}},     // 2 × 20^1.5
      {{-30, 40}, 1.5f, {-150, 200}},     // length 50: 2 × 25^1.5 = 250 along the drag
  };
  for (const Case& c : cases) {
    const Vec2 v = PlayerController::ShapeDrag(c.drag, c.exponent);
    EXPECT_NEAR(v.x, c.expected.x, 0.01f) << c.drag.x << "," << c.drag.y;
    EXPECT_NEAR(v.y, c.expected.y, 0.01f) << c.drag.x << "," << c.drag.y;
  }
}

TEST(TurnAim, StopsExactlyAtTheLimitAndTurnsBackAtOnce) {
  const Vec2 clamp{60, 25};
  Quat aim = math::kIdentity;
  for (int i = 0; i < 50; ++i) aim = PlayerController::TurnAim(aim, {100, 100}, 0.1f, clamp);
  EXPECT_NEAR(Yaw(aim), 60, 1e-3f);     // dragging right turns right
  EXPECT_NEAR(Pitch(aim), -25, 1e-3f);  // dragging up looks up
  EXPECT_NEAR(math::EulerAngles(aim).z, 0, 1e-3f);
  aim = PlayerController::TurnAim(aim, {-10, 0}, 0.1f, clamp);
  EXPECT_LT(Yaw(aim), 59.5f);  // the turn is taken in the pitched aim's own frame
  EXPECT_GT(Yaw(aim), 58.5f);
  for (int i = 0; i < 50; ++i) aim = PlayerController::TurnAim(aim, {-100, -100}, 0.1f, clamp);
  EXPECT_NEAR(Yaw(aim), -60, 1e-3f);
  EXPECT_NEAR(Pitch(aim), 25, 1e-3f);
}

TEST(Aiming, StickPressIsIgnoredWithoutControl) {
  enum class Why { NotStarted, EmptyMagazine, ShotRunning };
  for (Why why : {Why::NotStarted, Why::EmptyMagazine, Why::ShotRunning}) {
    Range r;
    r.Load({{Vec3{0}}});
    if (why == Why::NotStarted) {
      r.Frames(2);
      r.world->ActiveScene()->Find("HUD/Stick")->SetActive(true);  // only the press is refused
    } else {
      r.Start();
    }
    if (why == Why::EmptyMagazine) r.pc->BulletCount = 0;
    if (why == Why::ShotRunning) r.pc->canControll = false;
    r.Press(r.StickCentre());
    r.Frames(40);
    EXPECT_EQ(r.pc->down, PlayerController::Down::None) << int(why);
    EXPECT_FALSE(r.Shown("Scope")) << int(why);
    EXPECT_FLOAT_EQ(r.cam->fieldOfView, 60) << int(why);
  }
}

TEST(Aiming, ReleaseFiresOnlyInAimMode) {
  Range r;
  r.Load({{Vec3{0}}});
  r.Start();
  ASSERT_TRUE(r.Shown("Stick"));
  // Look mode: the press hides the stick, the release brings it back and fires nothing.
  r.Press(kCentre);
  EXPECT_EQ(r.pc->down, PlayerController::Down::Default);
  EXPECT_FALSE(r.Shown("Stick"));
  r.Release(kCentre);
  EXPECT_TRUE(r.Shown("Stick"));
  EXPECT_EQ(r.pc->down, PlayerController::Down::None);
  EXPECT_EQ(r.pc->BulletCount, 3);
  // Aim mode: scope up, narrower view, rifle and crosshair hidden; the release fires one shot.
  r.AimAt({0, 30, 100});
  r.Press(r.StickCentre());
  EXPECT_EQ(r.pc->down, PlayerController::Down::Stick);
  EXPECT_TRUE(r.Shown("Scope"));
  EXPECT_FALSE(r.Shown("Aim"));
  EXPECT_FALSE(r.world->ActiveScene()->Find("Sniper/Rig/Holder/Body 0")->activeSelf());
  r.Frames(30);
  EXPECT_NEAR(r.cam->fieldOfView, 30, 0.01f);
  r.Release(r.StickCentre());
  EXPECT_EQ(r.pc->BulletCount, 2);
  EXPECT_FALSE(r.pc->canControll);
  EXPECT_EQ(FindObjectsOfType<Bullet>().size(), 1u);
  r.Frames(2);
  EXPECT_EQ(r.pc->BulletCount, 2);  // exactly one shot
}

TEST(Aiming, DragTurnsTheAimBySensitivity) {
  Range r;
  r.Load({{Vec3{0}}});
  r.Start();
  r.Press(kCentre);
  r.Drag(kCentre + Vec2{10, 0});
  EXPECT_NEAR(Yaw(r.pc->targetRotation), 10 * r.data->defaultControlSensetive, 1e-3f);
  r.Drag(kCentre + Vec2{10, 0});  // no movement, no turn
  EXPECT_NEAR(Yaw(r.pc->targetRotation), 1, 1e-3f);
  r.Drag(kCentre + Vec2{10, 20});
  EXPECT_NEAR(Pitch(r.pc->targetRotation), -2, 1e-3f);
  r.Release(kCentre + Vec2{10, 20});
  // The camera settles towards the aim while the press is held, and has no roll.
  EXPECT_GT(Yaw(r.cam->transform().localRotation), 0.3f);
  EXPECT_NEAR(math::EulerAngles(r.cam->transform().rotation()).z, 0, 1e-3f);
}

TEST(Aiming, DragPastTheLimitStopsThereAndTurnsBackAtOnce) {
  Range r;
  r.Load({{Vec3{0}}});
  r.Start();
  r.Press(kCentre);
  Vec2 p = kCentre;
  for (int i = 0; i < 40; ++i) r.Drag(p += Vec2{30, 0});
  EXPECT_NEAR(Yaw(r.pc->targetRotation), r.data->camClamp.x, 1e-3f);
  r.Drag(p += Vec2{-10, 0});
  EXPECT_NEAR(Yaw(r.pc->targetRotation), r.data->camClamp.x - 1, 1e-2f);
}

TEST(Aiming, CameraResetEndsStraightAheadAfterHalfASecondAndIgnoresDrags) {
  Range r;
  r.Load({{Vec3{0}}});
  r.Start();
  r.Press(kCentre);
  for (int i = 1; i <= 10; ++i) r.Drag(kCentre + Vec2{20.0f * i, 0});
  ASSERT_GT(Yaw(r.pc->targetRotation), 15);
  r.pc->ResetCamera();
  const float turned = Yaw(r.pc->targetRotation);
  r.Drag(kCentre + Vec2{400, 0});
  EXPECT_LT(Yaw(r.pc->targetRotation), turned);  // turning back, not following the drag
  // 0.5 s of game time, whatever the frame rate.
  r.Frames(15, 1.0f / 30);
  EXPECT_FALSE(r.pc->resettingCamera);
  EXPECT_NEAR(math::Angle(r.pc->targetRotation, math::kIdentity), 0, 1e-3f);
}

TEST(Aiming, ScriptedCameraKeepsTheCameraButTheAimFollowsDrags) {
  Range r;
  r.Load({{Vec3{0}}});
  r.Start();
  r.pc->failAnim = true;
  const Quat before = r.cam->transform().localRotation;
  r.Press(kCentre);
  r.Drag(kCentre + Vec2{50, 0});
  r.Drag(kCentre + Vec2{100, 0});
  EXPECT_NEAR(Yaw(r.pc->targetRotation), 10, 1e-3f);
  EXPECT_NEAR(math::Angle(r.cam->transform().localRotation, before), 0, 1e-4f);
}

TEST(Aiming, MoneyCaseOpensInTheCentreOfTheView) {
  Range r;
  Json cases = Json::array();
  for (float x : {0.0f, 8.0f})
    cases.push_back({{"name", x == 0 ? "Case A" : "Case B"}, {"position", {x, 0, 10}}, {"components", {{{"type", "MoneyCase"}}}}});
  r.Load({{Vec3{30, 0, 0}}}, 100, Json::array(), Json::object(), cases);
  r.Start();
  auto* a = r.world->ActiveScene()->Find("Case A")->GetComponent<MoneyCase>();
  auto* b = r.world->ActiveScene()->Find("Case B")->GetComponent<MoneyCase>();
  r.AimAt({0, 0, 10});
  r.Frames(1);
  EXPECT_EQ(r.pc->activeCase.Get(), a);
  r.AimAt({8, 0, 10});
  r.Frames(1);
  EXPECT_EQ(r.pc->activeCase.Get(), b);  // the second case takes over
  r.AimAt({-8, 0, 10});
  r.Frames(1);
  EXPECT_FALSE(r.pc->activeCase);  // looking away closes it
  // In aim mode an open case stays open when the aim leaves it.
  r.AimAt({8, 0, 10});
  r.Frames(1);
  r.Press(r.StickCentre());
  r.AimAt({-8, 0, 10});
  r.Frames(1);
  EXPECT_EQ(r.pc->activeCase.Get(), b);
}

TEST(CameraController, TheLastFieldOfViewCallWins) {
  Range r;
  r.Load({{Vec3{0}}});
  r.cc->SetFOV(-30, false);
  r.Frames(5);
  r.cc->SetFOV(10, false);
  r.Frames(40);
  EXPECT_NEAR(r.cam->fieldOfView, 70, 1e-3f);
  // Speed based: 20 degrees per second on real time, also while the game is frozen.
  Time::SetTimeScale(0);
  r.cc->SetFOV(0, true);
  r.Frames(30);
  EXPECT_NEAR(r.cam->fieldOfView, 60, 0.5f);
}

TEST(FailCam, WatchesTheLastUnitAndSlowsTime) {
  Range r;
  r.Load({{Vec3{0}}});
  r.Start();
  ASSERT_EQ(r.gm->curPlayerUnits.size(), 1u);
  Entity* unit = r.gm->curPlayerUnits[0].Get();
  r.pc->FailCam(unit);  // what the enemy's killing shot calls
  EXPECT_TRUE(r.pc->failAnim);
  EXPECT_FALSE(r.pc->canControll);
  EXPECT_FALSE(r.Shown("Stick"));
  r.Frames(300);  // eases on real time: about 1 - 1/e of the way per second
  EXPECT_LT(Time::timeScale(), 0.27f);
  const Vec3 toUnit = glm::normalize(unit->position() - r.cam->transform().position());
  EXPECT_GT(glm::dot(toUnit, r.cam->transform().forward()), 0.95f);
  unit->death = true;  // once it is dead, time comes back
  r.Frames(240);
  EXPECT_GT(Time::timeScale(), 0.95f);
}

TEST(FailCam, DoesNothingWhileABulletCameraOwnsTheCamera) {
  Range r;
  r.Load({{Vec3{0}}});
  r.Start();
  r.pc->failAnim = true;
  r.pc->FailCam(r.gm->curPlayerUnits[0].Get());
  r.Frames(60);
  EXPECT_TRUE(r.pc->canControll);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1);
}
