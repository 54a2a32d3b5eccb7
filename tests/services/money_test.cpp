// The two values of the currency (stored and display money) and the money counters: what they
// show, when they jump and flash, and the count-up of the secondary counters on real time.
#include "engine/platform/platform.h"
#include "engine/core/json.h"
#include "engine/storage/storage.h"
#include "game/data/game_data.h"
#include "game/services/money.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace props_test {
namespace {

using namespace game;

constexpr Color kLabelColour{1, 1, 1, 1};

Json Counter(const std::string& name, bool isMain, float y) {
  return Json{{"name", name},
              {"components",
               {{{"type", "RectTransform"}, {"anchoredPosition", {0, y}}, {"sizeDelta", {300, 90}}},
                {{"type", "UIMoney"}, {"IsMain", isMain}, {"txt", "HUD/" + name + "/Amount"}}}},
              {"children",
               {{{"name", "Amount"},
                 {"components",
                  {{{"type", "RectTransform"}, {"sizeDelta", {200, 80}}},
                   {{"type", "Text"}, {"text", "?"}, {"fontSize", 40}, {"color", "#ffffff"}}}}}}}};
}

class Money : public testing::Test {
 protected:
  void SetUp() override {
    Screen::SetSize(720, 1280);
    OpenPrefs(dir.path());
    Assets().Clear();
    auto d = std::make_unique<GameData>();
    d->name = "GameData";
    data = static_cast<GameData*>(Assets().Add(std::move(d)));
    world = std::make_unique<World>();
  }
  void TearDown() override {
    world->Shutdown();
    world.reset();
    Assets().Clear();
    ClosePrefs();
  }

  /// A main counter and a second one, with `stored` money in the store beforehand.
  void Load(int stored) {
    GameData::SetPlayerMoney(stored);
    data->Init();
    Json hud = {{"name", "HUD"},
                {"components", {{{"type", "RectTransform"}}, {{"type", "Canvas"}, {"renderMode", "ScreenSpaceOverlay"}}}},
                {"children", {Counter("Main", true, 200), Counter("Shop", false, -200)}}};
    world->RegisterSceneJson("Money", Json{{"objects", {hud}}});
    ASSERT_TRUE(world->LoadSceneNow("Money"));
    Frames(1);
    main = Find("HUD/Main")->GetComponent<UIMoney>();
    shop = Find("HUD/Shop")->GetComponent<UIMoney>();
    ASSERT_NE(main, nullptr);
    ASSERT_NE(shop, nullptr);
  }
  /// Frames of real time; the time scale is 0 so that anything on game time would stand still.
  void Real(float seconds) {
    world->timeScale = 0;
    for (int i = 0; i < int(seconds * 60 + 0.5f); ++i) world->Step(1 / 60.0f);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world->Step(1 / 60.0f);
  }
  GameObject* Find(const std::string& path) { return world->ActiveScene()->Find(path); }
  static std::string Shown(UIMoney* c) { return c->txt->text; }
  static float Height(UIMoney* c) { return c->txt->transform().localPosition.y; }
  static bool Green(UIMoney* c) { return c->txt->color.g == 1 && c->txt->color.r < 0.5f; }

