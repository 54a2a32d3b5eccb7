// The main menu as shipped, in the real main scene with the game's own data: what a fresh profile
// sees, the start button with an empty squad, the tabs of every screen and the tutorial's
// refusals of them, the developer buttons, and `--screen` going through the same tabs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/json.h"
#include "engine/platform/platform.h"
#include "engine/storage/storage.h"
#include "engine/ui/ui.h"
#include "game/data/cards.h"
#include "game/data/game_data.h"
#include "game/data/progress.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_manager.h"
#include "game/progression/main_screen.h"
#include "game/progression/screen_helpers.h"
#include "game/progression/unit_card_info_panel.h"
#include "progression/shipped_fixture.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

using namespace game;
using Tab = MainScreen::Tab;

namespace {

// Each screen's bar and the tabs on it, by the screen they open.
const char* BarOf(Tab screen) {
  switch (screen) {
    case Tab::Main: return "HUD/Main Menu/Tabs/";
    case Tab::WeaponUpgrades: return "Board/Weapon Upgrades/Frame/Tabs/";
    case Tab::UnitUpgrades: return "Squad/Unit Upgrades/Frame/Tabs/";
  }
  return "";
}

const char* TabName(Tab tab) {
  switch (tab) {
    case Tab::Main: return "Menu Tab";
    case Tab::WeaponUpgrades: return "Rifle Tab";
    case Tab::UnitUpgrades: return "Squad Tab";
  }
  return "";
}

struct ShippedMenu : shipped::MainScene {
  void TearDown() override {
    screens::LiftTabRefusals(false);
    GameData::SetDevMode(false);
    shipped::MainScene::TearDown();
  }
  MainScreen* menu() { return MainScreen::Instance(); }
  bool Shown(const std::string& path) {
    GameObject* o = Find(path);
    return o && o->activeInHierarchy();
  }
  Button* ButtonAt(const std::string& path) {
    GameObject* o = Find(path);
    return o ? o->GetComponent<Button>() : nullptr;
  }
  // A finger's press: nothing happens on a button that is not interactable.
  void Press(const std::string& path) {
    Button* b = ButtonAt(path);
    ASSERT_TRUE(b && b->gameObject()->activeInHierarchy()) << path;
    b->Press();
    Frames(1);
  }
  // Brings `screen` up whatever the tutorial says, as the developer's --screen does.
  void OpenUnrefused(Tab screen) {
    screens::LiftTabRefusals(true);
    if (screen == Tab::Main) menu()->OpenMain();
    else if (screen == Tab::WeaponUpgrades) menu()->OpenWeaponUpgrades();
    else menu()->OpenUnitUpgrades();
    screens::LiftTabRefusals(false);
    Frames(1);
  }
  float StartGrey() { return menu()->StartButton->material.GetFloat("_Desaturation"); }
};

}  // namespace

TEST_F(ShippedMenu, AFreshProfileSeesTheMenuWithItsSquadAndPreview) {
  Load();
  ASSERT_NE(menu(), nullptr);
  EXPECT_EQ(menu()->OpenTab(), Tab::Main);
  EXPECT_TRUE(Shown("HUD/Main Menu"));
  EXPECT_FALSE(Shown("Board/Weapon Upgrades"));
  EXPECT_FALSE(Shown("Squad/Unit Upgrades"));
  EXPECT_FALSE(Shown("HUD/Main Menu/Tutorial Hand 1")) << "stage 0 has no tutorial here";
  // The stored squad's only card stands in slot 0; the other slots show empty.
  EXPECT_EQ(menu()->CardGroups[0]->alpha, 1.0f);
  EXPECT_EQ(menu()->CardTexts[0]->text, cards::At(0)->Name);
  EXPECT_EQ(menu()->CardLevels[0]->text, "1");
  for (int s = 1; s < menu()->ShownSlots(); ++s) EXPECT_EQ(menu()->CardGroups[size_t(s)]->alpha, 0.0f) << s;
  EXPECT_FALSE(Shown("HUD/Main Menu/Squad Strip/Slot 0/Lock"));
  EXPECT_TRUE(Shown("HUD/Main Menu/Squad Strip/Slot 1/Lock")) << "card 1 is not unlocked yet";
  // The first level previews the squad; the card panel shrinks that preview's parent.
  EXPECT_TRUE(Shown("HUD/Main Menu/Previews/Preview 0"));
  EXPECT_FALSE(Shown("HUD/Main Menu/Previews/Preview 1"));
  ASSERT_NE(menu()->CardPanel, nullptr);
  EXPECT_EQ(menu()->CardPanel->menuPreviews.Get(), menu()->PreviewParent());
  EXPECT_EQ(StartGrey(), 0.0f);
  EXPECT_EQ(GameManager::Instance()->startButton.Get(), Find("HUD/Main Menu/Start Button"));
}

