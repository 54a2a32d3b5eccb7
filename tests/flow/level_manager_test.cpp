/*
 * Checks how the level controller keeps a stored index inside its list and swaps level scenes
 * beside a main scene that stays loaded. Loading Main only asks for the level; the next world step
 * brings it in, makes it active and gives it the main scene's lighting. For that reason tests step
 * one frame before they look for a level. Most checks compare three things that must agree: the
 * controller's index, the stored values and the scenes present.
 */
#include <gtest/gtest.h>

#include "engine/core/json.h"
#include "engine/storage/storage.h"
#include "game/flow/level_manager.h"
#include "game/data/lvl_data.h"
#include "support/temp_dir.h"

using namespace game;

namespace {
// A main scene with a level list of ten levels, each a tiny scene with its own lighting.
struct LevelFixture : testing::Test {
  void SetUp() override {
    Log::Clear();
    OpenPrefs(dir.path());
    Json levels = Json::array();
    for (int i = 0; i < 10; ++i) {
      const std::string name = "L" + std::to_string(i);
      levels.push_back({{"LevelScene", name}});
      // The levels are lit black, unlike Main, so matching colours later can only come from a
      // copy.
      world.RegisterSceneJson(name, Json::parse(R"({"renderSettings": {"ambientSkyColor": "#000000", "skybox": {"top": "#000000"}},
          "objects": [{"name": "Level", "components": [{"type": "LvlData", "moneyReward": 10, "EnemyGroups": []}]}]})"));
    }
    Json main = Json::parse(R"({"renderSettings": {"ambientSkyColor": "#336699", "skybox": {"top": "#112233"}},
        "objects": [{"name": "LM", "components": [{"type": "LevelManager"}]}]})");
    // The list is built in the loop above and put into the parsed scene before it is registered.
    main["objects"][0]["components"][0]["Levels"] = levels;
    world.RegisterSceneJson("Main", main);
    world.RegisterSceneJson("Other", Json::object());
  }
  void TearDown() override { ClosePrefs(); }
  // Uses EXPECT because the fatal ASSERT macros cannot be used in a function that returns a value.
  // The single step lets the level scene arrive.
  LevelManager* StartMain() {
    EXPECT_TRUE(world.LoadSceneNow("Main"));
    world.Step(1 / 60.f);
    return LevelManager::Default();
  }
  TempDir dir;
  World world;
};
}  // namespace

TEST_F(LevelFixture, StoredIndexIsClampedIntoTheList) {
  struct Case { int stored; int loaded; };
  // With ten levels 25 becomes 9 and -3 becomes 0. The corrected index is also written back to
  // both keys, so the bad value does not survive the load.
  for (Case c : {Case{25, 9}, Case{-3, 0}, Case{4, 4}}) {
    Prefs().SetInt("LastLevelIndex", c.stored);
    LevelManager* lm = StartMain();
    ASSERT_NE(lm, nullptr);
    EXPECT_EQ(lm->CurrentLevelIndex, c.loaded);
    EXPECT_NE(world.GetScene("L" + std::to_string(c.loaded)), nullptr) << c.stored;
    EXPECT_EQ(Prefs().GetInt("LastLevelIndex"), c.loaded);
    EXPECT_EQ(Prefs().GetInt("CurrentLevelCount"), c.loaded);
  }
}

TEST_F(LevelFixture, LevelSceneArrivesNextFrameLitLikeTheMainScene) {
  ASSERT_TRUE(world.LoadSceneNow("Main"));
  EXPECT_EQ(world.GetScene("L0"), nullptr);  // asked for, not there yet
  world.Step(1 / 60.f);
  Scene* level = world.GetScene("L0");
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(world.ActiveScene(), level);
  EXPECT_EQ(level->renderSettings.ambientSkyColor, world.GetScene("Main")->renderSettings.ambientSkyColor);
  EXPECT_EQ(level->renderSettings.skybox, world.GetScene("Main")->renderSettings.skybox);
  EXPECT_FALSE(LevelManager::Default()->WaitingForLevelScene());
}

TEST_F(LevelFixture, HandlerIgnoresOtherScenesUntilTheLevelArrives) {
  ASSERT_TRUE(world.LoadSceneNow("Main"));
  // Another scene arriving while L0 is pending must not be taken for the level, or it would become
  // active and end the wait.
  world.LoadSceneNow("Other", LoadSceneMode::Additive);  // arrives before the level
  EXPECT_TRUE(LevelManager::Default()->WaitingForLevelScene());
  EXPECT_NE(world.ActiveScene()->name, "Other");
  world.Step(1 / 60.f);
  EXPECT_FALSE(LevelManager::Default()->WaitingForLevelScene());
  EXPECT_EQ(world.ActiveScene()->name, "L0");
}

