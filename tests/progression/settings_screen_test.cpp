// The settings screen as shipped, in the real main scene, pressed by a finger: opened from the
// main menu and from the pause menu, each row steps and stores its setting, restore defaults
// brings back the game as designed, and reset progress forgets the progress only once confirmed.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/audio/audio.h"
#include "engine/platform/platform.h"
#include "engine/render/render.h"
#include "engine/storage/storage.h"
#include "game/bot/autoplay.h"
#include "game/data/graphics.h"
#include "game/data/progress.h"
#include "game/flow/game_manager.h"
#include "game/progression/main_screen.h"
#include "game/progression/pause_menu.h"
#include "game/progression/settings_screen.h"
#include "game/sniper/player_controller.h"
#include "game/services/sound_holder.h"
#include "progression/shipped_fixture.h"
#include "support/finger.h"
#include "support/steps.h"

using namespace game;

namespace {

const std::string kCard = "HUD/Settings/Panel/Card/";
const std::string kConfirm = "HUD/Settings/Panel/Confirm";

struct ShippedSettings : shipped::TouchScene<ShippedSettings> {
  static constexpr int kFinger = 4;
  std::string TextOf(const std::string& path) { return Find(path)->GetComponent<Text>()->text; }
  void OpenFromMainMenu() {
    Load();
    TapOn("HUD/Main Menu/Settings Button");
    ASSERT_TRUE(Shown("HUD/Settings/Panel"));
  }
};

TEST_F(ShippedSettings, EachRowStoresItsSettingAtOnce) {
  struct Case {
    const char* row;
    const char* button;  // pressed `presses` times
    int presses;
    Stored setting;
    int stored;
    const char* shown;  // the row's value text after
    const char* valueAt;
  };
  const Case cases[] = {
      {"Aim Sensitivity", "More", 1, Stored::AimSensitivity, 125, "1.25x", "Value"},
      {"Aim Sensitivity", "More", 20, Stored::AimSensitivity, 400, "4x", "Value"},  // stops at 4x
      {"Look Sensitivity", "Less", 1, Stored::LookSensitivity, 75, "0.75x", "Value"},
      {"Look Sensitivity", "Less", 20, Stored::LookSensitivity, 25, "0.25x", "Value"},  // stops at 0.25x
      {"Invert Aim", "More", 1, Stored::InvertAim, 1, "ON", "More/Label"},
      {"Invert Aim", "More", 2, Stored::InvertAim, 0, "OFF", "More/Label"},
      {"Aim Acceleration", "More", 1, Stored::AimAcceleration, 0, "OFF", "More/Label"},
      {"Left Handed", "More", 1, Stored::LeftHanded, 1, "ON", "More/Label"},
      {"Frame Rate", "Less", 1, Stored::FrameRateCap, 60, "60", "Value"},
      {"Frame Rate", "Less", 5, Stored::FrameRateCap, 30, "30", "Value"},  // stops at 30
      {"Music", "Less", 3, Stored::MusicVolume, 70, "70%", "Value"},
      {"Music", "Less", 20, Stored::MusicVolume, 0, "0%", "Value"},  // stops at silence
      {"Effects", "Less", 1, Stored::EffectsVolume, 90, "90%", "Value"},
      {"Effects", "More", 3, Stored::EffectsVolume, 100, "100%", "Value"},  // already full
      {"Vibration", "More", 1, Stored::Vibration, 0, "OFF", "More/Label"},
      {"Skip Bullet Camera", "More", 1, Stored::SkipBulletCamera, 1, "ON", "More/Label"},
      {"Graphics", "Less", 1, Stored::GraphicsQuality, 1, "MEDIUM", "Value"},  // from the screen's default, high
      {"Graphics", "Less", 5, Stored::GraphicsQuality, 0, "LOW", "Value"},     // stops at low
      {"Dynamic Resolution", "More", 1, Stored::DynamicResolution, 0, "OFF", "More/Label"},
  };
  OpenFromMainMenu();
  EXPECT_EQ(TextOf(kCard + "Aim Sensitivity/Value"), "1x");
  EXPECT_EQ(TextOf(kCard + "Aim Acceleration/More/Label"), "ON");
  EXPECT_EQ(TextOf(kCard + "Frame Rate/Value"), "DISPLAY");
  EXPECT_EQ(TextOf(kCard + "Music/Value"), "100%");
  EXPECT_EQ(TextOf(kCard + "Vibration/More/Label"), "ON");
  EXPECT_EQ(TextOf(kCard + "Skip Bullet Camera/More/Label"), "OFF");
  EXPECT_EQ(TextOf(kCard + "Graphics/Value"), "HIGH") << "a 1280x720 screen";
  EXPECT_EQ(TextOf(kCard + "Dynamic Resolution/More/Label"), "ON");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.row) + " " + c.button + " x" + std::to_string(c.presses));
    for (int i = 0; i < c.presses; ++i) {
      Button* b = Find(kCard + c.row + "/" + c.button)->GetComponent<Button>();
      if (!b->interactable) break;  // at the end of the range the button stops taking presses
      TapOn(kCard + c.row + "/" + c.button);
    }
    EXPECT_EQ(progress::Get(c.setting), c.stored);
    EXPECT_EQ(TextOf(kCard + c.row + "/" + c.valueAt), c.shown);
    TapOn(kCard + "Defaults");
    EXPECT_EQ(progress::Get(c.setting), progress::Absent(c.setting)) << "restore defaults";
  }
  // The store keeps them past a reopened profile once the screen is left.
  TapOn(kCard + "Invert Aim/More");
  TapOn(kCard + "Graphics/Less");
  TapOn(kCard + "Back");
  EXPECT_FALSE(Shown("HUD/Settings/Panel"));
  ClosePrefs();
  OpenPrefs(dir.path());
  EXPECT_EQ(progress::Get(Stored::InvertAim), 1);
  EXPECT_EQ(graphics::Current(), Quality::Medium);
}

