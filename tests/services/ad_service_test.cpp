#include <gtest/gtest.h>

#include <fstream>

#include "engine/audio/audio.h"
#include "engine/core/json.h"
#include "engine/storage/storage.h"
#include "game/services/ad_pages.h"
#include "game/services/ad_service.h"
#include "game/services/game_pause.h"
#include "support/paths.h"

using namespace game;

namespace {

/// The network's pages as the generator writes them.
void LoadPageTemplates() {
  for (const char* name : {"AdInterstitial", "AdRewarded", "AdBanner"}) {
    const std::string file = DataDir() + "/templates/" + name + ".json";
    std::ifstream in(file);
    ASSERT_TRUE(in) << file;
    Assets().AddTemplate(name, Json::parse(in), file);
  }
}

int LinesWith(const std::string& text) {
  int n = 0;
  for (const LogLine& l : Log::Lines()) n += l.text.find(text) != std::string::npos;
  return n;
}

/// A main scene that holds only the ad service, loaded and reloaded like every attempt's.
struct Ads : testing::Test {
  void SetUp() override {
    Log::Clear();
    Audio::StaySilent();
    LoadPageTemplates();
    AdNetwork::Get().Reset();
    AdNetwork::Get().config = {.fill = 1, .delay = 0, .fail = 0, .banner = true};  // a network that always has stock
    world.RegisterSceneJson("Main", Json::parse(R"({"objects": [
        {"name": "AdService", "components": [{"type": "AdService", "appKey": "4f1c2a9e7"}]}]})"));
  }
  /// The game starts: the first main scene comes up.
  void Launch() { ASSERT_TRUE(world.LoadSceneNow("Main")); }
  void TearDown() override {
    world.Shutdown();
    AdNetwork::Get().Reset();
  }
  /// Runs the game; a player closes each interstitial as soon as its close control shows.
  void Run(float seconds, float dt = 0.25f) {
    for (float t = 0; t < seconds; t += dt) {
      world.Step(dt);
      if (AdPage* page = AdPage::Current(); page && page->kind == AdPageKind::Interstitial && page->closeControl()) page->Close();
    }
  }
  World world;
};

}  // namespace

TEST_F(Ads, ALevelAttemptEveryTwentySecondsSeesAtMostOneInterstitialAMinute) {
  Launch();
  Ref<AdService> first = AdService::Instance();
  ASSERT_TRUE(first);
  std::vector<int> shownAt;
  for (int attempt = 0; attempt <= 10; ++attempt) {
    if (attempt > 0) {
      world.LoadScene("Main");  // the next attempt reloads the main scene with a new copy
      Run(20);
    }
    Run(0.5f);
    AdService::Instance()->TryShowInter();  // as the level controller does at every load
    Run(0.5f);
    const int before = int(shownAt.size());
    if (LinesWith("Ads: show interstitial") > before) shownAt.push_back(attempt * 20);
  }
  // None in the first 30 s; then 60 s apart at least.
  EXPECT_EQ(shownAt, (std::vector<int>{40, 100, 160}));
  EXPECT_EQ(AdService::Instance(), first.Get());  // the surviving copy, its clock kept
  EXPECT_EQ(FindObjectsOfType<AdService>().size(), 1u);
  EXPECT_EQ(LinesWith("Ads: initialize"), 1);
  EXPECT_EQ(LinesWith("Ads: load banner at bottom"), 1);
}

TEST_F(Ads, AWantedInterstitialShowsWhenItArrives) {
  AdNetwork::Get().fillLoads = false;  // a slow network
  Launch();
  Run(31);
  AdService* ads = AdService::Instance();
  ads->TryShowInter();
  EXPECT_TRUE(ads->showInter);
  EXPECT_EQ(LinesWith("Ads: load interstitial"), 1);  // the creation step's load is still pending
  Run(5);
  EXPECT_EQ(LinesWith("Ads: show interstitial"), 0);
  AdNetwork::Get().ReleaseLoads();
  Run(0.5f);
  EXPECT_EQ(LinesWith("Ads: show interstitial"), 1);
  EXPECT_FALSE(ads->showInter);
  EXPECT_EQ(LinesWith("Ads: load interstitial"), 2);  // the next one is preloaded on close
}

TEST_F(Ads, AReadyInterstitialWaitsUntilItIsWanted) {
  Launch();
  Run(40);
  EXPECT_TRUE(AdNetwork::Get().IsInterstitialReady());
  EXPECT_EQ(LinesWith("Ads: show interstitial"), 0);
  AdService::Instance()->LoadInter();  // a level end asks for a preload: one is already asked for
  EXPECT_EQ(LinesWith("Ads: load interstitial"), 1);
}

