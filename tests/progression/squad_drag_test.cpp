// The cards under a finger, through the real event system with injected touches: a list card
// dragged into the squad area joins the squad, a slot card dragged out leaves it and the squad
// closes up, a full squad takes nobody, and a tap opens the card panel where the tutorial allows.
#include <functional>

#include "progression/squad_fixture.h"

namespace squad {
namespace {

class SquadDrag : public testing::Test {
 protected:
  void SetUp() override {
    s.Load();
    s.Own(1, 2);
    s.Own(2);
    s.Own(3);
    s.Refresh();
  }
  Squad s;
};

TEST_F(SquadDrag, AListCardFollowsTheFingerAndJoinsTheSquadWhenDroppedInIt) {
  UnitUpgradeCard* card = s.screen->ListCard(2);
  const Vec3 home = card->transform().position();
  s.Press(s.CardPoint(2));
  EXPECT_TRUE(card->Pressed());
  const Vec2 somewhere{100, 700};
  s.MoveTo(somewhere);
  EXPECT_NEAR(card->transform().position().x, somewhere.x, 1e-3f);
  EXPECT_NEAR(card->transform().position().y, somewhere.y, 1e-3f);
  EXPECT_FALSE(card->InMain());
  s.MoveTo(s.MainPoint());
  EXPECT_TRUE(card->InMain());
  s.Release(s.MainPoint());

  EXPECT_EQ(s.Slots(), (std::vector<int>{0, 2, -1, -1, -1}));
  EXPECT_EQ(card->transform().position(), home);  // the list keeps its card; the slot shows it
  EXPECT_FALSE(card->CanBeMoved);
  EXPECT_EQ(s.TextOf(SlotPath(1) + "/Name"), "Unit 2");
  EXPECT_FALSE(s.panel->gameObject()->activeSelf());
}

TEST_F(SquadDrag, ASlotCardDraggedOutLeavesAndTheSquadClosesUp) {
  s.StoreSquad({1, 0, 2});
  s.Refresh();
  UnitUpgradeCard* slot = s.screen->SlotCard(0);
  const Vec3 home = slot->transform().position();
  s.Drag(s.SlotPoint(0), Squad::kOutside);
  EXPECT_EQ(s.Slots(), (std::vector<int>{0, 2, -1, -1, -1}));
  EXPECT_EQ(slot->transform().position(), home);
  EXPECT_EQ(s.TextOf(SlotPath(0) + "/Name"), "Unit 0");
  EXPECT_EQ(s.TextOf(SlotPath(1) + "/Name"), "Unit 2");
  EXPECT_FLOAT_EQ(s.Find(SlotPath(2))->GetComponent<CanvasGroup>()->alpha, 0);
  EXPECT_TRUE(s.screen->ListCard(1)->CanBeMoved);  // back in the list's hands
  EXPECT_FALSE(s.panel->gameObject()->activeSelf());

  // Every card out: the squad is empty.
  s.Drag(s.SlotPoint(0), Squad::kOutside);
  s.Drag(s.SlotPoint(0), Squad::kOutside);
  EXPECT_EQ(s.Slots(), (std::vector<int>(5, -1)));
  // An empty slot cannot be picked up.
  s.Drag(s.SlotPoint(0), Squad::kOutside);
  EXPECT_EQ(s.Slots(), (std::vector<int>(5, -1)));
  EXPECT_FALSE(s.panel->gameObject()->activeSelf());
}

TEST_F(SquadDrag, AFullSquadTakesNoMoreCards) {
  const std::vector<int> full = {0, 1, 2, 1, 0};
  s.StoreSquad(full);
  s.Refresh();
  ASSERT_TRUE(s.screen->ListCard(3)->CanBeMoved);
  s.Drag(s.CardPoint(3), s.MainPoint());
  EXPECT_EQ(s.Slots(), full);
  EXPECT_TRUE(s.screen->ListCard(3)->CanBeMoved);
}

TEST_F(SquadDrag, ACardInTheSquadStaysInTheListAndATapOnItOpensThePanel) {
  UnitUpgradeCard* card = s.screen->ListCard(0);
  const Vec3 home = card->transform().position();
  s.Press(s.CardPoint(0));
  s.MoveTo(s.MainPoint());
  EXPECT_EQ(card->transform().position(), home);
  s.Release(s.MainPoint());
  EXPECT_EQ(s.Slots(), (std::vector<int>{0, -1, -1, -1, -1}));
  EXPECT_TRUE(s.panel->IsOpen());
  EXPECT_EQ(s.panel->OpenedCardIndex(), 0);
}

TEST(SquadTap, OpensThePanelWhereTheTutorialAllows) {
  struct Case {
    const char* what;
    int stage;
    std::function<void(Squad&)> setup;
    bool slot;  // a slot card (else a list card)
    int index;  // list card or slot
    int opened; // card shown by the panel, -1: none
  };
  const Case cases[] = {
      {"an owned list card", 0, [](Squad&) {}, false, 2, 2},
      {"a card not owned", 0, [](Squad&) {}, false, 3, -1},
      {"every card with allUnitsUnlocked", 0, [](Squad& s) { s.data->allUnitsUnlocked = true; }, false, 3, 3},
      {"a slot card, tapped inside the squad area", 0, [](Squad&) {}, true, 1, 2},
      {"an empty slot", 0, [](Squad&) {}, true, 2, -1},
      {"stage 1 keeps the list's panel shut", 1, [](Squad&) {}, false, 2, -1},
      {"stage 1 still opens a slot card's", 1, [](Squad&) {}, true, 0, 0},
      {"the second-unit tutorial keeps the list's panel shut, money or not", 6, [](Squad& s) { s.Money(0); }, false, 2, -1},
      {"stage 6 with card 1 locked opens it", 6, [](Squad&) { progress::Set(Stored::UnitUnlocked, 1, 0); }, false, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Squad s;
    s.SetStage(c.stage);
    s.Load();
    s.Own(1);
    s.Own(2);
    s.Unlock(3);
    s.StoreSquad({0, 2});
    c.setup(s);
    s.Refresh();
    s.Tap(c.slot ? s.SlotPoint(c.index) : s.CardPoint(c.index));
    EXPECT_EQ(s.Slots(), (std::vector<int>{0, 2, -1, -1, -1}));  // a tap moves nobody
    if (c.opened < 0) {
      EXPECT_FALSE(s.panel->gameObject()->activeSelf());
      continue;
    }
    EXPECT_TRUE(s.panel->IsOpen());
    EXPECT_EQ(s.panel->OpenedCard(), s.Card(c.opened));
    EXPECT_EQ(s.TextOf(kPanel + "/Panel/Name"), "Unit " + std::to_string(c.opened));
  }
}

TEST_F(SquadDrag, AnotherFingerDoesNotMoveTheCard) {
  UnitUpgradeCard* card = s.screen->ListCard(2);
  s.Press(s.CardPoint(2));
  s.MoveTo({100, 700});
  Input::InjectTouch(Squad::kFinger + 1, TouchPhase::Began, s.MainPoint());
  s.Frames(2);
  EXPECT_NEAR(card->transform().position().x, 100, 1e-3f);
  EXPECT_FALSE(card->InMain());
  Input::InjectTouch(Squad::kFinger + 1, TouchPhase::Ended, s.MainPoint());
  s.Release({100, 700});
  EXPECT_EQ(s.Slots(), (std::vector<int>{0, -1, -1, -1, -1}));
}

}  // namespace
}  // namespace squad
