#include "game/services/ad_service.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <utility>

#include "game/services/ad_pages.h"

#include "game/services/analytics.h"

namespace game {

LONGSHOT_COMPONENT(AdService);

// ---- AdNetwork (local) ----

namespace {
// A load that came back empty is tried again after this many real seconds, as networks do.
constexpr float kNoFillRetry = 2;
// Real seconds from a show call to its page.
constexpr float kPresentSeconds = 0.1f;

// A chance that is certain either way takes no number from the random service, so a run that
// never rolls (fill 1, fail 0) draws the same numbers as a run without ads.
bool Roll(float chance) {
  if (chance >= 1) return true;
  if (chance <= 0) return false;
  return Random::Value() < chance;
}
}  // namespace

bool AdConfig::Parse(const std::string& text, AdConfig& out, std::string& error) {
  size_t at = 0;
  while (at <= text.size()) {
    size_t end = text.find(',', at);
    if (end == std::string::npos) end = text.size();
    const std::string item = text.substr(at, end - at);
    at = end + 1;
    if (item.empty()) {
      if (end == text.size()) break;
      return error = "--ads: empty item in \"" + text + "\"", false;
    }
    const size_t eq = item.find('=');
    const std::string name = item.substr(0, eq);
    const std::string value = eq == std::string::npos ? "" : item.substr(eq + 1);
    char* stop = nullptr;
    const float v = value.empty() ? 0 : std::strtof(value.c_str(), &stop);
    const bool number = !value.empty() && stop && *stop == 0 && std::isfinite(v);
    auto bad = [&](const char* want) { return error = "--ads: " + name + " needs " + want + ", got \"" + value + "\"", false; };
    if (name == "fill") {
      if (!number || v < 0 || v > 1) return bad("a fill rate from 0 to 1");
      out.fill = v;
    } else if (name == "delay") {
      if (!number || v < 0 || v > 60) return bad("a load delay in seconds from 0 to 60");
      out.delay = v;
    } else if (name == "fail") {
      if (!number || v < 0 || v > 1) return bad("a show failure rate from 0 to 1");
      out.fail = v;
    } else if (name == "reward" || name == "banner") {
      if (value != "0" && value != "1") return bad("0 or 1");
      (name == "reward" ? out.takeReward : out.banner) = value == "1";
    } else {
      return error = "--ads: unknown field \"" + name + "\" (fill, delay, fail, reward, banner)", false;
    }
  }
  return true;
}

AdNetwork& AdNetwork::Get() {
  static AdNetwork network;
  return network;
}

// Completion is queued rather than raised here, so handlers added before the next Pump still hear
// it.
void AdNetwork::Initialize(const std::string& appKey) {
  LogInfo("Ads: initialize ", appKey);
  inbox_.push_back([this] { onInitialized.Invoke(); });
}

void AdNetwork::ValidateIntegration() { LogInfo("Ads: validate integration"); }

void AdNetwork::LoadBanner(const std::string& position) {
  LogInfo("Ads: load banner at ", position);
  if (config.banner) AdBanner::Show();
}

void AdNetwork::LoadInterstitial() {
  LogInfo("Ads: load interstitial");
  loading_ = true;
  loadLeft_ = config.delay;
  if (fillLoads && loadLeft_ <= 0) ReleaseLoads();
}

void AdNetwork::ReleaseLoads() {
  if (!loading_) return;
  loading_ = false;
  if (!Roll(config.fill)) {
    LogInfo("Ads: no fill");
    loading_ = true;
    loadLeft_ = std::max(config.delay, kNoFillRetry);
    return;
  }
  inbox_.push_back([this] { Loaded(); });
}

void AdNetwork::Loaded() {
  interstitialReady_ = true;
  onInterstitialReady.Invoke();
}

void AdNetwork::ShowInterstitial() {
  LogInfo("Ads: show interstitial");
  if (!interstitialReady_ || showing_ || Roll(config.fail)) {
    LogInfo("Ads: interstitial show failed");
    onInterstitialShowFailed.Invoke();
    return;
  }
  interstitialReady_ = false;
  showing_ = true;
  // The page comes up a moment later, as an outside network's would: a caller that freezes the
  // game right after asking (a level coming up freezes it a frame later) has done so when the
  // hold begins, so the freeze is what comes back when the page goes.
  Present([this] {
    if (!AdPage::Open(AdPageKind::Interstitial, kInterstitialCloseAfter, [this](bool) {
          showing_ = false;
          onInterstitialClosed.Invoke();
        })) {
      showing_ = false;
      onInterstitialShowFailed.Invoke();
      return;
    }
    ++shown_;
    onInterstitialShown.Invoke();
  });
}

bool AdNetwork::IsRewardedVideoAvailable() const { return rewardedAvailable && config.fill > 0 && !showing_; }

void AdNetwork::ShowRewardedVideo() {
  LogInfo("Ads: show rewarded video");
  if (!IsRewardedVideoAvailable() || Roll(config.fail)) {
    LogInfo("Ads: rewarded video show failed");
    onRewardedShowFailed.Invoke();
    return;
  }
  showing_ = true;
  Present([this] {
    // The reward comes before the close, and only for a video watched to the end.
    if (!AdPage::Open(AdPageKind::Rewarded, kRewardedSeconds, [this](bool earned) {
          showing_ = false;
          if (earned) onRewarded.Invoke();
          onRewardedClosed.Invoke();
        })) {
      showing_ = false;
      onRewardedShowFailed.Invoke();
    }
  });
}

void AdNetwork::Present(std::function<void()> open) {
  presentLeft_ = kPresentSeconds;
  present_ = std::move(open);
}

void AdNetwork::SetPause(bool paused) { LogInfo("Ads: ", paused ? "pause" : "resume"); }

void AdNetwork::Pump() {
  if (loading_ && fillLoads) {
    loadLeft_ -= Time::unscaledDeltaTime();
    if (loadLeft_ <= 0) ReleaseLoads();
  }
  if (present_) {
    presentLeft_ -= Time::unscaledDeltaTime();
    if (presentLeft_ <= 0) std::exchange(present_, nullptr)();
  }
  // An event may queue the next one (a close asks for a load); that one waits for the next call.
  std::deque<std::function<void()>> now;
  now.swap(inbox_);
  for (auto& e : now) e();
}

void AdNetwork::Reset() {
  inbox_.clear();
  loading_ = interstitialReady_ = showing_ = false;
  loadLeft_ = presentLeft_ = 0;
  present_ = nullptr;
  shown_ = 0;
  fillLoads = rewardedAvailable = true;
  config = AdConfig{};
  for (Event<>* e : {&onInitialized, &onInterstitialReady, &onInterstitialShown, &onInterstitialClosed,
                     &onInterstitialShowFailed, &onRewarded, &onRewardedClosed, &onRewardedShowFailed})
    e->Clear();
}

// ---- AdService ----

namespace {
AdNetwork& Net() { return AdNetwork::Get(); }
}  // namespace

// One event for the whole program, built on first use. Callbacks stay in it until the next
// ShowRewardVideo clears them.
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
    // The cast matters: std::isdigit is undefined for a negative char.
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
  // Only the instance drains the shared queue; a copy on its way out leaves it alone.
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
  // Real time, unaffected by the frozen or slowed game clock. A request at 100 s that is filled at
  // 103 s is stamped again by ShowInter, so the next is accepted from 163 s.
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
  // Must precede ShowInterstitial: the handlers called inside it use LoadInter, which would return
  // early if isLoad were still true.
  isLoad = false;
  showInter = false;
  Net().ShowInterstitial();
}

