#pragma once
// Widgets that follow the shell: the level title and the player's health bar.
#include <string>

#include "engine/ui/ui.h"
#include "game/common.h"
#include "game/data/singleton.h"
#include "game/shell/panels.h"

namespace game {

/// Shows "{before} {level number} {after}" on the Text below it every frame; the number counts
/// from 1.
///
/// JSON: {"type": "LevelTitle", "_titleTextBeforeNum": "LEVEL", "_titleTextAfterNum": ""}
class LevelTitle : public Component {
 public:
  std::string _titleTextBeforeNum, _titleTextAfterNum;

  /// The title for the 0-based level index.
  std::string Title(int levelIndex) const;

  void Read(Fields& f) override;
  void Awake() override;
  void Update() override;

 private:
  Ref<Panel> _panel;  // the panel it sits on
  Ref<Text> _titleUI;
};

/// The player's health bar beside a Slider: it grows in while the Process state is shown and
/// shrinks away when the state leaves it (a bar that first starts in the Process state, on the
/// process panel itself, grows in as it starts).
///
/// JSON: {"type": "PlayerHealthBar"}
class PlayerHealthBar : public Component, public Singleton<PlayerHealthBar> {
 public:
  static constexpr float kChangeTime = 0.2f;  // seconds a value change takes
  static constexpr float kScaleTime = 0.5f;   // seconds the bar takes to grow or shrink

  PlayerHealthBar();
  ~PlayerHealthBar() override;
  /// Set at construction, before any other step of the component.
  static PlayerHealthBar* Default() { return Instance(); }

  /// A full bar of `value`.
  void Init(float value);
  /// Slides the bar to `value` over kChangeTime, replacing any running change.
  void ChangeValue(float value);
  Slider* slider() const { return _slider.Get(); }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void OnStateChanged(UIState oldState, UIState newState);
  /// Tweens the horizontal scale to 1 (OutBack) or 0 (InBack) over kScaleTime.
  void Grow(bool in);
  Ref<Slider> _slider;
  Ref<UIManager> manager_;  // the one subscribed to
  int handlerId_ = 0;
};

}  // namespace game
