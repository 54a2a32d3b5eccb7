/*
 * Steps a small world frame by frame to check when the screen transitions call back and how they
 * end. The clouds close, run the pending actions, open and destroy themselves; the spiral hides
 * and shows through a camera pass; the curtain shuts a sprite mask's hole and opens it again.
 * Callbacks record the frame or the state at the call, so the tests can check their timing.
 */
#include "support/paths.h"
#include <gtest/gtest.h>

#include "engine/anim/anim.h"
#include "engine/core/json.h"
#include "engine/platform/platform.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "game/ui/transitions.h"

using namespace game;

namespace {
struct TransitionFixture : testing::Test {
  // The assets are loaded once for all the tests here; each test still gets its own world.
  static void SetUpTestSuite() {
    std::vector<std::string> errors;
    Assets().Clear();
    ASSERT_TRUE(Assets().LoadFolder(DataDir(), errors)) << errors.front();
  }
  static void TearDownTestSuite() { Assets().Clear(); }
  void SetUp() override {
    Screen::SetSize(1280, 720);
    world.RegisterSceneJson("Old", Json::parse(R"({"objects": [{"name": "Old Thing"}]})"));
    world.RegisterSceneJson("New", Json::parse(R"({"objects": [{"name": "New Thing"}]})"));
    ASSERT_TRUE(world.LoadSceneNow("Old"));
  }
  void Frames(int n, float dt = 1 / 60.f) {
    for (int i = 0; i < n; ++i) world.Step(dt);
  }
  World world;
};
}  // namespace

TEST_F(TransitionFixture, CloudsCoverLoadTheSceneOpenThreeFramesLaterAndLeave) {
  GameObject* clouds = world.Instantiate("CloudsTransition");
  ASSERT_NE(clouds, nullptr);
  // Without this the clouds would be destroyed with the Old scene when New loads.
  DontDestroyOnLoad(clouds);
  Ref<GameObject> ref = clouds;
  // Stays -1 until the close action runs, then holds the number of that frame.
  int covered = -1;
  CloudsTransition::CloudsCloseScreenAction().push_back([&] {
    covered = Time::frameCount();
    world.LoadScene("New");
  });
  world.timeScale = 0;  // the clouds run on real time, as they do over a frozen main screen
  // Half a second, short of the 0.65 s closing clip, so the action must not have run.
  Frames(30);
  EXPECT_EQ(covered, -1);
  while (covered < 0 && Time::frameCount() < 120) Frames(1);  // the closing clip (0.65 s) runs out
  ASSERT_GT(covered, 30);
  // The list is static: an action left in it would run again at the next close.
  EXPECT_TRUE(CloudsTransition::CloudsCloseScreenAction().empty());
  Frames(1);
  EXPECT_NE(world.GetScene("New"), nullptr);
  EXPECT_TRUE(ref);  // it survived the load

  Animator* animator = clouds->GetComponent<Animator>();
  ASSERT_NE(animator, nullptr);
  Frames(1);  // two frames after the close
  EXPECT_NE(animator->CurrentStateName(), "Open");
  Frames(1);  // the third: the trigger is set and the clouds start to open
  EXPECT_EQ(animator->CurrentStateName(), "Open");

  // Counted from the start of opening, the checks fall at 60, 358 and 362 frames, so the clouds
  // must leave about six seconds after they begin to open.
  Frames(60);
  EXPECT_TRUE(ref);
  Frames(60 * 5 - 2);
  EXPECT_TRUE(ref);
  Frames(4);
  EXPECT_FALSE(ref);
}

TEST_F(TransitionFixture, ClosingWithNothingPendingJustOpensAgain) {
  GameObject* clouds = world.Instantiate("CloudsTransition");
  Ref<GameObject> ref = clouds;
  // About 7.2 s in all, enough to close, open and leave with no action queued.
  Frames(60 + 4 + 60 + 5 * 60 + 10);
  EXPECT_FALSE(ref);
}

TEST_F(TransitionFixture, SpiralHideStaysOnShowTurnsItselfOff) {
  GameObject* cam = GameObject::Create("Cam");
  cam->AddComponent<Camera>();
  auto* spiral = cam->AddComponent<SpiralTransition>();
  ASSERT_NE(spiral->pass(), nullptr);
  bool hidden = false, shown = false;
  spiral->Hide([&] { hidden = true; });
  Frames(60);
  EXPECT_TRUE(hidden);
  EXPECT_TRUE(spiral->enabled());
  EXPECT_TRUE(spiral->pass()->enabled());
  EXPECT_NEAR(spiral->pass()->material()->GetFloat("_Strength"), spiral->strength, 1e-4f);
  spiral->Show();  // without an action it still switches off at the end
  Frames(60);
  EXPECT_FALSE(spiral->enabled());
  EXPECT_FALSE(spiral->pass()->enabled());
  EXPECT_NEAR(spiral->pass()->material()->GetFloat("_Radius"), spiral->radius.x, 1e-4f);
  // The component is switched off by now, so Show must also work from that state.
  spiral->Show([&] { shown = true; });
  Frames(60);
  EXPECT_TRUE(shown);
}

TEST_F(TransitionFixture, CurtainCallsBackExactlyWhenTheHoleIsClosed) {
  GameObject* cam = GameObject::Create("Main Camera");
  cam->tag = "MainCamera";
  cam->AddComponent<Camera>();
  GameObject* curtain = GameObject::Create("Curtain");
  GameObject* back = GameObject::Create("Back", &curtain->transform);
  GameObject* hole = GameObject::Create("Hole", &curtain->transform);
  auto* backSprite = back->AddComponent<SpriteRenderer>();
  auto* mask = hole->AddComponent<SpriteMask>();
  auto* effect = curtain->AddComponent<LevelTransitionEffect>();
  effect->_back = backSprite;
  effect->_hole = mask;
  // Adding the component is enough to make it the default, before any frame runs.
  EXPECT_EQ(LevelTransitionEffect::Default(), effect);
  Frames(1);
  EXPECT_EQ(curtain->transform.parent(), &cam->transform);
  // A scale is not negative here, so -1 means not called yet. The callback must come between
  // frames 15 and 35 with the hole at exactly 0; 40 frames later the hole is back at full size.
  float scaleAtCall = -1;
  effect->DoTransition([&] { scaleAtCall = hole->transform.localScale.x; });
  Frames(15);
  EXPECT_LT(scaleAtCall, 0);
  Frames(20);
  EXPECT_FLOAT_EQ(scaleAtCall, 0);
  Frames(40);
  EXPECT_FLOAT_EQ(hole->transform.localScale.x, 1);
}
