#pragma once
// The monkey: a restless child let loose on the game. It sends seeded random input through the
// same paths a player's input takes (touches injected as the bot injects them, Escape as the
// back key, focus loss, going to the background and window resizes through the platform's
// event queue) over whatever screen is up, and records which screens it saw. Half its taps and
// drags start on a random control that takes presses, so it gets past the menu, opens the other
// screens, presses start and plays levels through.
//
// Then, after the events, Recover() walks back to the level's main menu by taps and presses the
// start button, the check that the game still answers; ProgressProblems() checks the store.
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "game/common.h"

namespace eng {
class Platform;
}

namespace game {

/// The names of the screens the monkey tells apart: "menu", "board", "squad", "card" (the card
/// panel), "level" (a level in play), "end" (the end window), "settings", "pause", "ad" (a
/// full-screen ad page) and "loading" (anything between them).
std::string CurrentScreen();
/// Every screen a long run must see (all of the above but "ad" and "loading").
const std::vector<std::string>& MonkeyScreens();

class Monkey {
 public:
  /// `events`: input events to send (each touch phase, key press, system event and resize is
  /// one); `platform` receives the system events and resizes (nullptr: none are sent).
  Monkey(long events, uint32_t seed, eng::Platform* platform);

  /// This frame's input: call once before each World::Step. Looks at the screen, moves the
  /// fingers that are down, and now and then starts a gesture.
  void Tick();
  /// Every event has been sent, every finger lifted and the game is back in the foreground.
  bool done() const;

  long eventsSent() const { return sent_; }
  /// Visits per screen: a screen counts once each time it comes up.
  const std::map<std::string, int>& screens() const { return visits_; }
  /// Presses of the start button that started a level.
  int levelsStarted() const { return levelsStarted_; }

  /// After the run: taps its way back to the main menu (resuming, closing, finishing whatever
  /// is open) and presses start. Call before each World::Step until it returns true (the level
  /// started from the menu) or the caller gives up; `failure` says where it is stuck.
  bool Recover(std::string& failure);

  /// Stored values outside their range (money below 0, a card or a part index outside its list,
  /// a level index past the level list, a setting outside its steps), one line each.
  static std::vector<std::string> ProgressProblems();

 private:
  struct Finger {
    int id = 0;
    std::vector<Vec2> path;  // the points still to move through, then the lift
    int hold = 0;            // frames to stay still before the next point
    bool cancel = false;     // lifted as cancelled (the system took the touch)
  };
  void StartGesture();
  void StartTouch(Vec2 from, std::vector<Vec2> path, int hold);
  void StartSystemEvent();
  void MoveFingers();
  /// A point for a gesture to start at: half the time on a random control that takes presses.
  Vec2 StartPoint();
  Vec2 RandomPoint();
  int FreeFinger() const;
  void Tap(Vec2 p);
  /// Drags an owned card that is not in the squad into the squad area; false when none is.
  bool PlaceACard();
  void Send();  // counts one event
  void Observe();
  float Uniform(float lo, float hi);
  int Below(int n);  // 0..n-1
  bool Chance(float p);

  long budget_;
  long sent_ = 0;
  std::mt19937 rng_;
  eng::Platform* platform_;
  std::vector<Finger> fingers_;
  int idle_ = 0;           // frames before the next gesture may start
  int pausedFor_ = -1;     // frames the game stays away (focus lost or in the background)
  bool background_ = false;
  bool escapeDown_ = false;
  std::string screen_;
  std::map<std::string, int> visits_;
  int levelsStarted_ = 0;
  bool levelWasStarted_ = false;
  // Recover's state.
  int recoverFrames_ = 0;
  int recoverWait_ = 0;
  int menuSettled_ = 0;
  bool pressedStart_ = false;
};

}  // namespace game
