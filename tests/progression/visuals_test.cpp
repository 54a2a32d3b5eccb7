// What the board shows for a state: the rifle models per level on their mounts, the rifle's
// statistics and levels, the cells' previews and labels, the price and the greyed-out button.
#include "progression/board_fixture.h"

namespace board {
namespace {

using enum PartType;

// The path must name an existing object, because the result of Find is dereferenced directly.
bool Active(Board& b, const std::string& path) { return b.Find(path)->activeSelf(); }

TEST(BoardVisuals, TheRifleShowsOneModelPerTypeOnTheMountsOfItsBody) {
  Board b;
  b.Load();
  // Levels here count from 0. The body is the odd one out at level 1, so a mount picked by another
  // part's level would give a different position below.
  b.Setup({}, {{Body, 1}, {Zoom, 3}, {Suppressor, 3}, {Magazin, 4}});
  // Going through all levels also proves that the models of the other levels are switched off, not
  // just that the right one is on.
  for (int k = 0; k < kLevels; ++k) {
    SCOPED_TRACE(k);
    const std::string n = std::to_string(k);
    EXPECT_EQ(Active(b, "Models/Body " + n), k == 1);
    EXPECT_EQ(Active(b, "Models/Zoom " + n), k == 3);
    EXPECT_EQ(Active(b, "Models/Suppressor " + n), k == 3);
    EXPECT_EQ(Active(b, "Models/Magazine " + n), k == 4);
    // Every model of a type waits at the mount of the installed body.
    EXPECT_EQ(b.Find("Models/Zoom " + n)->transform.position(), MountOf(0, 1));
    // MountOf takes the mount first (0 zoom, 1 suppressor, 2 magazine) and the body's level
    // second.
    EXPECT_EQ(b.Find("Models/Suppressor " + n)->transform.position(), MountOf(1, 1));
    EXPECT_EQ(b.Find("Models/Magazine " + n)->transform.position(), MountOf(2, 1));
  }
  // Plates count from 1, so the stored level 1 reads "2".
  EXPECT_EQ(b.TextAt("Board/Rifle/Plate Gun/Level")->text, "2");
  EXPECT_EQ(b.TextAt("Board/Rifle/Plate Zoom/Level")->text, "4");
  EXPECT_EQ(b.TextAt("Board/Rifle/Plate Suppressor/Level")->text, "4");
  EXPECT_EQ(b.TextAt("Board/Rifle/Plate Magazin/Level")->text, "5");
  // The statistics follow in the next frame: body 1 with suppressor 3 is 150 × 1.75 = 262.5.
  b.Frames(1);
  EXPECT_EQ(b.TextAt("Board/Stats/FireRate")->text, "2.0");
  // 262.5 must read "262"; a formatter that rounds halves up would fail here.
  EXPECT_EQ(b.TextAt("Board/Stats/Damage")->text, "262");
  EXPECT_EQ(b.TextAt("Board/Stats/Magazine")->text, "8");
  EXPECT_EQ(b.TextAt("Board/Stats/Headshot")->text, "3.5x");
}

TEST(BoardVisuals, CellsShowThePreviewOfTheirPartAndItsLevel) {
  Board b;
  b.Load();
  b.Setup({"Suppressor 3", ""});
  for (int k = 0; k < kPreviews; ++k) EXPECT_EQ(Active(b, "Board/Grid/Cell 0/Offset/Preview " + std::to_string(k)), k == 17) << k;
  // Part names already count from 1, so "Suppressor 3" shows its own number.
  EXPECT_EQ(b.TextAt("Board/Grid/Cell 0/Level")->text, "3");
  EXPECT_TRUE(Active(b, "Board/Grid/Cell 0/LevelBG"));
  for (int k = 0; k < kPreviews; ++k) EXPECT_FALSE(Active(b, "Board/Grid/Cell 1/Offset/Preview " + std::to_string(k))) << k;
  EXPECT_EQ(b.TextAt("Board/Grid/Cell 1/Level")->text, "");
  EXPECT_FALSE(Active(b, "Board/Grid/Cell 1/LevelBG"));
}

TEST(BoardVisuals, ThePriceAndTheButtonSayWhetherAPartCanBeBought) {
  struct Case {
    const char* what;
    int money;
    std::vector<std::string> cells;
    std::map<PartType, int> levels;
    std::string price;
    Color colour;
    float desaturation;
  };
  const std::vector<std::string> full(kCells, "Body 5");
  const std::map<PartType, int> top = {{Body, 4}, {Magazin, 4}, {Suppressor, 4}, {Zoom, 4}};
  const Case cases[] = {
      {"affordable with a free cell", 100, {}, {}, "100", Color::White(), 0},
      {"money short", 99, {}, {}, "100", Color::Red(), 1},
      {"no free cell", 1000, full, {}, "100", Color::White(), 1},
      {"nothing to offer", 1000, {}, top, "MAX", Color::White(), 1},
      {"nothing to offer and money short", 0, {}, top, "MAX", Color::White(), 1},
  };
  // One board serves all rows, so nothing may linger from the row before: the price that is red at
  // 99 must be white again at 1000.
  Board b;
  b.Load();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameData::SetPlayerMoney(c.money);
    b.Setup(c.cells, c.levels);
    const Text* price = b.TextAt("Board/Buy/Price");
    EXPECT_EQ(price->text, c.price);
    // Colour and greying are separate signals. Red means only that money is short for a part on
    // offer, while the button also greys for a full board or when nothing is left to buy.
    EXPECT_EQ(price->color, c.colour);
    EXPECT_EQ(b.menu->BuyButton->material.GetFloat("_Desaturation"), c.desaturation);
  }
}

}  // namespace
}  // namespace board