// The quality reaches the renderer at once, and a value the store should never hold (an older
// build's, a hand-edited profile) falls back to the screen's default with a line naming the key.
TEST_F(ShippedSettings, TheQualityIsAppliedAtOnceAndABadStoredOneFallsBack) {
  RenderSystem renderer;  // no GL here: it takes the settings all the same
  ASSERT_TRUE(renderer.Init());
  const GraphicsSettings* gs = GraphicsSettings::Loaded();
  ASSERT_NE(gs, nullptr);
  progress::Set(Stored::GraphicsQuality, 7);
  Log::Clear();
  OpenFromMainMenu();
  EXPECT_EQ(graphics::Current(), graphics::DefaultFor(Screen::drawableWidth() * Screen::drawableHeight()));
  EXPECT_EQ(renderer.quality(), gs->presets[int(graphics::Current())].render);
  bool named = false;
  for (const LogLine& l : Log::Lines())
    named |= l.level == LogLevel::Warning && l.text.find("Settings_GraphicsQuality") != std::string::npos;
  EXPECT_TRUE(named) << "a warning names the key";
  EXPECT_EQ(TextOf(kCard + "Graphics/Value"), "HIGH");

  TapOn(kCard + "Graphics/Less");
  TapOn(kCard + "Graphics/Less");
  EXPECT_EQ(renderer.quality(), gs->presets[int(Quality::Low)].render);
  EXPECT_LT(renderer.renderScale(), 1.0f);
  EXPECT_TRUE(renderer.dynamicResolution().enabled);
  TapOn(kCard + "Dynamic Resolution/More");
  EXPECT_FALSE(renderer.dynamicResolution().enabled);
  EXPECT_EQ(renderer.dynamicResolution().minScale, gs->dynamicResolution.settings.minScale);
  renderer.Shutdown();
}

// A larger screen has more pixels to fill: its default is never a higher quality.
TEST_F(ShippedSettings, LargerScreensDefaultToNoHigherQuality) {
  const int screens[][2] = {{960, 540}, {1280, 720}, {1920, 1080}, {2400, 1080}, {2560, 1440}, {3200, 1440}, {3840, 2160}};
  Quality last = Quality::High;
  for (const auto& s : screens) {
    const Quality q = graphics::DefaultFor(s[0] * s[1]);
    EXPECT_LE(int(q), int(last)) << s[0] << "x" << s[1];
    last = q;
  }
  EXPECT_EQ(graphics::DefaultFor(960 * 540), Quality::High);
  EXPECT_EQ(graphics::DefaultFor(3840 * 2160), Quality::Low);
}

