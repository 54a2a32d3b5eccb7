// A game controller through SDL's virtual joystick: SDL's own events reach the input API as pad
// buttons, stick axes (y up, dead zone taken out) and triggers that press like buttons.
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/core/core.h"
#include "engine/core/json.h"
#include "engine/platform/platform.h"

using namespace eng;

namespace {

struct VirtualPad : testing::Test {
  void SetUp() override {
    Input::Reset();
    world.RegisterSceneJson("Empty", Json::parse(R"({"objects": []})"));
    ASSERT_TRUE(world.LoadSceneNow("Empty"));
    // The offscreen window never has the focus, and SDL drops a pad's input without it.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    PlatformConfig c;
    c.mode = PlatformMode::Offscreen;
    c.width = 320, c.height = 180, c.vsync = false;
    if (!platform.Init(c)) GTEST_SKIP() << "no offscreen GL here";
    world.AddSystem(&platform);
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) GTEST_SKIP() << "no game controller support";
    SDL_VirtualJoystickDesc d{};
    d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    d.naxes = SDL_CONTROLLER_AXIS_MAX;
    d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    d.name = "Test Pad";
    device = SDL_JoystickAttachVirtualEx(&d);
    ASSERT_GE(device, 0) << SDL_GetError();
    joystick = SDL_JoystickOpen(device);
    ASSERT_NE(joystick, nullptr) << SDL_GetError();
    ASSERT_TRUE(SDL_IsGameController(device)) << "the virtual pad has no controller mapping";
    Frame();  // the platform hears of the new controller and opens it
  }
  void TearDown() override {
    if (joystick) SDL_JoystickClose(joystick);
    if (device >= 0) SDL_JoystickDetachVirtual(device);
    world.RemoveSystem(&platform);
    platform.Shutdown();
    world.Shutdown();
    Input::Reset();
  }
  void Frame() {
    SDL_JoystickUpdate();
    world.Step(1.0f / 60);
  }
  void Axis(SDL_GameControllerAxis a, Sint16 v) { ASSERT_EQ(SDL_JoystickSetVirtualAxis(joystick, a, v), 0) << SDL_GetError(); }
  // The virtual pad's trigger axes span SDL's whole range; the controller reads them as 0..1.
  void Trigger(float pulled) { Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, Sint16(pulled * 65535 - 32768)); }
  void Button(SDL_GameControllerButton b, bool down) {
    ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick, b, down ? 1 : 0), 0) << SDL_GetError();
  }

  World world;
  Platform platform;
  int device = -1;
  SDL_Joystick* joystick = nullptr;
};

}  // namespace

TEST_F(VirtualPad, ButtonsPressAndRelease) {
  Button(SDL_CONTROLLER_BUTTON_A, true);
  Frame();
  EXPECT_TRUE(Input::GetPadButtonDown(PadButton::South));
  EXPECT_TRUE(Input::GetPadButton(PadButton::South));
  EXPECT_FALSE(Input::GetPadButton(PadButton::East));
  Frame();
  EXPECT_FALSE(Input::GetPadButtonDown(PadButton::South)) << "down for one frame only";
  EXPECT_TRUE(Input::GetPadButton(PadButton::South));
  Button(SDL_CONTROLLER_BUTTON_A, false);
  Frame();
  EXPECT_TRUE(Input::GetPadButtonUp(PadButton::South));
  EXPECT_FALSE(Input::GetPadButton(PadButton::South));
}

TEST_F(VirtualPad, SticksReadUpAndOutsideTheDeadZone) {
  // SDL's sticks read y down: pushed up is negative there and positive here.
  Axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767);
  Axis(SDL_CONTROLLER_AXIS_RIGHTY, -32768);
  Frame();
  EXPECT_FLOAT_EQ(Input::padAxis(PadAxis::RightX), 1);
  EXPECT_FLOAT_EQ(Input::padAxis(PadAxis::RightY), 1);
  const Vec2 s = Input::padStick();
  EXPECT_NEAR(glm::length(s), 1, 1e-5f) << "the diagonal is no faster";
  EXPECT_GT(s.x, 0);
  EXPECT_GT(s.y, 0);
  // A stick resting a little off centre reads 0; the left stick counts when it is pushed further.
  Axis(SDL_CONTROLLER_AXIS_RIGHTX, 3000);
  Axis(SDL_CONTROLLER_AXIS_RIGHTY, -3000);
  Axis(SDL_CONTROLLER_AXIS_LEFTX, -16384);
  Frame();
  EXPECT_EQ(Input::padAxis(PadAxis::RightX), 0);
  EXPECT_LT(Input::padStick().x, -0.3f);
  EXPECT_EQ(Input::padStick().y, 0);
}

TEST_F(VirtualPad, TheRightTriggerPressesPastHalfWay) {
  Trigger(0.2f);  // a light touch: not yet
  Frame();
  EXPECT_FALSE(Input::GetPadButton(PadButton::RightTrigger));
  Trigger(1);
  Frame();
  EXPECT_TRUE(Input::GetPadButtonDown(PadButton::RightTrigger));
  EXPECT_NEAR(Input::padAxis(PadAxis::RightTrigger), 1, 1e-4f);
  // Eased off a little it stays pulled; let go, it comes up once.
  Trigger(0.4f);
  Frame();
  EXPECT_TRUE(Input::GetPadButton(PadButton::RightTrigger));
  EXPECT_FALSE(Input::GetPadButtonDown(PadButton::RightTrigger));
  Trigger(0);
  Frame();
  EXPECT_TRUE(Input::GetPadButtonUp(PadButton::RightTrigger));
}
