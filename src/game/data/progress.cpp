#include "game/data/progress.h"

#include <utility>
#include <vector>

#include "engine/storage/storage.h"

namespace game::progress {

namespace {

struct Entry {
  const char* name;
  bool numbered;
  int absent;        // for every number, or for the numbers other than 0
  int absentForZero; // numbered keys: the value of number 0
};

// Indexed by Stored.
constexpr Entry kTable[] = {
    {"Money", false, 0, 0},
    {"TutorialStage", false, 0, 0},
    {"CurrentLevelCount", false, 0, 0},
    {"LastLevelIndex", false, 0, 0},
    {"RandomMode", false, 0, 0},
    {"PassedLevels", false, 0, 0},
    {"Cur Attempt", false, 0, 0},
    {"Add Bullets", true, 0, 0},
    {"PlayerCard_", true, -1, 0},     // slot 0 starts with card 0
    {"Unit_Level_", true, 0, 0},
    {"Unit_Owned_", true, 0, 1},      // card 0 is owned from the start
    {"Unit_Unlocked_", true, 0, 1},   // card 0 may be bought from the start
    {"BodyLevel", false, 0, 0},
    {"ZoomLevel", false, 0, 0},
    {"SuppressorLevel", false, 0, 0},
    {"MagazinLevel", false, 0, 0},
    {"WeaponCell_", true, -1, -1},
    {"BoughtParts", false, 0, 0},
    {"Settings_AimSensitivity", false, 100, 0},
    {"Settings_LookSensitivity", false, 100, 0},
    {"Settings_InvertAim", false, 0, 0},
    {"Settings_AimAcceleration", false, 1, 0},
    {"Settings_LeftHanded", false, 0, 0},
    {"Settings_FrameRateCap", false, 0, 0},
    {"Settings_MusicVolume", false, 100, 0},
    {"Settings_EffectsVolume", false, 100, 0},
    {"Settings_Vibration", false, 1, 0},
    {"Settings_SkipBulletCamera", false, 0, 0},
    {"Settings_Fullscreen", false, 0, 0},
};
constexpr size_t kKeys = sizeof(kTable) / sizeof(kTable[0]);
static_assert(kKeys == size_t(Stored::Fullscreen) + 1, "one entry per stored key");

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

}  // namespace game::progress
