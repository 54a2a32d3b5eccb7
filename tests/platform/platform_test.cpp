// The platform service: modes, screen size, the event pump's pause and resize handling, pacing.
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/core/core.h"
#include "engine/core/json.h"
#include "engine/platform/platform.h"

using namespace eng;

namespace {

// Runs a Platform as a system inside a World and checks how it answers to events on the SDL queue.
// A test pushes events, calls world.Step so that they are handled, then reads Platform, Screen,
// Input or the pause calls recorded by a probe component. Tests that need a GL context skip
// themselves when none can be made. The vibration tests stand apart from the fixture and go by the
// pulse counter and the log.
class PauseProbe : public Component {
 public:
  std::vector<bool> calls;
  void OnApplicationPause(bool paused) override { calls.push_back(paused); }
};

struct PlatformTest : testing::Test {
  void SetUp() override {
    Log::Clear();
    Input::Reset();
    world.RegisterSceneJson("Empty", Json::parse(R"({"objects": []})"));
    ASSERT_TRUE(world.LoadSceneNow("Empty"));
    probe = GameObject::Create("Probe")->AddComponent<PauseProbe>();
  }
  void TearDown() override {
    // The world was given the address of platform, so it must let go of it before the platform
    // shuts down. TearDown also runs after a skipped test, where the platform was never added.
    world.RemoveSystem(&platform);
    platform.Shutdown();
    world.Shutdown();
    // Screen size is shared by the whole process and the tests change it, for example to 720 by
    // 1280, so a common size is put back.
    Screen::SetSize(1280, 720);
  }
  // Adds the platform to the world only once Init has worked. On false the caller skips, and the
  // world holds no half-started system.
  bool InitOffscreen(int w = 640, int h = 360) {
    PlatformConfig c;
    c.mode = PlatformMode::Offscreen;
    c.width = w, c.height = h, c.vsync = false;
    if (!platform.Init(c)) return false;
    world.AddSystem(&platform);
    return true;
  }
  // SDL_PushEvent copies the event into the queue, so the local variable may go out of scope
  // before the world steps.
  static void PushWindowEvent(Uint8 which, int a = 0, int b = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = which;
    e.window.data1 = a;
    e.window.data2 = b;
    SDL_PushEvent(&e);
  }
  World world;
  // Declared after world, so it is destroyed first; that is why TearDown has to take it out of the
  // world by hand.
  Platform platform;
  PauseProbe* probe = nullptr;
};

TEST_F(PlatformTest, HeadlessHasScreenSizeButNoGL) {
  ASSERT_TRUE(platform.Init(PlatformMode::Headless, 720, 1280));  // a portrait window letterboxes
  world.AddSystem(&platform);
  EXPECT_FALSE(platform.HasGL());
  EXPECT_EQ(Platform::Instance(), &platform);
  EXPECT_EQ(Screen::width(), 720);
  EXPECT_EQ(Screen::height(), 540);
  EXPECT_EQ(Screen::drawableHeight(), 1280);
  EXPECT_FLOAT_EQ(Screen::dpiScale(), 1);
  // Input still runs through the frame headless.
  Input::InjectMouseDown({10, 10});
  world.Step(1.0f / 60);
  EXPECT_TRUE(Input::pointerPressed());
  EXPECT_EQ(world.displayRefreshRate, 0);
  EXPECT_GT(platform.WaitForNextFrame(), 0.0f);
}

TEST_F(PlatformTest, OffscreenGivesAContextAndTheDrawableSize) {
  if (!InitOffscreen(640, 360)) GTEST_SKIP() << "no GL context could be created offscreen";
  EXPECT_TRUE(platform.HasGL());
  EXPECT_STREQ(platform.GlslVersionLine(), platform.IsGLES() ? "#version 300 es\n" : "#version 330 core\n");
  EXPECT_EQ(Screen::width(), 640);
  EXPECT_EQ(Screen::height(), 360);
  EXPECT_EQ(Screen::windowWidth(), 640);
}

TEST_F(PlatformTest, TheCursorStateIsKeptWithoutAWindowAndGivenToTheNextOne) {
  ASSERT_TRUE(Cursor::visible()) << "it starts visible";
  Cursor::SetVisible(false);  // no video running: only remembered
  EXPECT_FALSE(Cursor::visible());
  if (!InitOffscreen()) {
    Cursor::SetVisible(true);
    GTEST_SKIP() << "no GL context could be created offscreen";
  }
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE) << "the new window hides it";
  Cursor::SetVisible(true);
  EXPECT_TRUE(Cursor::visible());
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

TEST_F(PlatformTest, FocusLossPausesTheGameUntilItComesBack) {
  if (!InitOffscreen()) GTEST_SKIP() << "no GL context could be created offscreen";
  world.Step(1.0f / 60);
  ASSERT_FALSE(platform.IsPaused());
  std::vector<bool> heard;
  platform.pauseChanged.Add([&](bool p) { heard.push_back(p); });

  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  world.Step(1.0f / 60);
  EXPECT_TRUE(platform.IsPaused());
  EXPECT_EQ(probe->calls, std::vector<bool>{true});
  EXPECT_EQ(platform.WaitForNextFrame(), 0.0f);  // no game time passes while away

  // Minimised as well: still paused, and no second pause call.
  PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
  // A step of zero seconds handles the queued events without moving game time on.
  world.Step(0);
  // Lost focus and being minimised are separate reasons to pause. Regaining focus clears only one
  // of them, so the game stays paused until the window is restored as well.
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  world.Step(0);
  EXPECT_TRUE(platform.IsPaused());
  PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
  world.Step(0);
  EXPECT_FALSE(platform.IsPaused());
  EXPECT_EQ(probe->calls, (std::vector<bool>{true, false}));
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

TEST_F(PlatformTest, BackgroundingPausesLikeAPhone) {
  if (!InitOffscreen()) GTEST_SKIP() << "no GL context could be created offscreen";
  SDL_Event e{};
  e.type = SDL_APP_DIDENTERBACKGROUND;
  SDL_PushEvent(&e);
  world.Step(1.0f / 60);
  EXPECT_TRUE(platform.IsPaused());
  // The same variable can be reused because the first push already copied it.
  e.type = SDL_APP_DIDENTERFOREGROUND;
  SDL_PushEvent(&e);
  world.Step(0);
  EXPECT_FALSE(platform.IsPaused());
  EXPECT_EQ(probe->calls, (std::vector<bool>{true, false}));
}

TEST_F(PlatformTest, QuitEventIsReported) {
  if (!InitOffscreen()) GTEST_SKIP() << "no GL context could be created offscreen";
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
  world.Step(1.0f / 60);
  EXPECT_TRUE(platform.QuitRequested());
}

TEST_F(PlatformTest, MouseEventsBecomeFingerZeroWithBottomLeftOrigin) {
  if (!InitOffscreen(640, 360)) GTEST_SKIP() << "no GL context could be created offscreen";
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.which = 0;
  e.button.x = 40;
  e.button.y = 10;  // SDL counts from the top
  SDL_PushEvent(&e);
  world.Step(1.0f / 60);
  ASSERT_NE(Input::FindTouch(0), nullptr);
  // Input counts y from the bottom: 360 - 10 = 350, while x stays 40.
  EXPECT_EQ(Input::FindTouch(0)->position, Vec2(40, 350));
}

TEST_F(PlatformTest, FingerEventsGetSmallIdsInDrawablePixels) {
  if (!InitOffscreen(640, 360)) GTEST_SKIP() << "no GL context could be created offscreen";
  SDL_Event e{};
  e.type = SDL_FINGERDOWN;
  e.tfinger.touchId = 77;
  // SDL finger ids can be any large number. They are mapped to small ids from 1 in order of
  // arrival, which leaves 0 to the mouse.
  e.tfinger.fingerId = 123456789;
  e.tfinger.x = 0.25f;
  e.tfinger.y = 0.25f;
  SDL_PushEvent(&e);
  e.tfinger.fingerId = 987654321;
  e.tfinger.x = 0.75f;
  SDL_PushEvent(&e);
  world.Step(1.0f / 60);
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 2);
  // SDL gives finger positions as fractions of the window with y from the top: 0.25 * 640 = 160
  // and (1 - 0.25) * 360 = 270. The second finger keeps y and lands at 0.75 * 640 = 480.
  EXPECT_EQ(Input::GetTouch(0).position, Vec2(160, 270));
  EXPECT_EQ(Input::GetTouch(1).position, Vec2(480, 270));
}

TEST_F(PlatformTest, FramePacingHoldsTheTargetRate) {
  if (!InitOffscreen()) GTEST_SKIP() << "no GL context could be created offscreen";
  world.targetFrameRate = 50;
  // This first wait only sets the starting point for the pacing; its result is left out of the
  // total.
  platform.WaitForNextFrame();
  float total = 0;
  for (int i = 0; i < 5; ++i) total += platform.WaitForNextFrame();
  // Pacing only ever waits: frames come no faster than the target. (How much slower they come
  // depends on the machine's load, so that is not asserted.)
  EXPECT_GE(total / 5, 0.019f);
}

TEST(Vibration, FallsBackToALogLineWithoutAController) {
  Log::Clear();
  Log::SetPrintLevel(LogLevel::Info);
  // The counter runs on across tests, so only its growth is compared.
  const int before = Vibration::PulseCount();
  Vibration::Light();
  Vibration::Medium();
  Vibration::Heavy();
  EXPECT_EQ(Vibration::PulseCount(), before + 3);
  EXPECT_TRUE(Log::Contains("vibration: heavy"));
}

TEST(Vibration, ImpactsKeepTheirStrengthAndSayWhenAPlainVibrationMayStandIn) {
  struct Case { Vibration::Impact strength; bool fallback; bool rumble; const char* line; };
  const Case cases[] = {
      {Vibration::Impact::Heavy, true, true, "vibration: heavy impact (or a plain vibration)"},
      {Vibration::Impact::Medium, false, true, "vibration: medium impact"},
      {Vibration::Impact::Light, false, false, "vibration: light impact"},
  };
  for (const Case& c : cases) {
    // Without clearing, the "plain vibration" line of the first case would still be found in the
    // later cases, which expect it to be absent.
    Log::Clear();
    const int before = Vibration::PulseCount();
    Vibration::Haptic(c.strength, c.fallback, c.rumble);
    EXPECT_EQ(Vibration::PulseCount(), before + 1);
    EXPECT_EQ(Vibration::LastImpact(), c.strength);
    EXPECT_TRUE(Log::Contains(c.line)) << c.line;
    // Checked in both directions: the wording must appear when fallback is set and must be missing
    // when it is not.
    EXPECT_EQ(Log::Contains("plain vibration"), c.fallback) << c.line;
  }
}

}  // namespace

