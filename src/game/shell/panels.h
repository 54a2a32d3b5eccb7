#pragma once
// The screen's four UI states and their panels: switching the state fades the old state's panel
// out and the new one's in.
#include <cstdint>
#include <functional>
#include <map>

#include "engine/ui/ui.h"
#include "game/common.h"
#include "game/data/singleton.h"

namespace game {

enum class UIState : int32_t { Start = 0, Process = 1, Win = 2, Fail = 3 };

/// One screen of the shell, on its UI object beside a CanvasGroup. Fades run on game time with
/// the tween service's default ease.
///
/// JSON: {"type": "Panel", "_hideOnStart": true, "_animDuration": 0.25}
class Panel : public Component {
 public:
  bool _hideOnStart = false;
  float _animDuration = 0.25f;
  std::function<void()> onPanelShow = [] {};
  std::function<void()> onPanelHide = [] {};

  /// Activates the object, blocks input and fades it in from transparent over _animDuration.
  void ShowPanel();
  /// Stops blocking input at once, fades out over _animDuration, then deactivates the object.
  void HidePanel();
  CanvasGroup* group() const { return _group.Get(); }

  void Read(Fields& f) override;
  void Start() override;

 private:
  CanvasGroup* TakeGroup();
  Ref<CanvasGroup> _group;
  bool switched_ = false;  // shown or hidden by a call before Start: Start leaves it so
};

/// The scene's one UI state, starting at Start; changed only through SetCurentState.
///
/// JSON: {"type": "UIManager", "_startPanel": "UI/Start", "_processPanel": "UI/Process",
///        "_winPanel": "UI/Win", "_failPanel": "UI/Fail"}
class UIManager : public Component, public Singleton<UIManager> {
 public:
  UIManager();
  ~UIManager() override;
  /// Set at construction, before any other step of the component.
  static UIManager* Default() { return Instance(); }

  Ref<Panel> _startPanel, _processPanel, _winPanel, _failPanel;
  /// Told (old state, new state) after the panels of a change were switched.
  Event<UIState, UIState> OnStateChanged;

  UIState CurentState() const { return _curentState; }
  /// Shows the panel of `state` and hides the current one; setting the current state again
  /// does nothing and tells nobody.
  void SetCurentState(UIState state);
  Panel* PanelOf(UIState state) const;

  void Read(Fields& f) override;
  void Awake() override;

 private:
  std::map<UIState, Ref<Panel>> _stateToPanel;
  UIState _curentState = UIState::Start;
};

}  // namespace game

template <> struct eng::EnumNames<game::UIState> {
  static constexpr const char* names[] = {"Start", "Process", "Win", "Fail"};
};
