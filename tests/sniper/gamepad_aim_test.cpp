// The sniper with a game controller: South raises the scope like a press of the stick, the
// sticks turn the view, and the right trigger fires like the stick's release.
#include <gtest/gtest.h>

#include "game/data/progress.h"
#include "game/sniper/bullet.h"
#include "sniper/sniper_fixture.h"

using namespace sniper;

namespace {
float Yaw(Quat q) {
  const float a = math::EulerAngles(q).y;
  return a > 180 ? a - 360 : a;
}
}  // namespace

TEST(GamepadAim, SouthRaisesTheScopeTheStickAimsTheTriggerFires) {
  Range r;
  r.data->gamepadAimSpeed = 0.5f;
  r.Load({{Vec3{0}}});
  r.Start();
  // The stick alone looks around (the touch area's turn), scaled by the look sensitivity.
  Input::InjectPadAxis(PadAxis::RightX, 1);
  r.Frames(10);
  const float looked = Yaw(r.pc->targetRotation);
  EXPECT_GT(looked, 0) << "pushed right turns right";
  EXPECT_EQ(r.pc->down, PlayerController::Down::None);
  Input::InjectPadAxis(PadAxis::RightX, 0);
  r.Frames(1);

  Input::InjectPadButton(PadButton::South, true);
  r.Frames(1);
  EXPECT_EQ(r.pc->down, PlayerController::Down::Stick);
  EXPECT_TRUE(r.Shown("Scope"));
  Input::InjectPadButton(PadButton::South, false);
  r.Frames(30);
  EXPECT_NEAR(r.cam->fieldOfView, 30, 0.01f) << "the scope stays up without holding the button";
  EXPECT_EQ(r.pc->BulletCount, 3);

  // Aiming at the aim sensitivity: half of it turns half as far in the same time.
  const float before = Yaw(r.pc->targetRotation);
  Input::InjectPadAxis(PadAxis::LeftX, -1);
  r.Frames(10);
  const float full = before - Yaw(r.pc->targetRotation);
  EXPECT_GT(full, 0) << "pushed left turns left";
  progress::Set(Stored::AimSensitivity, 50);
  r.Frames(10);
  const float half = before - full - Yaw(r.pc->targetRotation);
  EXPECT_NEAR(half, full / 2, full * 0.05f);
  Input::InjectPadAxis(PadAxis::LeftX, 0);
  r.Frames(1);

  Input::InjectPadAxis(PadAxis::RightTrigger, 1);
  r.Frames(1);
  EXPECT_EQ(r.pc->BulletCount, 2);
  EXPECT_EQ(FindObjectsOfType<Bullet>().size(), 1u);
  EXPECT_EQ(r.pc->down, PlayerController::Down::None);
  EXPECT_FALSE(r.pc->canControll);
  // Held, the trigger fires no second shot.
  r.Frames(5);
  EXPECT_EQ(r.pc->BulletCount, 2);
}

// The mouse wheel raises the scope like a press of the stick; then the mouse's press anywhere
// (the touch area's) takes the aim over: drag to aim, release to fire.
TEST(MouseWheelAim, TheWheelRaisesTheScopeAndAClickDragAndReleaseFires) {
  Range r;
  r.Load({{Vec3{0}}});
  r.Start();
  Input::InjectScroll(Vec2{0, 1});
  r.Frames(1);
  ASSERT_EQ(r.pc->down, PlayerController::Down::Stick);
  EXPECT_TRUE(r.Shown("Scope"));
  r.Frames(30);
  EXPECT_NEAR(r.cam->fieldOfView, 30, 0.01f) << "the scope stays up without a button held";

  const float before = Yaw(r.pc->targetRotation);
  const Vec2 at{400, 300};
  Input::InjectMouseDown(at);
  r.Frames(1);
  r.pc->DefaultDown();  // what the touch area does with the press
  EXPECT_EQ(r.pc->down, PlayerController::Down::Stick) << "the press aims, it does not look around";
  for (int i = 1; i <= 10; ++i) {
    Input::InjectMouseMove(at + Vec2{float(i) * 8, 0});
    r.Frames(1);
  }
  EXPECT_GT(Yaw(r.pc->targetRotation), before) << "dragged right aims right";
  EXPECT_EQ(r.pc->BulletCount, 3);
  Input::InjectMouseUp(at + Vec2{80, 0});
  r.Frames(2);
  EXPECT_EQ(r.pc->BulletCount, 2);
  EXPECT_EQ(FindObjectsOfType<Bullet>().size(), 1u);
  EXPECT_EQ(r.pc->down, PlayerController::Down::None);
}
