#include "game/shell/widgets.h"

#include "game/flow/level_manager.h"

namespace game {

LONGSHOT_COMPONENT(LevelTitle);
LONGSHOT_COMPONENT(PlayerHealthBar);

// ---- LevelTitle ----

void LevelTitle::Read(Fields& f) {
  f("_titleTextBeforeNum", _titleTextBeforeNum);
  f("_titleTextAfterNum", _titleTextAfterNum);
}

void LevelTitle::Awake() {
  _panel = GetComponentInParent<Panel>(true);
  _titleUI = GetComponentInChildren<Text>(true);
  if (!_titleUI) LogError("LevelTitle \"", name(), "\" has no Text on its object or below it");
}

std::string LevelTitle::Title(int levelIndex) const {
  // Both blanks stay whatever the texts are: an empty after-text leaves one at the end.
  return _titleTextBeforeNum + " " + std::to_string(levelIndex + 1) + " " + _titleTextAfterNum;
}

void LevelTitle::Update() {
  if (!_titleUI) return;
  if (LevelManager* lm = LevelManager::Require("the LevelManager")) _titleUI->text = Title(lm->CurrentLevelIndex);
}

// ---- PlayerHealthBar ----

// The last one created is the Default.
PlayerHealthBar::PlayerHealthBar() { Claim(this); }

PlayerHealthBar::~PlayerHealthBar() = default;

void PlayerHealthBar::Awake() {
  _slider = GetComponent<Slider>();
  if (!_slider) LogError("PlayerHealthBar \"", name(), "\" has no Slider on its object");
  gameObject()->SetActive(true);
}

void PlayerHealthBar::Start() {
  UIManager* ui = UIManager::Default();
  if (!ui) return;
  manager_ = ui;
  handlerId_ = ui->OnStateChanged.Add([this](UIState o, UIState n) { OnStateChanged(o, n); });
  // A bar on the process panel first starts when that panel is shown, after the switch it
  // would have grown in with.
  if (ui->CurentState() == UIState::Process) Grow(true);
}

void PlayerHealthBar::OnDestroy() {
  if (manager_ && handlerId_) manager_->OnStateChanged.Remove(handlerId_);
  handlerId_ = 0;
}

void PlayerHealthBar::Init(float value) {
  if (!_slider) return;
  _slider->maxValue = value;
  _slider->SetValue(value);
}

void PlayerHealthBar::ChangeValue(float value) {
  tween::Kill(this);
  if (_slider) tween::SliderValue(_slider.Get(), value, kChangeTime)->SetTarget(this);
}

void PlayerHealthBar::Grow(bool in) {
  Transform* tr = &transform();
  tween::Float([tr] { return tr->localScale.x; }, [tr](float x) { tr->localScale.x = x; }, in ? 1.0f : 0.0f, kScaleTime)
      ->SetEase(in ? Ease::OutBack : Ease::InBack)
      ->SetTarget(this);
}

void PlayerHealthBar::OnStateChanged(UIState oldState, UIState newState) {
  tween::Kill(this);
  if (newState == UIState::Process) Grow(true);
  if (oldState == UIState::Process) Grow(false);
}

}  // namespace game
