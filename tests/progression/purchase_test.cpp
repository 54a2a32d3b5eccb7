// The buy button: the pulse, the refusals, where the new part goes, the price and the tutorial's
// purchases.
#include "progression/board_fixture.h"

namespace board {
namespace {

float ButtonScale(Board& b) { return b.Find("Board/Buy")->transform.localScale.x; }

TEST(Purchase, ARefusedPressPulsesTheButtonAndChangesNothing) {
  using enum PartType;
  // Each row blocks the purchase in one way: 99 is one short of the first part's price of 100,
  // while the other two rows have money enough but a full board, or levels at which no type is
  // offered.
  struct Case {
    const char* what;
    int money;
    std::vector<std::string> cells;
    std::map<PartType, int> levels;
  };
  const Case cases[] = {
      {"money short of the price", 99, {}, {}},
      {"no free cell", 1000, std::vector<std::string>(kCells, "Body 5"), {}},
      {"nothing may be offered", 1000, {}, {{Body, 4}, {Magazin, 4}, {Suppressor, 4}, {Zoom, 4}}},
  };
  // One board can serve all the rows because a refused press leaves BoughtParts at 0, so the price
  // is still 100 in the next row.
  Board b;
  b.Load();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameData::SetPlayerMoney(c.money);
    b.Setup(c.cells, c.levels);
    const auto layout = b.Layout();
    b.Forget();
    b.menu->BuyNewPart();
    // The pulse is near its peak of 1.1 after 0.1 s, hence the wide tolerance, and over by 0.3 s.
    b.Real(0.1f);
    EXPECT_NEAR(ButtonScale(b), 1.1f, 0.02f);
    b.Real(0.2f);
    EXPECT_NEAR(ButtonScale(b), 1.0f, 1e-4f);
    EXPECT_EQ(GameData::GetPlayerMoney(), c.money);
    EXPECT_EQ(b.Layout(), layout);
    EXPECT_EQ(progress::Get(Stored::BoughtParts), 0);
    EXPECT_EQ(b.Played(sounds::kBuy), 0);
    EXPECT_FALSE(b.menu->CanBuy());
  }
}

TEST(Purchase, TheButtonsPressBuysIntoTheFirstEmptyCell) {
  Board b;
  b.Load();
  GameData::SetPlayerMoney(130);
  // Cell 1 is the gap between two parts, so the purchase has to land there and not behind them.
  // The zoom is the one type left out of the levels, which makes the bought part certain: Scope 1.
  b.Setup({"Body 2", "", "Magazine 3"}, {{PartType::Body, 1}, {PartType::Magazin, 1}, {PartType::Suppressor, 1}});
  ASSERT_EQ(b.menu->GetPossibleBuyParts(), std::vector<int>{3});  // only the zoom lags behind
  ASSERT_TRUE(b.menu->CanBuy());
  b.Forget();
  // Presses the Button component instead of calling BuyNewPart, so the scene's wiring of the
  // button is tested as well.
  b.Find("Board/Buy")->GetComponent<Button>()->Press();
  EXPECT_EQ(b.Layout(), (std::vector<std::string>{"Body 2", "Scope 1", "Magazine 3", "", "", "", "", "", ""}));
  EXPECT_EQ(GameData::GetPlayerMoney(), 30);
  EXPECT_EQ(b.data->GetUIMoney(), 30);  // the counters were reset from the store
  EXPECT_EQ(progress::Get(Stored::BoughtParts), 1);
  EXPECT_EQ(progress::Get(Stored::WeaponCell, 1), b.IndexOf("Scope 1"));
  EXPECT_EQ(b.Played(sounds::kBuy), 1);
  // The new part pops in with a burst.
  WeaponUpgradeCell* cell = b.Cell(1);
  // Read before any time passes: the part starts at scale 0 and is full size 0.3 s later.
  EXPECT_EQ(cell->Offset->transform.localScale, Vec3{0});
  EXPECT_TRUE(cell->TadaEmitter->isEmitting());
  EXPECT_TRUE(b.Shown("Board/Grid/Cell 1/Offset/Preview 5"));
  b.Real(0.3f);
  EXPECT_NEAR(cell->Offset->transform.localScale.x, 1.0f, 1e-4f);
  // 150 now costs more than the 30 left.
  EXPECT_EQ(b.menu->PartPriceNow(), 150);
  EXPECT_EQ(b.TextAt("Board/Buy/Price")->color, Color::Red());
}

TEST(Purchase, TheTypeIsDrawnFromTheOfferedOnes) {
  Board b;
  b.Load();
  Random::Seed(11);
  std::map<std::string, int> bought;
  for (int i = 0; i < 40; ++i) {
    // Refilled each round because the price keeps climbing: the 40th part costs 100 + 39 * 50 =
    // 2050. The board is emptied too, so each new part lands in cell 0.
    GameData::SetPlayerMoney(1'000'000);
    b.Setup({}, {{PartType::Body, 1}});
    b.menu->BuyNewPart();
    ++bought[b.PartIn(0)];
  }
  // Uses count because operator[] would insert the missing key and upset the size check below.
  EXPECT_EQ(bought.count("Body 1"), 0u);
  for (const char* part : {"Magazine 1", "Suppressor 1", "Scope 1"}) EXPECT_GE(bought[part], 5) << part;
  EXPECT_EQ(bought.size(), 3u);
}

TEST(Purchase, ThePriceRisesWithEveryPurchaseAndNeverFalls) {
  Board b;
  b.Load();
  GameData::SetPlayerMoney(10'000);
  b.Setup({});
  std::vector<int> prices = {b.menu->PartPriceNow()};
  for (int i = 0; i < 3; ++i) {
    b.menu->BuyNewPart();
    prices.push_back(b.menu->PartPriceNow());
    EXPECT_EQ(b.TextAt("Board/Buy/Price")->text, std::to_string(prices.back()));
  }
  EXPECT_EQ(prices, (std::vector<int>{100, 150, 200, 250}));
  // Three purchases cost 450 together; the 250 at the end of the list is quoted but not yet paid.
  EXPECT_EQ(GameData::GetPlayerMoney(), 10'000 - 100 - 150 - 200);
  // Merging, installing, emptying the board and reopening it leave the count alone.
  b.menu->Apply(b.Cell(0));
  b.Setup({});
  b.menu->Close();
  b.menu->Open();
  EXPECT_EQ(b.menu->PartPriceNow(), 250);
}

TEST(Purchase, TutorialStageTwoHandsOutZoomsAndEndsAfterTheSecond) {
  Board b;
  // Stored before the load, so the board already opens with the stage's overlay showing.
  progress::Set(Stored::TutorialStage, 2);
  b.Load();
  EXPECT_TRUE(b.Shown("Board/Tutorial/Black1"));
  EXPECT_TRUE(b.Shown("Board/Tutorial/Hand1"));
  GameData::SetPlayerMoney(1000);
  // The zoom is bought even though only the other types are offered...
  b.Setup({}, {{PartType::Zoom, 1}});
  ASSERT_EQ(b.menu->GetPossibleBuyParts(), (std::vector<int>{0, 1, 2}));
  b.menu->BuyNewPart();
  EXPECT_EQ(b.PartIn(0), "Scope 1");
  EXPECT_EQ(b.Stage(), 2);
  EXPECT_TRUE(b.Shown("Board/Tutorial/Hand1"));
  b.menu->BuyNewPart();
  EXPECT_EQ(b.PartIn(1), "Scope 1");
  EXPECT_EQ(b.Stage(), 3);
  EXPECT_FALSE(b.Shown("Board/Tutorial/Black1"));
  EXPECT_FALSE(b.Shown("Board/Tutorial/Hand1"));
  EXPECT_TRUE(b.Shown("Board/Tutorial/Hand2"));

  // ...but never when nothing at all may be offered.
  progress::Set(Stored::TutorialStage, 2);
  b.Setup({}, {{PartType::Body, 4}, {PartType::Magazin, 4}, {PartType::Suppressor, 4}, {PartType::Zoom, 4}});
  b.menu->BuyNewPart();
  EXPECT_EQ(b.PartIn(0), "");
  EXPECT_EQ(b.Stage(), 2);
}

TEST(Purchase, SwitchedOffTutorialsReadAsNoStage) {
  Board b;
  b.data->disableTutorial = true;
  progress::Set(Stored::TutorialStage, 2);
  b.Load();
  EXPECT_EQ(WeaponUpgradeMenu::TutorialStage(), WeaponUpgradeMenu::kNoTutorial);
  EXPECT_FALSE(b.Shown("Board/Tutorial/Hand1"));
  GameData::SetPlayerMoney(1000);
  b.Setup({}, {{PartType::Zoom, 1}});
  b.menu->BuyNewPart();
  b.menu->BuyNewPart();
  // The zoom is ahead of the other types and so not offered; without the tutorial's rule the draw
  // cannot give a Scope 1.
  EXPECT_NE(b.PartIn(0), "Scope 1");
  EXPECT_EQ(b.Stage(), 2);  // the stored stage is left alone
}

}  // namespace
}  // namespace board
