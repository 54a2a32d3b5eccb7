#pragma once
// Scene buttons that drive the shell: an optional level action, then the UI and camera states.
#include <cstdint>

#include "engine/ui/ui.h"
#include "game/common.h"
#include "game/shell/camera_system.h"
#include "game/shell/panels.h"

namespace game {

/// On a button (or an object above one). Restart and Next run behind the curtain transition and
/// switch the states once the screen is covered (at once, with a warning, in a scene without
/// the curtain); Start and None act at once.
///
/// JSON: {"type": "SwitchPanelButton", "_onClickState": "Process", "_cameraState": "Process",
///        "_levelManagerAction": "Start"}
class SwitchPanelButton : public Component {
 public:
  enum class LevelManagerAction : int32_t { None = 0, Start = 1, Restart = 2, Next = 3 };

  UIState _onClickState = UIState::Start;
  CameraState _cameraState = CameraState::Start;
  LevelManagerAction _levelManagerAction = LevelManagerAction::None;

  /// What a click does (tutorial scripts and tests call it directly).
  void OnClick();
  Button* button() const { return _button.Get(); }

  void Read(Fields& f) override;
  void Awake() override;
  void OnDestroy() override;

 private:
  Ref<Button> _button;
  int clickId_ = 0;
};

}  // namespace game

template <> struct eng::EnumNames<game::SwitchPanelButton::LevelManagerAction> {
  static constexpr const char* names[] = {"None", "Start", "Restart", "Next"};
};