// What the aim does not read itself the screen applies at once: the stick's side, the frame rate.
TEST_F(ShippedSettings, TheStickSideAndTheFrameRateFollowAtOnce) {
  Load();
  World& w = World::Current();
  const int designed = w.targetFrameRate;
  MainScreen::Instance()->StartGame();
  ASSERT_TRUE(StepUntil(world, [] { return PauseMenu::LevelRunning(); }, 20));
  ASSERT_TRUE(StepUntil(world, [] { return GameManager::Instance()->stick->activeInHierarchy(); }, 20));
  Frames(2);
  Vec2 stick, now;
  ASSERT_TRUE(ScreenCentreOf(GameManager::Instance()->stick.Get(), stick));
  ASSERT_GT(stick.x, Screen::width() / 2.0f) << "the designer's stick is on the right";
  TapOn("HUD/Pause Button");
  TapOn("HUD/Pause Menu/Panel/Card/Settings");
  TapOn(kCard + "Left Handed/More");
  TapOn(kCard + "Frame Rate/Less");
  TapOn(kCard + "Frame Rate/Less");
  EXPECT_EQ(w.targetFrameRate, std::min(30, designed));
  ASSERT_TRUE(ScreenCentreOf(GameManager::Instance()->stick.Get(), now));
  EXPECT_NEAR(now.x, Screen::width() - stick.x, 1);
  EXPECT_NEAR(now.y, stick.y, 1e-3f);
  TapOn(kCard + "Defaults");
  EXPECT_EQ(w.targetFrameRate, designed);
  ASSERT_TRUE(ScreenCentreOf(GameManager::Instance()->stick.Get(), now));
  EXPECT_NEAR(now.x, stick.x, 1e-3f);
  // A fresh load of the scene (the next attempt) keeps what is stored.
  TapOn(kCard + "Frame Rate/Less");
  TapOn(kCard + "Back");
  TapOn("HUD/Pause Menu/Panel/Card/Main Menu");
  ASSERT_TRUE(StepUntil(world, [] {
    const GameManager* gm = GameManager::Instance();
    return gm && !gm->reloadScene && MainScreen::Instance() && Time::timeScale() == 0;
  }, 20));
  Frames(2);
  EXPECT_EQ(w.targetFrameRate, std::min(60, designed));
}

// The music and the rest of the sound follow their own volume at once: the music playing since
// the scene loaded, and the sounds started meanwhile (the presses' clicks, a win fanfare).
TEST_F(ShippedSettings, TheMusicAndTheEffectsFollowTheirVolumes) {
  Audio::StaySilent();
  OpenFromMainMenu();
  AudioSource* music = nullptr;
  for (AudioSource* s : FindObjectsOfType<AudioSource>())
    if (s->group == AudioGroup::Music) music = s;
  ASSERT_NE(music, nullptr) << "the background music plays";
  ASSERT_TRUE(music->loop);
  const float musicVolume = music->volume;
  struct Case {
    const char* row;
    const char* button;
    int presses;
    float music, effects;  // the group volumes after
  };
  const Case cases[] = {
      {"Music", "Less", 3, 0.7f, 1},
      {"Effects", "Less", 6, 0.7f, 0.4f},
      {"Music", "Less", 10, 0, 0.4f},
      {"Effects", "More", 2, 0, 0.6f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.row) + " " + c.button + " x" + std::to_string(c.presses));
    for (int i = 0; i < c.presses; ++i)
      if (Find(kCard + c.row + "/" + c.button)->GetComponent<Button>()->interactable) TapOn(kCard + c.row + "/" + c.button);
    EXPECT_FLOAT_EQ(music->gain(), musicVolume * c.music);
    AudioSource* effect = SoundHolder::Default()->PlayFromSoundPack(sounds::kWin);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->group, AudioGroup::Effects);
    EXPECT_FLOAT_EQ(effect->gain(), effect->volume * c.effects);
  }
  // Restored, both are heard as designed.
  TapOn(kCard + "Defaults");
  EXPECT_FLOAT_EQ(music->gain(), musicVolume);
  EXPECT_FLOAT_EQ(Audio::GroupVolume(AudioGroup::Effects), 1);
}

