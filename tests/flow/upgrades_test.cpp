/*
 * Plays the in-level upgrade cards, the limit on sounds in flight and the placing of stored cards
 * through loaded scenes. The tests write saved values into Prefs first and load afterwards,
 * because the loaded level starts from what is stored. They then call the manager, or press the
 * scene's own buttons, and compare the store, the counters and the labels. The last test reads the
 * game's data folder instead of the fixture's scene, so it opens and closes its own store.
 */
#include "combat/battle_fixture.h"
#include "engine/core/json.h"
#include "flow/flow_fixture.h"
#include "support/paths.h"
#include "support/steps.h"

using namespace flow;

namespace {
Color Tint(Flow& f, const std::string& path) { return f.Find(path)->GetComponent<Graphic>()->tint(); }
// The alpha of a card part whose price is out of reach. 0.75 has an exact binary form, so the
// tests can compare it with EXPECT_EQ.
constexpr float kDim = 0.75f;
}  // namespace

TEST(InLevelUpgrades, TheSecondUpgradeAppearsFromTheSoldierLevel) {
  struct Case { int level; bool second; };
  // Levels 1 and 2 are the two sides of the threshold; 0 and 5 show that the answer holds further
  // away.
  for (Case c : {Case{0, false}, Case{1, false}, Case{2, true}, Case{5, true}}) {
    Flow f(10);
    Prefs().SetInt("LastLevelIndex", c.level);
    Prefs().SetInt("Money", 100);  // below the first price: no description
    f.Load();
    f.gm->ShowUpgrades();
    EXPECT_TRUE(f.Find("HUD/Upgrades/Upgrade 0")->activeSelf());
    EXPECT_EQ(f.Find("HUD/Upgrades/Upgrade 1")->activeSelf(), c.second) << "level " << c.level;
    EXPECT_EQ(f.gm->SuperBullet(), c.second);
    EXPECT_FALSE(f.Find("HUD/Upgrades/Description")->activeSelf());
    EXPECT_EQ(f.TextAt("HUD/Upgrades/Upgrade 0/Cost")->text, "150");
  }
}

TEST(InLevelUpgrades, ABuyPaysCountsAndRepaintsWhatIsNoLongerAffordable) {
  Flow f(10);
  Prefs().SetInt("LastLevelIndex", 4);
  // 200 covers the first card at 150 and leaves 50, but not the second card, so one load shows
  // both a full and a dimmed price.
  Prefs().SetInt("Money", 200);
  f.Load();
  f.gm->ShowUpgrades();
  f.Frames(60);  // the panel has popped in (real time, while time stands still)
  EXPECT_TRUE(f.Find("HUD/Upgrades/Description")->activeSelf());
  EXPECT_EQ(Tint(f, "HUD/Upgrades/Upgrade 0/Cost").a, 1);
  EXPECT_EQ(Tint(f, "HUD/Upgrades/Upgrade 1/Cost").a, kDim);

  // Too poor for the second: nothing happens.
  f.gm->Upgrade(1);
  EXPECT_EQ(Prefs().GetInt("Money"), 200);
  EXPECT_EQ(f.data->curUIMoney, 200);
  // The key must be absent, not merely zero: a refused buy writes nothing.
  EXPECT_FALSE(Prefs().HasKey("Add Bullets1"));

  Text* ammo = f.TextAt("HUD/Ammo/Count 0");
  // Place and colour are read before the buy, since its animation changes both.
  const float rest = ammo->transform().localPosition.y;
  const Color restColor = ammo->color;
  f.gm->Upgrade(0);
  EXPECT_EQ(Prefs().GetInt("Money"), 50);
  // The store, the amount held for display and the label must agree after a buy.
  EXPECT_EQ(f.data->curUIMoney, 50);
  EXPECT_EQ(f.TextAt("HUD/Money/Amount")->text, "50");
  EXPECT_EQ(Prefs().GetInt("Add Bullets0"), 1);
  // With 50 left no card can be paid for, so the description goes away as it does with too little
  // money at the start.
  EXPECT_FALSE(f.Find("HUD/Upgrades/Description")->activeSelf());
  for (const char* part : {"Cost", "Level", "Count", "Icon", "Cash"})
    EXPECT_EQ(Tint(f, std::string("HUD/Upgrades/Upgrade 0/") + part).a, kDim) << part;
  // The ammunition label jumps and flashes green, on real time, back to where it rests.
  f.Frames(1);
  EXPECT_GT(ammo->transform().localPosition.y, rest + 20);
  EXPECT_GT(ammo->color.g, ammo->color.r);
  f.Frames(20);
  EXPECT_NEAR(ammo->transform().localPosition.y, rest, 1e-3);
  EXPECT_EQ(ammo->color, restColor);
}

TEST(InLevelUpgrades, ARepeatedBuyRestsTheLabelWhereItWasNotMidJump) {
  Flow f(10);
  // Two buys at 150 each leave 1000 - 300 = 700, so the price is the same for both.
  Prefs().SetInt("Money", 1000);
  f.Load();
  Text* ammo = f.TextAt("HUD/Ammo/Count 0");
  const float rest = ammo->transform().localPosition.y;
  f.gm->Upgrade(0);
  f.Frames(3);
  f.gm->Upgrade(0);  // the first jump is killed mid-way
  f.Frames(30);
  EXPECT_NEAR(ammo->transform().localPosition.y, rest, 1e-3);
  EXPECT_EQ(Prefs().GetInt("Add Bullets0"), 2);
  EXPECT_EQ(Prefs().GetInt("Money"), 700);
}