TEST(GameArea, FitsTheWindowBetweenTheAspectLimits) {
  struct Case { int w, h; PixelRect area; };
  const Case cases[] = {
      {1280, 720, {0, 0, 1280, 720}},     // 16:9: the whole window
      {1024, 768, {0, 0, 1024, 768}},     // 4:3, the narrowest that fills
      {2400, 1000, {0, 0, 2400, 1000}},   // 2.4:1, the widest that fills
      {2400, 1080, {0, 0, 2400, 1080}},   // inside the limits
      {720, 1280, {0, 370, 720, 540}},    // portrait: letterboxed at 4:3
      {1000, 1000, {0, 125, 1000, 750}},  // square: bars above and below
      {3000, 1000, {300, 0, 2400, 1000}}, // wider than 2.4:1: bars at the sides
      {1, 1, {0, 0, 1, 1}},               // never smaller than a pixel
      {0, -5, {0, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    const PixelRect a = Screen::FitGameArea(c.w, c.h);
    EXPECT_EQ(a, c.area) << a.x << "," << a.y << " " << a.width << "x" << a.height;
  }
}

TEST(GameArea, TheScreenSizeIsTheGameAreaAndPointsMapIntoIt) {
  Screen::SetDrawableSize(720, 1280);
  EXPECT_EQ(Screen::width(), 720);
  EXPECT_EQ(Screen::height(), 540);
  EXPECT_EQ(Screen::drawableHeight(), 1280);
  struct Case { Vec2 drawable; bool inside; Vec2 game; };
  const Case cases[] = {
      {{360, 640}, true, {360, 270}},
      {{0, 370}, true, {0, 0}},        // the game area's edges belong to it
      {{720, 910}, true, {720, 540}},
      {{360, 369}, false, {360, -1}},  // the bar below
      {{360, 1000}, false, {360, 630}},
  };
  for (const Case& c : cases) {
    Vec2 game;
    EXPECT_EQ(Screen::DrawableToGame(c.drawable, game), c.inside) << c.drawable.x << "," << c.drawable.y;
    EXPECT_EQ(game, c.game);
  }
  Screen::SetSize(1280, 720);
}

TEST(SafeArea, IsTheGameAreaLessItsInsets) {
  struct Case { SafeInsets insets; PixelRect safe; };
  const Case cases[] = {
      {{0, 0, 0, 0}, {0, 0, 1280, 720}},
      {{90, 0, 90, 30}, {90, 30, 1100, 690}},   // a notch at each side and a home bar
      {{-5, 10, 0, 0}, {0, 0, 1280, 710}},      // negative insets count as none
      {{2000, 0, 2000, 0}, {1279, 0, 1, 720}},  // at least a pixel is left
  };
  Screen::SetSize(1280, 720);
  for (const Case& c : cases) {
    Screen::SetSafeInsets(c.insets);
    const PixelRect s = Screen::safeArea();
    EXPECT_EQ(s, c.safe) << s.x << "," << s.y << " " << s.width << "x" << s.height;
  }
  Screen::SetSafeInsets({});
}

// The banner takes a strip along the bottom of the safe area; the screens get what is above it.
TEST(SafeArea, TheContentAreaIsTheSafeAreaAboveTheBanner) {
  struct Case {
    SafeInsets insets;
    int banner;
    PixelRect bannerArea, content;
  };
  const Case cases[] = {
      {{0, 0, 0, 0}, 0, {0, 0, 1280, 0}, {0, 0, 1280, 720}},           // no banner: the safe area
      {{0, 0, 0, 0}, 92, {0, 0, 1280, 92}, {0, 92, 1280, 628}},
      {{90, 0, 90, 30}, 92, {90, 30, 1100, 92}, {90, 122, 1100, 598}},  // above the home bar, between the notches
      {{90, 0, 90, 30}, 0, {90, 30, 1100, 0}, {90, 30, 1100, 690}},
      {{0, 0, 0, 0}, -10, {0, 0, 1280, 0}, {0, 0, 1280, 720}},        // a negative height is none
      {{0, 20, 0, 0}, 5000, {0, 0, 1280, 699}, {0, 699, 1280, 1}},     // a pixel is left above it
  };
  Screen::SetSize(1280, 720);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "banner " << c.banner << ", insets " << c.insets.left << "," << c.insets.top << ","
                                    << c.insets.right << "," << c.insets.bottom);
    Screen::SetSafeInsets(c.insets);
    Screen::SetBannerHeight(c.banner);
    const PixelRect b = Screen::bannerArea(), a = Screen::contentArea();
    EXPECT_EQ(b, c.bannerArea) << b.x << "," << b.y << " " << b.width << "x" << b.height;
    EXPECT_EQ(a, c.content) << a.x << "," << a.y << " " << a.width << "x" << a.height;
    EXPECT_EQ(Screen::safeArea(), (PixelRect{b.x, b.y, b.width, b.height + a.height})) << "the two share the safe area";
  }
  Screen::SetBannerHeight(0);
  Screen::SetSafeInsets({});
}

