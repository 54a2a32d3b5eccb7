/*
 * Drives a LevelManager inside a World whose scenes are JSON texts registered in memory, and
 * checks which level scene is loaded, which index is stored and whose lighting is in force. A move
 * on the manager only asks for a scene, so the tests step the world before they look at the
 * result. Prefs carry the level index from one load of Main to the next, and Log holds the
 * messages some tests search. LookFixture builds on LevelFixture, replacing Main and two of the
 * levels so that lighting can be told apart by scene.
 */
#include <gtest/gtest.h>

#include "engine/core/json.h"
#include "engine/storage/storage.h"
#include "game/flow/level_manager.h"
#include "engine/render/render.h"
#include "game/data/lvl_data.h"
#include "support/temp_dir.h"

using namespace game;

namespace {
// A main scene with a level list of ten levels, each a tiny scene with its own lighting.
struct LevelFixture : testing::Test {
  void SetUp() override {
    // Emptied first, so that later searches of the log find only messages from this test.
    Log::Clear();
    OpenPrefs(dir.path());
    Json levels = Json::array();
    for (int i = 0; i < 10; ++i) {
      const std::string name = "L" + std::to_string(i);
      levels.push_back({{"LevelScene", name}});
      // The black sky and ambient differ from Main's colours, so a level that kept its own
      // settings would show up in the lighting checks. There is no Light here either.
      world.RegisterSceneJson(name, Json::parse(R"({"renderSettings": {"ambientSkyColor": "#000000", "skybox": {"top": "#000000"}},
          "objects": [{"name": "Level", "components": [{"type": "LvlData", "moneyReward": 10, "EnemyGroups": []}]}]})"));
    }
    Json main = Json::parse(R"({"renderSettings": {"ambientSkyColor": "#336699", "skybox": {"top": "#112233"}},
        "objects": [{"name": "LM", "components": [{"type": "LevelManager"}]}]})");
    // The list has to be in the manager's component before Main is registered two lines down.
    main["objects"][0]["components"][0]["Levels"] = levels;
    world.RegisterSceneJson("Main", main);
    world.RegisterSceneJson("Other", Json::object());
  }
  // Runs before the fixture's members are destroyed, so the store closes while its folder object
  // still exists.
  void TearDown() override { ClosePrefs(); }
  // Loading Main makes the manager ask for its level, and the single step lets that scene arrive.
  // The result can be null, so callers that need it check.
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
  // Ten levels give indices 0 to 9: 25 is cut to 9, -3 is raised to 0, and 4 stays as it is.
  for (Case c : {Case{25, 9}, Case{-3, 0}, Case{4, 4}}) {
    // Written before Main loads, because the manager picks its level from the store as it starts.
    Prefs().SetInt("LastLevelIndex", c.stored);
    LevelManager* lm = StartMain();
    ASSERT_NE(lm, nullptr);
    EXPECT_EQ(lm->CurrentLevelIndex, c.loaded);
    EXPECT_NE(world.GetScene("L" + std::to_string(c.loaded)), nullptr) << c.stored;
    // The clamped index is written back too, so the store no longer holds 25 or -3 after a start.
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
  // The level's own JSON says black, while Main has #336699 here, so the two agree only if the
  // manager carried the lighting across.
  EXPECT_EQ(level->renderSettings.ambientSkyColor, world.GetScene("Main")->renderSettings.ambientSkyColor);
  EXPECT_EQ(level->renderSettings.skybox, world.GetScene("Main")->renderSettings.skybox);
  EXPECT_FALSE(LevelManager::Default()->WaitingForLevelScene());
}

TEST_F(LevelFixture, HandlerIgnoresOtherScenesUntilTheLevelArrives) {
  ASSERT_TRUE(world.LoadSceneNow("Main"));
  world.LoadSceneNow("Other", LoadSceneMode::Additive);  // arrives before the level
  EXPECT_TRUE(LevelManager::Default()->WaitingForLevelScene());
  EXPECT_NE(world.ActiveScene()->name, "Other");
  world.Step(1 / 60.f);
  EXPECT_FALSE(LevelManager::Default()->WaitingForLevelScene());
  EXPECT_EQ(world.ActiveScene()->name, "L0");
}

TEST_F(LevelFixture, RestartAndNextSwapTheLevelSceneButKeepTheMainScene) {
  LevelManager* lm = StartMain();
  // A Ref turns false once its object is destroyed. The scene name cannot prove the reload, since
  // the new scene is called L0 as well.
  Ref<LvlData> first = LvlData::Instance();
  lm->RestartLevel();
  world.Step(1 / 60.f);
  EXPECT_FALSE(first);
  ASSERT_NE(world.GetScene("L0"), nullptr);
  EXPECT_NE(LvlData::Instance(), nullptr);
  // The same manager pointer shows that Main was not reloaded along with the level.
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
  world.LoadSceneNow("L5", LoadSceneMode::Additive);
  EXPECT_NE(LvlData::Instance(), first);
  EXPECT_EQ(LvlData::Instance()->gameObject()->scene()->name, "L5");
}

TEST_F(LevelFixture, MissingAndEmptySceneNames) {
  LevelManager* lm = StartMain();
  // Moves off index 0 first, so that an unchanged index of 1 can be told from one reset to zero.
  lm->NextLevel();
  world.Step(1 / 60.f);
  ASSERT_EQ(lm->CurrentLevelIndex, 1);
  lm->ClearListAtIndex(3);
  lm->SelectLevel(3, true);  // refused: nothing changes
  EXPECT_TRUE(Log::Contains("has no level attached"));
  EXPECT_EQ(lm->CurrentLevelIndex, 1);
  EXPECT_EQ(Prefs().GetInt("CurrentLevelCount"), 1);
  lm->Levels[4].LevelScene = "";  // keeps the current level and stores its index
  lm->SelectLevel(4, true);
  world.Step(1 / 60.f);
  EXPECT_EQ(lm->CurrentLevelIndex, 1);
  EXPECT_EQ(Prefs().GetInt("CurrentLevelCount"), 1);
  EXPECT_NE(world.GetScene("L1"), nullptr);
}

TEST_F(LevelFixture, QuitStoresTheCurrentIndexAndHardSelectReloadsMain) {
  LevelManager* lm = StartMain();
  // The manager is still on level 0, so quitting must overwrite this 7 with 0.
  Prefs().SetInt("LastLevelIndex", 7);  // e.g. written by the end of a won level
  world.SendApplicationQuit();
  EXPECT_EQ(Prefs().GetInt("LastLevelIndex"), 0);

  lm->NextLevelHard();
  world.Step(1 / 60.f);  // the main scene reloads and its creation step loads level 1
  world.Step(1 / 60.f);
  EXPECT_NE(LevelManager::Default(), nullptr);
  // The manager is fetched again because lm belonged to the Main that was unloaded.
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
  // The stored value is the zero-based index, 0 here, while the accessor counts from one.
  EXPECT_EQ(lm->CurrentLevelCount(), 1);
}

namespace {
// Main lit by its Sun; L1 and L3 bring their own look (render settings and a Sun), the rest not.
struct LookFixture : LevelFixture {
  void SetUp() override {
    // The base setup must come first: it opens the store and registers the plain scenes, and the
    // registrations below then take over Main, L1 and L3.
    LevelFixture::SetUp();
    Json main = Json::parse(R"({"renderSettings": {"ambientSkyColor": "#336699", "skybox": {"top": "#112233"}},
        "objects": [{"name": "Sun", "rotation": [50, -35, 0], "components": [{"type": "Light", "color": "#fff4e0", "intensity": 1.15}]},
                    {"name": "LM", "components": [{"type": "LevelManager"}]}]})");
    Json levels = Json::array();
    for (int i = 0; i < 4; ++i) levels.push_back({{"LevelScene", "L" + std::to_string(i)}});
    // The manager is object 1 here, since the Sun comes before it.
    main["objects"][1]["components"][0]["Levels"] = levels;
    world.RegisterSceneJson("Main", main);
    // The second character of the name picks the sky, orange for L1 and blue for L3, so a look
    // left over from the other level is noticed.
    for (const char* name : {"L1", "L3"})
      world.RegisterSceneJson(name, Json::parse(std::string(R"({"renderSettings": {"skybox": {"top": ")") + (name[1] == '1' ? "#ff8000" : "#0000ff") +
                                                R"("}, "ambientSkyColor": "#402030", "fog": true, "fogColor": "#203040", "fogStart": 20, "fogEnd": 90},
          "objects": [{"name": "Sun", "rotation": [8, 120, 0], "components": [{"type": "Light", "color": "#ff9040", "intensity": 0.7}]},
                      {"name": "Level", "components": [{"type": "LvlData", "moneyReward": 10, "EnemyGroups": []}]}]})"));
  }
  // Looked up afresh on each call, so it still finds the right Sun after Main has been reloaded.
  Light* MainSun() { return world.GetScene("Main")->Find("Sun")->GetComponent<Light>(); }
  // The level in play is lit by the main scene's lighting and Sun.
  void ExpectMainLook(const std::string& level) {
    Scene* main = world.GetScene("Main");
    Scene* lv = world.GetScene(level);
    ASSERT_NE(lv, nullptr) << level;
    EXPECT_EQ(world.ActiveScene(), lv);
    EXPECT_EQ(CurrentRenderSettings().skybox, main->renderSettings.skybox) << level;
    EXPECT_EQ(CurrentRenderSettings().ambientSkyColor, main->renderSettings.ambientSkyColor) << level;
    // Also fails if Main's Sun stayed switched off after a level that brought its own.
    EXPECT_EQ(Light::main(), MainSun()) << level;
    EXPECT_FALSE(LevelManager::Default()->LevelHasOwnLook());
  }
  static Color Hex(const char* hex) {
    Color c;
    EXPECT_TRUE(Color::FromHex(hex, c)) << hex;
    return c;
  }
  void ExpectOwnLook(const std::string& level, const char* skyTop) {
    Scene* lv = world.GetScene(level);
    ASSERT_NE(lv, nullptr) << level;
    EXPECT_EQ(world.ActiveScene(), lv);
    const RenderSettings& rs = CurrentRenderSettings();
    // Only the sky differs between L1 and L3; the remaining values checked here are common to
    // both.
    EXPECT_EQ(rs.skybox.top, Hex(skyTop)) << level;
    EXPECT_EQ(rs.ambientSkyColor, Hex("#402030")) << level;
    EXPECT_TRUE(rs.fog);
    EXPECT_EQ(rs.fogColor, Hex("#203040"));
    EXPECT_FLOAT_EQ(rs.fogEnd, 90);
    Light* sun = Light::main();
    ASSERT_NE(sun, nullptr);
    EXPECT_EQ(sun->gameObject()->scene(), lv) << level;
    EXPECT_FLOAT_EQ(sun->intensity, 0.7f);
    // Main stays loaded beside the level, so its Sun has to be disabled or both would light the
    // scene.
    EXPECT_FALSE(MainSun()->enabled());
    EXPECT_TRUE(LevelManager::Default()->LevelHasOwnLook());
  }
};
}  // namespace

