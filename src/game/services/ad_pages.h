#pragma once
// The pages of the game's own ad network, drawn over everything: an interstitial (a house ad
// with a countdown, then a close control), a rewarded video (a countdown that earns the reward
// when it runs out, a close control from the start that earns nothing) and the bottom banner.
// A page covers the whole screen and takes every touch, and holds the game still (GamePause)
// while it shows. Countdowns run on real time: the game's clock is stopped under the page.
//
// Pages are built from templates (tools/make_ad_pages.py): "Countdown/Seconds" shows the whole
// seconds left, "Close" is the close control.
#include <functional>
#include <string>

#include "engine/ui/ui.h"
#include "game/common.h"

namespace game {

enum class AdPageKind { Interstitial, Rewarded };

class AdPage : public Component {
 public:
  AdPageKind kind = AdPageKind::Interstitial;
  /// Interstitial: real seconds before the close control appears. Rewarded: real seconds to
  /// watch before the reward is earned (the page then closes itself).
  float seconds = 3;
  /// Called once when the page goes, with whether the reward was earned (rewarded only).
  std::function<void(bool earned)> onDone;

  /// Builds the page over the game (surviving scene loads) and holds the game; nullptr, with
  /// an error logged, when its template is missing.
  static AdPage* Open(AdPageKind kind, float seconds, std::function<void(bool earned)> onDone);
  /// The page showing now, if any.
  static AdPage* Current();

  float secondsLeft() const { return std::max(0.0f, seconds - shown_); }
  /// The close control is showing (what a player can tap).
  GameObject* closeControl() const;
  /// Closes the page as the close control does (earns nothing unless the countdown ran out).
  void Close();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Finish(bool earned);
  void ShowSeconds();
  float shown_ = 0;
  bool done_ = false;
  Ref<GameObject> close_;
  Ref<Text> secondsText_;
};

/// The banner along the bottom of the safe area, in the strip every screen leaves clear for it
/// (CanvasScaler::bannerHeight on its template's canvas); touches pass by it. It shows on every
/// screen except under a full-screen page, which covers it (and its strip is given back then).
class AdBanner {
 public:
  static void Show();
  static void Hide();
  /// The banner is up (shown, or covered by a page for the moment).
  static bool Showing();
  /// Takes the banner off the screen under a full-screen page, and brings it back.
  static void SetCovered(bool covered);
  /// The banner is up and not covered: drawn, with its strip kept clear.
  static bool Visible();
};

}  // namespace game