TEST_F(Ads, RewardedVideoCallsItsActionsOnlyWhenShown) {
  Launch();
  std::vector<std::string> calls;
  AdNetwork::Get().rewardedAvailable = false;
  AdService::ShowRewardVideo([&] { calls.push_back("reward"); }, [&] { calls.push_back("close"); });
  Run(1);
  EXPECT_TRUE(calls.empty());
  AdNetwork::Get().rewardedAvailable = true;
  AdService::ShowRewardVideo([&] { calls.push_back("reward"); }, [&] { calls.push_back("close"); });
  Run(kRewardedSeconds + 0.5f);
  EXPECT_EQ(calls, (std::vector<std::string>{"reward", "close"}));
}

// The banner sits along the bottom edge of the safe area, clear of a notch and the home bar.
TEST_F(Ads, TheBannerLiesAtTheBottomOfTheSafeArea) {
  Screen::SetSize(1280, 720);
  Screen::SetSafeInsets({60, 0, 40, 24});
  Launch();
  Run(0.5f);
  Transform* strip = GameObject::Find("AdBanner") ? GameObject::Find("AdBanner")->transform.Find("Strip") : nullptr;
  ASSERT_TRUE(strip);
  UpdateCanvasLayouts();
  const PixelRect safe = Screen::safeArea();
  float low = 1e9f, high = -1e9f;
  for (const Vec3& c : strip->gameObject()->GetComponent<RectTransform>()->GetWorldCorners()) {
    const Vec2 p = WorldToScreenPoint(nullptr, c);
    EXPECT_GE(p.x, float(safe.x) - 0.5f);
    EXPECT_LE(p.x, float(safe.x + safe.width) + 0.5f);
    low = std::min(low, p.y);
    high = std::max(high, p.y);
  }
  // Screen points run up from the bottom: the strip's lower edge is the safe area's, and its
  // height is the room the screen keeps for it.
  EXPECT_NEAR(low, float(safe.y), 1.0f);
  EXPECT_GT(high - low, 20.0f);
  const PixelRect room = Screen::bannerArea();
  EXPECT_NEAR(high, float(room.y + room.height), 1.0f);
  EXPECT_EQ(Screen::contentArea().y, room.y + room.height);
  Screen::SetSafeInsets({});
}

// A full-screen page covers the banner, which gives its strip back meanwhile; it returns when
// the page goes, whether the page was closed or torn down with the world.
TEST_F(Ads, APageCoversTheBannerUntilItGoes) {
  Screen::SetSize(1280, 720);
  Launch();
  Run(0.5f);
  UpdateCanvasLayouts();
  ASSERT_TRUE(AdBanner::Visible());
  EXPECT_GT(Screen::bannerHeight(), 0);
  for (AdPageKind kind : {AdPageKind::Interstitial, AdPageKind::Rewarded}) {
    SCOPED_TRACE(kind == AdPageKind::Rewarded ? "rewarded" : "interstitial");
    AdPage* page = AdPage::Open(kind, 1, nullptr);
    ASSERT_TRUE(page);
    UpdateCanvasLayouts();
    EXPECT_TRUE(AdBanner::Showing());
    EXPECT_FALSE(AdBanner::Visible());
    EXPECT_EQ(Screen::bannerHeight(), 0);
    page->Close();
    UpdateCanvasLayouts();
    EXPECT_TRUE(AdBanner::Visible());
    EXPECT_GT(Screen::bannerHeight(), 0);
  }
  // A banner that comes in under a page waits under it.
  AdBanner::Hide();
  world.Step(0);
  AdPage* page = AdPage::Open(AdPageKind::Interstitial, 1, nullptr);
  AdBanner::Show();
  EXPECT_FALSE(AdBanner::Visible());
  page->Close();
  EXPECT_TRUE(AdBanner::Visible());
  // Torn down with the page still up: nothing stays covered.
  AdPage::Open(AdPageKind::Rewarded, 5, nullptr);
  EXPECT_FALSE(AdBanner::Visible());
  world.Shutdown();
  UpdateCanvasLayouts();
  EXPECT_EQ(Screen::bannerHeight(), 0) << "no banner is left to keep room for";
}

// Networks repeat events and report a reward after the close: the reward is paid once all the same.
TEST_F(Ads, ARewardIsPaidOnceWhateverOrderTheEventsComeIn) {
  struct Case {
    const char* events;  // r: rewarded, c: closed, f: show failed
    int rewards, closes;
  };
  const Case cases[] = {{"rc", 1, 1}, {"cr", 1, 1}, {"rrcc", 1, 1}, {"crcr", 1, 1}, {"cc", 0, 1}, {"fc", 0, 1}, {"", 0, 0}};
  Launch();
  int rewards = 0, closes = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.events);
    rewards = closes = 0;
    AdService::ShowRewardVideo([&] { ++rewards; }, [&] { ++closes; });
    for (const char* e = c.events; *e; ++e) {
      AdNetwork& n = AdNetwork::Get();
      (*e == 'r' ? n.onRewarded : *e == 'c' ? n.onRewardedClosed : n.onRewardedShowFailed).Invoke();
    }
    EXPECT_EQ(rewards, c.rewards);
    EXPECT_EQ(closes, c.closes);
    // The page asked for is dropped before it comes up (the network starts afresh, the ad
    // service subscribes again) so the next case can ask for one.
    AdNetwork::Get().Reset();
    AdService::Instance()->OnDisable();
    AdService::Instance()->OnEnable();
  }
  AdService::getRewardEvent().Clear();
  AdService::closeEvent().Clear();
}