// A portrait window: the game area is 360x270 between bars of 185 pixels above and below.
TEST_F(PlatformTest, TouchesAreInTheGameAreaAndNoneStartsInABar) {
  if (!InitOffscreen(360, 640)) GTEST_SKIP() << "no GL context could be created offscreen";
  ASSERT_EQ(Screen::gameArea(), (PixelRect{0, 185, 360, 270}));
  auto finger = [](Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 5;
    e.tfinger.fingerId = id;
    e.tfinger.x = x, e.tfinger.y = y;
    SDL_PushEvent(&e);
  };
  finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f);   // the middle of the window
  finger(SDL_FINGERDOWN, 2, 0.5f, 0.05f);  // the bar at the top
  world.Step(1.0f / 60);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).position, Vec2(180, 135));
  // The finger from the bar moves into the game and lifts there: still no touch of the game.
  finger(SDL_FINGERMOTION, 2, 0.5f, 0.5f);
  finger(SDL_FINGERMOTION, 1, 0.25f, 0.75f);  // a touch that began inside may leave it
  world.Step(1.0f / 60);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).position, Vec2(90, -25));
  finger(SDL_FINGERUP, 2, 0.5f, 0.5f);
  world.Step(1.0f / 60);
  EXPECT_EQ(Input::touchCount(), 1);

  // The mouse: a press in a bar and its release are not delivered; one inside is.
  auto mouse = [](Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x, e.button.y = y;
    SDL_PushEvent(&e);
  };
  mouse(SDL_MOUSEBUTTONDOWN, 100, 600);
  world.Step(1.0f / 60);
  EXPECT_EQ(Input::FindTouch(0), nullptr);
  mouse(SDL_MOUSEBUTTONUP, 100, 300);
  world.Step(1.0f / 60);
  EXPECT_EQ(Input::FindTouch(0), nullptr);
  mouse(SDL_MOUSEBUTTONDOWN, 100, 300);
  world.Step(1.0f / 60);
  ASSERT_NE(Input::FindTouch(0), nullptr);
  EXPECT_EQ(Input::FindTouch(0)->position, Vec2(100, 155));
}

TEST_F(PlatformTest, F11AndAltEnterToggleFullscreenAndAreNoGameKeys) {
  ASSERT_TRUE(InitOffscreen());
  std::vector<bool> heard;
  platform.fullscreenChanged.Add([&](bool on) { heard.push_back(on); });
  auto press = [&](SDL_Keycode key, Uint16 mod) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    SDL_PushEvent(&e);
    world.Step(1.0f / 60);
  };
  press(SDLK_F11, KMOD_NONE);
  if (heard.empty()) GTEST_SKIP() << "the offscreen driver refuses fullscreen";
  EXPECT_TRUE(platform.IsFullscreen());
  press(SDLK_RETURN, KMOD_LALT);
  EXPECT_FALSE(platform.IsFullscreen());
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));
  EXPECT_FALSE(Input::GetKeyDown(Key::Return)) << "Alt+Enter is the window's, not the game's Return";
  // Enter alone is still the game's.
  press(SDLK_RETURN, KMOD_NONE);
  EXPECT_TRUE(Input::GetKeyDown(Key::Return));
  EXPECT_EQ(heard.size(), 2u);
}