TEST_F(ShippedMenu, StartWithAnEmptySquadDoesNothingAndTheButtonIsGrey) {
  progress::Set(Stored::PlayerCard, 0, -1);
  Load();
  EXPECT_EQ(StartGrey(), 1.0f);
  Press("HUD/Main Menu/Start Button");
  EXPECT_FALSE(GameManager::Instance()->GameStarted());
  EXPECT_TRUE(Shown("HUD/Main Menu"));

  // A card in a shown slot makes it a start button again.
  progress::Set(Stored::PlayerCard, 3, 0);
  Frames(1);
  EXPECT_EQ(StartGrey(), 0.0f);
  Press("HUD/Main Menu/Start Button");
  EXPECT_TRUE(GameManager::Instance()->GameStarted());
  EXPECT_FALSE(Shown("HUD/Main Menu"));
  EXPECT_FALSE(Shown("Board/Weapon Upgrades/Frame/Tabs")) << "no tab is left once the level runs";
}

// From each screen, each tab on its bar either opens its screen (and lights its highlight) or,
// while the tutorial refuses it, is greyed out and a press does nothing.
TEST_F(ShippedMenu, EveryScreensTabsOpenTheirScreenUnlessTheTutorialRefuses) {
  Load();
  struct Case {
    const char* what;
    int stage;
    bool secondUnit;  // card 1 unlocked and affordable on a level that does not preview it
    bool squad, board, main;  // which tabs work
  };
  const Case cases[] = {
      {"no tutorial yet", 0, false, true, true, true},
      {"stage 1 sends the player to the squad cards", 1, false, true, false, false},
      {"stage 2 is played on the board", 2, false, false, true, false},
      {"stage 3", 3, false, false, true, false},
      {"stage 4", 4, false, false, true, false},
      {"stage 6 waits for the second unit", 6, true, true, false, false},
      {"stage 6 without money for it", 6, false, true, true, true},
      {"tutorial done", 7, true, true, true, true},
  };
  const Tab screensList[] = {Tab::Main, Tab::WeaponUpgrades, Tab::UnitUpgrades};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    progress::Set(Stored::UnitUnlocked, 1, c.secondUnit ? 1 : 0);
    // Stage 2 with money for a part (short of one, the menu opens: the tutorial walk test).
    progress::Set(Stored::Money, c.secondUnit || c.stage == 2 ? 99999 : 0);
    for (Tab from : screensList) {
      for (Tab to : screensList) {
        if (to == from) continue;
        SCOPED_TRACE(std::string(BarOf(from)) + TabName(to));
        OpenUnrefused(from);
        ASSERT_EQ(menu()->OpenTab(), from);
        progress::Set(Stored::TutorialStage, c.stage);
        Frames(1);
        const bool works = to == Tab::Main ? c.main : to == Tab::WeaponUpgrades ? c.board : c.squad;
        const std::string path = std::string(BarOf(from)) + TabName(to);
        Button* tab = ButtonAt(path);
        ASSERT_NE(tab, nullptr);
        EXPECT_EQ(tab->IsInteractable(), works) << "a refused tab looks refused";
        Press(path);
        EXPECT_EQ(menu()->OpenTab(), works ? to : from);
        if (works) {
          const Ref<GameObject>& lit = to == Tab::Main ? menu()->Bg2 : to == Tab::WeaponUpgrades ? menu()->Bg3 : menu()->Bg1;
          EXPECT_TRUE(lit->activeSelf());
        }
        progress::Set(Stored::TutorialStage, 0);
      }
    }
  }
}

