#pragma once
// Advertising: interstitials between level attempts under a pacing rule, rewarded videos for
// any caller with a reward action, and the bottom banner. AdService wraps the ad network; one
// copy survives every scene load and keeps the pacing clock.
//
// This build has no outside ad network. AdNetwork is a local one with house ads: it logs every
// call at info level, fills a load after a delay with a chance (AdConfig, rolled on the game's
// random service so a seeded run repeats), and shows real pages over the game (ad_pages.h).
#include <deque>
#include <functional>
#include <string>

#include "game/common.h"
#include "game/data/singleton.h"

namespace game {

/// How the local network behaves (`--ads fill=0.9,delay=0.3,fail=0,reward=1,banner=0`).
struct AdConfig {
  float fill = 0.9f;   // chance 0..1 that a load is filled
  float delay = 0.3f;  // real seconds a load takes
  float fail = 0;      // chance 0..1 that a show fails
  bool takeReward = true;  // the bot takes a rewarded offer when one is shown
  /// The bottom banner shows once the network is up, on every screen (they leave room for it).
  bool banner = true;
  /// Parses "name=value,..." over the defaults; false with a message naming the field.
  static bool Parse(const std::string& text, AdConfig& out, std::string& error);
};

/// Real seconds an interstitial shows before its close control appears, and a rewarded video
/// runs before it earns the reward.
inline constexpr float kInterstitialCloseAfter = 3;
inline constexpr float kRewardedSeconds = 5;

/// The ad network as the game sees it. Events arrive on the main thread, from Pump(); a page
/// asked for comes up a moment later (a tenth of a second of real time).
class AdNetwork {
 public:
  /// The process's network (a platform service, like the preference store).
  static AdNetwork& Get();

  void Initialize(const std::string& appKey);
  void ValidateIntegration();
  void LoadBanner(const std::string& position);
  void LoadInterstitial();
  bool IsInterstitialReady() const { return interstitialReady_; }
  void ShowInterstitial();
  bool IsRewardedVideoAvailable() const;
  void ShowRewardedVideo();
  void SetPause(bool paused);
  /// Delivers the events that have come in since the last call.
  void Pump();

  AdConfig config;
  /// Off: a requested interstitial stays loading until ReleaseLoads (a slow network).
  bool fillLoads = true;
  /// Interstitials shown since launch (pages opened).
  int interstitialsShown() const { return shown_; }
  /// Whether a rewarded video can be shown.
  bool rewardedAvailable = true;
  /// Finishes the loads held back while fillLoads was off.
  void ReleaseLoads();
  /// Forgets every request, event handler, flag and the configuration (a fresh process, for tests).
  void Reset();

  Event<> onInitialized;
  Event<> onInterstitialReady, onInterstitialShown, onInterstitialClosed, onInterstitialShowFailed;
  Event<> onRewarded, onRewardedClosed, onRewardedShowFailed;

 private:
  std::deque<std::function<void()>> inbox_;
  void Loaded();
  void Present(std::function<void()> open);
  std::function<void()> present_;  // the page asked for, opened when presentLeft_ runs out
  float presentLeft_ = 0;
  bool loading_ = false;
  float loadLeft_ = 0;  // real seconds until the pending load comes back
  bool interstitialReady_ = false;
  bool showing_ = false;  // a page is asked for or up
  int shown_ = 0;
};

/// JSON (main scene, a root object): {"type": "AdService", "appKey": "1a2b3c4d5"}.
class AdService : public Component, public Singleton<AdService> {
 public:
  /// The surviving copy.

  float oldInterTime = -30;  // real seconds since launch of the last interstitial attempt or show
  bool isLoad = false;       // a load was asked for and nothing has been shown since
  bool showInter = false;    // an interstitial is wanted as soon as one is ready
  /// What the current rewarded video's reward and close do (replaced by ShowRewardVideo).
  static Event<>& getRewardEvent();
  static Event<>& closeEvent();

  /// The network's application key: 9 lowercase hexadecimal characters.
  std::string appKey;

  /// Shows an interstitial if 60 real seconds have passed since the last attempt.
  void TryShowInter();
  void LoadInter();
  void ShowInter();
  /// Shows a rewarded video if one is available; otherwise neither action is ever called. Each
  /// action runs at most once, however the video's events are ordered or repeated.
  static void ShowRewardVideo(std::function<void()> action, std::function<void()> closeAction);

  void SdkInitializationCompletedEvent();
  void InterstitialOnAdReadyEvent();
  void InterstitialOnAdClose();
  void InterstitialOnAdFail();
  void RewardedVideoOnAdRewardedEvent();
  void RewardedVideoCloseEvent();
  void RewardedVideoFailEvent();

  void Read(Fields& f) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;

 private:
  std::vector<std::pair<Event<>*, int>> subscriptions_;
};

}  // namespace game
