// The real main scene with the game's own data: one attempt from the start button to the
// reload behind the clouds.
#include <gtest/gtest.h>

#include "engine/storage/storage.h"
#include "engine/ui/ui.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_manager.h"
#include "game/services/ad_service.h"
#include "game/ui/transitions.h"
#include "support/steps.h"
#include "support/temp_dir.h"

using namespace game;

namespace {

// The ad network, the clouds' screen-closed action, the assets and the prefs are reached through
// global accessors and outlive a World, so they are reset on both sides of each test.
struct MainScene : testing::Test {
  void SetUp() override {
    Log::SetPrint(false);
    OpenPrefs(dir.path());
    AdNetwork::Get().Reset();
    CloudsTransition::CloudsCloseScreenAction().clear();
    std::vector<std::string> errors;
    ASSERT_TRUE(Assets().LoadFolder(world.dataRoot, errors)) << (errors.empty() ? "" : errors.front());
  }
  void TearDown() override {
    // The world goes first, while the assets and prefs its objects may use are still there.
    world.Shutdown();
    Assets().Clear();
    AdNetwork::Get().Reset();
    CloudsTransition::CloudsCloseScreenAction().clear();
    ClosePrefs();
    Log::SetPrint(true);
  }
  template <class F> bool RunUntil(F done, float seconds) { return StepUntil(world, done, seconds); }
  // Looks the scene up anew on each call, so after a reload the same path gives the new scene's
  // object. "Main" must be loaded.
  GameObject* Find(const std::string& path) { return world.GetScene("Main")->Find(path); }
  // A failed ASSERT here leaves only this helper; the calling test runs on.
  void Press(const std::string& path) {
    GameObject* o = Find(path);
    ASSERT_NE(o, nullptr) << path;
    ASSERT_TRUE(o->activeInHierarchy()) << path;
    o->GetComponent<Button>()->Press();
  }
  TempDir dir;
  World world;
};

}  // namespace

TEST_F(MainScene, AWonAttemptShowsTheWindowAndReloadsIntoTheNextLevel) {
  ASSERT_TRUE(world.LoadSceneNow("Main"));
  world.Step(1.0f / 60);
  world.Step(1.0f / 60);
  GameManager* gm = GameManager::Instance();
  ASSERT_NE(gm, nullptr);
  EXPECT_EQ(Find("HUD/Level Counter/Text")->GetComponent<Text>()->text, "LEVEL 1");
  EXPECT_EQ(Time::timeScale(), 0);

  Press("HUD/Main Menu/Start Button");
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_TRUE(gm->GameStarted());
  EXPECT_FALSE(Find("HUD/Main Menu")->activeSelf());
  EXPECT_FALSE(Find("HUD/Level Counter")->activeSelf());
  EXPECT_TRUE(Log::Contains("Analytics: progression start 1"));

  gm->Win();
  ASSERT_TRUE(RunUntil([&] { return Find("HUD/End Window")->activeSelf(); }, 3));
  EXPECT_TRUE(Find("HUD/Level Counter")->activeSelf());
  EXPECT_TRUE(Find("HUD/Money")->activeSelf());
  EXPECT_EQ(Find("HUD/End Window/Panel/Finish Button/Label")->GetComponent<Text>()->text, "NEXT LEVEL");
  // The stored index counts from 0, so 1 is the level shown as "LEVEL 2"; it is already stored
  // before the reload.
  EXPECT_EQ(Prefs().GetInt("LastLevelIndex"), 1);
  world.Step(1.0f / 60);
  Press("HUD/End Window/Panel/Finish Button");
  // The second press stands for a double tap: it must not start a second transition.
  Press("HUD/End Window/Panel/Finish Button");
  EXPECT_EQ(FindObjectsOfType<CloudsTransition>().size(), 1u);

  // The Ref turns false once its object is destroyed, where the raw pointer would dangle. Waiting
  // for that and for an instance proves the manager was replaced, not just still there.
  Ref<GameManager> old = gm;
  ASSERT_TRUE(RunUntil([&] { return !old && GameManager::Instance(); }, 10)) << "the clouds never closed";
  ASSERT_TRUE(RunUntil([&] { return world.GetScene("Level2") != nullptr; }, 1));
  EXPECT_EQ(GameManager::Instance()->curLvl, 1);
  EXPECT_EQ(Find("HUD/Level Counter/Text")->GetComponent<Text>()->text, "LEVEL 2");
  EXPECT_EQ(FindObjectsOfType<AdService>().size(), 1u);  // the surviving copy only
}
