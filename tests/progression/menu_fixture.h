/*
 * Builds a main-menu scene from JSON and gives tests short calls to set the stored progress and to
 * read what shows. Constructing a Menu adds its cards to the game data; LoadMenu then registers
 * and loads the scene, looks up the three screens and steps one frame, in which the start-up runs.
 * The state helpers write to the stored progress and not to the screens, so calling them before or
 * after LoadMenu decides whether the start-up sees their values. The main and squad pointers stay
 * null until LoadMenu has run, so Showing and direct calls on the screens need it first.
 */
#pragma once
// The main menu built in code beside the merge board of board_fixture.h (closed) and a squad card
// screen that lists no card (closed): three shown squad slots, three previews under one parent,
// the start button, the tab highlights, the stage-1 overlay, a main camera, and optionally a
// level (its LvlData PreviewIndex) and a level manager. Two cards: slot 2's lock badge names no
// card. No level controller and no sniper: the screens read the stored stage themselves.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/render.h"
#include "game/data/cards.h"
#include "game/flow/level_manager.h"
#include "game/progression/main_screen.h"
#include "game/progression/unit_upgrade_screen.h"
#include "progression/board_fixture.h"

namespace menu {

using namespace game;

// Has to stay below kShownSlots: one shown slot then has a number that no card carries, which the
// lock badge test needs.
inline constexpr int kCards = 2;
inline constexpr int kShownSlots = 3;
inline constexpr int kPreviews = 3;
/// Price, UpgradePrice and UpgradePriceRaise of each card; the board's part costs 100 + 50 a part.
struct CardValues {
  int price, upgradePrice, upgradePriceRaise;
};
// Card 1's price of 600 is the bound that the 599 and 600 rows of the menu tests sit on. An
// upgrade at level n costs upgradePrice + n * upgradePriceRaise, so card 0 asks 150 at level 0 and
// 150 + 4 * 75 = 450 at level 4.
inline constexpr CardValues kCardValues[kCards] = {{0, 150, 75}, {600, 250, 100}};

inline const std::string kMenu = "Menu/Main Menu";
inline std::string SlotPath(int s) { return kMenu + "/Slots/Slot " + std::to_string(s); }

/// Which of the three screens shows.
enum class Shows { Main, Board, Squad, Several, None };

class Menu : public board::Board {
 public:
  Menu() {
    // The switch is static state of GameData and outlives this object, so it is cleared here and
    // again in the destructor; a test that turns it on does not carry it into the next.
    GameData::SetDevMode(false);
    for (int i = 0; i < kCards; ++i) AddCard(i);
  }
  ~Menu() { GameData::SetDevMode(false); }

  /// Builds the main scene and runs its first frame (the menu's start-up). `previewIndex` is the
  /// level's PreviewIndex (-1: no level); with `levels`, a level manager with four levels.
  void LoadMenu(int previewIndex = 0, bool levels = false, const Json& menuFields = Json::object()) {
    // An ASSERT leaves just the function it stands in, which must return void. After a failed load
    // the caller's next lines still run, with main and squad still null on a new Menu.
    ASSERT_TRUE(TryLoadMenu(previewIndex, levels, menuFields)) << Errors();
    main = MainScreen::Instance();
    menu = WeaponUpgradeMenu::Instance();
    squad = UnitUpgradeScreen::Instance();
    ASSERT_NE(main, nullptr);
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(squad, nullptr);
    Frames(1);
  }
  bool TryLoadMenu(int previewIndex, bool levels, const Json& menuFields) {
    world->RegisterSceneJson("Menu", MenuSceneJson(previewIndex, levels, menuFields));
    return world->LoadSceneNow("Menu");
  }

  static std::string Errors() {
    std::string out;
    for (const LogLine& line : Log::Lines())
      if (line.level >= LogLevel::Warning) out += line.text + "\n";
    return out;
  }

  // ---- the state ----

