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
    AdNetwork::Get().config = {.fill = 1, .delay = 0, .fail = 0};  // a network that always has stock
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
      if (AdPage* page = AdPage::Current(); page && page->kind == AdKind::Interstitial && page->closeControl()) page->Close();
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
