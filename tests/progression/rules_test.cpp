// What a drop does on the board: merging two equal parts, exchanging or moving parts (not during
// the tutorial), and installing a part on the rifle (merge, swap, a lower part, top on top).
#include "progression/board_fixture.h"

namespace board {
namespace {

using enum PartType;

// One board serves every row, so each row stores its own stage and refills both cells before the
// drop. The rows show that stages 2 to 4 refuse an exchange or a move, while a merge still goes
// through at stage 4.
TEST(Combine, MergesEqualPartsAndOtherwiseExchangesOutsideTheTutorial) {
  struct Case {
    const char* what;
    int stage;
    std::string dragged, onto;
    std::string draggedAfter, ontoAfter;
    // Also the expected lock on the target cell: a merge locks it for a moment, an exchange, a
    // move or a refused drop does not.
    bool merged;
  };
  const Case cases[] = {
      {"equal parts merge", 0, "Scope 1", "Scope 1", "", "Scope 2", true},
      {"equal parts merge in the tutorial", 4, "Body 3", "Body 3", "", "Body 4", true},
      {"different parts exchange", 0, "Scope 1", "Body 1", "Body 1", "Scope 1", false},
      {"a drop on an empty cell moves the part", 6, "Scope 1", "", "", "Scope 1", false},
      {"equal top parts do not merge", 0, "Scope 5", "Scope 5", "Scope 5", "Scope 5", false},
      {"stage 2 keeps different parts in place", 2, "Scope 1", "Body 1", "Scope 1", "Body 1", false},
      {"stage 3 keeps a part dropped on an empty cell", 3, "Scope 1", "", "Scope 1", "", false},
      {"stage 4 keeps different parts in place", 4, "Scope 2", "Scope 1", "Scope 2", "Scope 1", false},
      {"an empty dragged cell does nothing", 0, "", "Scope 1", "", "Scope 1", false},
  };
  Board b;
  b.Load();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    progress::Set(Stored::TutorialStage, c.stage);
    b.Setup({c.dragged, c.onto});
    b.menu->Combine(b.Cell(0), b.Cell(1));
    EXPECT_EQ(b.PartIn(0), c.draggedAfter);
    EXPECT_EQ(b.PartIn(1), c.ontoAfter);
    EXPECT_EQ(b.Cell(1)->Locked(), c.merged);
    // Saved at once.
    for (int i : {0, 1}) {
      const std::string part = b.PartIn(i);
      // The store holds the part's index, or -1 for an empty cell. It is read before any time
      // passes, so the save must not wait for the animation.
      EXPECT_EQ(progress::Get(Stored::WeaponCell, i), part.empty() ? -1 : b.IndexOf(part));
    }
    // Long enough for a merge's lock to run out, which also frees the cell for the next row.
    b.Real(0.6f);
    EXPECT_FALSE(b.Cell(1)->Locked());
  }
}

TEST(Combine, AnExchangeFliesBothIconsHomeFromWhereTheyWere) {
  Board b;
  b.Load();
  b.Setup({"Scope 1", "Body 1"});
  Transform& dragged = b.Cell(0)->Offset->transform;
  Transform& other = b.Cell(1)->Offset->transform;
  const Vec3 released{500, 900, 0};
  // Copied before the drop, because Combine moves this very transform.
  const Vec3 otherHome = other.position();
  dragged.SetPosition(released);
  b.Forget();
  b.menu->Combine(b.Cell(0), b.Cell(1));
  // The parts change cells at once, so each icon is put where its part was last seen and then
  // travels to its new cell. Without this both would jump.
  EXPECT_EQ(other.position(), released);  // the dragged part now lives in cell 1
  EXPECT_EQ(dragged.position(), otherHome);
  // At 0.2 the icons are still in flight; by 0.3 both rest at local zero, the centre of their own
  // cells.
  b.Real(0.2f);
  EXPECT_EQ(b.Played(sounds::kMerge1), 0);
  b.Real(0.1f);
  EXPECT_EQ(other.localPosition, Vec3{0});
  EXPECT_EQ(dragged.localPosition, Vec3{0});
  EXPECT_EQ(b.Played(sounds::kMerge1), 2);  // one for each landing
}

TEST(Combine, MergingAtStageThreeMovesTheTutorialOn) {
  Board b;
  // Stored before Load, so the board comes up already showing this stage's hand.
  progress::Set(Stored::TutorialStage, 3);
  b.Load();
  EXPECT_TRUE(b.Shown("Board/Tutorial/Hand2"));
  b.Setup({"Scope 1", "Scope 1"});
  b.menu->Combine(b.Cell(0), b.Cell(1));
  EXPECT_EQ(b.Stage(), 4);
  EXPECT_FALSE(b.Shown("Board/Tutorial/Hand2"));
  EXPECT_TRUE(b.Shown("Board/Tutorial/Hand3"));
}

TEST(Apply, InstallsMergesOrSwapsWithTheInstalledPart) {
  struct Case {
    const char* what;
    PartType type;
    // Rifle levels count from 0 and part names from 1, so level 3 is "Scope 4". Dropping "Scope 3"
    // (level 2) on it leaves the rifle at 2 and puts "Scope 4" in the cell, while "Scope 3" on
    // level 2 matches and merges into 3, emptying the cell.
    int installed;
    std::string part;
    int levelAfter;
    std::string cellAfter;
  };
  const Case cases[] = {
      {"same level merges into the next", Zoom, 2, "Scope 3", 3, ""},
      {"a higher part swaps", Zoom, 3, "Scope 3", 2, "Scope 4"},
      {"a lower part is accepted and the better one returns", Zoom, 3, "Scope 1", 0, "Scope 4"},
      {"top on top installs nothing new", Zoom, 4, "Scope 5", 4, "Scope 5"},
      {"body", Body, 1, "Body 2", 2, ""},
      {"magazine", Magazin, 2, "Magazine 1", 0, "Magazine 3"},
      {"suppressor", Suppressor, 0, "Suppressor 1", 1, ""},
  };
  Board b;
  b.Load();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    b.Setup({"Body 1", c.part}, {{c.type, c.installed}});
    b.menu->Apply(b.Cell(1));
    EXPECT_EQ(WeaponUpgradeMenu::RifleLevel(c.type), c.levelAfter);
    EXPECT_EQ(b.PartIn(1), c.cellAfter);
    // The bystander in cell 0 shows that Apply changes only the cell it is given.
    EXPECT_EQ(b.PartIn(0), "Body 1");
    EXPECT_EQ(progress::Get(Stored::WeaponCell, 1), c.cellAfter.empty() ? -1 : b.IndexOf(c.cellAfter));
    b.Real(0.8f);
  }
  // An empty cell installs nothing.
  b.Setup({}, {{Zoom, 2}});
  b.menu->Apply(b.Cell(0));
  EXPECT_EQ(WeaponUpgradeMenu::RifleLevel(Zoom), 2);
}

