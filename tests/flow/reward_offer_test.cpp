// The end window's rewarded offer: the attempt's reward multiplied for a rewarded video watched
// to the end, paid once and stored.
#include "engine/audio/audio.h"
#include "flow/flow_fixture.h"
#include "game/services/ad_pages.h"
#include "game/services/game_pause.h"

using namespace flow;

namespace {

constexpr const char* kOffer = "HUD/End Window/Offer";

int LinesWith(const std::string& text) {
  int n = 0;
  for (const LogLine& l : Log::Lines()) n += l.text.find(text) != std::string::npos;
  return n;
}

/// Ends the attempt and runs until the end window's pop-ins and cash icons are over.
void End(Flow& f, bool won) {
  won ? f.gm->Win() : f.gm->Lose();
  f.Frames(60 * 4);
}

bool OfferShown(Flow& f) { return f.Find(kOffer)->activeSelf(); }

void PressOffer(Flow& f) { f.Find(kOffer)->GetComponent<Button>()->Press(); }

}  // namespace

TEST(RewardOffer, ShowsOnlyWhileItCanBeTaken) {
  struct Case {
    const char* what;
    bool won;
    int moneyReward;
    bool on;
    int multiplier;
    bool video;
    bool shown;
  };
  const Case cases[] = {
      {"a win with a video in stock", true, 100, true, 3, true, true},
      {"a loss too", false, 100, true, 3, true, true},
      {"the designer switch off", true, 100, false, 3, true, false},
      {"no video available", true, 100, true, 3, false, false},
      {"a multiplier that adds nothing", true, 100, true, 1, true, false},
      {"a loss that paid nothing", false, 0, true, 3, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Flow f(10, c.moneyReward);
    f.data->rewardedEndOffer = c.on;
    f.data->rewardedEndMultiplier = c.multiplier;
    AdNetwork::Get().rewardedAvailable = c.video;
    f.Play();
    End(f, c.won);
    EXPECT_EQ(OfferShown(f), c.shown);
    if (c.shown) {
      EXPECT_EQ(f.TextAt("HUD/End Window/Offer/Label")->text, "x3 REWARD");
      EXPECT_EQ(f.Find(kOffer)->transform.localScale, Vec3{1});  // popped in with the window
    }
    // Pressed anyway (a tap already on its way): nothing is asked for when it is not offered.
    PressOffer(f);
    f.gm->TakeRewardOffer();
    EXPECT_EQ(LinesWith("Ads: show rewarded video"), c.shown ? 1 : 0);
  }
}

// Networks repeat events and may report the reward after the close; players tap twice. The
// extra is paid once, and only for a reward.
TEST(RewardOffer, PaysTheExtraOnceWhateverTheEventsAndPresses) {
  struct Case {
    const char* steps;  // p: the offer pressed, r: the video's reward event, c: its close event
    bool paid;
    int shows;  // videos asked for
  };
  const Case cases[] = {
      {"prc", true, 1},   {"pcr", true, 1},  {"prrcc", true, 1}, {"pcrcr", true, 1},
      {"pprc", true, 1},  {"prcp", true, 1}, {"pc", false, 1},   {"pcc", false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps);
    Flow f(10, 100);
    Prefs().SetInt("Money", 40);
    f.Play();
    End(f, true);
    ASSERT_TRUE(OfferShown(f));
    ASSERT_EQ(Prefs().GetInt("Money"), 140);
    for (const char* s = c.steps; *s; ++s) {
      if (*s == 'p') f.gm->TakeRewardOffer();  // what the button runs, without its hiding in between
      if (*s == 'r') AdService::getRewardEvent().Invoke();
      if (*s == 'c') AdService::closeEvent().Invoke();
    }
    f.Frames(60 * 2);  // the extra's icon lands
    EXPECT_EQ(Prefs().GetInt("Money"), c.paid ? 340 : 140);
    EXPECT_EQ(f.data->curUIMoney, Prefs().GetInt("Money"));  // the counter counted it
    EXPECT_EQ(f.TextAt("HUD/End Window/Reward/Amount")->text, c.paid ? "+300" : "+100");
    EXPECT_EQ(f.gm->RewardOfferPaid(), c.paid);
    EXPECT_EQ(LinesWith("Ads: show rewarded video"), c.shows);
    if (c.paid) {
      EXPECT_FALSE(OfferShown(f));
    }
  }
}

// The real page over the game: closed early it pays nothing and the offer comes back; watched to
// the end it pays, the store has it at once, and the finish button still leaves.
TEST(RewardOffer, TheVideoPaysWhenWatchedToTheEndAndTheStoreKeepsIt) {
  Audio::StaySilent();
  Flow f(10, 100, true);
  f.Play();
  End(f, false);  // a loss pays its share: 50
  ASSERT_EQ(Prefs().GetInt("Money"), 50);
  ASSERT_TRUE(OfferShown(f));

  PressOffer(f);
  EXPECT_FALSE(OfferShown(f));
  f.Frames(30);
  AdPage* page = AdPage::Current();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->kind, AdPageKind::Rewarded);
  EXPECT_TRUE(GamePause::Held());
  page->Close();  // too early
  f.Frames(30);
  EXPECT_FALSE(AdPage::Current());
  EXPECT_EQ(Prefs().GetInt("Money"), 50);
  EXPECT_FALSE(f.gm->RewardOfferPaid());
  ASSERT_TRUE(OfferShown(f)) << "a second chance while a video is in stock";

  PressOffer(f);
  f.Frames(int((kRewardedSeconds + 1) / Flow::kDt));
  EXPECT_FALSE(AdPage::Current());
  EXPECT_FALSE(GamePause::Held());
  EXPECT_TRUE(f.gm->RewardOfferPaid());
  EXPECT_EQ(Prefs().GetInt("Money"), 150);
  EXPECT_EQ(f.TextAt("HUD/End Window/Reward/Amount")->text, "+150");
  EXPECT_FALSE(OfferShown(f));
  {
    PrefStore reread(f.dir.path());  // the file as the next launch reads it
    EXPECT_EQ(reread.GetInt("Money"), 150);
  }
  f.Frames(60 * 2);
  EXPECT_EQ(f.data->curUIMoney, 150);

  Ref<GameManager> attempt = f.gm;
  f.Find("HUD/End Window/Finish")->GetComponent<Button>()->Press();
  EXPECT_TRUE(attempt->reloadScene);
  for (CloudsTransition* clouds : FindObjectsOfType<CloudsTransition>()) clouds->CloudsCloseScreen();
  f.Frames(2);
  EXPECT_FALSE(attempt);
  EXPECT_EQ(Prefs().GetInt("Money"), 150);  // nothing paid twice by the reload
}

// Finish pressed in the moment before the page comes up: the attempt's scene goes, the video
// still plays over the next one, and what it pays is stored and shown.
TEST(RewardOffer, AVideoThatPaysAfterTheAttemptHasGoneIsStillStored) {
  Audio::StaySilent();
  Flow f(10, 100, true);
  f.Play();
  End(f, true);
  ASSERT_EQ(Prefs().GetInt("Money"), 100);
  Ref<GameManager> attempt = f.gm;
  PressOffer(f);
  f.Find("HUD/End Window/Finish")->GetComponent<Button>()->Press();
  for (CloudsTransition* clouds : FindObjectsOfType<CloudsTransition>()) clouds->CloudsCloseScreen();
  f.Frames(2);
  ASSERT_FALSE(attempt);
  f.Frames(int((kRewardedSeconds + 1) / Flow::kDt));
  EXPECT_FALSE(AdPage::Current());
  EXPECT_EQ(Prefs().GetInt("Money"), 300);
  EXPECT_EQ(f.data->curUIMoney, 300);
  EXPECT_EQ(LinesWith("Reward offer: +200"), 1);
}