// A level previewing the upgrades opens the board by itself at stage 2, through the tab: the
// level's own view goes away with the menu, and comes back when the tutorial lets the player out.
TEST_F(ShippedMenu, AtStartUpTheTutorialOpensTheBoardAndKeepsThePlayerThere) {
  progress::Set(Stored::LastLevelIndex, 1);  // the second level previews the upgrades
  progress::Set(Stored::TutorialStage, 2);
  progress::Set(Stored::Money, 1000);  // enough for the parts the board asks for
  Load();
  ASSERT_EQ(menu()->OpenTab(), Tab::WeaponUpgrades);
  EXPECT_TRUE(Find("HUD/Main Menu/Previews/Preview 1")->activeSelf()) << "the menu keeps the level's preview for later";
  EXPECT_FALSE(Shown("HUD/Main Menu"));
  EXPECT_FALSE(Shown("HUD/Level Counter"));
  EXPECT_TRUE(menu()->Bg3->activeSelf());
  EXPECT_FALSE(ButtonAt("Board/Weapon Upgrades/Frame/Tabs/Menu Tab")->IsInteractable());

  // The board's tutorial done (stage 5): the way back is open, and the menu moves it to 6.
  progress::Set(Stored::TutorialStage, 5);
  Frames(1);
  Press("Board/Weapon Upgrades/Frame/Tabs/Menu Tab");
  EXPECT_EQ(menu()->OpenTab(), Tab::Main);
  EXPECT_TRUE(Shown("HUD/Level Counter"));
  EXPECT_EQ(progress::Get(Stored::TutorialStage), 6);
}

// A level step past either end of the list would only reload the level shown: it is greyed out,
// as both are once a step has been asked for.
TEST_F(ShippedMenu, TheLevelStepsAreOnlyPressableWhereThereIsALevel) {
  Load();
  const int last = int(LevelManager::Default()->Levels.size()) - 1;  // the shipped list's last level
  ASSERT_GE(last, 3);
  world.Shutdown();
  struct Case {
    int level;
    bool prev, next;
  };
  for (const Case c : {Case{0, false, true}, Case{2, true, true}, Case{last, true, false}}) {
    SCOPED_TRACE(c.level);
    progress::Set(Stored::LastLevelIndex, c.level);
    Load();
    EXPECT_EQ(ButtonAt("HUD/Main Menu/Level Step/Prev Level")->IsInteractable(), c.prev);
    EXPECT_EQ(ButtonAt("HUD/Main Menu/Level Step/Next Level")->IsInteractable(), c.next);
    world.Shutdown();
  }
  progress::Set(Stored::LastLevelIndex, 2);
  Load();
  Button* next = ButtonAt("HUD/Main Menu/Level Step/Next Level");
  next->Press();  // the reload comes with the next frames
  EXPECT_TRUE(menu()->Locked());
  EXPECT_FALSE(next->IsInteractable()) << "the reload is under way";
}

TEST_F(ShippedMenu, TheDeveloperButtonsShowOnlyWithTheDeveloperSwitch) {
  for (bool dev : {false, true}) {
    SCOPED_TRACE(dev ? "--dev" : "no --dev");
    GameData::SetDevMode(dev);
    Load();
    EXPECT_EQ(Shown("HUD/Main Menu/Developer/Give Money"), dev);
    EXPECT_EQ(Shown("HUD/Main Menu/Developer/Unlock Units"), dev);
    if (dev) {
      const int before = GameData::GetPlayerMoney();
      Press("HUD/Main Menu/Developer/Give Money");
      EXPECT_EQ(GameData::GetPlayerMoney(), before + MainScreen::kCheatMoney);
      Press("HUD/Main Menu/Developer/Unlock Units");
      EXPECT_FALSE(Shown("HUD/Main Menu/Squad Strip/Slot 1/Lock"));
    }
    world.Shutdown();
  }
}

