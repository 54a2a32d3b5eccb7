/*
 * Plays attempts in a small main scene and checks what they leave behind: money, the end window,
 * the stored level and the number of scene reloads. In the payout tests Play starts the level, Win
 * or Lose ends it, and WatchPayout steps the frames while recording what the display does.
 * Preferences that choose the starting level are set before Play, because the level is picked
 * while the main scene loads. AttemptReward and NextLevelIndex are also called directly, without a
 * scene.
 */
#include <set>

#include "flow/flow_fixture.h"
#include "game/flow/end_of_level.h"

using namespace flow;

namespace {

// Counts direct children of the HUD only. The upgrade buttons also hold objects named Cash, but
// those sit deeper in the tree and must not be taken for flying icons.
int CashIcons(Flow& f) {
  int n = 0;
  for (Transform* c : f.Find("HUD")->transform.Children()) n += c->gameObject()->name == "Cash" ? 1 : 0;
  return n;
}

/// Steps frames until `done`, at most `seconds` of game time; true when done.
template <class F> bool RunUntil(Flow& f, F done, float seconds) {
  for (float t = 0; t < seconds; t += Flow::kDt) {
    if (done()) return true;
    f.Frames(1);
  }
  return done();
}

struct Payout {
  // Read from the world clock, not measured from the win. It stays -1 if the window does not open.
  double windowOpened = -1;
  std::vector<double> iconTimes;  // game time at which each new icon appeared, after the window
  std::vector<int> landed;        // display money steps as the icons arrive
};

/// Runs an ended level until the last icon has landed, recording the payout as it happens.
Payout WatchPayout(Flow& f) {
  Payout p;
  // The baseline is what the display shows at the call, so money already shown during play is not
  // taken for a landed icon.
  int icons = 0, shown = f.data->curUIMoney;
  // 300 frames make five seconds at time scale 1. There is no early exit, so the final state can
  // be checked after the call.
  for (int frame = 0; frame < 60 * 5; ++frame) {
    f.Frames(1);
    const double now = f.world->time();
    if (p.windowOpened < 0 && f.Find("HUD/End Window")->activeSelf()) p.windowOpened = now;
    // `icons` holds the highest number seen at once, so an icon that lands and leaves is not
    // subtracted. A new icon is recorded only when it raises that number, which needs the earlier
    // icons to be still in flight.
    for (int n = CashIcons(f); icons < n; ++icons) p.iconTimes.push_back(now - p.windowOpened);
    // Two icons landing in the same frame would be recorded as one larger step, since only the
    // change between frames is seen.
    if (f.data->curUIMoney != shown) {
      p.landed.push_back(f.data->curUIMoney - shown);
      shown = f.data->curUIMoney;
    }
  }
  return p;
}

}  // namespace