void AdService::InterstitialOnAdReadyEvent() {
  if (showInter) ShowInter();
}

// Runs for both the shown and the closed event; the first requests the next ad and the second
// stops at isLoad.
void AdService::InterstitialOnAdClose() { LoadInter(); }
void AdService::InterstitialOnAdFail() { LoadInter(); }

void AdService::ShowRewardVideo(std::function<void()> action, std::function<void()> closeAction) {
  if (!Net().IsRewardedVideoAvailable()) return;
  getRewardEvent().Clear();
  closeEvent().Clear();
  // Each runs once for this video, whatever order or repetition its events come in (a reward
  // reported after the close still pays).
  auto once = [](std::function<void()> f) {
    return [f = std::move(f), done = std::make_shared<bool>(false)] {
      if (!std::exchange(*done, true)) f();
    };
  };
  if (action) getRewardEvent().Add(once(std::move(action)));
  if (closeAction) closeEvent().Add(once(std::move(closeAction)));
  Analytics::AdEvent(AdKind::Rewarded, AdStatus::Requested);
  Net().ShowRewardedVideo();
}

void AdService::RewardedVideoOnAdRewardedEvent() { getRewardEvent().Invoke(); }
void AdService::RewardedVideoCloseEvent() { closeEvent().Invoke(); }
void AdService::RewardedVideoFailEvent() { closeEvent().Invoke(); }

}  // namespace game
