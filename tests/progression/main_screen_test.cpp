// The main menu: the tabs and the tutorial's refusals, the start-up step that opens a screen by
// itself, the squad summary, the start button, the level steps, the developer actions and the
// canvas switch for the 3D previews.
#include <functional>

#include "progression/menu_fixture.h"

namespace menu {
namespace {

using Arrange = std::function<void(Menu&)>;

// Puts the three screens back to the main menu, whatever the tutorial says.
void BackToMain(Menu& m) {
  // Uses the screens' own Close and Open, not the tab methods, since the tabs are exactly what a
  // tutorial stage may refuse.
  m.menu->Close();
  m.squad->Close();
  m.main->Open();
}

const char* Name(Shows s) {
  switch (s) {
    case Shows::Main: return "main";
    case Shows::Board: return "board";
    case Shows::Squad: return "squad";
    case Shows::Several: return "several";
    case Shows::None: return "none";
  }
  return "?";
}

// Each tab from a state where it has something to do: the board and squad tabs from the main
// menu, the main tab from the squad card screen. A refused tab changes nothing and is silent.
void ExpectTabs(Menu& m, const std::string& what, bool squad, bool board, bool main) {
  SCOPED_TRACE(what);
  // The function's flags come in the order squad, board, main, while the expected highlights are
  // listed squad, main, board, as Menu::Highlights returns them.
  struct Tab {
    const char* name;
    void (MainScreen::*op)();
    bool allowed;
    Shows opens;
    std::vector<bool> highlights;
  };
  const Tab tabs[] = {{"OpenUnitUpgrades", &MainScreen::OpenUnitUpgrades, squad, Shows::Squad, {true, false, false}},
                      {"OpenWeaponUpgrades", &MainScreen::OpenWeaponUpgrades, board, Shows::Board, {false, false, true}},
                      {"OpenMain", &MainScreen::OpenMain, main, Shows::Main, {false, true, false}}};
  for (const Tab& tab : tabs) {
    SCOPED_TRACE(tab.name);
    BackToMain(m);
    // OpenMain has nothing to show from the main menu itself, so its row starts from the squad
    // screen.
    if (tab.opens == Shows::Main) {
      m.main->Close();
      m.squad->Open();
    }
    // Taken after the arrangement above, so a refused press is compared with the moment right
    // before it, whatever Open and Close did to the highlights or the click count.
    const Shows before = m.Showing();
    const std::vector<bool> highlights = m.Highlights();
    const int clicks = m.Played(sounds::kClick);
    (m.main->*tab.op)();
    if (tab.allowed) {
      EXPECT_STREQ(Name(m.Showing()), Name(tab.opens));
      EXPECT_EQ(m.Highlights(), tab.highlights);
      EXPECT_EQ(m.Played(sounds::kClick), clicks + 1);
    } else {
      EXPECT_STREQ(Name(m.Showing()), Name(before));
      EXPECT_EQ(m.Highlights(), highlights);
      EXPECT_EQ(m.Played(sounds::kClick), clicks);
    }
  }
}

TEST(MainMenuTabs, RefusedByTutorialStage) {
  struct Case {
    int stage;  // kNoTutorial: tutorials switched off
    bool squad, board, main;
  };
  // Stage 1 leaves just the squad tab open and stages 2 to 4 just the board tab; the other rows
  // refuse nothing. Stage 6 is free here because card 1 is still locked; the next test covers the
  // exception.
  const Case cases[] = {{0, true, true, true},     {1, true, false, false},  {2, false, true, false},
                        {3, false, true, false},   {4, false, true, false},  {5, true, true, true},
                        {6, true, true, true},     {7, true, true, true},    {screens::kNoTutorial, true, true, true}};
  for (const Case& c : cases) {
    Menu m;
    m.LoadMenu(0);
    // After the start-up, so the activation's own stage rules do not move it.
    if (c.stage == screens::kNoTutorial)
      m.data->disableTutorial = true;
    else
      m.SetStage(c.stage);
    if (c.stage == 2) m.Money(1000);  // a part can be paid for: the board keeps the player
    ExpectTabs(m, "stage " + std::to_string(c.stage), c.squad, c.board, c.main);
  }
}

TEST(MainMenuTabs, WhileTheSecondUnitWaitsToBeBought) {
  struct Case {
    const char* what;
    int preview;
    Arrange setup;
    bool squad, board, main;
  };
  // The first row meets every condition that narrows the tabs, and each later row drops a single
  // one: the money (599 against card 1's price of 600), the unlock, or the level's preview index
  // of 0.
  const Case cases[] = {
      {"stage 6, card 1 unlocked and paid for: only the squad tab", 0, [](Menu& m) { m.Unlock(1); m.Money(600); }, true, false, false},
      {"short of card 1's price: every tab", 0, [](Menu& m) { m.Unlock(1); m.Money(599); }, true, true, true},
      {"card 1 still locked: every tab", 0, [](Menu& m) { m.Money(600); }, true, true, true},
      {"the level previews the second unit: every tab", 1, [](Menu& m) { m.Unlock(1); m.Money(600); }, true, true, true},
  };
  for (const Case& c : cases) {
    Menu m;
    m.LoadMenu(c.preview);
    // Stage and setup follow the load, so the start-up frame sees neither and does not open the
    // squad screen by itself.
    m.SetStage(6);
    c.setup(m);
    ExpectTabs(m, c.what, c.squad, c.board, c.main);
  }
}

TEST(MainMenuStartUp, OpensTheScreenTheTutorialAsksFor) {
  // The start-up compares the two prices the money could pay. With 2 parts bought a part costs 100
  // + 2 * 50 = 200 and card 0's upgrade 150, so 150 pays for the upgrade alone. With 1 part bought
  // both cost 150, and the squad wins the tie. At unit level 4 the upgrade costs 150 + 4 * 75 =
  // 450, so 100 pays for a part alone.
  struct Case {
    const char* what;
    int preview, stage;
    Arrange setup;
    Shows opens;
    // The stored stage once the first frame has run. It differs from the starting stage in one
    // row: card 1 already owned moves 6 to 7.
    int stageAfter;
  };
  // Card 0's upgrade costs 150 + 75 a level, a part 100 + 50 a part bought.
  const Case cases[] = {
      {"stage 2 with no money: the board (the stage alone)", 1, 2, [](Menu&) {}, Shows::Board, 2},
      {"stage 0, money for card 0's upgrade, not for a part: the squad", 1, 0,
       [](Menu& m) { progress::Set(Stored::BoughtParts, 2); m.Money(150); }, Shows::Squad, 0},
      {"both affordable at equal prices: the squad", 1, 0, [](Menu& m) { progress::Set(Stored::BoughtParts, 1); m.Money(150); },
       Shows::Squad, 0},
      {"both affordable, the part cheaper: the board", 1, 0, [](Menu& m) { m.Money(1000); }, Shows::Board, 0},
      {"money for a part only: the board", 1, 0, [](Menu& m) { progress::Set(Stored::UnitLevel, 0, 4); m.Money(100); },
       Shows::Board, 0},
      {"stage 2 never opens the squad, even with money for it", 1, 2,
       [](Menu& m) { progress::Set(Stored::BoughtParts, 2); m.Money(150); }, Shows::Board, 2},
      {"nothing affordable at stage 0: nothing", 1, 0, [](Menu&) {}, Shows::Main, 0},
      {"stage 3 refuses the squad tab it would open", 1, 3, [](Menu& m) { progress::Set(Stored::BoughtParts, 2); m.Money(150); },
       Shows::Main, 3},
      {"stage 1: nothing (the overlay shows the way)", 1, 1, [](Menu& m) { m.Money(1000); }, Shows::Main, 1},
      {"another level's preview: no rule", 0, 0, [](Menu& m) { m.Money(1000); }, Shows::Main, 0},
      {"tutorials off: nothing", 1, 2, [](Menu& m) { m.data->disableTutorial = true; m.Money(1000); }, Shows::Main, 2},
      {"stage 6, card 1 unlocked and affordable: the squad", 0, 6, [](Menu& m) { m.Unlock(1); m.Money(600); }, Shows::Squad, 6},
      {"stage 6 with card 1 already owned: only stage 7", 0, 6, [](Menu& m) { m.Own(1); m.Money(600); }, Shows::Main, 7},
      {"stage 6 short of card 1's price: nothing", 0, 6, [](Menu& m) { m.Unlock(1); m.Money(599); }, Shows::Main, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Menu m;
    // Everything is stored before the load, the reverse of the tab tests, because the step under
    // test runs in the frame that LoadMenu steps.
    m.SetStage(c.stage);
    c.setup(m);
    m.LoadMenu(c.preview);
    EXPECT_STREQ(Name(m.Showing()), Name(c.opens));
    EXPECT_EQ(m.Stage(), c.stageAfter);
  }
}

TEST(MainMenuStartUp, ActivationPlaysTheStageOneOverlayAndMovesStageFiveOn) {
  {
    Menu m;
    m.SetStage(5);
    m.LoadMenu(0);
    EXPECT_EQ(m.Stage(), 6);
    EXPECT_FALSE(m.Active(kMenu + "/Tutorial/Black1"));
  }
  {
    // MenuJson builds the overlay inactive, so finding it shown means the activation switched it
    // on. Opening the squad screen hides it again but leaves the stored stage at 1.
    Menu m;
    m.SetStage(1);
    m.LoadMenu(0);
    EXPECT_TRUE(m.Active(kMenu + "/Tutorial/Black1"));
    EXPECT_TRUE(m.Active(kMenu + "/Tutorial/Hand1"));
    m.main->OpenUnitUpgrades();  // the way on at stage 1
    EXPECT_FALSE(m.Active(kMenu + "/Tutorial/Black1"));
    EXPECT_FALSE(m.Active(kMenu + "/Tutorial/Hand1"));
    EXPECT_EQ(m.Stage(), 1);
  }
}

TEST(MainMenuSummary, EachShownSlotShowsItsCard) {
  Menu m;
  // Levels are stored from 0 and shown from 1: the stored 3 reads "4" on slot 0, and card 0, given
  // no level here, reads "1" on slot 2.
  m.Own(1, 3);
  m.StoreSquad({1, -1, 0});
  m.LoadMenu(0);
  EXPECT_EQ(m.Find(SlotPath(0))->GetComponent<CanvasGroup>()->alpha, 1.0f);
  EXPECT_EQ(m.Find(SlotPath(0) + "/Icon")->GetComponent<ModelPreview>()->model, "IconFixture1");
  EXPECT_EQ(m.Find(SlotPath(0) + "/Name")->GetComponent<Text>()->text, "Unit 1");
  EXPECT_EQ(m.Find(SlotPath(0) + "/Level")->GetComponent<Text>()->text, "4");
  EXPECT_EQ(m.Find(SlotPath(1))->GetComponent<CanvasGroup>()->alpha, 0.0f);
  EXPECT_EQ(m.Find(SlotPath(2))->GetComponent<CanvasGroup>()->alpha, 1.0f);
  EXPECT_EQ(m.Find(SlotPath(2) + "/Name")->GetComponent<Text>()->text, "Unit 0");
  EXPECT_EQ(m.Find(SlotPath(2) + "/Level")->GetComponent<Text>()->text, "1");
}

TEST(MainMenuSummary, LockBadgesFollowTheCardOfTheSlotsNumber) {
  struct Case {
    const char* what;
    Arrange setup;
    // Slot s shows its badge by the state of card s, whichever card the squad put there. Slot 2
    // keeps its badge even with allUnitsUnlocked, since the fixture has cards 0 and 1 alone.
    std::vector<bool> locks;  // per shown slot
  };
  const Case cases[] = {
      {"fresh game: card 0 unlocked, card 1 locked, slot 2 names no card", [](Menu&) {}, {false, true, true}},
      {"card 1 unlocked: slot 1's badge goes though the slot is empty", [](Menu& m) { m.Unlock(1); }, {false, false, true}},
      {"allUnitsUnlocked: every slot with a card of its number", [](Menu& m) { m.data->allUnitsUnlocked = true; }, {false, false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Menu m;
    m.StoreSquad({0});
    m.LoadMenu(0);
    c.setup(m);
    m.main->UpdateCardList();
    std::vector<bool> locks;
    for (int s = 0; s < kShownSlots; ++s) locks.push_back(m.Active(SlotPath(s) + "/Lock"));
    EXPECT_EQ(locks, c.locks);
  }
}

TEST(MainMenuSummary, ThePreviewOfTheLevel) {
  // -1 builds the scene without a level, and the menu then falls back to preview 0, which is what
  // std::max(preview, 0) expects.
  for (int preview = -1; preview < kPreviews; ++preview) {
    SCOPED_TRACE(preview);
    Menu m;
    m.SetStage(screens::kNoTutorial);
    m.LoadMenu(preview);
    for (int i = 0; i < kPreviews; ++i)
      EXPECT_EQ(m.Active(kMenu + "/Previews/Preview " + std::to_string(i)), i == std::max(preview, 0)) << i;
    EXPECT_EQ(m.main->PreviewParent(), m.Find(kMenu + "/Previews"));
  }
}

TEST(MainMenuStart, RefusedWithoutACardInAShownSlot) {
  Menu m;
  m.StoreSquad({-1, -1, -1, 0});  // slot 3 is not shown
  m.LoadMenu(0);
  EXPECT_FALSE(m.main->HasAnyCards());
  EXPECT_EQ(m.StartGrey(), 1.0f);
  // A refused start leaves the panel up, the canvas in camera mode and the click unplayed; the
  // accepted one further down changes all three.
  m.main->StartGame();
  EXPECT_TRUE(m.Active(kMenu + "/Panel"));
  EXPECT_EQ(m.RootCanvas()->renderMode, RenderMode::ScreenSpaceCamera);
  EXPECT_EQ(m.Played(sounds::kClick), 0);

  m.StoreSquad({-1, 0});
  m.Frames(1);
  EXPECT_EQ(m.StartGrey(), 0.0f);
  m.main->StartGame();
  EXPECT_FALSE(m.Active(kMenu + "/Panel"));
  EXPECT_EQ(m.RootCanvas()->renderMode, RenderMode::ScreenSpaceOverlay);
  EXPECT_EQ(m.Played(sounds::kClick), 1);
}

TEST(MainMenuCanvas, The3DModelSupportSwitchesTheRootCanvas) {
  Menu m;
  m.LoadMenu(0);
  // MenuJson gives this canvas ScreenSpaceOverlay, so the camera mode found next comes from the
  // start-up and not from the scene.
  Canvas* root = m.RootCanvas();
  // The start-up switched it on.
  EXPECT_EQ(root->renderMode, RenderMode::ScreenSpaceCamera);
  // Without a main camera the comparison below would hold with null on both sides and prove
  // nothing.
  ASSERT_NE(Camera::main(), nullptr);
  EXPECT_EQ(root->worldCamera.Get(), Camera::main());
  EXPECT_EQ(root->planeDistance, 1.0f);
  m.main->Disable3DModelSupport();
  EXPECT_EQ(root->renderMode, RenderMode::ScreenSpaceOverlay);
  EXPECT_EQ(root->worldCamera.Get(), nullptr);
  EXPECT_EQ(root->planeDistance, 100.0f);
  m.main->Enable3DModelSupport();
  EXPECT_EQ(root->renderMode, RenderMode::ScreenSpaceCamera);
  EXPECT_EQ(root->worldCamera.Get(), Camera::main());
}

TEST(MainMenuLevels, RepeatedPressesAskForOneLevelChange) {
  struct Case {
    const char* what;
    std::vector<void (MainScreen::*)()> presses;
    // The stored count after the presses, starting from 2. One accepted step gives 1 or 3;
    // PrevLevel then NextLevel stays at 1, where accepting both would lead back to 2.
    int level;
  };
  const Case cases[] = {{"PrevLevel twice", {&MainScreen::PrevLevel, &MainScreen::PrevLevel}, 1},
                        {"NextLevel twice", {&MainScreen::NextLevel, &MainScreen::NextLevel}, 3},
                        {"PrevLevel, then NextLevel", {&MainScreen::PrevLevel, &MainScreen::NextLevel}, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Menu m;
    m.LoadMenu(0, true);
    LevelManager* levels = LevelManager::Default();
    ASSERT_NE(levels, nullptr);
    levels->CurrentLevelIndex = 2;
    progress::Set(Stored::CurrentLevelCount, 2);
    for (auto press : c.presses) (m.main->*press)();
    EXPECT_TRUE(m.main->Locked());
    EXPECT_EQ(progress::Get(Stored::CurrentLevelCount), c.level);
  }
}

TEST(MainMenuCheats, OnlyWithTheDeveloperSwitch) {
  for (bool dev : {false, true}) {
    SCOPED_TRACE(dev ? "developer switch on" : "developer switch off");
    Menu m;
    m.StoreSquad({0});
    m.Money(50);
    m.LoadMenu(0);
    m.data->UpdateUIMoney();
    GameData::SetDevMode(dev);
    m.main->CheatGiveMoney();
    m.main->CheatUnlockUnits();
    EXPECT_EQ(GameData::GetPlayerMoney(), dev ? 10050 : 50);
    EXPECT_EQ(m.data->GetUIMoney(), dev ? 10050 : 50);
    // Reads as (dev || i == 0) ? 1 : 0. Card 0 is unlocked in a fresh game; with the switch on,
    // index 2 becomes 1 as well, though the fixture has no card 2.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(progress::Get(Stored::UnitUnlocked, i), dev || i == 0 ? 1 : 0) << i;
    EXPECT_EQ(m.Active(SlotPath(1) + "/Lock"), !dev);
  }
}

TEST(MainMenuData, PerSlotListsMatchTheCardGroups) {
  Menu m;
  // Calls TryLoadMenu directly because LoadMenu asserts success. The override replaces the whole
  // CardTexts list with one path against three CardGroups, and the log has to name the field and
  // both counts.
  EXPECT_FALSE(m.TryLoadMenu(0, false, Json{{"CardTexts", Json::array({SlotPath(0) + "/Name"})}}));
  EXPECT_NE(Menu::Errors().find("CardTexts"), std::string::npos) << Menu::Errors();
  EXPECT_NE(Menu::Errors().find("expected one entry per entry of CardGroups (3), got 1"), std::string::npos) << Menu::Errors();
}

}  // namespace
}  // namespace menu