TEST(Reward, WinPaysEverythingAndALossItsShareRoundedHalfToEven) {
  struct Case {
    const char* what;
    bool won;
    int moneyReward;
    float percent;
    int headshots;
    std::vector<int> cases;
    int expected;
  };
  // Rounding half up would turn 12.5 into 13 and 2.5 into 3, and cutting off would turn 13.5 into
  // 13, so the three rows together allow only half to even. The percent touches the level reward
  // alone: 100 x 0.25 is 25, then 2 x 10 and 5 + 7 are added whole.
  const Case cases[] = {
      {"a win with 3 headshots of 10 and a case of 50", true, 100, 0.5f, 3, {50}, 180},
      {"a loss pays the share: 12.5 goes down to 12", false, 25, 0.5f, 0, {}, 12},
      {"13.5 goes up to 14", false, 27, 0.5f, 0, {}, 14},
      {"2.5 goes down to 2", false, 10, 0.25f, 0, {}, 2},
      {"a loss keeps headshots and cases", false, 100, 0.25f, 2, {5, 7}, 25 + 20 + 12},
      {"nothing to share", false, 0, 0.5f, 0, {}, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AttemptReward(c.won, c.moneyReward, c.percent, 10, c.headshots, c.cases), c.expected) << c.what;
}

TEST(EndOfLevel, WinPaysAtOnceAndFliesOneIconPerHeadshotPlusTheLevel) {
  Flow f(10, 100);
  // Money from earlier play: 40 plus the reward of 100 + 3 x 10 + 50 gives the 220 expected in the
  // store.
  Prefs().SetInt("Money", 40);
  f.Play();
  f.Headshots(3);
  f.gm->MoneyCaseRewards.push_back(50);
  // The display now stands at 90, so the icons have to bring 130 and not the full 180 to reach
  // 220.
  f.data->curUIMoney += 50;  // an opened case shows its money during play
  f.gm->Win();
  Payout p = WatchPayout(f);

  EXPECT_EQ(Prefs().GetInt("Money"), 220);
  EXPECT_EQ(f.TextAt("HUD/End Window/Reward/Amount")->text, "+180");
  EXPECT_EQ(f.TextAt("HUD/End Window/Finish/Label")->text, "NEXT LEVEL");
  EXPECT_TRUE(f.Find("HUD/End Window/Win")->activeSelf());
  EXPECT_FALSE(f.Find("HUD/End Window/Lose")->activeSelf());
  EXPECT_FALSE(f.Find("HUD/Retry")->activeSelf());
  EXPECT_TRUE(f.Find("HUD/Level Counter")->activeSelf());
  // The tolerance leaves room for the start-up frames, which ran before the win.
  EXPECT_NEAR(p.windowOpened, 1.0, 2 * Flow::kDt);  // delayBetweenEndGame after the win
  // An assertion that stops the test, because the loop below indexes four entries.
  ASSERT_EQ(p.iconTimes.size(), 4u);
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(p.iconTimes[k], 1.0 + 0.1 * k, 1.5 * Flow::kDt) << "icon " << k;
  // The three headshot icons carry 10 each and land before the level's icon with its 100. The case
  // has no icon, as its 50 is already on display.
  EXPECT_EQ(p.landed, (std::vector<int>{10, 10, 10, 100}));
  EXPECT_EQ(f.data->curUIMoney, Prefs().GetInt("Money"));  // the display caught up with the store
  EXPECT_EQ(CashIcons(f), 0);
  EXPECT_TRUE(Log::Contains("Analytics: progression complete 1"));
}

// Half of 25 is 12.5, paid as 12. With no headshots a single icon brings the whole share.
TEST(EndOfLevel, LossPaysTheShareAndKeepsTheLevel) {
  Flow f(10, 25);
  Prefs().SetInt("LastLevelIndex", 3);
  f.Play();
  f.gm->Lose();
  Payout p = WatchPayout(f);
  EXPECT_EQ(Prefs().GetInt("Money"), 12);
  EXPECT_EQ(f.TextAt("HUD/End Window/Reward/Amount")->text, "+12");
  EXPECT_EQ(f.TextAt("HUD/End Window/Finish/Label")->text, "RETRY");
  EXPECT_TRUE(f.Find("HUD/End Window/Lose")->activeSelf());
  EXPECT_EQ(p.landed, (std::vector<int>{12}));
  EXPECT_EQ(Prefs().GetInt("LastLevelIndex"), 3);
  EXPECT_EQ(Prefs().GetInt("CurrentLevelCount"), 3);
  // HasKey tells a key that was not written from one stored as 0, so this shows that a loss leaves
  // these keys alone.
  EXPECT_FALSE(Prefs().HasKey("PassedLevels"));
  EXPECT_FALSE(Prefs().HasKey("RandomMode"));
  // The reported number is one above the level index: index 3 is reported as 4, and index 0 in the
  // win test as 1.
  EXPECT_TRUE(Log::Contains("Analytics: progression fail 4"));
}

TEST(EndOfLevel, OnlyTheFirstOfWinAndLoseCounts) {
  Flow f;
  f.Play();
  std::vector<bool> ended;
  // Listeners are told of an end only when it is accepted, so a single entry shows that the later
  // calls stopped before this point.
  f.gm->onGameEnded.Add([&](bool won) { ended.push_back(won); });
  f.gm->Win();
  f.gm->Lose();
  f.gm->Win();
  WatchPayout(f);
  EXPECT_EQ(ended, (std::vector<bool>{true}));
  EXPECT_FALSE(f.gm->gameActive);
  EXPECT_TRUE(f.Find("HUD/End Window/Win")->activeSelf());
  EXPECT_FALSE(f.Find("HUD/End Window/Lose")->activeSelf());
  EXPECT_EQ(Prefs().GetInt("Money"), 100);  // paid once
  EXPECT_FALSE(Log::Contains("Analytics: progression fail"));
}

TEST(EndOfLevel, TheEndWaitsOnGameTime) {
  Flow f;
  f.Play();
  f.gm->Win();
  Time::SetTimeScale(0);  // e.g. a frozen camera
  // Two seconds' worth of frames, twice the delay, but at time scale 0 they add no game time.
  f.Frames(120);
  EXPECT_FALSE(f.Find("HUD/End Window")->activeSelf());
  Time::SetTimeScale(1);
  // One second is 60 frames; two more leave room for the frame on which the window opens.
  f.Frames(62);
  EXPECT_TRUE(f.Find("HUD/End Window")->activeSelf());
}

TEST(NextLevel, AWinStoresTheLevelThatComesNext) {
  struct Case {
    const char* what;
    int stored;       // LastLevelIndex at the start (the level played)
    int passed;       // PassedLevels before the win
    bool randomMode;
    int passedAfter;
    int next;         // -1: any level but the one played (drawn)
  };
  // PassedLevels ends one above the larger of its old value and the level played: 4 and 2 give 5,
  // 4 and 7 give 8, 9 and 9 give 10.
  const Case cases[] = {
      {"sequential play moves on by one", 4, 2, false, 5, 5},
      {"passed levels only grow", 4, 7, false, 8, 5},
      {"the last level switches random mode on", 9, 9, false, 10, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Flow f(10);
    Prefs().SetInt("LastLevelIndex", c.stored);
    Prefs().SetInt("PassedLevels", c.passed);
    Prefs().SetInt("Add Bullets0", 2);
    f.Play();
    EXPECT_EQ(f.gm->curLvl, c.stored);
    f.gm->Win();
    // Enough frames to get past the one-second delay of the end.
    f.Frames(70);
    EXPECT_EQ(Prefs().GetInt("PassedLevels"), c.passedAfter);
    EXPECT_EQ(Prefs().GetInt("RandomMode"), c.next < 0 ? 1 : 0);
    const int next = Prefs().GetInt("CurrentLevelCount");
    EXPECT_EQ(Prefs().GetInt("LastLevelIndex"), next);
    if (c.next >= 0) EXPECT_EQ(next, c.next);
    else EXPECT_TRUE(next >= 0 && next < 10 && next != c.stored) << next;
    // The default of -1 separates a key reset to 0 from a missing one. The second key was not set
    // above, so the win must write it too.
    EXPECT_EQ(Prefs().GetInt("Add Bullets0", -1), 0);
    EXPECT_EQ(Prefs().GetInt("Add Bullets1", -1), 0);
    EXPECT_EQ(Prefs().GetInt("TutorialStage"), 1);
  }
}

TEST(NextLevel, RandomDrawsAvoidThePlayedLevelAndAlwaysEnd) {
  // A fixed seed repeats the same draws on each run, and 400 draws make it practically impossible
  // to miss one of four values.
  Random::Seed(7);
  std::set<int> seen;
  for (int i = 0; i < 400; ++i) {
    const int n = NextLevelIndex(true, 3, 5);
    EXPECT_NE(n, 3);
    seen.insert(n);
  }
  EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 4}));
  // Once the passed count is past the list, any level may come, the one just played too.
  seen.clear();
  for (int i = 0; i < 400; ++i) seen.insert(NextLevelIndex(true, 12, 5));
  EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3, 4}));
  // One level: there is nothing else to draw, and it must not draw forever.
  EXPECT_EQ(NextLevelIndex(true, 0, 1), 0);
  // Sequential play does not run off the list or wrap around: with ten levels, 9 stays 9.
  EXPECT_EQ(NextLevelIndex(false, 0, 1), 0);
  EXPECT_EQ(NextLevelIndex(false, 9, 10), 9);
}