// The first shipped level played to its end by the bot, riding the bullet camera and skipping
// it: the level is won either way, and skipped, the camera never leaves the scope and time never
// slows.
TEST_F(ShippedSettings, SkippingTheBulletCameraTheLevelStillEndsInAWin) {
  for (int skip : {0, 1}) {
    SCOPED_TRACE(skip ? "skipped" : "ridden");
    progress::ResetProgress();  // the first level again, from a fresh profile
    progress::Set(Stored::SkipBulletCamera, skip);
    Load();
    Random::Seed(1);
    std::string result;
    Ref<AutoplayBot> bot = AutoplayBot::Create(1, 240);
    bot->screens = false;
    bot->onAttempt = [&result](const AutoplayAttempt& a) { result = a.result; };
    bool bulletCamera = false, slowed = false;
    ASSERT_TRUE(StepUntil(world, [&] {
      const auto* pc = FindObjectOfType<PlayerController>();
      const GameManager* gm = GameManager::Instance();
      if (pc && gm && gm->GameStarted() && !gm->reloadScene) {
        bulletCamera = bulletCamera || pc->failAnim;
        slowed = slowed || (Time::timeScale() > 0 && Time::timeScale() < 1);
      }
      return !bot || bot->finished();
    }, 600)) << "the attempt never ended";
    if (bot) Destroy(bot->gameObject());
    EXPECT_EQ(result, "win");
    EXPECT_EQ(bulletCamera, !skip);
    if (skip) {
      EXPECT_FALSE(slowed);
    }
  }
}

TEST_F(ShippedSettings, ResetProgressNeedsTheConfirmation) {
  progress::Set(Stored::Money, 777);
  progress::Set(Stored::UnitLevel, 0, 3);
  progress::Set(Stored::AimSensitivity, 200);
  progress::Flush();
  OpenFromMainMenu();
  const int money = progress::Get(Stored::Money);
  ASSERT_GT(money, 0);
  // Asked, then cancelled (by the button, then by the back key): nothing is lost.
  for (bool byKey : {false, true}) {
    TapOn(kCard + "Reset Progress");
    ASSERT_TRUE(Shown(kConfirm));
    if (byKey) {
      Input::InjectKey(Key::Escape, true);
      Frames(1);
      Input::InjectKey(Key::Escape, false);
      Frames(1);
    } else {
      TapOn(kConfirm + "/Box/No");
    }
    EXPECT_FALSE(Shown(kConfirm));
    EXPECT_TRUE(Shown("HUD/Settings/Panel")) << "back from the question, not from the screen";
    EXPECT_EQ(progress::Get(Stored::Money), money);
    EXPECT_EQ(progress::Get(Stored::UnitLevel, 0), 3);
  }
  // Confirmed: the progress goes, the settings stay, and the main scene comes back fresh.
  TapOn(kCard + "Reset Progress");
  TapOn(kConfirm + "/Box/Yes");
  EXPECT_FALSE(Shown("HUD/Settings/Panel"));
  ASSERT_TRUE(StepUntil(world, [] {
    const GameManager* gm = GameManager::Instance();
    return gm && !gm->reloadScene && MainScreen::Instance() && Time::timeScale() == 0;
  }, 20));
  Frames(2);
  ClosePrefs();
  OpenPrefs(dir.path());
  EXPECT_EQ(progress::Get(Stored::UnitLevel, 0), 0);
  EXPECT_EQ(progress::Get(Stored::AimSensitivity), 200);
  EXPECT_LT(progress::Get(Stored::Money), 777);
}

TEST_F(ShippedSettings, FromThePauseMenuAndBackLeavesTheLevelPaused) {
  Load();
  MainScreen::Instance()->StartGame();
  ASSERT_TRUE(StepUntil(world, [] { return PauseMenu::LevelRunning(); }, 20));
  Frames(2);
  Time::SetTimeScale(0.5f);
  TapOn("HUD/Pause Button");
  TapOn("HUD/Pause Menu/Panel/Card/Settings");
  ASSERT_TRUE(Shown("HUD/Settings/Panel"));
  // The back key leaves the settings, not the pause.
  Input::InjectKey(Key::Escape, true);
  Frames(1);
  Input::InjectKey(Key::Escape, false);
  Frames(1);
  EXPECT_FALSE(Shown("HUD/Settings/Panel"));
  EXPECT_TRUE(PauseMenu::Instance()->IsOpen());
  EXPECT_EQ(Time::timeScale(), 0);
  TapOn("HUD/Pause Menu/Panel/Card/Resume");
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);
}

}  // namespace
