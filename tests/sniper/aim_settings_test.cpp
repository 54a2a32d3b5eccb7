// The player's aim settings as the sniper reads them: each one, stored, changes the turn that the
// same drag gives at once, and with none stored the aim turns as designed.
#include <gtest/gtest.h>

#include <functional>

#include "game/data/progress.h"
#include "sniper/sniper_fixture.h"

using namespace sniper;

namespace {

float Signed(float a) { return a > 180 ? a - 360 : a; }
float Yaw(Quat q) { return Signed(math::EulerAngles(q).y); }
float Pitch(Quat q) { return Signed(math::EulerAngles(q).x); }

}  // namespace

TEST(AimSettings, EachSettingChangesTheTurnOfTheSameDrag) {
  // One drag of 40 px right and 20 px up from the press, in one step, in look or aim mode. The
  // designer's shaping exponent is 1.5 here, so acceleration makes a visible difference.
  constexpr float kBoost = 1.5f;
  const float shaped = 2 * std::pow(std::sqrt(40.0f * 40 + 20 * 20) * 0.5f, kBoost) / std::sqrt(40.0f * 40 + 20 * 20);
  struct Case {
    const char* name;
    std::function<void()> store;
    bool stick;
    float yaw, pitch;  // per unit of the mode's designer sensitivity
  };
  const Case cases[] = {
      {"nothing stored: as designed", [] {}, false, 40 * shaped, -20 * shaped},
      {"nothing stored, aim mode", [] {}, true, 40 * shaped, -20 * shaped},
      {"look sensitivity 2x", [] { progress::Set(Stored::LookSensitivity, 200); }, false, 80 * shaped, -40 * shaped},
      {"look sensitivity leaves aim mode", [] { progress::Set(Stored::LookSensitivity, 200); }, true, 40 * shaped,
       -20 * shaped},
      {"aim sensitivity 0.25x", [] { progress::Set(Stored::AimSensitivity, 25); }, true, 10 * shaped, -5 * shaped},
      {"aim sensitivity leaves look mode", [] { progress::Set(Stored::AimSensitivity, 25); }, false, 40 * shaped,
       -20 * shaped},
      {"inverted", [] { progress::Set(Stored::InvertAim, 1); }, false, 40 * shaped, 20 * shaped},
      {"inverted, aim mode", [] { progress::Set(Stored::InvertAim, 1); }, true, 40 * shaped, 20 * shaped},
      {"no acceleration: one-to-one", [] { progress::Set(Stored::AimAcceleration, 0); }, false, 40, -20},
      {"no acceleration, aim mode", [] { progress::Set(Stored::AimAcceleration, 0); }, true, 40, -20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Range r;
    r.data->boostSensetive = kBoost;
    r.Load({{Vec3{0}}});
    r.Start();
    c.store();
    const Vec2 from = c.stick ? r.StickCentre() : Vec2{640, 360};
    r.Press(from);
    ASSERT_EQ(r.pc->down, c.stick ? PlayerController::Down::Stick : PlayerController::Down::Default);
    r.Drag(from + Vec2{40, 20});
    const float s = c.stick ? r.data->aimControlSensetive : r.data->defaultControlSensetive;
    EXPECT_NEAR(Yaw(r.pc->targetRotation), c.yaw * s, 2e-2f);
    EXPECT_NEAR(Pitch(r.pc->targetRotation), c.pitch * s, 2e-2f);
  }
}
