#include "game/progression/menu_button.h"

#include <array>
#include <cstdlib>
#include <utility>

#include "engine/platform/platform.h"
#include "game/data/cards.h"
#include "game/data/game_data.h"
#include "game/data/lvl_data.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_manager.h"
#include "game/progression/main_screen.h"
#include "game/progression/screen_helpers.h"
#include "game/progression/settings_screen.h"
#include "game/progression/unit_card_info_panel.h"

namespace game {

LONGSHOT_COMPONENT(MenuButton);

namespace {

using Action = MenuButton::Action;
using Tab = MainScreen::Tab;

constexpr std::array<std::pair<const char*, Action>, 8> kActions{{
    {"StartGame", Action::StartGame},
    {"OpenMain", Action::OpenMain},
    {"OpenWeaponUpgrades", Action::OpenWeaponUpgrades},
    {"OpenUnitUpgrades", Action::OpenUnitUpgrades},
    {"PrevLevel", Action::PrevLevel},
    {"NextLevel", Action::NextLevel},
    {"CheatGiveMoney", Action::CheatGiveMoney},
    {"CheatUnlockUnits", Action::CheatUnlockUnits},
}};

// The tab an action opens; false for the other actions.
bool TabOf(Action a, Tab& tab) {
  switch (a) {
    case Action::OpenMain: tab = Tab::Main; return true;
    case Action::OpenWeaponUpgrades: tab = Tab::WeaponUpgrades; return true;
    case Action::OpenUnitUpgrades: tab = Tab::UnitUpgrades; return true;
    default: return false;
  }
}

}  // namespace

void MenuButton::Read(Fields& f) {
  f.Required("action", action);
  f("refusedAlpha", refusedAlpha);
  for (const auto& [name, kind] : kActions)
    if (action == name) {
      kind_ = kind;
      return;
    }
  std::string known;
  for (const auto& [name, kind] : kActions) known += std::string(known.empty() ? "" : ", ") + name;
  f.Context().Error(f.Pointer() + "/action", "unknown action \"" + action + "\" (one of " + known + ")");
}

void MenuButton::Awake() {
  button_ = GetComponent<Button>();
  group_ = GetComponent<CanvasGroup>();
  if (button_) clickId_ = button_->onClick.Add([this] { Run(); });
  // Without the developer switch these do nothing, so they are not shown at all.
  if (ForDevelopers() && !GameData::DevMode()) gameObject()->SetActive(false);
  Follow();
}

void MenuButton::Update() {
  Follow();
  // Escape (the phone's back key) on the board or the squad cards goes back to the menu, as this
  // tab does (and only when it would); a card's panel or the settings over them take it first.
  if (kind_ != Action::OpenMain || !Input::GetKeyDown(Key::Escape)) return;
  const MainScreen* menu = MainScreen::Instance();
  if (!menu || menu->OpenTab() == Tab::Main || SettingsScreen::TakesEscape()) return;
  for (const UnitCardInfoPanel* panel : FindObjectsOfType<UnitCardInfoPanel>(false))
    if (panel->gameObject()->activeInHierarchy()) return;  // open, or closing from this very key
  if (button_ && button_->IsInteractable()) Run();
}

void MenuButton::OnDestroy() {
  if (button_ && clickId_) button_->onClick.Remove(clickId_);
}

void MenuButton::Follow() {
  bool refused = false;
  Tab tab;
  if (TabOf(kind_, tab)) {
    refused = MainScreen::Refused(tab);
  } else if (kind_ == Action::PrevLevel || kind_ == Action::NextLevel) {
    // Past either end of the list the step would only reload the level shown; once a step is
    // asked for, the next presses wait for the reload.
    const LevelManager* levels = LevelManager::Default();
    const MainScreen* menu = MainScreen::Instance();
    const int at = levels ? levels->CurrentLevelIndex : 0, count = levels ? int(levels->Levels.size()) : 0;
    refused = !levels || (menu && menu->Locked()) || (kind_ == Action::PrevLevel ? at <= 0 : at >= count - 1);
  } else {
    return;
  }
  if (button_) button_->interactable = !refused;
  if (group_) group_->alpha = refused ? refusedAlpha : 1.0f;
}

void MenuButton::Run() {
  MainScreen* menu = MainScreen::Require("the main scene's MainScreen");
  if (!menu) return;
  switch (kind_) {
    case Action::StartGame: menu->StartGame(); break;
    case Action::OpenMain: menu->OpenMain(); break;
    case Action::OpenWeaponUpgrades: menu->OpenWeaponUpgrades(); break;
    case Action::OpenUnitUpgrades: menu->OpenUnitUpgrades(); break;
    case Action::PrevLevel: menu->PrevLevel(); break;
    case Action::NextLevel: menu->NextLevel(); break;
    case Action::CheatGiveMoney: menu->CheatGiveMoney(); break;
    case Action::CheatUnlockUnits: menu->CheatUnlockUnits(); break;
  }
  Follow();
}

// ---- --screen ----

namespace {

// "card N" -> N, else -1.
int CardOf(const std::string& name) {
  if (name.rfind("card ", 0) != 0 || name.size() < 6) return -1;
  char* end = nullptr;
  const long n = std::strtol(name.c_str() + 5, &end, 10);
  return end && *end == '\0' && n >= 0 && n < 100000 ? int(n) : -1;
}

// The level's start screen is up: the level scene is there, its combatants registered and time
// frozen by the level controller, nobody has pressed start, and the menu has run its start-up.
bool StartScreenUp() {
  const GameManager* gm = GameManager::Instance();
  return gm && LvlData::Instance() && !gm->GameStarted() && Time::timeScale() == 0 && MainScreen::Instance();
}

// Opens `name` through the tabs; an empty string when it opened, else why not.
std::string OpenThroughTabs(MainScreen& menu, const std::string& name) {
  Tab want = Tab::Main;
  if (name == "board") want = Tab::WeaponUpgrades;
  else if (name != "menu") want = Tab::UnitUpgrades;  // "squad" or a card over it
  if (menu.OpenTab() != want) {
    if (MainScreen::Refused(want)) return "the tutorial refuses that tab at stage " + std::to_string(screens::TutorialStage());
    if (want == Tab::Main) menu.OpenMain();
    else if (want == Tab::WeaponUpgrades) menu.OpenWeaponUpgrades();
    else menu.OpenUnitUpgrades();
    if (menu.OpenTab() != want) return "the tab did not open it";
  }
  if (name == "menu" || name == "board" || name == "squad") return "";
  UnitCard* card = cards::At(CardOf(name));
  if (!card) return "there is no card " + std::to_string(CardOf(name));
  if (!menu.CardPanel) return "the main menu has no CardPanel";
  menu.CardPanel->Open(card);
  return "";
}

// Waits for the start screen, opens the screen and goes.
class ScreenOpener : public Component {
 public:
  std::string screen;
  void Update() override {
    if (!StartScreenUp()) return;
    MainScreen* menu = MainScreen::Instance();
    // The developer may look at any screen; the lift holds only for this opening.
    const bool lift = GameData::DevMode();
    if (lift) screens::LiftTabRefusals(true);
    const std::string refused = OpenThroughTabs(*menu, screen);
    if (lift) screens::LiftTabRefusals(false);
    if (!refused.empty()) LogError("--screen ", screen, ": the screen did not open: ", refused, " (--dev lifts the tutorial's refusals)");
    Destroy(gameObject());
  }
};

}  // namespace

bool IsScreenName(const std::string& name) {
  return name == "menu" || name == "board" || name == "squad" || CardOf(name) >= 0;
}

void OpenScreenWhenReady(const std::string& name) {
  GameObject* go = GameObject::Create("Screen Opener");
  DontDestroyOnLoad(go);
  go->AddComponent<ScreenOpener>()->screen = name;
}

}  // namespace game
