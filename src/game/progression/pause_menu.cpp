#include "game/progression/pause_menu.h"

#include "engine/audio/audio.h"
#include "engine/platform/platform.h"
#include "game/data/progress.h"
#include "game/flow/game_manager.h"
#include "game/progression/settings_screen.h"
#include "game/services/game_pause.h"

namespace game {

LONGSHOT_COMPONENT(PauseMenu);

void PauseMenu::Read(Fields& f) {
  f.Required("panel", panel);
  f("pauseButton", pauseButton);
  f.Required("resume", resume);
  f.Required("restart", restart);
  f.Required("mainMenu", mainMenu);
}

void PauseMenu::Awake() {
  Claim(this);
  Button* buttons[] = {pauseButton.Get(), resume.Get(), restart.Get(), mainMenu.Get()};
  void (PauseMenu::*actions[])() = {&PauseMenu::Open, &PauseMenu::Resume, &PauseMenu::Restart, &PauseMenu::ToMainMenu};
  for (int i = 0; i < 4; ++i)
    if (buttons[i]) {
      auto action = actions[i];
      clicks_[i] = buttons[i]->onClick.Add([this, action] { (this->*action)(); });
    }
  if (panel) panel->SetActive(false);
  // The game's pause owns the sound: going to the background is a hold like any other, so
  // coming back cannot let sound go while the menu (or an ad) still holds the game.
  Audio::SetPauseInBackground(false);
  Follow();
}

void PauseMenu::OnDestroy() {
  Button* buttons[] = {pauseButton.Get(), resume.Get(), restart.Get(), mainMenu.Get()};
  for (int i = 0; i < 4; ++i)
    if (buttons[i] && clicks_[i]) buttons[i]->onClick.Remove(clicks_[i]);
  // A scene unloaded under the menu (a test, the end of the run) leaves nothing held.
  if (open_) GamePause::Release(PauseReason::Menu);
  open_ = false;
  GamePause::Release(PauseReason::Background);
  Audio::SetPauseInBackground(true);
  Singleton<PauseMenu>::Release();
}

bool PauseMenu::LevelRunning() {
  const GameManager* gm = GameManager::Instance();
  return gm && gm->GameStarted() && gm->gameActive && !gm->endGame && !gm->reloadScene;
}

void PauseMenu::Follow() {
  if (pauseButton) pauseButton->gameObject()->SetActive(LevelRunning() && !open_);
}

void PauseMenu::Update() {
  if (Input::GetKeyDown(Key::Escape) && !SettingsScreen::TakesEscape()) {
    if (open_) Resume();
    else Open();
  }
  // The level ended under the menu some other way (it cannot while time stands, but a reload
  // started by a test or the bot can): the menu goes with it.
  if (open_ && !LevelRunning()) Close();
  Follow();
}

void PauseMenu::OnApplicationPause(bool paused) {
  if (!paused) {
    GamePause::Release(PauseReason::Background);
    return;
  }
  GamePause::Hold(PauseReason::Background);
  // Coming back finds a running level paused under the menu; the player resumes when ready.
  if (!open_ && LevelRunning()) Open();
}

void PauseMenu::Open() {
  if (open_ || !LevelRunning()) return;
  open_ = true;
  GamePause::Hold(PauseReason::Menu);
  progress::Flush();
  if (panel) panel->SetActive(true);
  Follow();
}

void PauseMenu::Close() {
  if (!open_) return;
  open_ = false;
  if (panel) panel->SetActive(false);
  GamePause::Release(PauseReason::Menu);
  Follow();
}

void PauseMenu::Resume() { Close(); }

void PauseMenu::Restart() {
  if (!open_) return;
  Close();
  if (GameManager* gm = GameManager::Instance()) gm->Restart();
}

void PauseMenu::ToMainMenu() {
  if (!open_) return;
  Close();
  if (GameManager* gm = GameManager::Instance()) gm->ReloadScene();
}

}  // namespace game