TEST(Reload, EveryReloadHappensOncePerAttempt) {
  struct Case {
    const char* what;
    std::vector<std::string> presses;
    int transitions;  // clouds created
  };
  const Case cases[] = {
      {"the finish button pressed twice", {"Finish", "Finish"}, 1},
      {"a restart after the finish", {"Finish", "Restart"}, 1},
      {"next level, then previous", {"LoadNextLvl", "LoadPrevLvl"}, 1},
      {"a fast reload shuts out the slow one", {"ReloadSceneFast", "ReloadScene"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Flow f;
    f.Play();
    GameManager* first = f.gm;
    // The finish button is a child of this window, which the fixture creates inactive.
    f.Find("HUD/End Window")->SetActive(true);  // as the end of the level opens it
    for (const std::string& p : c.presses) {
      if (p == "Finish") f.Find("HUD/End Window/Finish")->GetComponent<Button>()->Press();
      if (p == "Restart") f.gm->Restart();
      if (p == "LoadNextLvl") f.gm->LoadNextLvl();
      if (p == "LoadPrevLvl") f.gm->LoadPrevLvl();
      if (p == "ReloadScene") f.gm->ReloadScene();
      if (p == "ReloadSceneFast") f.gm->ReloadSceneFast();
    }
    EXPECT_TRUE(first->reloadScene);
    // A Ref turns false once its object is destroyed, while the plain pointer would keep its old
    // value.
    Ref<GameManager> old = first;
    auto clouds = FindObjectsOfType<CloudsTransition>();
    ASSERT_EQ(int(clouds.size()), c.transitions);
    // Each cloud registers one close action, so a second entry would mean a second load waiting.
    EXPECT_EQ(int(CloudsTransition::CloudsCloseScreenAction().size()), c.transitions);
    if (c.transitions) {
      f.Frames(3);
      EXPECT_EQ(GameManager::Instance(), first);  // nothing loads before the clouds close
      // Objects in this scene are kept when the main scene is replaced, which is why the clouds
      // can outlive the load.
      EXPECT_EQ(clouds[0]->gameObject()->scene(), f.world->DontDestroyScene());
      // The close is triggered by hand, and the reload follows on the next frame.
      clouds[0]->CloudsCloseScreen();
    }
    f.Frames(1);
    EXPECT_FALSE(old);  // the attempt's scene is gone
    ASSERT_NE(GameManager::Instance(), nullptr);
    EXPECT_FALSE(GameManager::Instance()->reloadScene);
    EXPECT_EQ(FindObjectsOfType<CloudsTransition>().size(), size_t(c.transitions));  // the clouds outlive the load
  }
}

TEST(Reload, RestartReportsAFailOnlyWhenItReloads) {
  Flow f;
  f.Play();
  f.gm->Restart();
  f.gm->Restart();
  int fails = 0;
  for (const LogLine& l : Log::Lines()) fails += l.text == "Analytics: progression fail 1";
  EXPECT_EQ(fails, 1);
}

TEST(Reload, NextLevelStoresItAndPrevLevelReplays) {
  struct Case { const char* op; int stored; int expected; };
  for (Case c : {Case{"next", 4, 5}, Case{"next", 9, 9}, Case{"prev", 4, 4}}) {
    SCOPED_TRACE(std::string(c.op) + " from " + std::to_string(c.stored));
    Flow f(10);
    Prefs().SetInt("LastLevelIndex", c.stored);
    Prefs().SetInt("Add Bullets1", 3);
    f.Play();
    std::string(c.op) == "next" ? f.gm->LoadNextLvl() : f.gm->LoadPrevLvl();
    // No frame has run since the call, so the index is stored by the call itself and not by the
    // later reload.
    EXPECT_EQ(Prefs().GetInt("LastLevelIndex"), c.expected);
    EXPECT_EQ(Prefs().GetInt("Add Bullets1"), 0);
    EXPECT_EQ(Prefs().GetInt("Cur Attempt", -1), 0);
  }
}

TEST(LevelSelect, HardSelectReloadsTheMainSceneThroughTheLevelController) {
  Flow f(10);
  f.Play();
  // The level starts at index 0. The two presses store 1 and then 2, and the single reload picks
  // up the last value.
  Ref<GameManager> first = f.gm;
  LevelManager::Default()->NextLevelHard();
  EXPECT_TRUE(first->reloadScene);
  LevelManager::Default()->NextLevelHard();  // a second press before the reload: stored, no second load
  f.Frames(2);
  EXPECT_FALSE(first);
  ASSERT_NE(GameManager::Instance(), nullptr);
  EXPECT_EQ(LevelManager::Default()->CurrentLevelIndex, 2);
  EXPECT_EQ(GameManager::Instance()->curLvl, 2);
}
