// Buying and upgrading cards with the buttons of the squad card screen and of the card panel:
// refusals that only pulse, the pulse on real time, the tutorial stages the purchases move on,
// and where the two buttons differ (stage 2, the second-unit tutorial, stage 0).
#include <functional>

#include "progression/squad_fixture.h"

namespace squad {
namespace {

// The position of a name here is its position in the six-value vectors of this file, so a change
// of order changes what those vectors mean. They read as three Black and Hand pairs: {false,
// false, true, true, false, false} stands for Black2 and Hand2 alone.
constexpr const char* kTutorial[] = {"Black1", "Hand1", "Black2", "Hand2", "Black3", "Hand3"};

/// The tutorial objects shown, in kTutorial's order.
std::vector<bool> TutorialShown(const Squad& s) {
  std::vector<bool> out;
  for (const char* name : kTutorial) out.push_back(s.Shown(std::string("Squad/Tutorial/") + name));
  return out;
}

// Indexes kTutorial by position, so shown must not hold more than six values; a shorter vector
// leaves the remaining objects as they were.
void ShowTutorial(Squad& s, const std::vector<bool>& shown) {
  for (size_t k = 0; k < shown.size(); ++k) s.Find(std::string("Squad/Tutorial/") + kTutorial[k])->SetActive(shown[k]);
}

// One row of the tables below, shared by the screen's and the panel's test. Rows are filled by
// position, so a field added or moved here shifts the values of both tables.
struct Purchase {
  const char* what;
  int previewIndex;  // the level's
  int stage;
  int money;
  // Runs after the level is loaded but before the money is set and the screen refreshed, so what
  // it stores is on the screen when the button is pressed.
  std::function<void(Squad&)> setup;
  int card;
  // expected
  bool pulse;
  bool bought;  // paid, a sound played and the card was bought or upgraded
  int stageAfter;
  // An empty vector skips the check, while kNone demands that all six objects are hidden.
  std::vector<bool> tutorialAfter;  // kTutorial's objects, when set
};

// What the purchase did to the store, whatever surface the button was on.
void ExpectPurchase(Squad& s, const Purchase& c, int levelBefore, bool ownedBefore, int priceBefore) {
  // The price has to be the one read before the purchase, because buying changes it: card 2 costs
  // 1200 to buy and 350 for its first upgrade.
  EXPECT_EQ(GameData::GetPlayerMoney(), c.bought ? c.money - priceBefore : c.money);
  EXPECT_EQ(s.Buys(), c.bought ? 1 : 0);
  if (!c.bought) {
    EXPECT_EQ(cards::GetLevel(c.card), levelBefore);
    EXPECT_EQ(cards::IsOwned(c.card), ownedBefore);
  } else if (ownedBefore) {
    // Ownership beforehand tells the two purchases apart: an owned card gains one level, a new one
    // starts at level 0.
    EXPECT_EQ(cards::GetLevel(c.card), levelBefore + 1);
  } else {
    EXPECT_TRUE(cards::IsOwned(c.card));
    EXPECT_EQ(cards::GetLevel(c.card), 0);
    EXPECT_TRUE(cards::IsActive(c.card));  // a new card joins the squad
  }
  if (c.bought) {
    EXPECT_EQ(s.data->curUIMoney, c.money - priceBefore);  // the counters were told
  }
  // Checked for refusals too, where the stage must stay as it was.
  EXPECT_EQ(s.Stage(), c.stageAfter);
  if (!c.tutorialAfter.empty()) {
    EXPECT_EQ(TutorialShown(s), c.tutorialAfter);
  }
}

// The pulse is sampled where it peaks (0.1 s) and after it (0.25 s), on real time.
void ExpectPulse(Squad& s, GameObject* button, float rest, bool pulse) {
  // The caller must not let real time pass between the press and this call, or the sample misses
  // the peak. Rest is the button's normal scale; at rest 1 a pulse must read between 1.09 and
  // 1.11, and a button without one must not have moved.
  s.Real(0.1f);
  const float peak = button->transform.localScale.x;
  if (pulse)
    EXPECT_NEAR(peak, 1.1f * rest, 0.01f * rest);
  else
    EXPECT_FLOAT_EQ(peak, rest);
  s.Real(0.2f);
  EXPECT_FLOAT_EQ(button->transform.localScale.x, rest);
}

const std::vector<bool> kNone(6, false);

TEST(SquadBuy, TheScreensButtons) {
  // The second-unit tutorial holds in stage 6 when the level does not preview unit 1 and card 1 is
  // unlocked and affordable. The last three rows each break one of these conditions, and card 0
  // can then be upgraded; 599 is one short of card 1's 600.
  const Purchase cases[] = {
      {"upgrading card 0 pays UpgradePrice", 0, 0, 1000, [](Squad&) {}, 0, true, true, 0, {}},
      {"buying an unlocked card pays its Price", 0, 0, 1000, [](Squad& s) { s.Unlock(1); }, 1, true, true, 0, {}},
      {"a locked card only pulses", 0, 0, 5000, [](Squad&) {}, 2, true, false, 0, {}},
      {"short of money: only the pulse", 0, 0, 149, [](Squad&) {}, 0, true, false, 0, {}},
      {"stage 2: not even a pulse", 0, 2, 1000, [](Squad&) {}, 0, false, false, 2, {}},
      {"stage 1 -> 2: the hands move on to the board", 0, 1, 1000, [](Squad&) {}, 0, true, true, 2, {false, false, true, true, false, false}},
      {"second-unit tutorial: other cards do nothing", 0, 6, 1000, [](Squad& s) { s.Unlock(1); }, 0, false, false, 6, {}},
      {"second-unit tutorial: card 1 bought, stage 6 -> 7", 0, 6, 1000, [](Squad& s) {
         // The third pair is switched on first, so that expecting kNone afterwards proves the
         // purchase hid it.
         s.Unlock(1);
         ShowTutorial(s, {false, false, false, false, true, true});
       },
       1, true, true, 7, kNone},
      {"no second-unit tutorial where the level previews unit 1", 1, 6, 1000, [](Squad& s) { s.Unlock(1); }, 0, true, true, 6, {}},
      {"no second-unit tutorial while card 1 is locked", 0, 6, 1000, [](Squad&) {}, 0, true, true, 6, {}},
      {"no second-unit tutorial while card 1 cannot be paid", 0, 6, 599, [](Squad& s) { s.Unlock(1); }, 0, true, true, 6, {}},
  };
  for (const Purchase& c : cases) {
    SCOPED_TRACE(c.what);
    Squad s;
    // The stage goes in before Load, since the screen picks its tutorial objects as it opens.
    s.SetStage(c.stage);
    s.Load(c.previewIndex);
    c.setup(s);
    s.Money(c.money);
    s.data->UpdateUIMoney();
    s.Refresh();
    // Taken before the press, as the purchase changes all three values.
    const int level = cards::GetLevel(c.card), price = cards::GetPrice(c.card);
    const bool owned = cards::IsOwned(c.card);
    // CanBuy has to agree with the outcome even where money is not the obstacle, as in stage 2.
    EXPECT_EQ(s.screen->CanBuy(c.card), c.bought);
    GameObject* button = s.Find(CardPath(c.card) + "/Button");
    if (button->activeInHierarchy())
      s.PressBuy(c.card);  // a finger on the button
    else
      s.screen->BuyOrUpgradeCard(c.card);  // a locked card hides its button
    // The store is checked first because that takes no real time; the pulse check then moves the
    // clock on.
    ExpectPurchase(s, c, level, owned, price);
    ExpectPulse(s, button, 1, c.pulse);
    if (c.bought) {
      EXPECT_EQ(s.TextOf(CardPath(c.card) + "/Action"), "UPGRADE");
      EXPECT_EQ(s.TextOf(CardPath(c.card) + "/Price"), std::to_string(cards::GetPrice(c.card)));
    }
  }
}

TEST(SquadBuy, EachUpgradeCostsTheRaiseMoreAndANewCardTakesTheFirstFreeSlot) {
  Squad s;
  s.Load();
  s.Unlock(2);
  // Slots not listed are stored as -1, so slots 3 and 4 are free as well and the test shows that
  // the lowest one is taken.
  s.StoreSquad({0, -1, 3});  // slot 1 is free
  s.Money(10000);
  s.screen->BuyOrUpgradeCard(2);
  EXPECT_EQ(GameData::GetPlayerMoney(), 10000 - 1200);
  EXPECT_EQ(s.Slots(), (std::vector<int>{0, 2, 3, -1, -1}));
  EXPECT_EQ(s.TextOf(SlotPath(1) + "/Name"), "Unit 2");
  int money = GameData::GetPlayerMoney();
  // The three upgrades cost 350, 500 and 650, which brings the balance from 8800 down to 7300.
  for (int level = 0; level < 3; ++level) {
    EXPECT_EQ(s.TextOf(CardPath(2) + "/Price"), std::to_string(350 + level * 150));
    s.screen->BuyOrUpgradeCard(2);
    money -= 350 + level * 150;
    EXPECT_EQ(GameData::GetPlayerMoney(), money);
    // Texts show the stored level plus one. After the first pass the stored level is 1 and both
    // the list card and the slot read 2.
    EXPECT_EQ(s.TextOf(CardPath(2) + "/Level Badge/Level"), std::to_string(level + 2));
    EXPECT_EQ(s.TextOf(SlotPath(1) + "/Level"), std::to_string(level + 2));
  }
  // A full squad: the new card is owned but waits outside.
  s.Own(1);
  // No slot holds -1, so there is no place for a new card.
  s.StoreSquad({0, 1, 2, 3, 1});
  s.Unlock(3);
  // Clearing ownership makes the next call a purchase rather than an upgrade.
  progress::Set(Stored::UnitOwned, 3, 0);
  s.screen->BuyOrUpgradeCard(3);
  EXPECT_TRUE(cards::IsOwned(3));
  EXPECT_EQ(s.Slots(), (std::vector<int>{0, 1, 2, 3, 1}));
}

TEST(SquadBuy, ThePanelsButton) {
  // Rows that are not about the tutorial use stage 10000, because in stage 0 a purchase through
  // the panel moves the stage to 2.
  const Purchase cases[] = {
      {"upgrading through the panel", 0, 10000, 1000, [](Squad&) {}, 0, true, true, 10000, {}},
      {"a locked card only pulses", 0, 10000, 5000, [](Squad&) {}, 3, true, false, 10000, {}},
      {"short of money: only the pulse", 0, 10000, 100, [](Squad&) {}, 0, true, false, 10000, {}},
      {"stage 0 -> 2", 0, 0, 1000, [](Squad&) {}, 0, true, true, 2, {false, false, true, true, false, false}},
      {"stage 1 -> 2, the screen's hands move on", 0, 1, 1000, [](Squad&) {}, 0, true, true, 2, {false, false, true, true, false, false}},
      {"stage 2 does not refuse the panel", 0, 2, 1000, [](Squad&) {}, 0, true, true, 2, {}},
      {"second-unit tutorial: card 1 bought, stage 6 -> 7", 0, 6, 1000, [](Squad& s) {
         s.Unlock(1);
         ShowTutorial(s, {false, false, false, false, true, true});
       },
       1, true, true, 7, kNone},
      {"second-unit tutorial: another card still buys", 0, 6, 1000, [](Squad& s) { s.Unlock(1); }, 0, true, true, 6, {}},
  };
  // CanBuy is not compared here as in the screen's test: in stage 2 it refuses card 0, yet the
  // panel still sells the upgrade.
  for (const Purchase& c : cases) {
    SCOPED_TRACE(c.what);
    Squad s;
    s.SetStage(c.stage);
    s.Load(c.previewIndex);
    c.setup(s);
    s.Money(c.money);
    s.data->UpdateUIMoney();
    s.Refresh();
    const int level = cards::GetLevel(c.card), price = cards::GetPrice(c.card);
    const bool owned = cards::IsOwned(c.card);
    s.panel->Open(s.Card(c.card));
    // Gives the opened panel time to run before the centre of its button is read for the tap.
    s.Real(0.3f);
    GameObject* button = s.Find(kPanel + "/Panel/Button");
    if (button->activeInHierarchy())
      s.Tap(s.CenterOf(kPanel + "/Panel/Button"));
    else
      s.panel->BuyOrUpgradeCard();  // hidden by the second-unit tutorial
    ExpectPurchase(s, c, level, owned, price);
    // The panel's button does not rest at scale 1, so its peak is measured against its own scale.
    ExpectPulse(s, button, kPanelButtonScale, c.pulse);
    if (c.bought) {
      // The screen below shows the purchase too.
      EXPECT_EQ(s.TextOf(CardPath(c.card) + "/Level Badge/Level"), std::to_string(cards::GetLevel(c.card) + 1));
      EXPECT_EQ(s.TextOf(kPanel + "/Panel/Level"), "LVL." + std::to_string(cards::GetLevel(c.card) + 1));
      EXPECT_EQ(s.TextOf(kPanel + "/Panel/Price"), std::to_string(cards::GetPrice(c.card)));
    }
  }
}

// No Refresh is called after the purchase, so the slot's name and the panel's texts must be
// updated by the purchase itself. Card 2 costs 1200 of the 2000, leaving 800.
TEST(SquadBuy, BuyingANewCardThroughThePanelPutsItIntoTheSquadOnTheScreen) {
  Squad s;
  s.Load();
  s.Unlock(2);
  s.Money(2000);
  s.panel->Open(s.Card(2));
  EXPECT_EQ(s.TextOf(kPanel + "/Panel/Action"), "BUY");
  s.panel->BuyOrUpgradeCard();
  EXPECT_EQ(s.Slots(), (std::vector<int>{0, 2, -1, -1, -1}));
  EXPECT_EQ(s.TextOf(SlotPath(1) + "/Name"), "Unit 2");
  EXPECT_EQ(s.TextOf(kPanel + "/Panel/Action"), "UPGRADE");
  EXPECT_EQ(s.TextOf(kPanel + "/Panel/Price"), "350");
  EXPECT_EQ(GameData::GetPlayerMoney(), 800);
}

// Card 1 costs 600, so 600 and 599 are the two sides of the condition. The panel shows card 0,
// whose button is hidden for as long as card 1 can be paid.
TEST(SquadBuy, UnderTheSecondUnitTutorialThePanelOffersNoButtonUntilTheMoneyFallsShort) {
  Squad s;
  s.SetStage(6);
  s.Load();
  s.Unlock(1);
  s.Money(600);
  s.panel->Open(s.Card(0));
  EXPECT_FALSE(s.Shown(kPanel + "/Panel/Button"));
  s.Money(599);
  s.panel->UpdateUI();
  EXPECT_TRUE(s.Shown(kPanel + "/Panel/Button"));
  // On activation the screen shows the tutorial's third hand (money included in the condition).
  s.panel->gameObject()->SetActive(false);
  // The screen is closed and opened again because the third pair is chosen on opening; the money
  // is back at 600 before that, or the condition would fail.
  s.screen->Close();
  s.Money(600);
  s.screen->Open();
  EXPECT_EQ(TutorialShown(s), (std::vector<bool>{false, false, false, false, true, true}));
}

TEST(SquadBuy, TheScreenShowsAndHidesTheFirstTutorialWithItself) {
  Squad s;
  s.SetStage(1);
  s.Load();
  EXPECT_EQ(TutorialShown(s), (std::vector<bool>{true, true, false, false, false, false}));
  s.screen->BuyOrUpgradeCard(0);
  s.Money(1000);
  // This purchase in stage 1 swaps the first pair for the second while the screen stays open, with
  // no reopening needed.
  s.screen->BuyOrUpgradeCard(0);
  EXPECT_EQ(s.Stage(), 2);
  EXPECT_EQ(TutorialShown(s), (std::vector<bool>{false, false, true, true, false, false}));
  s.screen->Close();
  s.screen->Open();
  EXPECT_EQ(TutorialShown(s), kNone);  // closing hid them; stage 2 shows none here
}

}  // namespace
}  // namespace squad
