// The pause menu as shipped, in the real main scene: the HUD's pause button, Escape and the game
// leaving the foreground stop a running level, and the menu's buttons, pressed by a finger, let
// it go on exactly as it was (slow motion included), restart it or go back to the main menu.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio/audio.h"
#include "engine/platform/platform.h"
#include "engine/storage/storage.h"
#include "game/bot/autoplay.h"
#include "game/data/progress.h"
#include "game/flow/game_manager.h"
#include "game/progression/main_screen.h"
#include "game/progression/pause_menu.h"
#include "game/services/game_pause.h"
#include "progression/shipped_fixture.h"
#include "support/finger.h"
#include "support/steps.h"

using namespace game;

namespace {

const std::string kCard = "HUD/Pause Menu/Panel/Card/";
const std::string kPauseButton = "HUD/Pause Button";

struct ShippedPause : shipped::TouchScene<ShippedPause> {
  static constexpr int kFinger = 3;
  void SetUp() override {
    shipped::TouchScene<ShippedPause>::SetUp();
    Audio::StaySilent();
    Load();
    ASSERT_NE(PauseMenu::Instance(), nullptr);
    EXPECT_FALSE(Shown(kPauseButton)) << "no pause before the level starts";
    MainScreen::Instance()->StartGame();
    ASSERT_TRUE(StepUntil(world, [] { return PauseMenu::LevelRunning(); }, 20));
    Frames(2);
  }
  void Key(Key k) {
    Input::InjectKey(k, true);
    Frames(1);
    Input::InjectKey(k, false);
    Frames(1);
  }
  bool MenuUp() { return PauseMenu::Instance()->IsOpen() && Shown("HUD/Pause Menu/Panel"); }
};

TEST_F(ShippedPause, ResumeBringsBackTheTimeScaleTheLevelHad) {
  // Each way of pausing, with the time scale the level runs at (1, or a shot's slow motion).
  enum class By { Button, Escape, Background };
  struct Case {
    const char* name;
    By by;
    float scale;
  };
  const Case cases[] = {{"pause button", By::Button, 1},
                        {"pause button in slow motion", By::Button, 0.3f},
                        {"escape", By::Escape, 0.25f},
                        {"background", By::Background, 0.6f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Shown(kPauseButton));
    Time::SetTimeScale(c.scale);
    switch (c.by) {
      case By::Button: TapOn(kPauseButton); break;
      case By::Escape: Key(Key::Escape); break;
      case By::Background:
        world.SendApplicationPause(true);
        Frames(1);
        world.SendApplicationPause(false);
        Frames(1);
        break;
    }
    ASSERT_TRUE(MenuUp());
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_TRUE(Audio::Paused());
    EXPECT_FALSE(Shown(kPauseButton)) << "the menu covers the button's place";
    Frames(300);  // the menu stays up, the level still: nothing fights on while it shows
    EXPECT_EQ(Time::timeScale(), 0);
    ASSERT_TRUE(PauseMenu::LevelRunning());
    ASSERT_TRUE(MenuUp());
    if (c.by == By::Escape) Key(Key::Escape);
    else TapOn(kCard + "Resume");
    EXPECT_FALSE(MenuUp());
    EXPECT_FALSE(GamePause::Held());
    EXPECT_FLOAT_EQ(Time::timeScale(), c.scale);
    EXPECT_FALSE(Audio::Paused());
    EXPECT_TRUE(PauseMenu::LevelRunning());
  }
}

// The game's pause owns the sound: coming back from the background while the menu stands leaves
// the level as the menu holds it, the sound included, until the player resumes.
TEST_F(ShippedPause, BackFromTheBackgroundTheMenuStillHoldsTimeAndSound) {
  for (bool openFirst : {true, false}) {
    SCOPED_TRACE(openFirst ? "the menu was open" : "the background opened the menu");
    Time::SetTimeScale(0.5f);
    if (openFirst) TapOn(kPauseButton);
    world.SendApplicationPause(true);
    Frames(1);
    EXPECT_TRUE(Audio::Paused());
    EXPECT_TRUE(GamePause::Held(PauseReason::Background));
    world.SendApplicationPause(false);
    Frames(30);
    ASSERT_TRUE(MenuUp());
    EXPECT_FALSE(GamePause::Held(PauseReason::Background));
    EXPECT_TRUE(Audio::Paused()) << "the foreground does not let the sound go under the menu";
    EXPECT_EQ(Time::timeScale(), 0);
    TapOn(kCard + "Resume");
    EXPECT_FALSE(GamePause::Held());
    EXPECT_FALSE(Audio::Paused());
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);
  }
  Time::SetTimeScale(1);
}

TEST_F(ShippedPause, TheStoreIsFlushedOnPause) {
  // A value written but not flushed survives a reopened store once the menu has come up.
  progress::Set(Stored::PassedLevels, 7);
  TapOn(kPauseButton);
  ASSERT_TRUE(MenuUp());
  ClosePrefs();
  OpenPrefs(dir.path());
  EXPECT_EQ(progress::Get(Stored::PassedLevels), 7);
}

TEST_F(ShippedPause, RestartAndMainMenuLetTheHoldGoAndReload) {
  struct Case {
    const char* button;
    bool countsAFail;
  };
  for (const Case& c : {Case{"Restart", true}, Case{"Main Menu", false}}) {
    SCOPED_TRACE(c.button);
    Log::Clear();
    TapOn(kPauseButton);
    ASSERT_TRUE(MenuUp());
    TapOn(kCard + c.button);
    EXPECT_FALSE(GamePause::Held());
    EXPECT_NE(Time::timeScale(), 0) << "the clouds close on game time";
    EXPECT_TRUE(GameManager::Instance()->reloadScene);
    EXPECT_EQ(Log::Contains("progression fail"), c.countsAFail);
    // The scene comes back at its start screen, nothing held, the menu closed.
    ASSERT_TRUE(StepUntil(world, [] {
      const GameManager* gm = GameManager::Instance();
      return gm && !gm->reloadScene && MainScreen::Instance() && !gm->GameStarted() && Time::timeScale() == 0;
    }, 20));
    Frames(2);
    EXPECT_FALSE(GamePause::Held());
    EXPECT_FALSE(PauseMenu::Instance()->IsOpen());
    MainScreen::Instance()->StartGame();
    ASSERT_TRUE(StepUntil(world, [] { return PauseMenu::LevelRunning(); }, 20));
    Frames(2);
  }
}

TEST_F(ShippedPause, NoPauseOnceTheLevelHasEnded) {
  GameManager::Instance()->Lose();
  Frames(2);
  EXPECT_FALSE(Shown(kPauseButton));
  Key(Key::Escape);
  EXPECT_FALSE(PauseMenu::Instance()->IsOpen());
  EXPECT_FALSE(GamePause::Held());
}

}  // namespace