TEST(PlaySound, AtMostFourInFlightAndTheSecondWaitsOnGameTime) {
  Flow f;
  f.Load();  // time stands still before the start
  // The fifth call finds four sounds counted and must not raise the count.
  for (int i = 0; i < 5; ++i) f.gm->PlaySound("Hit");
  EXPECT_EQ(f.gm->sfxLimit["Hit"], 4);
  f.Frames(120);
  EXPECT_EQ(f.gm->sfxLimit["Hit"], 4);  // frozen time never frees a slot
  Time::SetTimeScale(1);
  f.Frames(62);
  EXPECT_EQ(f.gm->sfxLimit["Hit"], 0);
  // A freed name counts from one again.
  f.gm->PlaySound("Hit");
  EXPECT_EQ(f.gm->sfxLimit["Hit"], 1);
}

TEST(SpawnPlayerUnits, AStoredCardOutsideTheListLeavesItsSlotEmpty) {
  battle::Battle b;
  Assets().AddTemplate("UnitFixture", battle::EntityTemplate("UnitFixture", "PlayerUnit", battle::Settings(100, 10, 20)));
  b.AddCard("UnitFixture");
  // The list holds one card, so only index 0 is valid: 4 is far outside and 1 is the first index
  // past the end.
  Prefs().SetInt("PlayerCard_0", 4);  // a build with fewer cards than the store names
  Prefs().SetInt("PlayerCard_1", 0);
  Prefs().SetInt("PlayerCard_2", 1);
  b.LoadLevel({Json::array()}, 3);
  b.gm->SpawnPlayerUnits();
  GameObject* spawn = b.world->ActiveScene()->Find("Spawn");
  EXPECT_EQ(spawn->transform.GetChild(0)->childCount(), 0u);
  // The filled slot follows a bad one, so an invalid card does not stop the later slots.
  EXPECT_EQ(spawn->transform.GetChild(1)->childCount(), 1u);
  EXPECT_EQ(spawn->transform.GetChild(2)->childCount(), 0u);
}

TEST(InLevelUpgrades, OnTheGamesMainSceneABuyReachesTheCardsAndTheRifleForEveryAttempt) {
  TempDir dir;
  OpenPrefs(dir.path());
  Assets().Clear();
  std::vector<std::string> errors;
  ASSERT_TRUE(Assets().LoadFolder(DataDir(), errors)) << (errors.empty() ? "" : errors.front());
  Prefs().SetInt("Money", 10000);
  Prefs().SetInt("LastLevelIndex", 2);  // the super card shows from the third level on
  {
    // The world lives in an inner block so that it is gone before the assets and the store are
    // closed below.
    World world;
    world.dataRoot = DataDir();
    auto frames = [&](int n) {
      for (int i = 0; i < n; ++i) world.Step(1.0f / 60);
    };
    auto find = [&](const std::string& path) { return world.GetScene("Main")->Find(path); };
    auto text = [&](const std::string& path) { return find(path)->GetComponent<Text>()->text; };
    ASSERT_TRUE(world.LoadSceneNow("Main"));
    frames(30);
    PlayerController* pc = PlayerController::Instance();
    ASSERT_NE(pc, nullptr);
    // Read from the game data, so the expected labels follow a change of the starting amount.
    const int magazine = GameData::Default()->AmmoAmounts.at(0);
    EXPECT_EQ(text("HUD/Upgrades/Upgrade 0/Level"), "AMMO " + std::to_string(magazine));
    EXPECT_EQ(text("HUD/Upgrades/Upgrade 1/Level"), "SUPER 0");

    for (const char* card : {"HUD/Upgrades/Upgrade 0", "HUD/Upgrades/Upgrade 1"}) {
      ASSERT_TRUE(find(card)->activeInHierarchy()) << card;
      // Pressing the button also tests the scene's wiring, which a direct call to the upgrade
      // would skip.
      find(card)->GetComponent<Button>()->Press();
    }
    EXPECT_EQ(text("HUD/Upgrades/Upgrade 0/Level"), "AMMO " + std::to_string(magazine + 1));
    EXPECT_EQ(text("HUD/Upgrades/Upgrade 1/Level"), "SUPER 1");
    EXPECT_EQ(pc->BulletCount, magazine + 1);
    EXPECT_EQ(pc->SuperBulletCount, 1);

    find("HUD/Main Menu/Start Button")->GetComponent<Button>()->Press();
    frames(2);
    EXPECT_EQ(text("SniperHUD/Bullet Counter/Count"), std::to_string(magazine + 1));
    EXPECT_TRUE(find("SniperHUD/Super Counter")->activeInHierarchy());
    EXPECT_EQ(text("SniperHUD/Super Counter/Count"), "1");

    // The level again: the purchases stay with it.
    GameManager::Instance()->ReloadSceneFast();
    // The Ref turns false once the old controller is destroyed, which the wait below needs; pc
    // must not be used after that.
    Ref<PlayerController> old = pc;
    ASSERT_TRUE(StepUntil(world, [&] { return !old && PlayerController::Instance() && world.GetScene("Level3"); }, 5));
    frames(30);
    // Still one more than the magazine, not two: the reload applies the stored purchase once.
    EXPECT_EQ(PlayerController::Instance()->BulletCount, magazine + 1);
    EXPECT_EQ(PlayerController::Instance()->SuperBulletCount, 1);
    EXPECT_EQ(text("HUD/Upgrades/Upgrade 0/Level"), "AMMO " + std::to_string(magazine + 1));
    world.Shutdown();
  }
  Assets().Clear();
  ClosePrefs();
}