TEST(Apply, WithoutAPartOfTheSwappedTypeAndLevelTheCellStaysEmpty) {
  Board b;
  // Removed before Load. Level 2 would come back as "Scope 3", so the swap below still installs
  // level 1 but finds no part to return.
  std::erase_if(b.data->AllWeaponParts, [](const AssetRef<WeaponPart>& p) { return p.name == "Scope 3"; });
  b.Load();
  b.Setup({"Scope 2"}, {{Zoom, 2}});
  b.menu->Apply(b.Cell(0));
  EXPECT_EQ(WeaponUpgradeMenu::RifleLevel(Zoom), 1);
  EXPECT_EQ(b.PartIn(0), "");
}

TEST(Apply, InstallingAtStageFourMovesTheTutorialOn) {
  Board b;
  progress::Set(Stored::TutorialStage, 4);
  b.Load();
  EXPECT_TRUE(b.Shown("Board/Tutorial/Hand3"));
  b.Setup({"Scope 2"});
  b.menu->Apply(b.Cell(0));
  EXPECT_EQ(b.Stage(), 5);
  EXPECT_FALSE(b.Shown("Board/Tutorial/Hand3"));
  EXPECT_TRUE(b.Shown("Board/Tutorial/Black4"));
  EXPECT_TRUE(b.Shown("Board/Tutorial/Hand4"));
  // Leaving the board hides every tutorial object.
  b.menu->Close();
  // Opened again before looking, so that the objects are hidden themselves and not just by a
  // closed board around them.
  b.menu->Open();
  for (const char* o : {"Black1", "Hand1", "Hand2", "Hand3", "Black4", "Hand4"}) EXPECT_FALSE(b.Shown(std::string("Board/Tutorial/") + o)) << o;
}

TEST(PromoMerging, AMergeOrAnInstallGoesStraightToTheTop) {
  Board b;
  b.data->promoWeaponMerging = true;
  b.Load();
  b.Setup({"Scope 1", "Scope 1", "Magazine 1", "Body 2"});
  b.menu->Combine(b.Cell(0), b.Cell(1));
  EXPECT_EQ(b.PartIn(1), "Scope 5");
  // The rifle's magazine is at level 0, which "Magazine 1" matches, so this is a merge: it goes to
  // 4 instead of 1. "Body 2" is level 1 against an installed 0, so it only swaps.
  b.menu->Apply(b.Cell(2));
  EXPECT_EQ(WeaponUpgradeMenu::RifleLevel(Magazin), 4);
  EXPECT_EQ(b.PartIn(2), "");
  b.menu->Apply(b.Cell(3));  // a swap stays a swap
  EXPECT_EQ(WeaponUpgradeMenu::RifleLevel(Body), 1);
  EXPECT_EQ(b.PartIn(3), "Body 1");
  b.Real(0.8f);
  // No level plates and no rifle level labels.
  EXPECT_FALSE(b.Shown("Board/Grid/Cell 1/LevelBG"));
  EXPECT_FALSE(b.Shown("Board/Rifle/Plate Gun"));
  EXPECT_FALSE(b.Shown("Board/Rifle/Plate Magazin"));
}

}  // namespace
}  // namespace board
