#pragma once
// Advertising: interstitials between level attempts under a pacing rule, rewarded videos for
// any caller with a reward action, and the bottom banner. AdService wraps the ad network; one
// copy survives every scene load and keeps the pacing clock.
//
// This build has no outside ad network. AdNetwork is a local one that logs every call at info
// level and behaves like a network that always has stock: a requested interstitial is ready on
// the next frame, a shown interstitial or rewarded video completes at once.
#include <deque>
#include <functional>
#include <string>

#include "game/common.h"
#include "game/data/singleton.h"

namespace game {

/// The ad network as the game sees it. Events arrive on the main thread, from Pump().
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
  bool IsRewardedVideoAvailable() const { return rewardedAvailable; }
  void ShowRewardedVideo();
  void SetPause(bool paused);
  /// Delivers the events that have come in since the last call.
  void Pump();

  /// Off: a requested interstitial stays loading until ReleaseLoads (a slow network).
  bool fillLoads = true;
  /// Whether a rewarded video can be shown.
  bool rewardedAvailable = true;
  /// Finishes the loads held back while fillLoads was off.
  void ReleaseLoads();
  /// Forgets every request, event handler and flag (a fresh process, for tests).
  void Reset();

  Event<> onInitialized;
  Event<> onInterstitialReady, onInterstitialShown, onInterstitialClosed, onInterstitialShowFailed;
  Event<> onRewarded, onRewardedClosed, onRewardedShowFailed;

 private:
  std::deque<std::function<void()>> inbox_;
  bool loading_ = false;
  bool interstitialReady_ = false;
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
  /// Shows a rewarded video if one is available; otherwise neither action is ever called.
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
