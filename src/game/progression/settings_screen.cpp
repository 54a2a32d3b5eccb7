/*
 * Lets the player change stored settings and puts them into effect. Awake resolves each row's name
 * to its stored key and connects the buttons. A press goes to Step, which stores the new value,
 * then Refresh redraws the rows and Apply hands the values to sound, graphics, frame rate and the
 * stick. Start applies them as well, so they hold even if the screen is not opened. Resetting
 * progress takes a confirmation and ends in a reload of the scene.
 */
#include "game/progression/settings_screen.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <utility>

#include "engine/platform/platform.h"
#include "game/data/graphics.h"
#include "game/flow/game_manager.h"
#include "game/flow/scriptable_initializer.h"
#include "game/progression/pause_menu.h"
#include "game/services/sound_holder.h"

namespace game {

LONGSHOT_COMPONENT(SettingsScreen);
LONGSHOT_COMPONENT(SettingsButton);

namespace {

// The size must equal the number of entries: a larger one would leave null names at the end, which
// SettingNamed would compare with a string.
constexpr std::array<std::pair<const char*, Stored>, 12> kSettings{{
    {"AimSensitivity", Stored::AimSensitivity},
    {"LookSensitivity", Stored::LookSensitivity},
    {"InvertAim", Stored::InvertAim},
    {"AimAcceleration", Stored::AimAcceleration},
    {"LeftHanded", Stored::LeftHanded},
    {"FrameRateCap", Stored::FrameRateCap},
    {"MusicVolume", Stored::MusicVolume},
    {"EffectsVolume", Stored::EffectsVolume},
    {"Vibration", Stored::Vibration},
    {"SkipBulletCamera", Stored::SkipBulletCamera},
    {"GraphicsQuality", Stored::GraphicsQuality},
    {"DynamicResolution", Stored::DynamicResolution},
}};

// Scales are stored in hundredths, so 150 means 1.5x.
bool IsScale(Stored s) { return s == Stored::AimSensitivity || s == Stored::LookSensitivity; }
bool IsVolume(Stored s) { return s == Stored::MusicVolume || s == Stored::EffectsVolume; }

// The values a stepped setting goes through, in order; empty for a switch.
std::vector<int> StepsOf(Stored s) {
  if (IsScale(s)) return {std::begin(SettingsScreen::kScaleSteps), std::end(SettingsScreen::kScaleSteps)};
  if (s == Stored::FrameRateCap) return {std::begin(SettingsScreen::kFrameRateSteps), std::end(SettingsScreen::kFrameRateSteps)};
  if (s == Stored::GraphicsQuality) return {int(Quality::Low), int(Quality::Medium), int(Quality::High)};
  if (IsVolume(s)) {
    std::vector<int> steps;
    // The list ends at exactly 100 only if kVolumeStep divides 100; a step of 10 would give 0, 10
    // and so on up to 100.
    for (int v = 0; v <= 100; v += SettingsScreen::kVolumeStep) steps.push_back(v);
    return steps;
  }
  // Step and Refresh take an empty list to mean an on/off switch, so a new setting with several
  // values needs its own branch above.
  return {};
}

// The value a row works from: the quality in use when none is stored (the screen's default).
int ValueOf(Stored s) { return s == Stored::GraphicsQuality ? int(graphics::Current()) : progress::Get(s); }

}  // namespace

// `out` is left untouched when the name is not found.
bool SettingsScreen::SettingNamed(const std::string& name, Stored& out) {
  for (const auto& [n, s] : kSettings)
    if (name == n) {
      out = s;
      return true;
    }
  return false;
}

void SettingsScreen::Row::Read(Fields& f) {
  f.Required("setting", setting);
  f.Required("value", value);
  f("less", less);
  f("more", more);
  Stored s;
  if (!SettingNamed(setting, s)) {
    std::string known;
    for (const auto& [n, k] : kSettings) known += std::string(known.empty() ? "" : ", ") + n;
    f.Context().Error(f.Pointer() + "/setting", "unknown setting \"" + setting + "\" (one of " + known + ")");
  }
}

void SettingsScreen::Read(Fields& f) {
  f.Required("panel", panel);
  f("stick", stick);
  f("close", close);
  f("restoreDefaults", restoreDefaults);
  f("resetProgress", resetProgress);
  f("confirm", confirm);
  f("confirmYes", confirmYes);
  f("confirmNo", confirmNo);
  f("rows", rows);
}

void SettingsScreen::Awake() {
  Claim(this);
  auto on = [this](const Ref<Button>& b, std::function<void()> action) {
    // Button and id are kept together so that OnDestroy can remove each handler; a button the
    // scene leaves out is skipped.
    if (b) clicks_.emplace_back(b, b->onClick.Add(std::move(action)));
  };
  for (const Row& row : rows) {
    Stored s = Stored::AimSensitivity;
    SettingNamed(row.setting, s);
    // One entry for each row, in the same order, because Refresh pairs rows and kinds_ by index.
    kinds_.push_back(s);
    on(row.less, [this, s] { Step(s, false); });
    on(row.more, [this, s] { Step(s, true); });
  }
  on(close, [this] { Close(); });
  on(restoreDefaults, [this] {
    progress::RestoreDefaultSettings();
    Refresh();
    Apply();
  });
  on(resetProgress, [this] { AskReset(); });
  on(confirmYes, [this] { ConfirmReset(true); });
  on(confirmNo, [this] { ConfirmReset(false); });
  if (panel) panel->SetActive(false);
  if (confirm) confirm->SetActive(false);
}

void SettingsScreen::OnDestroy() {
  for (auto& [button, id] : clicks_)
    if (button) button->onClick.Remove(id);
  clicks_.clear();
  Singleton<SettingsScreen>::Release();
}

void SettingsScreen::Update() {
  // Escape (the phone's back key) steps back: out of the confirmation, then out of the screen.
  // The pause menu under it reads the same key only while this is closed.
  if (!IsOpen() || !Input::GetKeyDown(Key::Escape)) return;
  // Noted before closing, so that TakesEscape still answers true for the rest of this frame.
  escapeFrame_ = World::Current().frameCount();
  if (confirm && confirm->activeSelf()) ConfirmReset(false);
  else Close();
}

bool SettingsScreen::TakesEscape() {
  const SettingsScreen* s = Instance();
  // Covers both update orders: a caller that runs earlier in the frame finds the screen open, and
  // one that runs later finds the matching frame number. Without the second test the key that
  // closes this screen could also open or close the pause menu.
  return s && (s->IsOpen() || s->escapeFrame_ == World::Current().frameCount());
}

void SettingsScreen::Open() {
  if (!panel) return;
  if (confirm) confirm->SetActive(false);
  panel->SetActive(true);
  // The values may have changed since the rows were last drawn.
  Refresh();
}

void SettingsScreen::Close() {
  if (confirm) confirm->SetActive(false);
  if (panel) panel->SetActive(false);
  progress::Flush();
}

void SettingsScreen::Start() { Apply(); }

int SettingsScreen::FrameRateFor(int displayRefreshRate) {
  const int designed = TargetFrameRateFor(displayRefreshRate);
  const int cap = progress::Get(Stored::FrameRateCap);
  // A cap of 0 means no cap, and a cap never raises the rate: with a designed rate of 60, a cap of
  // 30 gives 30 and a cap of 120 still gives 60.
  return cap > 0 ? std::min(cap, designed) : designed;
}

void SettingsScreen::Apply() {
  SoundHolder::ApplyVolumeSettings();
  graphics::Apply();
  World& world = World::Current();
  world.targetFrameRate = FrameRateFor(world.displayRefreshRate);
  if (!stick) return;
  // The designer's place is saved once, before the first change. Reading it again on a later call
  // could take an already mirrored place for the original.
  if (!stickKnown_) {
    stickKnown_ = true;
    stickAnchorMin_ = stick->anchorMin;
    stickAnchorMax_ = stick->anchorMax;
    stickPivot_ = stick->pivot;
    stickPosition_ = stick->anchoredPosition;
  }
  // Left-handed: the designer's place mirrored about the middle of the screen.
  const bool mirror = progress::Get(Stored::LeftHanded) != 0;
  auto side = [mirror](Vec2 v) { return mirror ? Vec2{1 - v.x, v.y} : v; };
  // Mirroring swaps the two x edges, so each new edge comes from the opposite old one and min
  // stays below max: anchors 0.1 to 0.3 become 0.7 to 0.9. The y values stay.
  stick->anchorMin = side(mirror ? Vec2{stickAnchorMax_.x, stickAnchorMin_.y} : stickAnchorMin_);
  stick->anchorMax = side(mirror ? Vec2{stickAnchorMin_.x, stickAnchorMax_.y} : stickAnchorMax_);
  stick->pivot = side(stickPivot_);
  // This is an offset from the anchors, so mirroring flips its sign instead of subtracting it from
  // 1.
  stick->anchoredPosition = mirror ? Vec2{-stickPosition_.x, stickPosition_.y} : stickPosition_;
}

void SettingsScreen::Step(Stored setting, bool up) {
  const int now = ValueOf(setting);
  const std::vector<int> steps = StepsOf(setting);
  if (steps.empty()) {
    // A switch ignores the direction: either button turns it over.
    progress::Set(setting, now ? 0 : 1);
  } else {
    // The neighbour in the list (a stored value not in it moves to the nearest end's side).
    size_t at = 0;
    while (at < steps.size() && steps[at] != now) ++at;
    size_t next = at;
    if (at == steps.size()) {
      // Between steps (a sensitivity stored by an older build): the next one past it.
      next = 0;
      if (IsScale(setting) || IsVolume(setting))
        for (size_t i = 0; i < steps.size(); ++i)
          if (up ? steps[i] > now : steps[i] < now) {
            // Relies on ascending steps. With steps 50, 75 and 100 and a stored 80, going up stops
            // at the first larger value, 100; going down runs on to the last smaller one, 75.
            next = i;
            if (up) break;
          }
    } else if (up && at + 1 < steps.size()) {
      next = at + 1;
    } else if (!up && at > 0) {
      next = at - 1;
    }
    // At either end of the list `next` still equals `at`, so the same value is stored again.
    progress::Set(setting, steps[next]);
  }
  Refresh();
  Apply();
}

std::string SettingsScreen::Shown(Stored setting) {
  const int v = progress::Get(setting);
  if (setting == Stored::FrameRateCap) return v > 0 ? std::to_string(v) : "DISPLAY";
  if (setting == Stored::GraphicsQuality) {
    // Shows the quality in use, which also gives a name when none is stored.
    std::string name = graphics::QualityName(graphics::Current());
    // The cast matters because toupper is undefined for negative char values.
    for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
    return name;
  }
  if (IsVolume(setting)) return std::to_string(v) + "%";
  if (!IsScale(setting)) return v ? "ON" : "OFF";
  char buf[16];
  // Uses as few decimals as the value needs: 100 gives "1x", 150 gives "1.5x" and 125 gives
  // "1.25x".
  std::snprintf(buf, sizeof buf, v % 100 == 0 ? "%.0fx" : v % 10 == 0 ? "%.1fx" : "%.2fx", v / 100.0);
  return buf;
}

void SettingsScreen::Refresh() {
  // The second bound keeps this in range if it runs before Awake has filled kinds_.
  for (size_t i = 0; i < rows.size() && i < kinds_.size(); ++i) {
    const Row& row = rows[i];
    if (row.value) row.value->text = Shown(kinds_[i]);
    const std::vector<int> steps = StepsOf(kinds_[i]);
    if (!steps.empty()) {
      const int v = ValueOf(kinds_[i]);
      // The button that would lead past an end of the list is disabled; the buttons of switches
      // are left alone.
      if (row.less) row.less->interactable = v != steps.front();
      if (row.more) row.more->interactable = v != steps.back();
    }
  }
}

void SettingsScreen::AskReset() {
  // Nothing is reset yet; that waits for ConfirmReset(true).
  if (confirm) confirm->SetActive(true);
}

void SettingsScreen::ConfirmReset(bool yes) {
  if (confirm) confirm->SetActive(false);
  if (!yes) return;
  progress::ResetProgress();
  // Close also flushes, so the reset is handed to the store before the scene reloads.
  Close();
  // Nothing of the old progress may stay on screen or in the level: the main scene loads
  // afresh, behind the clouds as after a level, with any pause let go first.
  if (PauseMenu* pause = PauseMenu::Instance(); pause && pause->IsOpen()) pause->Resume();
  if (GameManager* gm = GameManager::Instance()) gm->ReloadScene();
}

void SettingsButton::Awake() {
  button_ = GetComponent<Button>();
  if (button_) clickId_ = button_->onClick.Add([] {
    // The screen is looked up at each press, so the button holds no reference to it.
    if (SettingsScreen* s = SettingsScreen::Require("the main scene's SettingsScreen")) s->Open();
  });
}

void SettingsButton::OnDestroy() {
  if (button_ && clickId_) button_->onClick.Remove(clickId_);
}

}  // namespace game
