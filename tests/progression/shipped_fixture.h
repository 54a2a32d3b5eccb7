#pragma once
// The real main scene with the game's own data, headless, brought up to the level's start
// screen: for the tests of the screens as shipped.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/storage/storage.h"
#include "engine/ui/ui.h"
#include "game/bot/autoplay.h"
#include "game/flow/game_manager.h"
#include "support/finger.h"
#include "support/input_pump.h"
#include "support/steps.h"
#include "support/temp_dir.h"

namespace shipped {

using namespace game;

struct MainScene : testing::Test {
  void SetUp() override {
    Log::SetPrint(false);
    Screen::SetSize(1280, 720);
    OpenPrefs(dir.path());
    std::vector<std::string> errors;
    ASSERT_TRUE(Assets().LoadFolder(world.dataRoot, errors)) << (errors.empty() ? "" : errors.front());
  }
  void TearDown() override {
    world.Shutdown();
    Assets().Clear();
    ClosePrefs();
    Log::SetPrint(true);
  }
  // The main scene up to its start screen (what is stored before this is what it loads).
  void Load() {
    ASSERT_TRUE(world.LoadSceneNow("Main"));
    ASSERT_TRUE(StepUntil(world, [] { return GameManager::Instance() && Time::timeScale() == 0; }, 1));
    world.Step(1.0f / 60);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(1.0f / 60);
  }
  GameObject* Find(const std::string& path) { return world.GetScene("Main")->Find(path); }
  TempDir dir;
  World world;
};

/// The same scene played by a finger: the input pump and the UI's event system, and presses on
/// objects by their paths. `Derived` names its kFinger.
template <class Derived>
struct TouchScene : MainScene, FingerTouches<Derived> {
  void SetUp() override {
    MainScene::SetUp();
    Input::Reset();
    world.AddSystem(&pump);
    events = std::make_unique<EventSystem>();
  }
  void TearDown() override {
    MainScene::TearDown();
    events.reset();
    Input::Reset();
  }
  bool Shown(const std::string& path) {
    GameObject* o = Find(path);
    return o && o->activeInHierarchy();
  }
  void TapOn(const std::string& path) {
    ASSERT_TRUE(Shown(path)) << path;
    Vec2 p;
    ASSERT_TRUE(ScreenCentreOf(Find(path), p)) << path;
    this->Tap(p);
  }
  InputPump pump;
  std::unique_ptr<EventSystem> events;
};

}  // namespace shipped