  void StoreSquad(const std::vector<int>& slots) {
    // Writes every stored slot and fills those the list leaves out with -1 (empty), so nothing of
    // an earlier squad remains: {0} stores 0, -1, -1 and so on. Entries past kStoredSquadSlots are
    // ignored.
    for (int s = 0; s < kStoredSquadSlots; ++s) progress::Set(Stored::PlayerCard, s, s < int(slots.size()) ? slots[size_t(s)] : -1);
  }
  // Leaves the owned flag alone: unlocked but not owned is the state in which a card waits to be
  // bought.
  void Unlock(int i) { progress::Set(Stored::UnitUnlocked, i, 1); }
  void Own(int i, int level = 0) {
    Unlock(i);
    progress::Set(Stored::UnitOwned, i, 1);
    progress::Set(Stored::UnitLevel, i, level);
  }
  void Money(int amount) { GameData::SetPlayerMoney(amount); }
  // The raw stored value, which disableTutorial does not change: with tutorials off and 2 stored,
  // this still returns 2.
  int Stage() const { return progress::Get(Stored::TutorialStage); }
  void SetStage(int stage) { progress::Set(Stored::TutorialStage, stage); }

  // ---- what shows ----

  bool Active(const std::string& path) const {
    // A path that names no object counts as not active, so an EXPECT_FALSE holds for a missing
    // object too.
    GameObject* o = Find(path);
    return o && o->activeSelf();
  }
  bool MainShown() const { return main->gameObject()->activeSelf(); }
  bool BoardShown() const { return menu->gameObject()->activeSelf(); }
  bool SquadShown() const { return squad->gameObject()->activeSelf(); }
  Shows Showing() const {
    // Counting first sorts out none and several. Past both returns exactly one screen is up, so
    // two checks settle which.
    const int n = int(MainShown()) + int(BoardShown()) + int(SquadShown());
    if (n == 0) return Shows::None;
    if (n > 1) return Shows::Several;
    return MainShown() ? Shows::Main : BoardShown() ? Shows::Board : Shows::Squad;
  }
  /// Which tab highlights are on: Bg1 (squad), Bg2 (main), Bg3 (board).
  std::vector<bool> Highlights() const {
    return {Active(kMenu + "/Tabs/Bg1"), Active(kMenu + "/Tabs/Bg2"), Active(kMenu + "/Tabs/Bg3")};
  }
  float StartGrey() const { return Find(kMenu + "/Start")->GetComponent<Image>()->material.GetFloat("_Desaturation"); }
  Canvas* RootCanvas() const { return Find("Menu")->GetComponent<Canvas>(); }

  MainScreen* main = nullptr;
  UnitUpgradeScreen* squad = nullptr;

 private:
  void AddCard(int i) {
    const CardValues& v = kCardValues[i];
    auto c = std::make_unique<UnitCard>();
    c->name = "Card " + std::to_string(i);
    c->Icon.name = "IconFixture" + std::to_string(i);
    c->Name = "Unit " + std::to_string(i);
    c->Price = v.price;
    c->UpgradePrice = v.upgradePrice;
    c->UpgradePriceRaise = v.upgradePriceRaise;
    auto* card = static_cast<UnitCard*>(Assets().Add(std::move(c)));
    // A card's number is its position in this list. The stored squad slots and the unlocked, owned
    // and level entries refer to cards by it, so the constructor adds them in order.
    data->AllCards.push_back({card, card->name});
  }

  static Json Ui(const std::string& name, Json components = Json::array(), Json children = Json::array(), bool active = true) {
    // The RectTransform goes in front of the caller's components, so callers list just what the
    // object has besides it.
    components.insert(components.begin(), Json{{"type", "RectTransform"}, {"sizeDelta", {100, 100}}});
    return Json{{"name", name}, {"active", active}, {"components", components}, {"children", children}};
  }

