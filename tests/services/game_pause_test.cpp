// Holding the game still for a pause menu, an advertisement or the background, and letting go:
// time and sound come back exactly as they were, whatever order the holds end in.
#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "engine/core/json.h"
#include "game/services/game_pause.h"

namespace {

using namespace game;

struct Pausing : testing::Test {
  void SetUp() override {
    Audio::StaySilent();
    Audio::SetPaused(false);
    world.RegisterSceneJson("Empty", Json::object());
    world.LoadSceneNow("Empty");
  }
  void TearDown() override {
    world.Shutdown();
    Audio::SetPaused(false);
  }
  void Frame() { world.Step(1.0f / 60); }
  World world;
};

TEST_F(Pausing, TheLastReleaseBringsBackTimeAndSoundAsTheyWere) {
  struct Case {
    float scale;  // the time scale the game had (slow motion included)
    bool soundPaused;
    bool menuFirst;  // which hold ends first
  };
  const Case cases[] = {{1, false, true}, {0.25f, false, false}, {0.6f, true, true}, {0, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    Time::SetTimeScale(c.scale);
    Audio::SetPaused(c.soundPaused);
    GamePause::Hold(PauseReason::Menu);
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_TRUE(Audio::Paused());
    GamePause::Hold(PauseReason::Ad);
    Frame();
    GamePause::Release(c.menuFirst ? PauseReason::Menu : PauseReason::Ad);
    EXPECT_TRUE(GamePause::Held());
    EXPECT_EQ(Time::timeScale(), 0) << "one hold still stands";
    GamePause::Release(c.menuFirst ? PauseReason::Menu : PauseReason::Ad);  // not held any more
    EXPECT_TRUE(GamePause::Held());
    GamePause::Release(c.menuFirst ? PauseReason::Ad : PauseReason::Menu);
    EXPECT_FALSE(GamePause::Held());
    EXPECT_EQ(Time::timeScale(), c.scale);
    EXPECT_EQ(Audio::Paused(), c.soundPaused);
  }
}

// A step on real time that sets the time scale while the game is held (the shot's slow motion
// easing back) must neither run time nor be forgotten.
TEST_F(Pausing, AWriterDuringTheHoldIsKeptForTheResume) {
  Time::SetTimeScale(0.25f);
  GamePause::Hold(PauseReason::Ad);
  Time::SetTimeScale(1);  // the slow motion ends while the advertisement shows
  Frame();
  EXPECT_EQ(Time::timeScale(), 0);
  const double before = world.time();
  Frame();
  EXPECT_EQ(world.time(), before) << "game time ran during the hold";
  GamePause::Release(PauseReason::Ad);
  EXPECT_EQ(Time::timeScale(), 1);
}

// The level freezing time as it comes up, while an advertisement holds the game: the freeze is
// what comes back, not the scale from before the hold.
TEST_F(Pausing, AFreezeDuringTheHoldIsKeptForTheResume) {
  Time::SetTimeScale(0.94f);
  GamePause::Hold(PauseReason::Ad);
  Frame();
  Time::SetTimeScale(0);
  Frame();
  GamePause::Release(PauseReason::Ad);
  EXPECT_EQ(Time::timeScale(), 0);
}

TEST_F(Pausing, ReleasingWhatWasNeverHeldChangesNothing) {
  Time::SetTimeScale(0.5f);
  GamePause::Release(PauseReason::Background);
  EXPECT_FALSE(GamePause::Held());
  EXPECT_EQ(Time::timeScale(), 0.5f);
  EXPECT_FALSE(Audio::Paused());
}

}  // namespace
