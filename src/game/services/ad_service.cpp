#include "game/services/ad_service.h"

#include <algorithm>
#include <cctype>

#include "game/services/analytics.h"

namespace game {

LONGSHOT_COMPONENT(AdService);

// ---- AdNetwork (local) ----

AdNetwork& AdNetwork::Get() {
  static AdNetwork network;
  return network;
}

void AdNetwork::Initialize(const std::string& appKey) {
  LogInfo("Ads: initialize ", appKey);
  inbox_.push_back([this] { onInitialized.Invoke(); });
}

void AdNetwork::ValidateIntegration() { LogInfo("Ads: validate integration"); }

void AdNetwork::LoadBanner(const std::string& position) { LogInfo("Ads: load banner at ", position); }

void AdNetwork::LoadInterstitial() {
  LogInfo("Ads: load interstitial");
  loading_ = true;
  if (fillLoads) ReleaseLoads();
}

void AdNetwork::ReleaseLoads() {
  if (!loading_) return;
  loading_ = false;
  inbox_.push_back([this] {
    interstitialReady_ = true;
    onInterstitialReady.Invoke();
  });
}

void AdNetwork::ShowInterstitial() {
  LogInfo("Ads: show interstitial");
  if (!interstitialReady_) {
    onInterstitialShowFailed.Invoke();
    return;
  }
  interstitialReady_ = false;
  onInterstitialShown.Invoke();
  onInterstitialClosed.Invoke();  // watched to the end at once
}

void AdNetwork::ShowRewardedVideo() {
  LogInfo("Ads: show rewarded video");
  if (!rewardedAvailable) {
    onRewardedShowFailed.Invoke();
    return;
  }
  onRewarded.Invoke();
  onRewardedClosed.Invoke();
}

void AdNetwork::SetPause(bool paused) { LogInfo("Ads: ", paused ? "pause" : "resume"); }

void AdNetwork::Pump() {
  // An event may queue the next one (a close asks for a load); that one waits for the next call.
  std::deque<std::function<void()>> now;
  now.swap(inbox_);
  for (auto& e : now) e();
}

void AdNetwork::Reset() {
  inbox_.clear();
  loading_ = interstitialReady_ = false;
  fillLoads = rewardedAvailable = true;
  for (Event<>* e : {&onInitialized, &onInterstitialReady, &onInterstitialShown, &onInterstitialClosed,
                     &onInterstitialShowFailed, &onRewarded, &onRewardedClosed, &onRewardedShowFailed})
    e->Clear();
}

// ---- AdService ----

namespace {
AdNetwork& Net() { return AdNetwork::Get(); }
}  // namespace

Event<>& AdService::getRewardEvent() {
  static Event<> e;
  return e;
}

Event<>& AdService::closeEvent() {
  static Event<> e;
  return e;
}

void AdService::Read(Fields& f) {
  f.Required("appKey", appKey);
  const bool hex = appKey.size() == 9 && std::all_of(appKey.begin(), appKey.end(), [](char c) {
    return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f');
  });
  if (f.Has("appKey") && !hex) f.Context().Error(f.Pointer() + "/appKey", "expected 9 lowercase hexadecimal characters");
}

void AdService::Awake() {
  if (!Instance()) {  // the first copy survives the scene loads; later ones stand aside
    Claim(this);
    DontDestroyOnLoad(gameObject());
    Net().Initialize(appKey);
    Net().ValidateIntegration();
  } else {
    Destroy(gameObject());  // the copy that came with a reloaded main scene
  }
  LoadInter();
}

void AdService::OnEnable() {
  // Every network event also lands in the analytics file, once: from the surviving copy,
  // before the handlers below act on it.
  auto report = [this](Event<>& e, AdKind kind, AdStatus status) {
    subscriptions_.push_back({&e, e.Add([this, kind, status] {
                                if (HoldsInstance()) Analytics::AdEvent(kind, status);
                              })});
  };
  report(Net().onInterstitialShown, AdKind::Interstitial, AdStatus::Shown);
  report(Net().onInterstitialClosed, AdKind::Interstitial, AdStatus::Closed);
  report(Net().onInterstitialShowFailed, AdKind::Interstitial, AdStatus::Failed);
  report(Net().onRewarded, AdKind::Rewarded, AdStatus::Rewarded);
  report(Net().onRewardedClosed, AdKind::Rewarded, AdStatus::Closed);
  report(Net().onRewardedShowFailed, AdKind::Rewarded, AdStatus::Failed);
  auto on = [this](Event<>& e, void (AdService::*handler)()) {
    subscriptions_.push_back({&e, e.Add([this, handler] { (this->*handler)(); })});
  };
  on(Net().onInitialized, &AdService::SdkInitializationCompletedEvent);
  on(Net().onRewarded, &AdService::RewardedVideoOnAdRewardedEvent);
  on(Net().onRewardedClosed, &AdService::RewardedVideoCloseEvent);
  on(Net().onRewardedShowFailed, &AdService::RewardedVideoFailEvent);
  on(Net().onInterstitialReady, &AdService::InterstitialOnAdReadyEvent);
  on(Net().onInterstitialShown, &AdService::InterstitialOnAdClose);
  on(Net().onInterstitialClosed, &AdService::InterstitialOnAdClose);
  on(Net().onInterstitialShowFailed, &AdService::InterstitialOnAdFail);
}

void AdService::OnDisable() {
  for (auto& [event, id] : subscriptions_) event->Remove(id);
  subscriptions_.clear();
}

void AdService::Update() {
  if (HoldsInstance()) Net().Pump();
}

void AdService::OnDestroy() {
  Release();
}

void AdService::OnApplicationPause(bool paused) { Net().SetPause(paused); }

void AdService::SdkInitializationCompletedEvent() {
  Analytics::AdEvent(AdKind::Banner, AdStatus::Requested);
  Net().LoadBanner("bottom");
}

void AdService::LoadInter() {
  if (isLoad) return;
  isLoad = true;
  Analytics::AdEvent(AdKind::Interstitial, AdStatus::Requested);
  Net().LoadInterstitial();
}

void AdService::TryShowInter() {
  const float now = Time::realtimeSinceStartup();
  if (now - oldInterTime < 60) return;
  oldInterTime = now;
  showInter = true;
  if (Net().IsInterstitialReady())
    ShowInter();
  else
    LoadInter();  // the ready event shows it
}

void AdService::ShowInter() {
  oldInterTime = Time::realtimeSinceStartup();
  isLoad = false;
  showInter = false;
  Net().ShowInterstitial();
}

void AdService::InterstitialOnAdReadyEvent() {
  if (showInter) ShowInter();
}

void AdService::InterstitialOnAdClose() { LoadInter(); }
void AdService::InterstitialOnAdFail() { LoadInter(); }

void AdService::ShowRewardVideo(std::function<void()> action, std::function<void()> closeAction) {
  if (!Net().IsRewardedVideoAvailable()) return;
  getRewardEvent().Clear();
  closeEvent().Clear();
  if (action) getRewardEvent().Add(std::move(action));
  if (closeAction) closeEvent().Add(std::move(closeAction));
  Analytics::AdEvent(AdKind::Rewarded, AdStatus::Requested);
  Net().ShowRewardedVideo();
}

void AdService::RewardedVideoOnAdRewardedEvent() { getRewardEvent().Invoke(); }
void AdService::RewardedVideoCloseEvent() { closeEvent().Invoke(); }
void AdService::RewardedVideoFailEvent() { closeEvent().Invoke(); }

}  // namespace game
