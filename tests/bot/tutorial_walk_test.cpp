// The whole tutorial on the shipped screens, from a fresh profile, by touches only. The fights are
// the bot's (it presses start, shoots and presses finish); every step between them is the tap or
// the drag that the tutorial's hand on screen shows, and nothing else. After each gesture the
// stored stage is what that step of the tutorial leaves.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/ui/ui.h"
#include "game/bot/autoplay.h"
#include "game/bot/tutorial_guide.h"
#include "game/data/progress.h"
#include "game/progression/main_screen.h"
#include "game/progression/menu_button.h"
#include "game/progression/weapon_upgrade_menu.h"
#include "game/data/game_data.h"
#include "progression/shipped_fixture.h"
#include "support/finger.h"
#include "support/steps.h"

namespace {

using namespace game;
using Tab = MainScreen::Tab;

struct TutorialWalk : shipped::TouchScene<TutorialWalk> {
  static constexpr int kFinger = 0;

  // One attempt by the bot, which only fights: back on the menu of a fresh main scene after it.
  // A level that previews the upgrades opens the screen where the money buys something; the
  // player taps the menu tab to go back to the start button.
  void PlayLevel() {
    Frames(30);
    if (Open() != Tab::Main) {
      Vec2 p;
      ASSERT_TRUE(ScreenCentreOf(VisibleTab("OpenMain"), p));
      Tap(p);
      Frames(30);
      ASSERT_EQ(Open(), Tab::Main);
    }
    Ref<AutoplayBot> bot = AutoplayBot::Create(1, 300);
    bot->screens = false;
    ASSERT_TRUE(StepUntil(world, [&] { return !bot || bot->finished(); }, 1200)) << "the attempt never ended";
    if (bot) Destroy(bot->gameObject());
    Frames(30);
  }

  // The pressable tab with this action on the open screen.
  static GameObject* VisibleTab(const std::string& action) {
    for (MenuButton* b : FindObjectsOfType<MenuButton>(false))
      if (b->action == action && b->gameObject()->activeInHierarchy()) return b->gameObject();
    return nullptr;
  }

  // The interactable button under a point, if any (what a tap there would press).
  static GameObject* ButtonAt(Vec2 p) {
    const RaycastResult hit = EventSystem::Current()->Raycast(p);
    for (Transform* t = hit.gameObject ? &hit.gameObject->transform : nullptr; t; t = t->parent())
      if (Button* b = t->gameObject()->GetComponent<Button>(); b && b->IsInteractable()) return t->gameObject();
    return nullptr;
  }

  // The hand on screen must be `hand`; its gesture is made, then the screens settle (part
  // animations run 0.5 s of real time).
  void Follow(const std::string& hand) {
    const GuideGesture g = ActiveGuide();
    ASSERT_TRUE(g) << "no tutorial hand shows; expected " << hand;
    ASSERT_EQ(GuidePath(g), hand);
    if (g.kind == GuideGesture::Tap) {
      ASSERT_NE(ButtonAt(g.from), nullptr) << hand << " points at no control that takes a press";
      Tap(g.from);
    } else {
      Drag(g.from, g.to);
    }
    Frames(60);
  }

  int Stage() { return progress::Get(Stored::TutorialStage); }
  Tab Open() { return MainScreen::Instance()->OpenTab(); }

};

TEST_F(TutorialWalk, AFreshProfileFollowsTheHandsThroughEveryStage) {
  Load();
  ASSERT_NE(MainScreen::Instance(), nullptr);
  EXPECT_EQ(Stage(), 0);
  EXPECT_FALSE(ActiveGuide()) << GuidePath(ActiveGuide()) << " shows before the first win";

  ASSERT_NO_FATAL_FAILURE(PlayLevel());  // the first level is won by the bot's first attempt (its data is made for it)
  ASSERT_EQ(Stage(), 1);

  const std::string menu = "HUD/Main Menu/", squad = "Squad/Unit Upgrades/Frame/", board = "Board/Weapon Upgrades/Frame/";
  struct Step {
    std::string hand;  // the hand that shows
    int stage;         // the stored stage after its gesture
    Tab open;          // the screen open after it
    const char* what;
  };
  const Step steps[] = {
      {menu + "Tutorial Hand 1", 1, Tab::UnitUpgrades, "the menu sends the player to the squad cards"},
      {squad + "Tutorial Hand 1", 2, Tab::UnitUpgrades, "the first card is upgraded"},
      {squad + "Tutorial Hand 2", 2, Tab::WeaponUpgrades, "on to the merge board"},
      {board + "Tutorial Hand 1", 2, Tab::WeaponUpgrades, "a first part bought"},
      {board + "Tutorial Hand 1", 3, Tab::WeaponUpgrades, "a second part bought"},
      {board + "Tutorial Hand 2", 4, Tab::WeaponUpgrades, "the two parts merged"},
      {board + "Tutorial Hand 3", 5, Tab::WeaponUpgrades, "the merged part installed"},
      {board + "Tutorial Hand 4", 6, Tab::Main, "back on the menu"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    Follow(s.hand);
    ASSERT_EQ(Stage(), s.stage);
    ASSERT_EQ(Open(), s.open);
  }
  EXPECT_FALSE(ActiveGuide()) << GuidePath(ActiveGuide()) << " still shows on the menu";

  // Stage 6 waits until the second unit is unlocked and paid for on a level that does not preview
  // the upgrades; then the menu opens the squad cards by itself and a hand shows its button.
  for (int attempt = 0; attempt < 8 && !ActiveGuide(); ++attempt) {
    ASSERT_NO_FATAL_FAILURE(PlayLevel());
    ASSERT_EQ(Stage(), 6);
  }
  ASSERT_EQ(Open(), Tab::UnitUpgrades) << "the menu did not open the squad cards for the second unit";
  Follow(squad + "Tutorial Hand 3");
  EXPECT_EQ(Stage(), 7);
  EXPECT_EQ(progress::Get(Stored::UnitOwned, 1), 1);
  EXPECT_FALSE(ActiveGuide()) << GuidePath(ActiveGuide()) << " shows after the tutorial";
  // The tutorial lets go: the menu tab is pressable again.
  EXPECT_FALSE(MainScreen::Refused(Tab::Main));
}

}  // namespace

namespace {

// The money for the board's parts spent first (the card panel still takes upgrades at stage 2):
// the menu opens again until a part can be paid for, so a level can earn it; nothing else of the
// tutorial's refusals changes.
TEST_F(TutorialWalk, TheBoardsTutorialNeverKeepsAPlayerWhoCannotPayForAPart) {
  Load();
  ASSERT_NE(WeaponUpgradeMenu::Instance(), nullptr);
  progress::Set(Stored::TutorialStage, 2);
  const int price = WeaponUpgradeMenu::Instance()->PartPriceNow();
  struct Case {
    int money;
    bool mainRefused;
  };
  for (const Case c : {Case{price - 1, false}, Case{0, false}, Case{price, true}, Case{price * 3, true}}) {
    SCOPED_TRACE(c.money);
    GameData::SetPlayerMoney(c.money);
    EXPECT_EQ(MainScreen::Refused(Tab::Main), c.mainRefused);
    EXPECT_TRUE(MainScreen::Refused(Tab::UnitUpgrades));
  }
}

}  // namespace
