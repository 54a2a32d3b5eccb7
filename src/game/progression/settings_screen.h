#pragma once
// The settings screen, reached from the main menu and the pause menu: each setting is stored
// under its own key (progress.h) and read by the game where it applies, so a change takes effect
// at once; "restore defaults" brings back the game as designed, and "reset progress" (behind a
// confirmation) forgets the player's progress and reloads the main scene, keeping the settings.
#include <string>
#include <vector>

#include "engine/ui/ui.h"
#include "game/common.h"
#include "game/data/progress.h"
#include "game/data/singleton.h"

namespace game {

/// JSON (main scene): {"type": "SettingsScreen", "panel": "...", "close": "...#Button",
///   "restoreDefaults": "...#Button", "resetProgress": "...#Button", "confirm": "...",
///   "confirmYes": "...#Button", "confirmNo": "...#Button",
///   "rows": [{"setting": "AimSensitivity", "value": "...#Text", "less": "...#Button",
///             "more": "...#Button"}, ...]}.
/// Settings: AimSensitivity and LookSensitivity (a multiple of the designer's sensitivity,
/// stepped 0.25x .. 4x by `less` and `more`), FrameRateCap (30, 60, the display's), and the
/// switches InvertAim, AimAcceleration and LeftHanded (`more` or `less` flips); MusicVolume and
/// EffectsVolume (0..100 % in steps of kVolumeStep: the background music, every other sound),
/// the switches Vibration (every haptic the game asks for) and SkipBulletCamera (shots fly
/// without the slow-motion bullet camera), GraphicsQuality (LOW, MEDIUM, HIGH: the designer's
/// presets of game/data/graphics.h; shown as the screen's default until one is chosen) and the
/// switch DynamicResolution. `panel` and
/// `confirm` are inactive in the scene. `stick` (optional) is the aim stick the left-handed
/// layout mirrors to the other side of the screen.
class SettingsScreen : public Component, public Singleton<SettingsScreen> {
 public:
  struct Row {
    std::string setting;
    Ref<Text> value;
    Ref<Button> less, more;
    void Read(Fields& f);
  };
  /// The multiples the sensitivities step through, in percent.
  static constexpr int kScaleSteps[] = {25, 50, 75, 100, 125, 150, 200, 300, 400};
  /// The frame-rate caps, lowest first (0: the game's own rate for the display).
  static constexpr int kFrameRateSteps[] = {30, 60, 0};
  /// The volumes step by this many percent.
  static constexpr int kVolumeStep = 10;

  using Singleton<SettingsScreen>::Instance;

  Ref<GameObject> panel, confirm;
  Ref<RectTransform> stick;
  Ref<Button> close, restoreDefaults, resetProgress, confirmYes, confirmNo;
  std::vector<Row> rows;

  void Open();
  void Close();
  bool IsOpen() const { return panel && panel->activeSelf(); }
  /// The screen is open, or took this frame's Escape to step back: the key is not the pause
  /// menu's then.
  static bool TakesEscape();
  /// One step of a row's setting: up (`more`) or down; a toggle flips either way.
  void Step(Stored setting, bool up);
  /// The text a row shows for the stored value ("1.5x", "ON", "70%").
  static std::string Shown(Stored setting);
  /// "AimSensitivity" -> its key; false for a name that is not a setting.
  static bool SettingNamed(const std::string& name, Stored& out);

  void Read(Fields& f) override;
  void Awake() override;
  /// Applies the stored settings that live outside the aim: the stick's side, the frame rate,
  /// the music and effects volumes, the graphics quality and dynamic resolution.
  void Start() override;
  void Update() override;
  /// The frame rate the world is asked for under the stored cap.
  static int FrameRateFor(int displayRefreshRate);
  void OnDestroy() override;

 private:
  void Refresh();
  void Apply();
  void AskReset();
  void ConfirmReset(bool yes);
  std::vector<std::pair<Ref<Button>, int>> clicks_;
  std::vector<Stored> kinds_;  // by row
  int escapeFrame_ = -1;       // the frame whose Escape stepped back
  bool stickKnown_ = false;    // the designer's place of the stick, taken at the start
  Vec2 stickAnchorMin_{0}, stickAnchorMax_{0}, stickPivot_{0}, stickPosition_{0};
};

/// Beside a Button (the main menu's, the pause menu's): {"type": "SettingsButton"}; a press
/// opens the settings screen.
class SettingsButton : public Component {
 public:
  void Awake() override;
  void OnDestroy() override;

 private:
  Ref<Button> button_;
  int clickId_ = 0;
};

}  // namespace game
