// The UI shell: state switches, panel fades, the switching buttons behind the curtain, camera
// rigs, the level title and the health bar.
#include <cmath>
#include <string>
#include <vector>

#include "shell/shell_fixture.h"

using namespace shell;

namespace {
using Strings = std::vector<std::string>;
// Relies on the enum values being the positions in the names table.
const char* Name(UIState s) { return EnumNames<UIState>::names[int(s)]; }

// GoogleTest creates a new object for each test, so each one gets its own world. A fatal failure
// inside Load during SetUp keeps the test body from running.
struct ShellTest : testing::Test, Shell {
  void SetUp() override { Load(); }
};
}  // namespace

// Panel callbacks and the state event write into one list, so comparing that list checks their
// order as well as their number.
TEST_F(ShellTest, SwitchShowsNewHidesOldThenNotifiesAndTheSameStateAgainDoesNothing) {
  Strings calls;
  for (const char* name : {"Start", "Process", "Win", "Fail"}) {
    Panel* p = PanelAt(name);
    // The name is captured by value because the loop variable changes; it points to a literal, so
    // the copy stays valid.
    p->onPanelShow = [&calls, name] { calls.push_back(std::string("show ") + name); };
    p->onPanelHide = [&calls, name] { calls.push_back(std::string("hide ") + name); };
  }
  ui->OnStateChanged.Add([&](UIState o, UIState n) {
    calls.push_back(std::string("changed ") + Name(o) + ">" + Name(n) + " while " + Name(ui->CurentState()));
  });
  EXPECT_EQ(ui->CurentState(), UIState::Start);

  ui->SetCurentState(UIState::Start);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(ActiveTweens().Count(), 0u);  // nothing fades

  ui->SetCurentState(UIState::Process);
  // The state is stored last: subscribers still read the old one.
  EXPECT_EQ(calls, (Strings{"show Process", "hide Start", "changed Start>Process while Start"}));
  EXPECT_EQ(ui->CurentState(), UIState::Process);
  calls.clear();
  // Six frames in, the 0.25 s fade is still running. Setting the same state now must not call
  // anything again, and the later 0.5 s is long enough for the fade to end.
  Seconds(0.1f);
  ui->SetCurentState(UIState::Process);
  EXPECT_TRUE(calls.empty());
  Seconds(0.5f);
  EXPECT_TRUE(Find("UI/Process")->activeSelf());
  EXPECT_FLOAT_EQ(PanelAt("Process")->group()->alpha, 1);
  EXPECT_FALSE(Find("UI/Start")->activeSelf());
}

TEST_F(ShellTest, PanelsStartAsTheDesignerSaidAndFadeOnGameTime) {
  // Only the start panel is up after the first frame, and only it blocks input.
  for (const char* name : {"Start", "Process", "Win", "Fail"}) {
    const bool shown = std::string(name) == "Start";
    EXPECT_EQ(Find(std::string("UI/") + name)->activeSelf(), shown) << name;
    EXPECT_EQ(PanelAt(name)->group()->blocksRaycasts, shown) << name;
  }
  Panel* win = PanelAt("Win");
  CanvasGroup* group = win->group();
  world->timeScale = 0.5f;
  win->ShowPanel();
  EXPECT_TRUE(win->gameObject()->activeSelf());
  EXPECT_TRUE(group->blocksRaycasts);  // at once, while still transparent
  EXPECT_FLOAT_EQ(group->alpha, 0);
  // 0.25 real seconds are half the fade at half speed; the default ease shapes it.
  Seconds(0.25f);
  // 15 frames at half speed are 0.125 s of game time, half of the 0.25 s fade, so alpha should be
  // near OutQuad(0.5) = 0.75 and not 0.5.
  EXPECT_NEAR(group->alpha, Evaluate(Ease::OutQuad, 0.5f), 0.02f);
  Seconds(0.25f);
  EXPECT_FLOAT_EQ(group->alpha, 1);

  world->timeScale = 0;  // frozen game time holds a fade where it is
  win->HidePanel();
  EXPECT_FALSE(group->blocksRaycasts);
  Seconds(1);
  EXPECT_FLOAT_EQ(group->alpha, 1);
  EXPECT_TRUE(win->gameObject()->activeSelf());
  world->timeScale = 1;
  // 0.1 s leaves the 0.25 s fade unfinished, so the object must still be active; the next 0.2 s
  // passes its end, and only then is it switched off.
  Seconds(0.1f);
  EXPECT_GT(group->alpha, 0);
  EXPECT_TRUE(win->gameObject()->activeSelf());
  Seconds(0.2f);
  EXPECT_FLOAT_EQ(group->alpha, 0);
  EXPECT_FALSE(win->gameObject()->activeSelf());
}