  static Json MenuJson(const Json& menuFields) {
    Json slots = Json::array(), previews = Json::array();
    Json groups = Json::array(), images = Json::array(), texts = Json::array(), levels = Json::array(), locks = Json::array();
    for (int s = 0; s < kShownSlots; ++s) {
      slots.push_back(Ui("Slot " + std::to_string(s), Json::array({{{"type", "CanvasGroup"}}}),
                         Json::array({Ui("Icon", Json::array({{{"type", "ModelPreview"}, {"raycastTarget", false}}})),
                                      Ui("Name", Json::array({{{"type", "Text"}}})), Ui("Level", Json::array({{{"type", "Text"}}})),
                                      Json{{"name", "Lock"}}})));
      groups.push_back(SlotPath(s));
      images.push_back(SlotPath(s) + "/Icon");
      texts.push_back(SlotPath(s) + "/Name");
      levels.push_back(SlotPath(s) + "/Level");
      locks.push_back(SlotPath(s) + "/Lock");
    }
    Json previewPaths = Json::array();
    for (int i = 0; i < kPreviews; ++i) {
      previews.push_back(Json{{"name", "Preview " + std::to_string(i)}});
      previewPaths.push_back(kMenu + "/Previews/Preview " + std::to_string(i));
    }
    Json fields = {{"type", "MainScreen"},
                   {"WeaponUpgrades", "Board"},
                   {"UnitUpgrades", "Squad"},
                   {"Panel", kMenu + "/Panel"},
                   {"Bg1", kMenu + "/Tabs/Bg1"},
                   {"Bg2", kMenu + "/Tabs/Bg2"},
                   {"Bg3", kMenu + "/Tabs/Bg3"},
                   {"CardGroups", groups},
                   {"CardImages", images},
                   {"CardTexts", texts},
                   {"CardLevels", levels},
                   {"Locks", locks},
                   {"Previews", previewPaths},
                   {"StartButton", kMenu + "/Start"},
                   {"TutorialBlack1", kMenu + "/Tutorial/Black1"},
                   {"TutorialHand1", kMenu + "/Tutorial/Hand1"}};
    // Copied in last, so a test's value replaces the default field as a whole: a one-entry
    // CardTexts takes the place of all three paths.
    for (auto& [k, v] : menuFields.items()) fields[k] = v;
    Json tabs = Json::array({Json{{"name", "Bg1"}, {"active", false}}, Json{{"name", "Bg2"}}, Json{{"name", "Bg3"}, {"active", false}}});
    Json tutorial = Json::array({Json{{"name", "Black1"}, {"active", false}}, Json{{"name", "Hand1"}, {"active", false}}});
    Json menuObject = Ui("Main Menu", Json::array({fields}),
                         Json::array({Ui("Panel"), Ui("Slots", Json::array(), slots), Json{{"name", "Previews"}, {"children", previews}},
                                      Ui("Start", Json::array({{{"type", "Image"}}})), Json{{"name", "Tabs"}, {"children", tabs}},
                                      Json{{"name", "Tutorial"}, {"children", tutorial}}}));
    return Json{{"name", "Menu"},
                {"components", {{{"type", "RectTransform"}}, {{"type", "Canvas"}, {"renderMode", "ScreenSpaceOverlay"}}}},
                {"children", {menuObject}}};
  }

  // A squad card screen that lists no card and shows no slot: the tabs open and close it.
  static Json SquadJson() {
    Json fields = {{"type", "UnitUpgradeScreen"}, {"Main", "Squad/Main"}};
    for (const char* list : {"CardGroups", "Cards", "Cards2", "CardImages", "CardTexts", "CardLevels", "CardPrices", "CardAction",
                             "Locks", "Buttons", "Levels", "CardGroups2", "CardImages2", "CardTexts2", "CardLevels2", "Locks2"})
      fields[list] = Json::array();
    // Starts inactive, yet LoadMenu still requires UnitUpgradeScreen::Instance() to find it.
    return Json{{"name", "Squad"},
                {"active", false},
                {"components", {{{"type", "RectTransform"}}, {{"type", "Canvas"}, {"renderMode", "ScreenSpaceOverlay"}}, fields}},
                {"children", {Ui("Main")}}};
  }

  static Json MenuSceneJson(int previewIndex, bool levels, const Json& menuFields) {
    Json scene = SceneJson(Json::object());
    Json& objects = scene["objects"];
    // Relies on the board being the first object in the board fixture's scene; another object put
    // before it would be switched off instead.
    objects[0]["active"] = false;  // the board waits for its tab
    objects.push_back(SquadJson());
    objects.push_back(MenuJson(menuFields));
    objects.push_back(Json{{"name", "Main Camera"}, {"tag", "MainCamera"}, {"components", {{{"type", "Camera"}}}}});
    // With -1 the scene gets no LvlData at all, which is a different case from a level whose
    // PreviewIndex is 0.
    if (previewIndex >= 0)
      objects.push_back(Json{{"name", "Level"},
                             {"components", {{{"type", "LvlData"}, {"moneyReward", 0}, {"EnemyGroups", Json::array()}, {"PreviewIndex", previewIndex}}}}});
    if (levels) {
      Json list = Json::array();
      for (int i = 0; i < 4; ++i) list.push_back(Json{{"LevelScene", ""}});
      objects.push_back(Json{{"name", "Levels"}, {"components", {{{"type", "LevelManager"}, {"Levels", list}}}}});
    }
    return scene;
  }
};

}  // namespace menu