namespace {

/// The network alone in an empty scene, every event it sends written down in order.
struct Network : testing::Test {
  void SetUp() override {
    Audio::StaySilent();
    Audio::SetPaused(false);
    LoadPageTemplates();
    AdNetwork::Get().Reset();
    world.RegisterSceneJson("Empty", Json::object());
    ASSERT_TRUE(world.LoadSceneNow("Empty"));
    AdNetwork& n = AdNetwork::Get();
    auto note = [this](Event<>& e, const char* name) { e.Add([this, name] { events.push_back(name); }); };
    note(n.onInterstitialReady, "ready");
    note(n.onInterstitialShown, "shown");
    note(n.onInterstitialClosed, "closed");
    note(n.onInterstitialShowFailed, "show failed");
    note(n.onRewarded, "rewarded");
    note(n.onRewardedClosed, "video closed");
    note(n.onRewardedShowFailed, "video show failed");
  }
  void TearDown() override {
    world.Shutdown();
    AdNetwork::Get().Reset();
    Audio::SetPaused(false);
  }
  /// Frames of real time, the network pumped each frame as the ad service does.
  void Run(float seconds, float dt = 0.1f) {
    for (float t = 0; t < seconds - 1e-4f; t += dt) {
      world.Step(dt);
      AdNetwork::Get().Pump();
    }
  }
  World world;
  std::vector<std::string> events;
};

}  // namespace