TEST_F(LevelFixture, RestartAndNextSwapTheLevelSceneButKeepTheMainScene) {
  LevelManager* lm = StartMain();
  // The restarted scene is called L0 again, so its name proves nothing; the Ref turning false
  // shows that the old one was really unloaded.
  Ref<LvlData> first = LvlData::Instance();
  lm->RestartLevel();
  world.Step(1 / 60.f);
  EXPECT_FALSE(first);
  ASSERT_NE(world.GetScene("L0"), nullptr);
  EXPECT_NE(LvlData::Instance(), nullptr);
  // The same controller object is still there, so Main itself was not reloaded.
  EXPECT_EQ(LevelManager::Default(), lm);
  lm->NextLevel();
  world.Step(1 / 60.f);
  EXPECT_EQ(world.GetScene("L0"), nullptr);
  EXPECT_NE(world.GetScene("L1"), nullptr);
  EXPECT_EQ(Prefs().GetInt("LastLevelIndex"), 1);
}

TEST_F(LevelFixture, NewestLvlDataWins) {
  StartMain();
  LvlData* first = LvlData::Instance();
  // Loaded additively, so L0 and its LvlData are still present and the two compete.
  world.LoadSceneNow("L5", LoadSceneMode::Additive);
  EXPECT_NE(LvlData::Instance(), first);
  EXPECT_EQ(LvlData::Instance()->gameObject()->scene()->name, "L5");
}

TEST_F(LevelFixture, MissingAndEmptySceneNames) {
  LevelManager* lm = StartMain();
  // Moves off index 0 first, so that an unchanged index can be told from a reset one.
  lm->NextLevel();
  world.Step(1 / 60.f);
  ASSERT_EQ(lm->CurrentLevelIndex, 1);
  lm->ClearListAtIndex(3);
  lm->SelectLevel(3, true);  // refused: nothing changes
  EXPECT_TRUE(Log::Contains("has no level attached"));
  EXPECT_EQ(lm->CurrentLevelIndex, 1);
  EXPECT_EQ(Prefs().GetInt("CurrentLevelCount"), 1);
  // Unlike the cleared entry, this one still exists and only its scene name is empty.
  lm->Levels[4].LevelScene = "";  // keeps the current level and stores its index
  lm->SelectLevel(4, true);
  world.Step(1 / 60.f);
  EXPECT_EQ(lm->CurrentLevelIndex, 1);
  EXPECT_EQ(Prefs().GetInt("CurrentLevelCount"), 1);
  EXPECT_NE(world.GetScene("L1"), nullptr);
}

TEST_F(LevelFixture, QuitStoresTheCurrentIndexAndHardSelectReloadsMain) {
  LevelManager* lm = StartMain();
  // The controller still runs level 0, and quitting writes that index over the 7.
  Prefs().SetInt("LastLevelIndex", 7);  // e.g. written by the end of a won level
  world.SendApplicationQuit();
  EXPECT_EQ(Prefs().GetInt("LastLevelIndex"), 0);

  // Continues from the running level 0, so the reloaded main scene must come up with level 1.
  lm->NextLevelHard();
  world.Step(1 / 60.f);  // the main scene reloads and its creation step loads level 1
  world.Step(1 / 60.f);
  EXPECT_NE(LevelManager::Default(), nullptr);
  EXPECT_EQ(LevelManager::Default()->CurrentLevelIndex, 1);
  EXPECT_NE(world.GetScene("L1"), nullptr);
  EXPECT_EQ(world.GetScene("L0"), nullptr);
}

TEST_F(LevelFixture, StoredPropertiesGoStraightToTheStore) {
  LevelManager* lm = StartMain();
  EXPECT_FALSE(lm->randomMode());
  Prefs().SetInt("RandomMode", 1);
  EXPECT_TRUE(lm->randomMode());
  lm->SetPassedLevels(12);
  EXPECT_EQ(Prefs().GetInt("PassedLevels"), 12);
  // The method gives 1 while level 0 is loaded, whereas the stored key of the same name holds the
  // index itself.
  EXPECT_EQ(lm->CurrentLevelCount(), 1);
}