// `--screen` opens a screen through the tabs: what the tutorial refuses is an error naming the
// screen, unless the developer switch lifts the refusals.
TEST(ShippedMenuScreenFlag, OpensThroughTheTabsAndReportsARefusal) {
  struct Case {
    const char* screen;
    int stage;
    bool dev;
    bool refused;
  };
  for (const Case c : {Case{"board", 0, false, false}, Case{"board", 1, false, true}, Case{"board", 1, true, false},
                       Case{"card 1", 2, false, true}, Case{"squad", 1, false, false}, Case{"menu", 0, false, false}}) {
    SCOPED_TRACE(std::string(c.screen) + " at stage " + std::to_string(c.stage) + (c.dev ? " with --dev" : ""));
    TempDir dir;
    const std::string profile = dir / "profile";
    {
      PrefStore store(profile);
      store.SetInt("TutorialStage", c.stage);
    }
    std::vector<std::string> args{"--headless", "--frames", "30", "--screen", c.screen, "--profile", profile};
    if (c.dev) args.push_back("--dev");
    const RunResult r = RunLongshot(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const bool reported = r.err.find(std::string("--screen ") + c.screen + ": the screen did not open") != std::string::npos;
    EXPECT_EQ(reported, c.refused) << r.err;
  }
}

TEST(MenuButtons, AnUnknownActionIsRefusedAtLoadNamingTheField) {
  Log::SetPrint(false);
  Log::Clear();
  {
    World world;
    Json scene = {{"objects", {{{"name", "Jump"}, {"components", {{{"type", "RectTransform"}}, {{"type", "Button"}}, {{"type", "MenuButton"}, {"action", "Jump"}}}}}}}};
    world.RegisterSceneJson("Bad", scene);
    EXPECT_FALSE(world.LoadSceneNow("Bad"));
  }
  EXPECT_TRUE(Log::Contains("Bad.json: /objects/0/components/2/action: unknown action \"Jump\" (one of StartGame, OpenMain"));
  Log::SetPrint(true);
}

namespace {

// The back key on the board and the squad cards goes back to the menu, as their menu tab does: not
// while the tutorial refuses that tab, and a card's panel over the squad cards takes it first.
struct BackKey : shipped::TouchScene<BackKey> {
  static constexpr int kFinger = 0;
  MainScreen* menu() { return MainScreen::Instance(); }
  void Open(Tab screen) {
    screens::LiftTabRefusals(true);
    if (screen == Tab::Main) menu()->OpenMain();
    else if (screen == Tab::WeaponUpgrades) menu()->OpenWeaponUpgrades();
    else menu()->OpenUnitUpgrades();
    screens::LiftTabRefusals(false);
    Frames(1);
  }
  void Back() {
    Input::InjectKey(Key::Escape, true);
    Frames(1);
    Input::InjectKey(Key::Escape, false);
    Frames(1);
  }
};

TEST_F(BackKey, LeavesTheBoardAndTheSquadCardsAsTheirMenuTabDoes) {
  Load();
  struct Case {
    const char* what;
    Tab from;
    int stage;
    Tab after;
  };
  const Case cases[] = {
      {"the board, tutorial done", Tab::WeaponUpgrades, 7, Tab::Main},
      {"the squad cards, tutorial done", Tab::UnitUpgrades, 7, Tab::Main},
      {"the board while its tutorial keeps the player", Tab::WeaponUpgrades, 3, Tab::WeaponUpgrades},
      {"the menu stays the menu", Tab::Main, 7, Tab::Main},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open(c.from);
    progress::Set(Stored::TutorialStage, c.stage);
    Frames(1);
    Back();
    EXPECT_EQ(menu()->OpenTab(), c.after);
  }
  progress::Set(Stored::TutorialStage, 7);
  Open(Tab::UnitUpgrades);
  const auto panels = FindObjectsOfType<UnitCardInfoPanel>(true);
  ASSERT_FALSE(panels.empty());
  panels.front()->Open(cards::At(0));
  Frames(30);
  ASSERT_TRUE(panels.front()->IsOpen());
  Back();
  EXPECT_FALSE(panels.front()->IsOpen()) << "the key closes the panel";
  EXPECT_EQ(menu()->OpenTab(), Tab::UnitUpgrades) << "and only the panel";
  Frames(60);
  Back();
  EXPECT_EQ(menu()->OpenTab(), Tab::Main);
}

}  // namespace