TEST_F(LookFixture, EachLevelIsLitByItsOwnLookOrTheMainScenes) {
  LevelManager* lm = StartMain();
  ExpectMainLook("L0");
  // forth through a look, a plain level and another look, then back: every step lights the
  // level in play, whatever came before it
  struct Step { void (LevelManager::*move)(); const char* level; const char* sky; };
  // A null sky marks a level without a look. The walk goes L0, L1, L2, L3, L2, L1, L1 again by
  // restart, then L0, so looks are both entered and left in each direction.
  for (Step s : {Step{&LevelManager::NextLevel, "L1", "#ff8000"}, Step{&LevelManager::NextLevel, "L2", nullptr},
                 Step{&LevelManager::NextLevel, "L3", "#0000ff"}, Step{&LevelManager::PrevLevel, "L2", nullptr},
                 Step{&LevelManager::PrevLevel, "L1", "#ff8000"}, Step{&LevelManager::RestartLevel, "L1", "#ff8000"},
                 Step{&LevelManager::PrevLevel, "L0", nullptr}}) {
    (lm->*s.move)();
    world.Step(1 / 60.f);
    if (s.sky)
      ExpectOwnLook(s.level, s.sky);
    else
      ExpectMainLook(s.level);
  }
  for (const LogLine& l : Log::Lines()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
}

TEST_F(LookFixture, AHardReloadFromALookedLevelStartsWithTheMainSun) {
  LevelManager* lm = StartMain();
  lm->NextLevel();
  world.Step(1 / 60.f);
  // Confirms that Main's Sun is off before the reload, otherwise the last check would prove
  // nothing.
  ExpectOwnLook("L1", "#ff8000");
  lm->NextLevelHard();
  // Two steps are needed: one for Main to reload, the next for the level it asks for.
  world.Step(1 / 60.f);
  world.Step(1 / 60.f);
  ExpectMainLook("L2");
}
