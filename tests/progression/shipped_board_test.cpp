// The merge board as shipped, in the real main scene with the game's own data: reached from the
// main menu's tab and back, its texts fitting at phone shapes, and its picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/storage/storage.h"
#include "engine/ui/ui.h"
#include "game/data/progress.h"
#include "game/flow/game_manager.h"
#include "game/progression/main_screen.h"
#include "game/progression/weapon_upgrade_menu.h"
#include "game/sniper/player_controller.h"
#include "support/picture.h"
#include "support/run_binary.h"
#include "progression/shipped_fixture.h"
#include "support/steps.h"
#include "support/temp_dir.h"
#include "support/texts_fit.h"

using namespace game;

namespace {

struct ShippedBoard : shipped::MainScene {
  bool Shown(const std::string& path) {
    GameObject* o = Find(path);
    return o && o->activeInHierarchy();
  }
  void Press(const std::string& path) {
    GameObject* o = Find(path);
    ASSERT_TRUE(o && o->activeInHierarchy()) << path;
    o->GetComponent<Button>()->Press();
    world.Step(1.0f / 60);
  }
};

}  // namespace

TEST_F(ShippedBoard, TheMenuTabOpensItAndTheMenuGetsBackExactlyWhatItShowed) {
  progress::Set(Stored::WeaponCell, 0, 2);  // a magazine of level 3 waits on the board
  Load();
  PlayerController* pc = PlayerController::Instance();
  ASSERT_NE(pc, nullptr);
  Find("HUD/Upgrades")->SetActive(false);  // not on offer in this attempt
  const int rounds = pc->BulletCount;
  const char* menuShows[] = {"HUD/Main Menu", "HUD/Level Counter", "HUD/Retry Button"};
  EXPECT_FALSE(Shown("SniperHUD/Touch Area")) << "it would take the menu's presses";

  Press("HUD/Main Menu/Tabs/Rifle Tab");
  ASSERT_EQ(MainScreen::Instance()->OpenTab(), MainScreen::Tab::WeaponUpgrades);
  EXPECT_TRUE(Shown("Board/Weapon Upgrades"));
  for (const char* hidden : menuShows) EXPECT_FALSE(Shown(hidden)) << hidden;
  EXPECT_FALSE(Shown("Sniper/GunRig/GunHolder")) << "the in-level rifle gives way to the board's";
  EXPECT_TRUE(Shown("HUD/Money")) << "the money counter stays in sight";
  EXPECT_EQ(WeaponUpgradeMenu::Instance()->CellPart(0)->name, "Magazine 3");

  // Installing the magazine changes the rifle the level is played with.
  WeaponUpgradeMenu::Instance()->Apply(WeaponUpgradeMenu::Instance()->Cells[0].Get());
  for (int i = 0; i < 40; ++i) world.Step(1.0f / 60);  // the install's animation
  Press("Board/Weapon Upgrades/Frame/Tabs/Menu Tab");
  EXPECT_EQ(MainScreen::Instance()->OpenTab(), MainScreen::Tab::Main);
  EXPECT_FALSE(Shown("Board/Weapon Upgrades"));
  for (const char* shown : menuShows) EXPECT_TRUE(Shown(shown)) << shown;
  EXPECT_FALSE(Shown("HUD/Upgrades")) << "what was hidden before stays hidden";

  Press("HUD/Main Menu/Start Button");
  ASSERT_TRUE(GameManager::Instance()->GameStarted());
  EXPECT_EQ(pc->MagazinLevel(), 2);
  EXPECT_GT(pc->BulletCount, rounds) << "the magazine of the new level is loaded";
  EXPECT_TRUE(Shown("Sniper/GunRig/GunHolder/Body 0/Magazine 2"));
  // (the sniper's canvas itself waits for the opening camera)
  EXPECT_TRUE(Find("SniperHUD/Touch Area")->activeSelf()) << "the sniper's touches are back with the level";
}

// Every label of the board fits its box on a 16:9 screen and on a tall modern phone, with the
// longest texts it shows: five-digit prices, "MAX", the statistics of the top levels.
TEST_F(ShippedBoard, EveryTextFitsItsBoxAtPhoneShapes) {
  for (int i = 0; i < 12; ++i) progress::Set(Stored::WeaponCell, i, 4 + 5 * (i % 4));  // top parts everywhere
  for (Stored s : {Stored::BodyLevel, Stored::ZoomLevel, Stored::SuppressorLevel, Stored::MagazinLevel}) progress::Set(s, 4);
  progress::Set(Stored::Money, 99999);
  Load();
  MainScreen::Instance()->OpenWeaponUpgrades();
  ASSERT_TRUE(Shown("Board/Weapon Upgrades"));
  for (auto [w, h] : {std::pair{1280, 720}, std::pair{2400, 1080}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    Screen::SetSize(w, h);
    world.Step(1.0f / 60);
    EXPECT_GT(ExpectTextsFit(Find("Board")), 20);
  }
}

// Drawn offscreen as `--screen board` opens it: the rifle and the parts in the cells are there
// as pictures, not empty frames.
TEST(ShippedBoardPicture, TheRifleAndThePartPreviewsAreDrawn) {
  TempDir dir;
  const std::string profile = dir / "profile";
  {
    PrefStore store(profile);
    store.SetInt("WeaponCell_0", 5);   // a scope of level 1
    store.SetInt("WeaponCell_1", 12);  // a body of level 3
    store.SetInt("Money", 1000);
  }
  const std::string png = dir / "board.png";
  // Without the ad banner: the board where its reference layout puts it (the banner scales it down).
  const RunResult r = RunLongshot({"--screen", "board", "--screenshot", png, "--size", "1280x720", "--after", "0.5",
                                   "--profile", profile, "--ads", "banner=0"});
  if (r.err.find("could not open the offscreen") != std::string::npos) GTEST_SKIP() << "no offscreen GL here";
  ASSERT_EQ(r.exitCode, 0) << r.err;
  Picture p;
  ASSERT_TRUE(LoadPicture(png, p));
  // The rifle lies across the left panel; the cells are the grid's top row on the right.
  EXPECT_GT(p.Detail(0.08f, 0.30f, 0.50f, 0.50f), 5000) << "the rifle";
  const int scope = p.Detail(0.556f, 0.27f, 0.606f, 0.34f);
  const int body = p.Detail(0.644f, 0.27f, 0.694f, 0.34f);
  const int empty = p.Detail(0.733f, 0.27f, 0.783f, 0.34f);
  EXPECT_GT(scope, 40) << "the scope's preview";
  EXPECT_GT(body, 40) << "the body's preview";
  EXPECT_LT(empty, 10) << "an empty cell";
}
