#pragma once
// The player's progress in the preference store: every key the game stores, with the value it
// reads when the key is absent, in one table. Everyone reads and writes progress through it, so
// no screen can get a default wrong (slot 0 holds card 0, the first card is owned and unlocked,
// an empty merge-board cell is -1). Numbered keys are the prefix followed by the number in
// decimal ("PlayerCard_0", "Unit_Level_12").
#include <string>

namespace game {

class GameData;

enum class Stored {
  Money,              // the stored balance
  TutorialStage,      // read through GameManager::TutorialStage (tutorials can be switched off)
  CurrentLevelCount,  // index of the level selected for play
  LastLevelIndex,     // index of the level the next main-scene load plays
  RandomMode,         // 1 once the last level of the list has been won
  PassedLevels,       // wins counted for the shown level number in random mode
  CurAttempt,         // reset on every move to another level; nothing counts it up
  AddBullets,         // numbered by in-level upgrade: purchases in the current level
  PlayerCard,         // numbered by squad slot 0..4: card index, -1 for an empty slot
  UnitLevel,          // numbered by card: upgrade level (0 = never upgraded)
  UnitOwned,          // numbered by card: 1 once bought
  UnitUnlocked,       // numbered by card: 1 once it may be bought
  BodyLevel,          // installed level of each rifle part type, 0-based
  ZoomLevel,
  SuppressorLevel,
  MagazinLevel,
  WeaponCell,         // numbered by merge-board cell: part index, -1 for an empty cell
  BoughtParts,        // parts ever bought on the merge board
  // The player's settings (absent: the game as designed). Kept by a progress reset.
  AimSensitivity,     // percent of the designer's aim-mode sensitivity, 25..400
  LookSensitivity,    // percent of the designer's look-mode sensitivity, 25..400
  InvertAim,          // 1: dragging up turns the view down
  AimAcceleration,    // 1: the shaped drag (fast swipes turn further); 0: one-to-one
  LeftHanded,         // 1: the stick stands on the other side of the screen
  FrameRateCap,       // frames a second at most (30, 60); 0: the game's own rate for the display
  MusicVolume,        // percent of the background music's volume, 0..100
  EffectsVolume,      // percent of every other sound's volume, 0..100
  Vibration,          // 1: the game asks for haptics (game/data/haptics.h); 0: never
  SkipBulletCamera,   // 1: shots fly without the slow-motion bullet camera
  GraphicsQuality,    // 0 low, 1 medium, 2 high (game/data/graphics.h); absent: chosen by the screen
  DynamicResolution,  // 1: the render scale drops while frames run late; 0: it stays
  Fullscreen,         // desktop: 1 when the window was left fullscreen (F11, Alt+Enter)
  // Desktop: where the window was left and its size (not fullscreen), in screen points; a width
  // of 0: never stored (the window opens centred at its default size).
  WindowX,
  WindowY,
  WindowWidth,
  WindowHeight,
};

/// Squad slots the store keeps ("PlayerCard_0" .. "PlayerCard_4").
inline constexpr int kStoredSquadSlots = 5;

namespace progress {
/// The key in the store: the name, followed by `n` for a numbered key.
std::string Key(Stored what, int n = 0);
/// The value read when the key is absent.
int Absent(Stored what, int n = 0);
/// True for the keys followed by a number.
bool Numbered(Stored what);
/// Reads from the store (the absent value when the key is not there).
int Get(Stored what, int n = 0);
void Set(Stored what, int value);
void Set(Stored what, int n, int value);
/// Makes what was written survive power loss (the board saves, the level choice).
bool Flush();
/// The player's settings, first to last.
inline constexpr Stored kFirstSetting = Stored::AimSensitivity;
inline constexpr Stored kLastSetting = Stored::Fullscreen;
bool IsSetting(Stored what);
/// Every setting back to its absent value (the game as designed), flushed.
void RestoreDefaultSettings();
/// Forgets the player's progress (every stored key that is not a setting), flushed: the next
/// load of the main scene starts as a fresh install, with the settings kept.
void ResetProgress();

/// What the designer data allows, for the keys whose range depends on it (-1: not known, only
/// the fixed bounds are checked).
struct Limits {
  int cards = -1;        // entries of GameData.AllCards (squad slots hold one of them, or -1)
  int boardParts = -1;   // entries of GameData.AllWeaponParts (a merge-board cell holds one, or -1)
  int partLevels[4] = {-1, -1, -1, -1};  // levels of each rifle part type, by PartType
  int levels = -1;       // entries of the level list (the level indexes)
};
/// The limits `data` sets (all unknown without it).
Limits LimitsOf(const GameData* data);
/// The values a key may hold, both ends included.
struct Range {
  int min, max;
};
Range RangeOf(Stored what, const Limits& limits = {});
/// Puts every stored value back in its range, each with a log line naming the key: a count or
/// a level is clamped, an index into a list (a squad slot's card, a board cell's part) or a
/// switch goes back to its absent value. Returns how many were changed (then flushed).
int CheckStored(const Limits& limits);
}  // namespace progress

}  // namespace game
