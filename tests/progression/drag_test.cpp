// The cells under a finger, through the real event system with injected touches: pick up, follow,
// light the rifle's slot, and what a release does over a cell, the rifle or nothing; then the
// timing of the merge animation and the end of an install, all on real time with the game's time
// standing still.
#include "progression/board_fixture.h"

namespace board {
namespace {

using enum PartType;

Color ReactorColour(Board& b, const char* type) {
  return b.Find(std::string("Board/Rifle/Reactor ") + type)->GetComponent<Image>()->color;
}

class Drag : public testing::Test {
 protected:
  void SetUp() override {
    b.Load();
    b.world->timeScale = 0;
  }
  Board b;
};

TEST_F(Drag, APressedPartFollowsTheFingerAndLightsItsSlot) {
  b.Setup({"Scope 1", "Scope 1"});
  b.Forget();
  b.Press(b.CellPoint(0));
  WeaponUpgradeCell* cell = b.Cell(0);
  EXPECT_TRUE(cell->Dragging());
  EXPECT_EQ(b.Played(sounds::kMerge1), 1);
  EXPECT_EQ(ReactorColour(b, "Zoom"), kAvailable);
  for (const char* other : {"Body", "Suppressor", "Magazin"}) EXPECT_EQ(ReactorColour(b, other), kNonAvailable) << other;

  const Vec2 somewhere{40, 1000};  // over no cell and beside the rifle
  b.MoveTo(somewhere);
  const Vec3 held = cell->Offset->transform.position();
  EXPECT_NEAR(held.x, somewhere.x, 1e-3f);
  EXPECT_NEAR(held.y, somewhere.y, 1e-3f);
  EXPECT_EQ(cell->DropTarget(), nullptr);
  b.MoveTo(b.CellPoint(1));
  EXPECT_EQ(cell->DropTarget(), b.Find("Board/Grid/Cell 1")->GetComponent<RectTransform>());
  b.MoveTo(b.RiflePoint());
  EXPECT_EQ(cell->DropTarget(), b.Find("Board/Rifle")->GetComponent<RectTransform>());
}

TEST_F(Drag, ReleasingOverAnEqualPartMerges) {
  b.Setup({"Scope 1", "Scope 1"});
  b.Drag(b.CellPoint(0), b.CellPoint(1));
  EXPECT_EQ(b.Layout()[0], "");
  EXPECT_EQ(b.Layout()[1], "Scope 2");
  EXPECT_FALSE(b.Cell(0)->Dragging());
  EXPECT_EQ(ReactorColour(b, "Zoom"), kNeutral);
}

TEST_F(Drag, ReleasingOverTheRifleInstalls) {
  b.Setup({"Scope 1"});
  b.Drag(b.CellPoint(0), b.RiflePoint());
  EXPECT_EQ(WeaponUpgradeMenu::RifleLevel(Zoom), 1);
  EXPECT_EQ(b.PartIn(0), "");
}

TEST_F(Drag, ReleasingOverNothingFliesTheIconHome) {
  b.Setup({"Scope 1"});
  b.Drag(b.CellPoint(0), Board::kNowhere);
  EXPECT_EQ(b.PartIn(0), "Scope 1");
  Transform& icon = b.Cell(0)->Offset->transform;
  EXPECT_NE(icon.localPosition, Vec3{0});
  b.Forget();
  b.Real(0.2f);
  EXPECT_EQ(b.Played(sounds::kMerge1), 0);
  b.Real(0.1f);
  EXPECT_EQ(icon.localPosition, Vec3{0});
  EXPECT_EQ(b.Played(sounds::kMerge1), 1);  // at the end of the flight
}

TEST_F(Drag, PressingAnEmptyCellDoesNothing) {
  b.Setup({"", "Scope 1"});
  b.Forget();
  b.Press(b.CellPoint(0));
  EXPECT_FALSE(b.Cell(0)->Dragging());
  EXPECT_EQ(ReactorColour(b, "Zoom"), kNeutral);
  b.MoveTo(b.CellPoint(1));
  b.Release(b.CellPoint(1));
  EXPECT_EQ(b.Layout()[1], "Scope 1");
  EXPECT_EQ(b.Cell(0)->Offset->transform.localPosition, Vec3{0});
  EXPECT_EQ(b.Played(sounds::kMerge1) + b.Played(sounds::kMerge2), 0);
}

TEST_F(Drag, AtStageThreeTheRifleRefusesTheDrop) {
  progress::Set(Stored::TutorialStage, 3);
  b.Setup({"Scope 1"});
  b.Drag(b.CellPoint(0), b.RiflePoint());
  EXPECT_EQ(WeaponUpgradeMenu::RifleLevel(Zoom), 0);
  EXPECT_EQ(b.PartIn(0), "Scope 1");
  b.Real(0.3f);
  EXPECT_EQ(b.Cell(0)->Offset->transform.localPosition, Vec3{0});
}

TEST_F(Drag, AMergeChangesTheLabelsAtOnceAndThePreviewsAtAQuarterSecond) {
  b.Setup({"Scope 1", "Scope 1"});
  b.Forget();
  b.Drag(b.CellPoint(0), b.CellPoint(1));
  const std::string from = "Board/Grid/Cell 0/", to = "Board/Grid/Cell 1/";
  EXPECT_EQ(b.TextAt(from + "Level")->text, "");
  EXPECT_EQ(b.TextAt(to + "Level")->text, "2");
  EXPECT_TRUE(b.Shown(from + "Offset/Preview 5"));  // both still show the level-1 zoom
  EXPECT_TRUE(b.Shown(to + "Offset/Preview 5"));
  EXPECT_FALSE(b.Shown(to + "Offset/Preview 6"));
  b.Real(0.2f);
  EXPECT_TRUE(b.Shown(to + "Offset/Preview 5"));
  EXPECT_EQ(b.Played(sounds::kMerge2), 0);
  // The source icon shrinks on its way into the receiving one.
  EXPECT_LT(b.Cell(0)->Offset->transform.localScale.x, 0.1f);
  b.Real(0.067f);
  EXPECT_FALSE(b.Shown(from + "Offset/Preview 5"));
  EXPECT_FALSE(b.Shown(to + "Offset/Preview 5"));
  EXPECT_TRUE(b.Shown(to + "Offset/Preview 6"));
  EXPECT_EQ(b.Played(sounds::kMerge2), 1);
  EXPECT_EQ(b.Cell(0)->Offset->transform.localPosition, Vec3{0});
  EXPECT_EQ(b.Cell(0)->Offset->transform.localScale, Vec3{1});
  EXPECT_TRUE(b.Cell(1)->TadaEmitter->isEmitting());
  b.Real(0.25f);
  EXPECT_NEAR(b.Cell(1)->Offset->transform.localScale.x, 1.0f, 1e-4f);
}

TEST_F(Drag, ASwappingInstallEndsWithEverythingBackInPlace) {
  b.Setup({"Scope 2"}, {{Zoom, 2}});
  GameObject* installed = b.Find("Models/Zoom 2");
  GameObject* incoming = b.Find("Models/Zoom 1");
  Transform& icon = b.Cell(0)->Offset->transform;
  Transform& preview = b.Find("Board/Grid/Cell 0/Offset/Preview 6")->transform;
  b.Forget();
  b.Drag(b.CellPoint(0), b.RiflePoint());
  EXPECT_EQ(WeaponUpgradeMenu::RifleLevel(Zoom), 1);
  EXPECT_EQ(b.PartIn(0), "Scope 3");
  b.Real(0.25f);
  EXPECT_NEAR(installed->transform.localScale.x, 0, 1e-3f);  // gone before the icon flies
  b.Real(0.3f);
  EXPECT_EQ(b.Played(sounds::kMerge1), 2);  // the pick-up, then the end of the install
  EXPECT_EQ(installed->transform.localScale, Vec3{1.5f});
  EXPECT_FALSE(installed->activeSelf());
  EXPECT_TRUE(incoming->activeSelf());
  EXPECT_EQ(icon.localPosition, Vec3{0});
  EXPECT_EQ(icon.localRotation, math::kIdentity);
  EXPECT_EQ(preview.localPosition, kPreviewPos);
  // The cell pops in again with the part that came off the rifle.
  EXPECT_TRUE(b.Shown("Board/Grid/Cell 0/Offset/Preview 7"));
  EXPECT_FALSE(b.Shown("Board/Grid/Cell 0/Offset/Preview 6"));
  EXPECT_LT(icon.localScale.x, 1);
  b.Real(0.3f);
  EXPECT_NEAR(icon.localScale.x, 1.0f, 1e-4f);
}

TEST_F(Drag, AMergingInstallGrowsTheNewModel) {
  b.Setup({"Scope 1"});
  b.Drag(b.CellPoint(0), b.RiflePoint());
  b.Real(0.267f);
  GameObject* next = b.Find("Models/Zoom 1");
  EXPECT_TRUE(next->activeSelf());
  EXPECT_FALSE(b.Find("Models/Zoom 0")->activeSelf());
  EXPECT_LT(next->transform.localScale.x, 0.1f);
  b.Real(0.3f);
  EXPECT_NEAR(next->transform.localScale.x, 1.5f, 1e-4f);
  EXPECT_EQ(b.Find("Models/Zoom 0")->transform.localScale, Vec3{1.5f});
  EXPECT_FALSE(b.Shown("Board/Grid/Cell 0/Offset/Preview 5"));  // the cell is empty now
}

}  // namespace
}  // namespace board
