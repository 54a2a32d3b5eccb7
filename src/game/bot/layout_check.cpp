// The screens of the layout check and how the game gets to each one.
#include "game/bot/layout_check.h"

#include <cstdlib>

#include "engine/ui/ui.h"
#include "game/data/lvl_data.h"
#include "game/flow/game_manager.h"
#include "game/progression/main_screen.h"
#include "game/progression/menu_button.h"
#include "game/progression/pause_menu.h"
#include "game/progression/settings_screen.h"
#include "game/services/ad_service.h"
#include "game/sniper/player_controller.h"

namespace game {
namespace {

// Frames a screen gets to finish its entrance (pop-ins, fades, slides on real time) before it
// is looked at: 1.5 s.
constexpr int kSettleFrames = 90;
// Frames a screen may take to come up at all before the check gives up on it.
constexpr int kPatienceFrames = 60 * 20;

bool StartScreenUp() {
  const GameManager* gm = GameManager::Instance();
  return gm && LvlData::Instance() && !gm->GameStarted() && Time::timeScale() == 0;
}

// Steps until `ready` has held for a few frames in a row; false when it never did.
bool StepUntil(const LayoutFrame& frame, const std::function<bool()>& ready) {
  for (int frames = 0, held = 0; frames < kPatienceFrames; ++frames) {
    held = ready() ? held + 1 : 0;
    if (held >= 5) return true;
    frame();
  }
  return false;
}

void Settle(const LayoutFrame& frame) {
  for (int i = 0; i < kSettleFrames; ++i) frame();
}

bool StartLevel(const LayoutFrame& frame, std::string& why) {
  GameManager* gm = GameManager::Instance();
  // As the start button does: the menu hands over to the sniper.
  if (MainScreen* menu = MainScreen::Instance()) menu->StartGame();
  else if (PlayerController* pc = PlayerController::Instance()) pc->StartGame();
  else if (gm) gm->StartGame();
  // In play once the player has the controls: the helicopter has arrived and the stick is up.
  const bool playing = StepUntil(frame, [] {
    const GameManager* gm = GameManager::Instance();
    const PlayerController* pc = PlayerController::Instance();
    return gm && gm->GameStarted() && gm->gameActive && (!pc || pc->canControll) && gm->stick && gm->stick->activeInHierarchy();
  });
  if (!playing) why = "the level did not start, or the player never got the controls";
  return playing;
}

bool EndLevel(bool won, const LayoutFrame& frame, std::string& why) {
  GameManager* gm = GameManager::Instance();
  if (!gm) {
    why = "no level controller";
    return false;
  }
  Ref<GameObject> window = gm->endWindow;
  // The window as a player with a rewarded video in stock sees it, its offer up; the network's
  // loads stay pending, so no interstitial comes over it.
  AdNetwork::Get().fillLoads = false;
  AdNetwork::Get().config.fill = 1;
  won ? gm->Win() : gm->Lose();
  if (!StepUntil(frame, [window] { return window && window->activeInHierarchy(); })) {
    why = "the end window did not open";
    return false;
  }
  return true;
}

}  // namespace

const std::vector<std::string>& LayoutCheckScreens() {
  static const std::vector<std::string> screens = {"menu", "board", "squad", "card 0", "level", "pause", "settings", "won", "lost"};
  return screens;
}

bool ReachLayoutScreen(const std::string& screen, const LayoutFrame& frame, std::string& why) {
  if (!StepUntil(frame, StartScreenUp)) {
    why = "the level's start screen did not come up";
    return false;
  }
  if (screen == "menu") {
    // As the level's start screen shows it.
  } else if (IsScreenName(screen)) {
    OpenScreenWhenReady(screen);
    const bool opened = StepUntil(frame, [] {
      const MainScreen* m = MainScreen::Instance();
      return m && m->OpenTab() != MainScreen::Tab::Main;
    });
    if (!opened) {
      why = "the screen did not open";
      return false;
    }
  } else if (screen == "level" || screen == "pause" || screen == "settings" || screen == "won" || screen == "lost") {
    if (!StartLevel(frame, why)) return false;
    Settle(frame);
    if (screen == "pause" || screen == "settings") {
      // As the HUD's pause button opens it, and its settings button the settings over it.
      PauseMenu* pause = PauseMenu::Instance();
      if (pause) pause->Open();
      if (!pause || !pause->IsOpen()) {
        why = "the pause menu did not open";
        return false;
      }
      SettingsScreen* settings = SettingsScreen::Instance();
      if (screen == "settings" && settings) settings->Open();
      if (screen == "settings" && (!settings || !settings->IsOpen())) {
        why = "the settings screen did not open";
        return false;
      }
    }
    if ((screen == "won" || screen == "lost") && !EndLevel(screen == "won", frame, why)) return false;
  } else {
    why = "no such screen";
    return false;
  }
  Settle(frame);
  return true;
}

std::vector<std::string> CheckShownScreen(const std::string& screen, const std::string& shape, int& checked) {
  const std::vector<ShownElement> shown = ShownElements();
  checked = int(shown.size());
  std::vector<std::string> lines;
  for (const LayoutProblem& p : CheckShownLayout(shown, Screen::safeArea(), Screen::bannerArea())) {
    std::string line = screen + " " + shape + ": " + p.paths[0];
    if (p.kind == LayoutProblem::Kind::Overlap && p.paths.size() > 1) line += " overlaps " + p.paths[1];
    else line += " " + p.message;
    lines.push_back(line);
  }
  return lines;
}

}  // namespace game
