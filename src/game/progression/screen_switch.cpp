#include "game/progression/screen_switch.h"

#include "game/data/lvl_data.h"
#include "game/flow/game_manager.h"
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

// The tutorial's stages 2 to 4 are played on the board: the player stays there until stage 5.
bool TutorialHoldsBoard() {
  const GameManager* gm = GameManager::Instance();
  const int stage = gm ? gm->TutorialStage() : 0;
  return stage >= 2 && stage <= 4;
}

}  // namespace

void ScreenSwitch::Read(Fields& f) {
  f.Required("board", board);
  f("startScreen", startScreen);
}

void ScreenSwitch::Awake() { Claim(this); }
void ScreenSwitch::OnDestroy() { Release(); }

bool ScreenSwitch::BoardOpen() const { return board && board->gameObject()->activeSelf(); }

bool ScreenSwitch::OpenBoard() {
  if (!board || BoardOpen()) return false;
  if (const GameManager* gm = GameManager::Instance(); gm && gm->GameStarted()) return false;
  // Put away what the start screen shows now, to bring back exactly that.
  hidden_.clear();
  for (const Ref<GameObject>& o : startScreen)
    if (o && o->activeSelf()) {
      o->SetActive(false);
      hidden_.push_back(o);
    }
  if (PlayerController* pc = PlayerController::Instance()) pc->DisableGun();
  board->Open();
  return true;
}

bool ScreenSwitch::CloseBoard() {
  if (!BoardOpen() || TutorialHoldsBoard()) return false;
  board->Close();
  for (const Ref<GameObject>& o : hidden_)
    if (o) o->SetActive(true);
  hidden_.clear();
  if (PlayerController* pc = PlayerController::Instance()) pc->UpdateUpgrades();
  return true;
}

void ScreenButton::Read(Fields& f) {
  f.Required("action", action);
  if (action != "OpenBoard" && action != "CloseBoard")
    f.Context().Error(f.Pointer() + "/action", "unknown action \"" + action + "\" (OpenBoard or CloseBoard)");
}

void ScreenButton::Awake() {
  button_ = GetComponent<Button>();
  if (button_) clickId_ = button_->onClick.Add([this] { Run(); });
}

void ScreenButton::OnDestroy() {
  if (button_ && clickId_) button_->onClick.Remove(clickId_);
}

bool ScreenButton::Run() {
  ScreenSwitch* screens = ScreenSwitch::Require("the main scene's ScreenSwitch");
  if (!screens) return false;
  if (action == "OpenBoard") return screens->OpenBoard();
  if (action == "CloseBoard") return screens->CloseBoard();
  return false;
}

bool IsScreenName(const std::string& name) { return name == "board"; }

namespace {

// Waits for the start screen, opens the screen and goes.
class ScreenOpener : public Component {
 public:
  std::string screen;
  void Update() override {
    if (!StartScreenUp()) return;
    ScreenSwitch* screens = ScreenSwitch::Require("the main scene's ScreenSwitch");
    if (screens && screen == "board" && !screens->OpenBoard()) LogError("--screen ", screen, ": the screen did not open");
    Destroy(gameObject());
  }
};

}  // namespace

void OpenScreenWhenReady(const std::string& name) {
  GameObject* go = GameObject::Create("Screen Opener");
  DontDestroyOnLoad(go);
  go->AddComponent<ScreenOpener>()->screen = name;
}

}  // namespace game