  TempDir dir;
  GameData* data = nullptr;
  std::unique_ptr<World> world;
  UIMoney* main = nullptr;
  UIMoney* shop = nullptr;
};

TEST_F(Money, TryPayUITakesFromTheDisplayMoneyOnlyWhenThereIsEnough) {
  struct Case { int display; bool paid; int left; };
  for (Case c : {Case{40, false, 40}, Case{60, true, 10}, Case{50, true, 0}}) {
    SCOPED_TRACE(c.display);
    Load(c.display);
    Real(1);
    EXPECT_EQ(data->TryPayUI(50), c.paid);
    EXPECT_EQ(data->GetUIMoney(), c.left);
    EXPECT_EQ(GameData::GetPlayerMoney(), c.display);  // Pay() stores it, not TryPayUI
    Real(1);
    EXPECT_EQ(Shown(main), std::to_string(c.display));  // counters wait for UpdateMoney
    EXPECT_EQ(Shown(shop), std::to_string(c.display));
    data->Pay();
    EXPECT_EQ(GameData::GetPlayerMoney(), c.left);
    data->UpdateMoney();
    EXPECT_EQ(Shown(main), std::to_string(c.left));
    world->Shutdown();
  }
}

TEST_F(Money, StoredAndDisplayMoneyMoveAsEachOperationSays) {
  Load(100);
  EXPECT_EQ(data->GetUIMoney(), 100);
  GameData::SetPlayerMoney(250);  // e.g. the end of the level storing its whole reward
  EXPECT_EQ(data->GetUIMoney(), 100);
  data->AddUIMoney(30);  // one cash icon arrived
  EXPECT_EQ(data->GetUIMoney(), 130);
  EXPECT_EQ(GameData::GetPlayerMoney(), 250);
  EXPECT_EQ(Shown(main), "130");
  data->UpdateUIMoney();
  EXPECT_EQ(data->GetUIMoney(), 250);
  EXPECT_EQ(Shown(main), "250");
  data->AddMoney(5);
  EXPECT_EQ(GameData::GetPlayerMoney(), 255);
  EXPECT_EQ(data->GetUIMoney(), 255);
  // Every main-scene load starts the display from the store.
  GameData::SetPlayerMoney(7);
  data->Init();
  EXPECT_EQ(data->GetUIMoney(), 7);
}

TEST_F(Money, UpdateMoneyTellsTheLevelControllerOnlyWhenThereIsOne) {
  Load(10);
  data->onMoneyUpdated = nullptr;
  data->AddUIMoney(5);  // no level controller: the counters only
  EXPECT_EQ(Shown(main), "15");
  int told = 0;
  data->onMoneyUpdated = [&] { ++told; };
  data->AddUIMoney(5);
  data->UpdateUIMoney();
  EXPECT_EQ(told, 2);
  data->onMoneyUpdated = nullptr;
}

TEST_F(Money, ACounterStartsShowingTheStoredMoneyWithOneJumpAndFlash) {
  Load(120);
  EXPECT_EQ(UIMoney::Main(), main);
  EXPECT_EQ(UIMoney::Instances(), (std::vector<UIMoney*>{main, shop}));
  for (UIMoney* c : {main, shop}) {
    EXPECT_EQ(Shown(c), "120");  // a starting counter shows the amount at once
    EXPECT_EQ(c->oldMoney, 120);
    EXPECT_TRUE(Green(c));
    EXPECT_GT(Height(c), 0);
  }
  Real(0.25f);
  for (UIMoney* c : {main, shop}) {
    EXPECT_EQ(c->txt->color, kLabelColour);
    EXPECT_NEAR(Height(c), 0, 1e-3f);
  }
}

TEST_F(Money, NothingStoredMeansNoJumpAtStart) {
  Load(0);
  EXPECT_EQ(Shown(main), "0");
  EXPECT_FALSE(Green(main));
  EXPECT_EQ(Height(main), 0);
}

TEST_F(Money, AMainCounterShowsAGrowingAmountAtOnceWithAJumpAndAGreenFlash) {
  Load(0);
  UIMoney::SetMoney(80);
  EXPECT_EQ(Shown(main), "80");
  EXPECT_EQ(main->oldMoney, 80);
  EXPECT_EQ(Height(main), 50);  // jumps from a local height of 50...
  EXPECT_EQ(main->txt->color, kMoneyFlashGreen);
  Real(0.1f);
  EXPECT_GT(Height(main), 0);
  EXPECT_LT(Height(main), 50);
  Real(0.15f);
  EXPECT_NEAR(Height(main), 0, 1e-3f);  // ...back to its place, on real time
  EXPECT_EQ(main->txt->color, kLabelColour);
}

TEST_F(Money, ASecondCounterCountsUpOverHalfASecondOfRealTime) {
  Load(0);
  UIMoney::SetMoney(1000);
  EXPECT_EQ(Shown(shop), "0");
  EXPECT_TRUE(Green(shop));
  EXPECT_EQ(Height(shop), 50);
  Real(0.25f);
  const int halfway = std::stoi(Shown(shop));
  EXPECT_GT(halfway, 0);
  EXPECT_LT(halfway, 1000);
  Real(0.3f);
  EXPECT_EQ(Shown(shop), "1000");
  EXPECT_EQ(shop->oldMoney, 1000);
}

TEST_F(Money, ASmallerAmountShowsAtOnceOnTheMainCounterAndNotAtAllOnTheOthers) {
  Load(500);
  Real(1);
  UIMoney::SetMoney(200);
  EXPECT_EQ(Shown(main), "200");
  EXPECT_EQ(Shown(shop), "500");  // keeps its larger value...
  Real(1);
  EXPECT_EQ(Shown(shop), "500");
  for (UIMoney* c : {main, shop}) {  // ...and neither plays anything
    EXPECT_EQ(c->txt->color, kLabelColour);
    EXPECT_EQ(Height(c), 0);
  }
}

TEST_F(Money, AGrowthDuringAJumpFinishesTheOldJumpFirst) {
  Load(0);
  UIMoney::SetMoney(10);
  Real(0.1f);
  UIMoney::SetMoney(20);  // mid-jump: the old one ends at the resting place, a new one starts
  EXPECT_EQ(Height(main), 50);
  Real(0.25f);
  EXPECT_NEAR(Height(main), 0, 1e-3f);
  EXPECT_EQ(main->txt->color, kLabelColour);
}

TEST_F(Money, ADestroyedCounterLeavesTheList) {
  Load(0);
  Destroy(Find("HUD/Shop"));
  Frames(1);
  EXPECT_EQ(UIMoney::Instances(), std::vector<UIMoney*>{main});
  UIMoney::SetMoney(5);  // nothing left dangling
  EXPECT_EQ(Shown(main), "5");
}

}  // namespace
}  // namespace props_test
