/*
 * Turns a button click into a level action followed by a switch of the UI and camera states.
 * OnClick hands the configured values to Switch, either directly or as the callback of the
 * curtain's transition. The click handler lives from Awake to OnDestroy.
 */
#include "game/shell/switch_panel_button.h"

#include "game/flow/level_manager.h"
#include "game/ui/transitions.h"

namespace game {

LONGSHOT_COMPONENT(SwitchPanelButton);

namespace {
using Action = SwitchPanelButton::LevelManagerAction;

// Steps 2 and 3 of a click. Takes the values, not the button: behind the transition it runs in a
// later frame, when the button may be gone.
void Switch(Action action, UIState uiState, CameraState cameraState) {
  // None skips the lookup, so a button that only switches states needs no LevelManager.
  if (action != Action::None) {
    if (LevelManager* lm = LevelManager::Require("the LevelManager")) {
      switch (action) {
        case Action::Next: lm->NextLevel(); break;
        case Action::Restart: lm->RestartLevel(); break;
        case Action::Start: lm->StartLevel(); break;
        case Action::None: break;
      }
    }
  }
  // Leaving Win or Fail can make ShellGameLink reload the scene in a later Update, by which time
  // the level action above is done.
  if (UIManager* ui = UIManager::Require("the UIManager")) ui->SetCurentState(uiState);
  if (CameraSystem* cameras = CameraSystem::Default()) cameras->SetCurentState(cameraState);
}
}  // namespace

void SwitchPanelButton::Read(Fields& f) {
  f("_onClickState", _onClickState);
  f("_cameraState", _cameraState);
  f("_levelManagerAction", _levelManagerAction);
}

void SwitchPanelButton::Awake() {
  _button = GetComponentInChildren<Button>(true);
  if (!_button) {
    LogError("SwitchPanelButton \"", name(), "\" has no Button on its object or below it");
    return;
  }
  clickId_ = _button->onClick.Add([this] { OnClick(); });
}

void SwitchPanelButton::OnDestroy() {
  // The handler captures this, so it must not outlive the component.
  if (_button && clickId_) _button->onClick.Remove(clickId_);
  clickId_ = 0;
}

void SwitchPanelButton::OnClick() {
  // Local copies let [=] capture plain values; naming the members there would capture this.
  const Action action = _levelManagerAction;
  const UIState uiState = _onClickState;
  const CameraState cameraState = _cameraState;
  if (action == Action::Restart || action == Action::Next) {
    if (LevelTransitionEffect* curtain = LevelTransitionEffect::Require("the level transition curtain")) {
      curtain->DoTransition([=] { Switch(action, uiState, cameraState); });
      return;
    }
  }
  Switch(action, uiState, cameraState);
}

}  // namespace game
