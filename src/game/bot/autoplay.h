#pragma once
// The autoplay bot: plays level attempts the way a person does, only through injected touches.
// It reads the game to decide (where the buttons are, which enemy heads it can see, where the
// scope points) and acts by pressing, dragging and releasing like a finger on the screen.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/common.h"

namespace game {

class Entity;
class GameManager;
class PlayerController;

/// What one attempt came to.
struct AutoplayAttempt {
  int attempt = 0;             // 1-based
  int level = -1;              // index into the level list
  std::string result;          // "win", "lose" or "timeout"
  int shots = 0, headshots = 0;
  int reward = 0;              // stored money gained by the attempt
  int money = 0;               // stored money afterwards
  double seconds = 0;          // game time from the start button to the end
  /// Deaths during the fight, by side: enemies down (by anyone), squad units and hostages lost.
  int kills = 0, unitsLost = 0, hostagesLost = 0;
  /// A fingerprint of the fight: every second of game time, the name, position and hit points of
  /// every active combatant are folded in. A run with a given seed gives the same trace.
  uint64_t trace = 0;
  /// The rifle the attempt was played with (installed levels, 0-based) and the parts ever bought.
  int body = 0, zoom = 0, suppressor = 0, magazine = 0;
  int boughtParts = 0;
  /// What the bot did on the merge board before the attempt.
  int partsBought = 0, merges = 0, installs = 0;
  /// The squad the attempt was played with: the card in each stored slot (-1 empty), and every
  /// card's level; and what the bot did on the squad card screen.
  std::vector<int> squad, cardLevels;
  int cardsBought = 0, cardUpgrades = 0, cardsPlaced = 0;
  /// Gestures made because a tutorial hand showed them, and the stored tutorial stage after the
  /// attempt.
  int tutorialSteps = 0;
  int tutorialStage = 0;
  /// Interstitials shown during the attempt and its screens; whether a rewarded video paid.
  int ads = 0;
  bool rewarded = false;
};

/// Lives across main-scene reloads (kept out of scene unloads). One attempt:
///  1. wait for the main menu of a fresh main scene; open the merge board and spend there (buy
///     while a part is affordable and a cell free, merge equal parts, install a part that
///     improves the rifle), close it, and press the start button
///  2. until the level ends: wait for the controls, press the stick, drag the scope onto the
///     head of an enemy it can see within the scope's limits, release, wait for the reload
///  3. at the end window, take its rewarded offer when it shows and the network's takeReward is
///     on (tap it, let the video run out); press the finish button (the retry button after a
///     timeout) and wait for the main scene to come back, as a player would
class AutoplayBot : public Component {
 public:
  int attempts = 1;
  /// Off: only the fights are played (the menu's start button pressed, nothing bought), so a
  /// test can walk the screens itself.
  bool screens = true;
  float maxSeconds = 600;  // game seconds before an attempt counts as a timeout
  /// Called after each attempt, once the main scene has been reloaded.
  std::function<void(const AutoplayAttempt&)> onAttempt;
  bool finished() const { return finished_; }

  /// Creates the bot in the scene that survives scene loads.
  static AutoplayBot* Create(int attempts, float maxSeconds);

  void Start() override;
  void Update() override;

 private:
  Routine Play();
  Routine PlayLevel(AutoplayAttempt& a);
  /// Until the main menu of a fresh main scene has been waiting for `frames` frames in a row.
  Routine WaitForMenu(int frames);
  Routine PressStart(Ref<GameManager> gm);
  /// The screens between levels, by touches: the squad cards (new cards bought and placed; at
  /// tutorial stage 1 a card upgraded), the merge board (the tutorial's stages followed), then
  /// what money is left on upgrades of the squad, and back to the start screen.
  Routine PlayScreens(AutoplayAttempt& a);
  /// While a tutorial hand shows, makes the tap or the drag it shows; gives up on a hand whose
  /// gesture changes nothing three times (logged).
  Routine FollowTutorial(AutoplayAttempt& a);
  /// Opens a screen through the button with this action; false when none opened it.
  Routine OpenScreen(const char* action, bool& opened);
  Routine PlayBoard(AutoplayAttempt& a);
  Routine PlaySquad(AutoplayAttempt& a, bool upgrades);
  /// Presses at `from`, drags like a finger to `to` and lifts there.
  Routine Drag(Vec2 from, Vec2 to);
  /// Shoots until the level ends or the attempt times out.
  Routine Fight(Ref<GameManager> gm, Ref<PlayerController> pc, double startTime, AutoplayAttempt& a);
  /// Once the end window is up: taps its rewarded offer if it shows, and waits for the video to
  /// run out by itself.
  Routine TakeRewardOffer(Ref<GameManager> gm, AutoplayAttempt& a);
  /// Presses the button that leaves the level and waits for the main scene to go.
  Routine LeaveLevel(Ref<GameManager> gm);
  Routine Shoot(Entity* enemy, AutoplayAttempt& a);
  /// Taps with a second finger (waits for no page, unlike Tap).
  Routine CloseAd(Vec2 screenPoint);
  Routine Tap(Vec2 screenPoint);
  /// The nearest live enemy of the current group whose head the scope can reach and see.
  Entity* ChooseTarget() const;
  bool finished_ = false;
  bool closingAd_ = false;
  bool ended_ = false;
  bool won_ = false;
  double endTime_ = 0;
  int kills_ = 0, unitsLost_ = 0, hostagesLost_ = 0;  // deaths in the attempt being fought
  bool tracing_ = false;
  double traceStart_ = 0;
  int traceSeconds_ = 0;  // whole seconds folded into trace_ so far
  uint64_t trace_ = 0;
};

/// The middle of a UI element on the screen, in pixels; false when it is not on an active canvas.
bool ScreenCentreOf(GameObject* ui, Vec2& out);

}  // namespace game
