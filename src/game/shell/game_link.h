#pragma once
// The shell in a main scene whose whole interface it is: its states follow the level
// controller's attempt, and the player's health bar shows the squad.
#include "game/common.h"
#include "game/flow/game_manager.h"
#include "game/shell/panels.h"

namespace game {

/// Keeps the UI and camera states with the attempt: the game's start (by any start binding, or
/// the headless runner) switches to Process, the end of the attempt to Win or Fail once the
/// controller's end delay has passed, and leaving Win or Fail (a retry or next button, behind
/// the curtain) begins a new attempt, which is a new load of the main scene. Feeds
/// PlayerHealthBar the squad's hit points.
///
/// JSON: {"type": "ShellGameLink"} anywhere in the main scene.
class ShellGameLink : public Component {
 public:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void SwitchTo(UIState state);
  void OnStateChanged(UIState oldState, UIState newState);
  Routine ShowEnd(bool won);
  void FeedHealthBar();

  Ref<GameManager> gm_;
  Ref<UIManager> ui_;
  int endedId_ = 0, stateId_ = 0;
  bool newAttempt_ = false;  // an end state was left: the main scene reloads next frame
  float squadMax_ = 0;       // the most hit points the squad has had together this attempt
  float shownHP_ = -1;       // what the bar was last told
};

}  // namespace game