TEST_F(ShellTest, APanelBlocksPressesOnlyWhileShown) {
  int behind = 0;
  // Counts the taps that get through the panels, which makes the blocking visible without looking
  // into the event system.
  Find("UI/Behind")->GetComponent<Button>()->onClick.Add([&] { ++behind; });
  Panel* start = PanelAt("Start");
  TapCorner();
  EXPECT_EQ(behind, 0);
  start->HidePanel();
  TapCorner();  // still on screen, fading, but no longer in the way
  EXPECT_EQ(behind, 1);
  EXPECT_TRUE(start->gameObject()->activeSelf());
  start->ShowPanel();
  TapCorner();
  EXPECT_EQ(behind, 1);
  // Showing again before the fade-out ended keeps the panel up.
  Seconds(0.5f);
  // If the end of the interrupted fade-out still ran, it would have switched the object off by
  // now, as 0.5 s outlasts both fades.
  EXPECT_TRUE(start->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(start->group()->alpha, 1);
}

// A plain TEST and not the fixture, because each row needs its own scene: a press changes the
// level index and the states for good.
TEST(ShellButtons, RunTheirLevelActionAndSwitchAtOnceOrOnceTheCurtainCoveredTheScreen) {
  // Holds what a subscriber saw at the moment of the switch; a frame of -1 means that no switch
  // has happened yet.
  struct Seen {
    int frame = -1;
    float hole = -1;
    int level = -1;
    bool waitingForLevel = false;
    int started = 0;
  };
  struct Case {
    const char* button;
    UIState from, to;
    CameraState camera;
    bool behindCurtain;
    int level;             // the level index when the state switches
    bool loadsLevel;       // the level scene is asked for again
    int started;           // StartLevel calls
  };
  // Two buttons lead to Process, but only Play starts the level; Retry asks for level 0 again,
  // with no start counted at the switch. Next raises the index from 0 to 1 before the state
  // changes.
  const Case cases[] = {
      {"UI/Start/Play", UIState::Start, UIState::Process, CameraState::Process, false, 0, false, 1},
      {"UI/Process/Give Up", UIState::Process, UIState::Fail, CameraState::Fail, false, 0, false, 0},
      {"UI/Fail/Retry", UIState::Fail, UIState::Process, CameraState::Process, true, 0, true, 0},
      {"UI/Win/Next", UIState::Win, UIState::Start, CameraState::Start, true, 1, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    Shell s;  // a fresh scene per case
    s.Load();
    int started = 0;
    s.levels->OnLevelStarted = [&] { ++started; };
    GameObject* hole = LevelTransitionEffect::Default()->_hole->gameObject();  // under the camera by now
    // Set directly and before subscribing, so this change is not recorded and the camera system
    // stays in Start. The check during the curtain relies on that.
    s.ui->SetCurentState(c.from);
    s.Seconds(0.5f);
    Seen seen;
    s.ui->OnStateChanged.Add([&](UIState, UIState) {
      // The values must be read inside the callback: by the time Seconds returns, the curtain and
      // the level load may have moved on.
      seen = {Time::frameCount(), hole->transform.localScale.x, s.levels->CurrentLevelIndex, s.levels->WaitingForLevelScene(), started};
    });
    const int pressed = Time::frameCount();
    s.Find(c.button)->GetComponentInChildren<Button>()->Press();
    if (c.behindCurtain) {
      EXPECT_EQ(seen.frame, -1);
      // The two waits bracket the closing of the curtain: after 0.4 s nothing has switched, and by
      // 0.6 s both states have.
      s.Seconds(0.4f);
      EXPECT_EQ(s.ui->CurentState(), c.from);
      EXPECT_EQ(s.cameras->CurentState(), CameraState::Start);
      s.Seconds(0.2f);
      EXPECT_GT(seen.frame, pressed);
      EXPECT_FLOAT_EQ(seen.hole, 0);  // the screen was covered
    } else {
      // Same frame number as the press, with the hole at full scale: the switch ran inside Press
      // and the curtain was not used.
      EXPECT_EQ(seen.frame, pressed);
      EXPECT_FLOAT_EQ(seen.hole, 1);
    }
    EXPECT_EQ(s.ui->CurentState(), c.to);
    EXPECT_EQ(s.cameras->CurentState(), c.camera);
    EXPECT_EQ(seen.level, c.level);
    EXPECT_EQ(seen.waitingForLevel, c.loadsLevel);
    EXPECT_EQ(seen.started, c.started);
    // Gives a requested level scene time to arrive: L1 after Next, L0 in the other rows.
    s.Seconds(1);
    EXPECT_NE(s.world->GetScene("L" + std::to_string(c.level)), nullptr);
  }
}

TEST_F(ShellTest, TheCameraStateRaisesItsRigAndTheBrainFollows) {
  // The order must follow the CameraState values, because the loop below compares the index with
  // int(n).
  const char* rigs[] = {"Rigs/Start", "Rigs/Process", "Rigs/Win", "Rigs/Fail"};
  std::vector<std::pair<CameraState, CameraState>> told;
  cameras->OnStateChanged.Add([&](CameraState o, CameraState n) { told.emplace_back(o, n); });
  cameras->SetCurentState(CameraState::Start);
  EXPECT_TRUE(told.empty());
  auto* brain = Find("Main Camera")->GetComponent<CameraBrain>();
  CameraState old = CameraState::Start;
  // Ends on Start, so the initial rig is also seen to lose its priority and win it back. Four real
  // changes must give four notices, the ignored first call none.
  for (CameraState n : {CameraState::Process, CameraState::Win, CameraState::Fail, CameraState::Start}) {
    cameras->SetCurentState(n);
    Frames(1);
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(Find(rigs[i])->GetComponent<CameraRig>()->priority, i == int(n) ? 1 : 0) << rigs[i];
    EXPECT_EQ(brain->current(), cameras->RigOf(n));
    EXPECT_EQ(told.back(), std::make_pair(old, n));
    old = n;
  }
  EXPECT_EQ(told.size(), 4u);
}

TEST_F(ShellTest, WithoutACameraSystemButtonsSwitchOnlyTheUi) {
  Destroy(Find("Rigs"));
  // The destroyed object is gone only after a frame has run. From here on the fixture's cameras
  // pointer must not be used.
  Frames(1);
  ASSERT_EQ(CameraSystem::Default(), nullptr);
  Find("UI/Start/Play/Face")->GetComponent<Button>()->Press();
  EXPECT_EQ(ui->CurentState(), UIState::Process);
}

TEST_F(ShellTest, LevelTitleShowsTheLevelNumberBetweenTheTexts) {
  struct Case {
    const char* before;
    const char* after;
    int index;
    const char* shown;
  };
  // The number shown is the index plus one, with a blank on both sides even if a text is empty:
  // index 2 gives " 3 ".
  const Case cases[] = {
      {"LEVEL", "", 4, "LEVEL 5 "},  // the blank after the number stays
      {"LEVEL", "OF 5", 0, "LEVEL 1 OF 5"},
      {"", "", 2, " 3 "},
  };
  auto* title = Find("UI/Start/Title")->GetComponent<LevelTitle>();
  Text* label = Find("UI/Start/Title/Label")->GetComponent<Text>();
  for (const Case& c : cases) {
    title->_titleTextBeforeNum = c.before;
    title->_titleTextAfterNum = c.after;
    // Sets the index without loading a level; one frame is enough for the title to pick it up
    // along with the new texts.
    levels->CurrentLevelIndex = c.index;
    Frames(1);
    EXPECT_EQ(label->text, c.shown);
  }
}

TEST_F(ShellTest, HealthBarGrowsWithTheProcessStateAndShrinksWhenItLeaves) {
  struct Case {
    UIState to;
    float from, end;  // horizontal scale before and after
    Ease ease;
  };
  // The rows run one after another in the same scene, so each starting scale is the end of the row
  // before: 0, 1, 0, 0, 1. Reordering them breaks the test.
  const Case cases[] = {
      {UIState::Process, 0, 1, Ease::OutBack},
      {UIState::Win, 1, 0, Ease::InBack},
      {UIState::Fail, 0, 0, Ease::Linear},  // neither state is Process: the bar stays away
      {UIState::Process, 0, 1, Ease::OutBack},
      {UIState::Start, 1, 0, Ease::InBack},
  };
  PlayerHealthBar* bar = PlayerHealthBar::Default();
  ASSERT_NE(bar, nullptr);
  const Transform& tr = bar->transform();
  for (const Case& c : cases) {
    SCOPED_TRACE(Name(c.to));
    EXPECT_FLOAT_EQ(tr.localScale.x, c.from);
    ui->SetCurentState(c.to);
    Seconds(0.25f);
    // Halfway through the 0.5 s change. The Back eases leave the range 0 to 1, so the scale here
    // can exceed 1, and clamping it would fail.
    EXPECT_NEAR(tr.localScale.x, c.from + (c.end - c.from) * Evaluate(c.ease, 0.5f), 1e-3f);
    Seconds(0.25f);
    EXPECT_FLOAT_EQ(tr.localScale.x, c.end);
    EXPECT_FLOAT_EQ(tr.localScale.y, 1);
  }
}

TEST_F(ShellTest, HealthBarValueChangesSlideAndReplaceEachOther) {
  PlayerHealthBar* bar = PlayerHealthBar::Default();
  Slider* slider = bar->slider();
  bar->Init(250);
  EXPECT_FLOAT_EQ(slider->maxValue, 250);
  EXPECT_FLOAT_EQ(slider->value(), 250);
  // The argument is the new value, not a difference. Halfway through the 0.2 s slide from 250 to
  // 50 the bar is near 250 - 200 × 0.75 = 100.
  bar->ChangeValue(50);
  Seconds(0.1f);
  EXPECT_NEAR(slider->value(), 250 - 200 * Evaluate(Ease::OutQuad, 0.5f), 0.5f);
  const float midway = slider->value();
  bar->ChangeValue(200);  // the first change stops where it is
  // The second slide runs from about 100 up to 200. A first slide that was still alive would pull
  // the value towards 50.
  Seconds(0.2f);
  EXPECT_FLOAT_EQ(slider->value(), 200);
  EXPECT_GT(midway, 50);
}

TEST_F(ShellTest, HealthBarSubscriptionEndsWithItAndNeedsAUiManager) {
  // Compared relative to this count, so other subscribers to the event do not matter.
  const size_t subscribed = ui->OnStateChanged.Count();
  Destroy(PlayerHealthBar::Default()->gameObject());
  Frames(1);
  EXPECT_EQ(ui->OnStateChanged.Count(), subscribed - 1);
  ui->SetCurentState(UIState::Process);  // nobody left to tween a freed bar
  // Longer than the 0.5 s scale change, so a tween left behind would have had to touch the bar.
  Seconds(0.6f);

  // This object carries the UIManager, so the fixture's ui pointer is not to be used after the
  // next frame.
  Destroy(Find("Shell"));
  Frames(1);
  ASSERT_EQ(UIManager::Default(), nullptr);
  GameObject* o = GameObject::Create("Bar", &Find("UI")->transform);
  o->AddComponent<RectTransform>();
  o->AddComponent<Slider>();
  auto* bar = o->AddComponent<PlayerHealthBar>();
  // The new bar is already the default one when it is added, before its first frame.
  EXPECT_EQ(PlayerHealthBar::Default(), bar);
  Frames(1);  // starts without a manager to subscribe to
  // Filling the bar must not depend on the missing subscription.
  bar->Init(10);
  EXPECT_FLOAT_EQ(bar->slider()->value(), 10);
}
