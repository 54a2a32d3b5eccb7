#include "game/data/progress.h"

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/storage/storage.h"
#include "game/data/game_data.h"

namespace game::progress {

namespace {

// What a value outside its range turns into.
enum class Fix {
  Clamp,  // the nearest end: a count or a level that went too far is still mostly right
  Reset,  // the absent value: an index or a switch has no "nearest" meaning
};

// Where the upper end of a range comes from.
enum class Upper { Fixed, Cards, BoardParts, Levels, Magazin, Zoom, Body, Suppressor };

struct Entry {
  const char* name;
  bool numbered;
  int absent;        // for every number, or for the numbers other than 0
  int absentForZero; // numbered keys: the value of number 0
  int min, max;      // max: the bound when `upper` is Fixed, else the bound while the data is not known
  Upper upper;
  Fix fix;
};

constexpr int kAny = INT_MAX;
constexpr int kTutorialStages = 7;  // the last stage: every tutorial done

// Indexed by Stored.
constexpr Entry kTable[] = {
    {"Money", false, 0, 0, 0, kAny, Upper::Fixed, Fix::Clamp},
    {"TutorialStage", false, 0, 0, 0, kTutorialStages, Upper::Fixed, Fix::Clamp},
    {"CurrentLevelCount", false, 0, 0, 0, kAny, Upper::Levels, Fix::Clamp},
    {"LastLevelIndex", false, 0, 0, 0, kAny, Upper::Levels, Fix::Clamp},
    {"RandomMode", false, 0, 0, 0, 1, Upper::Fixed, Fix::Reset},
    {"PassedLevels", false, 0, 0, 0, kAny, Upper::Fixed, Fix::Clamp},
    {"Cur Attempt", false, 0, 0, 0, kAny, Upper::Fixed, Fix::Clamp},
    {"Add Bullets", true, 0, 0, 0, kAny, Upper::Fixed, Fix::Clamp},
    {"PlayerCard_", true, -1, 0, -1, kAny, Upper::Cards, Fix::Reset},          // slot 0 starts with card 0
    {"Unit_Level_", true, 0, 0, 0, kAny, Upper::Fixed, Fix::Clamp},
    {"Unit_Owned_", true, 0, 1, 0, 1, Upper::Fixed, Fix::Reset},               // card 0 is owned from the start
    {"Unit_Unlocked_", true, 0, 1, 0, 1, Upper::Fixed, Fix::Reset},            // card 0 may be bought from the start
    {"BodyLevel", false, 0, 0, 0, kAny, Upper::Body, Fix::Clamp},
    {"ZoomLevel", false, 0, 0, 0, kAny, Upper::Zoom, Fix::Clamp},
    {"SuppressorLevel", false, 0, 0, 0, kAny, Upper::Suppressor, Fix::Clamp},
    {"MagazinLevel", false, 0, 0, 0, kAny, Upper::Magazin, Fix::Clamp},
    {"WeaponCell_", true, -1, -1, -1, kAny, Upper::BoardParts, Fix::Reset},
    {"BoughtParts", false, 0, 0, 0, kAny, Upper::Fixed, Fix::Clamp},
    {"Settings_AimSensitivity", false, 100, 0, 25, 400, Upper::Fixed, Fix::Clamp},
    {"Settings_LookSensitivity", false, 100, 0, 25, 400, Upper::Fixed, Fix::Clamp},
    {"Settings_InvertAim", false, 0, 0, 0, 1, Upper::Fixed, Fix::Reset},
    {"Settings_AimAcceleration", false, 1, 0, 0, 1, Upper::Fixed, Fix::Reset},
    {"Settings_LeftHanded", false, 0, 0, 0, 1, Upper::Fixed, Fix::Reset},
    {"Settings_FrameRateCap", false, 0, 0, 0, 240, Upper::Fixed, Fix::Reset},
    {"Settings_MusicVolume", false, 100, 0, 0, 100, Upper::Fixed, Fix::Clamp},
    {"Settings_EffectsVolume", false, 100, 0, 0, 100, Upper::Fixed, Fix::Clamp},
    {"Settings_Vibration", false, 1, 0, 0, 1, Upper::Fixed, Fix::Reset},
    {"Settings_SkipBulletCamera", false, 0, 0, 0, 1, Upper::Fixed, Fix::Reset},
    {"Settings_GraphicsQuality", false, -1, 0, -1, 2, Upper::Fixed, Fix::Reset},  // -1: the screen's default
    {"Settings_DynamicResolution", false, 1, 0, 0, 1, Upper::Fixed, Fix::Reset},
    {"Settings_Fullscreen", false, 0, 0, 0, 1, Upper::Fixed, Fix::Reset},
    {"Window_X", false, 0, 0, -100000, 100000, Upper::Fixed, Fix::Reset},
    {"Window_Y", false, 0, 0, -100000, 100000, Upper::Fixed, Fix::Reset},
    {"Window_Width", false, 0, 0, 0, 100000, Upper::Fixed, Fix::Reset},
    {"Window_Height", false, 0, 0, 0, 100000, Upper::Fixed, Fix::Reset},
};
constexpr size_t kKeys = sizeof(kTable) / sizeof(kTable[0]);
static_assert(kKeys == size_t(Stored::WindowHeight) + 1, "one entry per stored key");

const Entry& At(Stored what) { return kTable[size_t(what)]; }

}  // namespace

std::string Key(Stored what, int n) {
  const Entry& e = At(what);
  return e.numbered ? e.name + std::to_string(n) : std::string(e.name);
}

int Absent(Stored what, int n) {
  const Entry& e = At(what);
  return e.numbered && n == 0 ? e.absentForZero : e.absent;
}

bool Numbered(Stored what) { return At(what).numbered; }

int Get(Stored what, int n) { return eng::Prefs().GetInt(Key(what, n), Absent(what, n)); }
void Set(Stored what, int value) { eng::Prefs().SetInt(Key(what), value); }
void Set(Stored what, int n, int value) { eng::Prefs().SetInt(Key(what, n), value); }
bool Flush() { return eng::Prefs().Flush(); }

bool IsSetting(Stored what) { return size_t(what) >= size_t(kFirstSetting) && size_t(what) <= size_t(kLastSetting); }

void RestoreDefaultSettings() {
  for (size_t i = size_t(kFirstSetting); i <= size_t(kLastSetting); ++i) eng::Prefs().DeleteKey(Key(Stored(i)));
  Flush();
}

void ResetProgress() {
  // Every key goes, whatever its number; the settings the player made come back.
  std::vector<std::pair<Stored, int>> kept;
  for (size_t i = size_t(kFirstSetting); i <= size_t(kLastSetting); ++i)
    if (eng::Prefs().HasKey(Key(Stored(i)))) kept.emplace_back(Stored(i), Get(Stored(i)));
  eng::Prefs().DeleteAll();
  for (const auto& [what, value] : kept) Set(what, value);
  Flush();
}

Limits LimitsOf(const GameData* data) {
  Limits l;
  if (!data) return l;
  l.cards = int(data->AllCards.size());
  l.boardParts = int(data->AllWeaponParts.size());
  for (int t = 0; t < 4; ++t) l.partLevels[t] = data->PartLevels(PartType(t));
  return l;
}

Range RangeOf(Stored what, const Limits& limits) {
  const Entry& e = At(what);
  // The index of the last entry of a list, when the list is known.
  auto last = [&](int count) { return count >= 0 ? std::max(e.min, count - 1) : e.max; };
  switch (e.upper) {
    case Upper::Fixed: return {e.min, e.max};
    case Upper::Cards: return {e.min, last(limits.cards)};
    case Upper::BoardParts: return {e.min, last(limits.boardParts)};
    case Upper::Levels: return {e.min, last(limits.levels)};
    case Upper::Magazin: return {e.min, last(limits.partLevels[int(PartType::Magazin)])};
    case Upper::Zoom: return {e.min, last(limits.partLevels[int(PartType::Zoom)])};
    case Upper::Body: return {e.min, last(limits.partLevels[int(PartType::Body)])};
    case Upper::Suppressor: return {e.min, last(limits.partLevels[int(PartType::Suppressor)])};
  }
  return {e.min, e.max};
}

int CheckStored(const Limits& limits) {
  // The store holds whatever an older build, a crash or a hand edit left; the readers assume
  // their range (a volume is a percentage, a slot holds a card). The keys are matched by name,
  // so numbered keys are found whatever their number.
  struct Fixing {
    std::string key;
    Stored what;
    int n;
  };
  std::vector<Fixing> found;
  eng::Prefs().ForEach([&](std::string_view key, int value) {
    for (size_t i = 0; i < kKeys; ++i) {
      const Entry& e = kTable[i];
      const std::string_view name(e.name);
      int n = 0;
      if (e.numbered) {
        if (!key.starts_with(name) || key.size() == name.size() || key.size() - name.size() > 9) continue;
        const std::string_view digits = key.substr(name.size());
        if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
        n = std::stoi(std::string(digits));
      } else if (key != name) {
        continue;
      }
      const Range r = RangeOf(Stored(i), limits);
      if (value < r.min || value > r.max) found.push_back({std::string(key), Stored(i), n});
      return;
    }
  });
  for (const Fixing& f : found) {
    const Entry& e = At(f.what);
    const int was = eng::Prefs().GetInt(f.key);
    const Range r = RangeOf(f.what, limits);
    const int now = e.fix == Fix::Clamp ? std::clamp(was, r.min, r.max) : Absent(f.what, f.n);
    LogWarning("Stored \"", f.key, "\" = ", was, " is outside ", r.min, "..", r.max, "; ",
               e.fix == Fix::Clamp ? "clamped to " : "reset to ", now);
    eng::Prefs().SetInt(f.key, now);
  }
  if (!found.empty()) Flush();
  return int(found.size());
}

}  // namespace game::progress
