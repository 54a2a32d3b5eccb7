#pragma once
// The pause menu over a running level: Escape (the phone's back key), the pause button of the
// HUD, losing focus or going to the background stop the level under a menu hold (game time and
// sound stand still, the store is flushed) until the player picks resume, restart or the main
// menu. Resume brings back the time scale the level had, slow motion included; restart and the
// main menu let the hold go first and then reload the way the end of a level does.
#include "engine/ui/ui.h"
#include "game/common.h"
#include "game/data/singleton.h"

namespace game {

/// JSON (main scene): {"type": "PauseMenu", "panel": "HUD/Pause Menu/Panel",
///   "pauseButton": "HUD/Pause Button#Button", "resume": "...#Button", "restart": "...#Button",
///   "mainMenu": "...#Button"}. `panel` is the overlay the menu shows (inactive in the scene);
/// the pause button shows only while a level runs.
class PauseMenu : public Component, public Singleton<PauseMenu> {
 public:
  using Singleton<PauseMenu>::Instance;

  Ref<GameObject> panel;
  Ref<Button> pauseButton, resume, restart, mainMenu;

  /// A level is being played: started, not ended, no reload pending.
  static bool LevelRunning();
  /// Stops the running level under the menu; nothing happens when no level runs or it is open.
  void Open();
  /// Lets the level go on exactly as it was.
  void Resume();
  /// The player gives up the attempt (as the HUD's retry button does).
  void Restart();
  /// Back to the level's start screen (the main menu) without counting a loss.
  void ToMainMenu();
  bool IsOpen() const { return open_; }

  void Read(Fields& f) override;
  void Awake() override;
  /// Escape toggles the menu; the pause button follows whether a level runs.
  void Update() override;
  /// The background holds the game (GamePause's Background reason) until the foreground comes
  /// back; a running level comes back under the menu.
  void OnApplicationPause(bool paused) override;
  void OnDestroy() override;

 private:
  void Close();
  void Follow();
  bool open_ = false;
  int clicks_[4] = {};
};

}  // namespace game
