/*
 * Fades panels in and out as the UI state changes. UIManager maps each state to a panel in Awake;
 * SetCurentState then shows the new panel, hides the old one and tells the listeners. Each panel's
 * tweens carry the panel as their target, so a later show or hide can kill the ones still running.
 */
#include "game/shell/panels.h"

namespace game {

LONGSHOT_COMPONENT(Panel);
LONGSHOT_COMPONENT(UIManager);

// ---- Panel ----

void Panel::Read(Fields& f) {
  f("_hideOnStart", _hideOnStart);
  f("_animDuration", _animDuration);
  if (_animDuration < 0) f.Context().Error(f.Pointer() + "/_animDuration", "must not be negative");
}

CanvasGroup* Panel::TakeGroup() {
  if (!_group) _group = GetComponent<CanvasGroup>();
  if (!_group) LogError("Panel \"", name(), "\" has no CanvasGroup: it cannot fade or block input");
  return _group.Get();
}

// With _hideOnStart set, a panel whose Start ran after ShowPanel would switch itself off again;
// switched_ prevents that.
void Panel::Start() {
  CanvasGroup* group = TakeGroup();
  if (switched_) return;  // a state switch got here first; its choice stands
  if (group) group->blocksRaycasts = !_hideOnStart;
  gameObject()->SetActive(!_hideOnStart);
}

void Panel::ShowPanel() {
  switched_ = true;
  tween::Kill(this);  // a fade-out still running would deactivate the panel at its end
  gameObject()->SetActive(true);
  if (onPanelShow) onPanelShow();
  CanvasGroup* group = TakeGroup();
  if (!group) return;
  group->alpha = 0;
  group->blocksRaycasts = true;
  tween::Scale(gameObject(), 1.0f, _animDuration)->SetTarget(this);
  tween::Fade(group, 1, _animDuration)->From(0)->SetTarget(this);
}

void Panel::HidePanel() {
  switched_ = true;
  tween::Kill(this);
  if (onPanelHide) onPanelHide();
  // Killing the tweens can stop ShowPanel's scaling partway, so the full size is set outright.
  transform().localScale = Vec3{1};
  CanvasGroup* group = TakeGroup();
  if (!group) {
    gameObject()->SetActive(false);
    return;
  }
  group->blocksRaycasts = false;
  tween::Fade(group, 0, _animDuration)->From(1)->SetTarget(this)->OnComplete([this] { gameObject()->SetActive(false); });
}

// ---- UIManager ----

// The last one created is the Default.
UIManager::UIManager() { Claim(this); }

UIManager::~UIManager() = default;

void UIManager::Read(Fields& f) {
  f.Required("_startPanel", _startPanel);
  f.Required("_processPanel", _processPanel);
  f.Required("_winPanel", _winPanel);
  f.Required("_failPanel", _failPanel);
}

void UIManager::Awake() {
  _stateToPanel = {{UIState::Start, _startPanel},
                   {UIState::Process, _processPanel},
                   {UIState::Win, _winPanel},
                   {UIState::Fail, _failPanel}};
}

// Null covers both a state without an entry, as before Awake has filled the map, and an empty
// reference.
Panel* UIManager::PanelOf(UIState state) const {
  auto it = _stateToPanel.find(state);
  return it == _stateToPanel.end() ? nullptr : it->second.Get();
}

void UIManager::SetCurentState(UIState state) {
  const UIState old = _curentState;
  if (state == old) return;
  if (Panel* p = PanelOf(state)) p->ShowPanel();
  if (Panel* p = PanelOf(old)) p->HidePanel();
  // Listeners run before _curentState changes: going from Start to Process, CurentState() still
  // answers Start inside a handler, so handlers should rely on their arguments.
  if (OnStateChanged.Count() > 0) OnStateChanged.Invoke(old, state);
  _curentState = state;
}

}  // namespace game
