#pragma once
// Holding the game still: a pause menu, an advertisement over the game, the game gone to the
// background. Each asks for a hold by its own reason; while any hold stands, game time stops
// (time scale 0) and every sound is paused, and when the last one is let go both come back
// exactly as they were, slow motion included. A writer of the time scale during the hold (a
// slow-motion step on real time, the level freezing time as it comes up) is not lost: its latest
// value is what comes back (the world holds time, see World::HoldTime).
//
// The sound is the pause's alone: the game away in the background is a Background hold (the pause
// menu takes it, and switches the listener's own background pause off), so coming back while the
// menu or an ad still holds leaves the sound paused.
#include "game/common.h"
#include "game/data/singleton.h"

namespace game {

enum class PauseReason : unsigned { Menu = 1u << 0, Ad = 1u << 1, Background = 1u << 2 };

/// Lives on an object of its own that survives scene loads; made on the first hold.
class GamePause : public Component, public Singleton<GamePause> {
 public:
  using Singleton<GamePause>::Instance;
  static void Hold(PauseReason reason);
  static void Release(PauseReason reason);
  /// Some hold stands (or this one does).
  static bool Held();
  static bool Held(PauseReason reason);

  void Awake() override;
  void OnDestroy() override;

 private:
  void Stop();
  void Resume();
  unsigned reasons_ = 0;
  bool soundWasPaused_ = false;
};

}  // namespace game