TEST_F(Network, KeepsTheEventContractForEveryOutcome) {
  enum class Show { Interstitial, RewardedToTheEnd, RewardedClosedEarly };
  struct Case {
    const char* what;
    AdConfig config;
    Show show;
    std::vector<std::string> events;
  };
  const std::vector<Case> cases = {
      {"load ok, closed when the close control shows", {.fill = 1, .delay = 0.5f}, Show::Interstitial, {"ready", "shown", "closed"}},
      {"no fill", {.fill = 0, .delay = 0.5f}, Show::Interstitial, {"show failed"}},
      {"show failure", {.fill = 1, .delay = 0, .fail = 1}, Show::Interstitial, {"ready", "show failed"}},
      {"rewarded watched to the end", {.fill = 1}, Show::RewardedToTheEnd, {"rewarded", "video closed"}},
      {"rewarded closed early", {.fill = 1}, Show::RewardedClosedEarly, {"video closed"}},
      {"rewarded show failure", {.fill = 1, .fail = 1}, Show::RewardedToTheEnd, {"video show failed"}},
      {"rewarded with no stock", {.fill = 0}, Show::RewardedToTheEnd, {"video show failed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    events.clear();
    AdNetwork& n = AdNetwork::Get();
    n.config = c.config;
    if (c.show == Show::Interstitial) {
      n.LoadInterstitial();
      Run(c.config.delay + 0.3f);
      n.ShowInterstitial();
      Run(0.2f);
      for (int frame = 0; frame < 100 && AdPage::Current(); ++frame) {
        Run(0.1f);
        if (AdPage* page = AdPage::Current(); page && page->closeControl()) page->Close();
      }
    } else {
      n.ShowRewardedVideo();
      Run(c.show == Show::RewardedClosedEarly ? kRewardedSeconds - 1 : 0.2f);
      if (AdPage* page = AdPage::Current(); page && c.show == Show::RewardedClosedEarly) page->Close();
      Run(kRewardedSeconds + 1);
    }
    EXPECT_EQ(events, c.events);
    EXPECT_FALSE(AdPage::Current());
    EXPECT_FALSE(GamePause::Held());
  }
}

TEST_F(Network, ALoadComesBackAfterItsDelay) {
  AdNetwork& n = AdNetwork::Get();
  n.config = {.fill = 1, .delay = 0.5f};
  n.LoadInterstitial();
  Run(0.3f);
  EXPECT_FALSE(n.IsInterstitialReady());
  Run(0.4f);
  EXPECT_TRUE(n.IsInterstitialReady());
  EXPECT_EQ(events, (std::vector<std::string>{"ready"}));
}

TEST_F(Network, AnInterstitialHoldsTheGameAndShowsItsCloseControlAfterThreeSeconds) {
  AdNetwork& n = AdNetwork::Get();
  n.config = {.fill = 1, .delay = 0};
  n.LoadInterstitial();
  Run(0.1f);
  Time::SetTimeScale(0.4f);  // slow motion when the ad comes
  n.ShowInterstitial();
  EXPECT_FALSE(AdPage::Current()) << "the page comes a moment later";
  Time::SetTimeScale(0.3f);  // a writer right after the ask is what comes back
  Run(0.2f);
  AdPage* page = AdPage::Current();
  ASSERT_TRUE(page);
  EXPECT_EQ(Time::timeScale(), 0);
  EXPECT_TRUE(Audio::Paused());
  const double gameTime = World::Current().time();
  Run(kInterstitialCloseAfter - 0.2f);
  EXPECT_FALSE(page->closeControl()) << "the close control waits for the countdown";
  EXPECT_EQ(World::Current().time(), gameTime) << "game time stands still under the page";
  Run(0.4f);
  ASSERT_TRUE(page->closeControl());
  Run(10);  // the page stays until it is closed
  ASSERT_EQ(AdPage::Current(), page);
  page->closeControl()->GetComponent<Button>()->Press();  // the close control as a tap fires it
  EXPECT_EQ(Time::timeScale(), 0.3f);
  EXPECT_FALSE(Audio::Paused());
  EXPECT_EQ(n.interstitialsShown(), 1);
  EXPECT_EQ(events, (std::vector<std::string>{"ready", "shown", "closed"}));
}

// Touches on a page reach the page only (the game under it gets none), and its close control
// works by a tap like any button.
TEST_F(Network, APageTakesEveryTouchAndItsCloseControlATap) {
  Screen::SetSize(1280, 720);
  Screen::SetSafeInsets({60, 0, 40, 20});
  EventSystem touches(false);
  AdNetwork::Get().config = {.fill = 1};
  AdNetwork::Get().ShowRewardedVideo();
  Run(0.2f);
  ASSERT_TRUE(AdPage::Current());
  UpdateCanvasLayouts();
  for (Vec2 p : {Vec2{2, 2}, Vec2{640, 360}, Vec2{1278, 718}}) {
    SCOPED_TRACE(p.x);
    RaycastResult hit = touches.Raycast(p);
    ASSERT_TRUE(hit);
    EXPECT_TRUE(hit.gameObject->GetComponentInParent<AdPage>()) << hit.gameObject->name;
  }
  auto* rect = AdPage::Current()->closeControl()->GetComponent<RectTransform>();
  Vec2 centre{0};
  for (const Vec3& c : rect->GetWorldCorners()) centre += WorldToScreenPoint(nullptr, c) / 4.0f;
  Run(1);
  touches.Process({{0, PointerInput::Phase::Down, centre}, {0, PointerInput::Phase::Up, centre}});
  EXPECT_FALSE(AdPage::Current());
  EXPECT_EQ(events, (std::vector<std::string>{"video closed"})) << "closed early: no reward";
  Screen::SetSafeInsets({});
}

TEST(AdOptions, ParseOverTheDefaultsAndNameTheBadField) {
  struct Case {
    const char* text;
    bool ok;
    AdConfig want;
    const char* field;  // named in the message of a bad one
  };
  const Case cases[] = {
      {"fill=1,delay=0.5,fail=0", true, {.fill = 1, .delay = 0.5f, .fail = 0}, ""},
      {"fail=0.25", true, {.fill = 0.9f, .delay = 0.3f, .fail = 0.25f}, ""},
      {"reward=0", true, {.takeReward = false}, ""},
      {"banner=1,fill=0", true, {.fill = 0, .banner = true}, ""},
      {"banner=0", true, {.banner = false}, ""},
      {"", true, {}, ""},
      {"fill=1.5", false, {}, "fill"},
      {"fill=-0.1", false, {}, "fill"},
      {"delay=abc", false, {}, "delay"},
      {"delay=", false, {}, "delay"},
      {"fail=2", false, {}, "fail"},
      {"reward=yes", false, {}, "reward"},
      {"banner=2", false, {}, "banner"},
      {"speed=1", false, {}, "speed"},
      {"fill=1,,fail=0", false, {}, "empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    AdConfig got;
    std::string error;
    ASSERT_EQ(AdConfig::Parse(c.text, got, error), c.ok) << error;
    if (c.ok) {
      EXPECT_EQ(got.fill, c.want.fill);
      EXPECT_EQ(got.delay, c.want.delay);
      EXPECT_EQ(got.fail, c.want.fail);
      EXPECT_EQ(got.takeReward, c.want.takeReward);
      EXPECT_EQ(got.banner, c.want.banner);
    } else {
      EXPECT_NE(error.find(c.field), std::string::npos) << error;
    }
  }
}
