/*
 * Moves the player between the start screen, the board and the squad cards before a level. The
 * current screen is not stored but read from which object is active; the one thing remembered is
 * the list of start screen objects that Leave hid and Close shows again. Buttons and the command
 * line opener call the same operations, which test the tutorial first and change the scene only
 * once nothing refuses.
 */
#include "game/progression/screen_switch.h"

#include <cstdlib>

#include "game/data/cards.h"
#include "game/data/lvl_data.h"
#include "game/flow/game_manager.h"
#include "game/progression/screen_helpers.h"
#include "game/progression/unit_card_info_panel.h"
#include "game/progression/unit_upgrade_screen.h"
#include "game/progression/weapon_upgrade_menu.h"
#include "game/sniper/player_controller.h"

namespace game {

LONGSHOT_COMPONENT(ScreenSwitch);
LONGSHOT_COMPONENT(ScreenButton);

namespace {

// The level's start screen is up: the level scene is there, its combatants registered and time
// frozen by the level controller, and nobody has pressed start.
bool StartScreenUp() {
  const GameManager* gm = GameManager::Instance();
  return gm && LvlData::Instance() && !gm->GameStarted() && Time::timeScale() == 0;
}

bool LevelStarted() {
  const GameManager* gm = GameManager::Instance();
  return gm && gm->GameStarted();
}

// Looks at the object's own active flag, so an inactive parent does not make a screen count as
// closed.
bool Shown(const Component* c) { return c && c->gameObject()->activeSelf(); }

}  // namespace

void ScreenSwitch::Read(Fields& f) {
  f.Required("board", board);
  f("squad", squad);
  f("cardPanel", cardPanel);
  f("startScreen", startScreen);
}

void ScreenSwitch::Awake() { Claim(this); }
void ScreenSwitch::OnDestroy() { Release(); }

ScreenSwitch::Screen ScreenSwitch::Open() const {
  if (Shown(board.Get())) return Screen::Board;
  if (Shown(squad.Get())) return Screen::Squad;
  return Screen::Start;
}

bool ScreenSwitch::Leave(Screen to) {
  if (LevelStarted() || Open() == to) return false;
  // Going from the board to the squad skips this: the start screen is already hidden, and clearing
  // the list then would lose what Close has to bring back.
  if (Open() == Screen::Start) {
    // Put away what the start screen shows now, to bring back exactly that.
    hidden_.clear();
    for (const Ref<GameObject>& o : startScreen)
      if (o && o->activeSelf()) {
        o->SetActive(false);
        hidden_.push_back(o);
      }
    // Close undoes this with UpdateUpgrades.
    if (PlayerController* pc = PlayerController::Instance()) pc->DisableGun();
  }
  CloseAll();
  return true;
}

void ScreenSwitch::CloseAll() {
  if (cardPanel && cardPanel->gameObject()->activeSelf()) cardPanel->gameObject()->SetActive(false);
  if (Shown(board.Get())) board->Close();
  if (Shown(squad.Get())) squad->Close();
}

bool ScreenSwitch::OpenBoard() {
  const int stage = screens::TutorialStage();
  // Leave stays last in the condition because it already hides things; the tests before it must be
  // able to refuse with the scene untouched.
  if (!board || stage == 1 || screens::SecondUnitTutorial(true) || !Leave(Screen::Board)) return false;
  board->Open();
  return true;
}

bool ScreenSwitch::OpenSquad() {
  const int stage = screens::TutorialStage();
  if (!squad || (stage >= 2 && stage <= 4) || !Leave(Screen::Squad)) return false;
  squad->Open();
  return true;
}

bool ScreenSwitch::OpenCard(int index) {
  UnitCard* card = cards::At(index);
  // Card and panel are checked first, so a bad index does not move the player to the squad.
  // SquadOpen is asked before OpenSquad because Leave returns false for a screen that is already
  // open.
  if (!card || !cardPanel || (!SquadOpen() && !OpenSquad())) return false;
  cardPanel->Open(card);
  return true;
}

bool ScreenSwitch::Close() {
  const int stage = screens::TutorialStage();
  // Stage 0 and stages from 5 up may close, unless the second unit can be paid for right now.
  if (Open() == Screen::Start || (stage >= 1 && stage <= 4) || screens::SecondUnitTutorial(true)) return false;
  CloseAll();
  for (const Ref<GameObject>& o : hidden_)
    if (o) o->SetActive(true);
  hidden_.clear();
  // Runs after the board has closed, so the rifle takes up what was changed there.
  if (PlayerController* pc = PlayerController::Instance()) pc->UpdateUpgrades();
  return true;
}

void ScreenButton::Read(Fields& f) {
  f.Required("action", action);
  if (action != "OpenBoard" && action != "OpenSquad" && action != "Close")
    f.Context().Error(f.Pointer() + "/action", "unknown action \"" + action + "\" (OpenBoard, OpenSquad or Close)");
}

void ScreenButton::Awake() {
  button_ = GetComponent<Button>();
  // The handler captures this object, so OnDestroy has to remove it; an id of 0 means nothing was
  // added.
  if (button_) clickId_ = button_->onClick.Add([this] { Run(); });
}

void ScreenButton::OnDestroy() {
  if (button_ && clickId_) button_->onClick.Remove(clickId_);
}

bool ScreenButton::Run() {
  ScreenSwitch* screens = ScreenSwitch::Require("the main scene's ScreenSwitch");
  if (!screens) return false;
  if (action == "OpenBoard") return screens->OpenBoard();
  if (action == "OpenSquad") return screens->OpenSquad();
  if (action == "Close") return screens->Close();
  return false;
}

namespace {

// "card N" -> N, else -1.
int CardOf(const std::string& name) {
  // At least one character must follow the space. "card 7" gives 7, while "card 7x" stops at the x
  // and gives -1. The upper limit keeps the value well inside an int.
  if (name.rfind("card ", 0) != 0 || name.size() < 6) return -1;
  char* end = nullptr;
  const long n = std::strtol(name.c_str() + 5, &end, 10);
  return end && *end == '\0' && n >= 0 && n < 100000 ? int(n) : -1;
}

// Waits for the start screen, opens the screen and goes.
class ScreenOpener : public Component {
 public:
  std::string screen;
  void Update() override {
    // Tried again each frame until the level is ready.
    if (!StartScreenUp()) return;
    ScreenSwitch* screens = ScreenSwitch::Require("the main scene's ScreenSwitch");
    bool opened = false;
    if (screens) {
      if (screen == "board") opened = screens->OpenBoard();
      else if (screen == "squad") opened = screens->OpenSquad();
      else opened = screens->OpenCard(CardOf(screen));
    }
    if (!opened) LogError("--screen ", screen, ": the screen did not open (the tutorial or the data refused it)");
    // There is a single attempt: the opener goes after a refusal too, so the error is logged once.
    Destroy(gameObject());
  }
};

}  // namespace

bool IsScreenName(const std::string& name) { return name == "board" || name == "squad" || CardOf(name) >= 0; }

void OpenScreenWhenReady(const std::string& name) {
  GameObject* go = GameObject::Create("Screen Opener");
  DontDestroyOnLoad(go);
  go->AddComponent<ScreenOpener>()->screen = name;
}

}  // namespace game
