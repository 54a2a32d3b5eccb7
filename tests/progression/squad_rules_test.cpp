// The card rules as the squad card screen and the card panel show them (both ask the same cards::
// rules), the squad slot operations, and a stored slot naming no card.
#include <algorithm>
#include <functional>

#include "progression/squad_fixture.h"

namespace squad {
namespace {

// Counts matching lines at Error level only, so a warning with the same words doesn't count. A
// count can show that a problem was reported exactly once, which Log::Contains can't.
int ErrorLinesNaming(const std::string& text) {
  int n = 0;
  for (const LogLine& line : Log::Lines())
    if (line.level == LogLevel::Error && line.text.find(text) != std::string::npos) ++n;
  return n;
}

// Each case sets up one card's stored state, then checks the rule results against what is drawn,
// first on the list card and then on the panel. Both are held to the same expected values, so they
// can't drift apart unnoticed.
TEST(SquadCards, TheRulesAndWhatTheScreenAndThePanelShowOfThem) {
  struct Case {
    const char* what;
    // Runs after the scene has loaded, so what it stores is drawn only at the next Refresh.
    std::function<void(Squad&)> setup;
    int card;
    bool unlocked, owned;
    // The level counts from 0 as stored and is drawn one higher. The price is that of the next
    // purchase, and 0 for a locked card.
    int level, price;
    const char* action;
    float alpha;
  };
  const Case cases[] = {
      {"fresh game: card 0 is owned at level 0", [](Squad&) {}, 0, true, true, 0, 150, "UPGRADE", 1},
      {"fresh game: card 1 is locked", [](Squad&) {}, 1, false, false, 0, 0, "LOCKED", 0.25f},
      {"unlocked, not owned: the card's Price", [](Squad& s) { s.Unlock(2); }, 2, true, false, 0, 1200, "BUY", 1},
      {"owned at level 3: UpgradePrice + 3 raises", [](Squad& s) { s.Own(1, 3); }, 1, true, true, 3, 250 + 3 * 100, "UPGRADE", 1},
      {"no top level: level 40 still has a price", [](Squad& s) { s.Own(3, 40); }, 3, true, true, 40, 500 + 40 * 200, "UPGRADE", 1},
      {"allUnitsUnlocked: a card nothing was stored for is owned", [](Squad& s) { s.data->allUnitsUnlocked = true; }, 3, true, true, 0,
       500, "UPGRADE", 1},
      {"allUnitsUnlocked keeps the stored level", [](Squad& s) {
         // Only the level is stored, not ownership, so owning the card must come from the flag
         // alone. The price still follows the level: 350 + 2 × 150 = 650.
         s.data->allUnitsUnlocked = true;
         progress::Set(Stored::UnitLevel, 2, 2);
       },
       2, true, true, 2, 350 + 2 * 150, "UPGRADE", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Squad s;
    s.Load();
    c.setup(s);
    // 1000 splits the cases: 1200 and 8500 (500 + 40 × 200) are out of reach, while 150, 500, 550
    // and 650 can be paid.
    s.Money(1000);
    // Must follow both the setup and the money, since the price colour depends on both. The panel
    // is still hidden here, so only the screen is redrawn.
    s.Refresh();
    UnitUpgradeScreen& screen = *s.screen;
    EXPECT_EQ(screen.IsUnlocked(c.card), c.unlocked);
    EXPECT_EQ(screen.IsOwned(c.card), c.owned);
    EXPECT_EQ(screen.GetLevel(c.card), c.level);
    EXPECT_EQ(screen.GetPrice(c.card), c.price);

    const std::string card = CardPath(c.card);
    // A locked card's price is 0 by the rule, but the label stays empty rather than showing "0".
    const std::string priceText = c.unlocked ? std::to_string(c.price) : "";
    EXPECT_EQ(s.TextOf(card + "/Action"), c.action);
    EXPECT_EQ(s.TextOf(card + "/Price"), priceText);
    // The text is set even when the badge is hidden: a locked card's badge holds "1".
    EXPECT_EQ(s.TextOf(card + "/Level Badge/Level"), std::to_string(c.level + 1));
    EXPECT_EQ(s.TextOf(card + "/Name"), s.Card(c.card)->Name);
    EXPECT_FLOAT_EQ(s.Find(card)->GetComponent<CanvasGroup>()->alpha, c.alpha);
    EXPECT_EQ(s.Shown(card + "/Lock"), !c.unlocked);
    EXPECT_EQ(s.Shown(card + "/Button"), c.unlocked);
    EXPECT_EQ(s.Shown(card + "/Level Badge"), c.unlocked);
    EXPECT_EQ(s.Find(card + "/Icon")->GetComponent<ModelPreview>()->model, "PreviewFixture" + std::to_string(c.card));
    // Money short of the price: red price, greyed button; a locked card costs nothing and is
    // never greyed.
    const bool cantPay = c.price > 1000;
    EXPECT_EQ(s.Find(card + "/Price")->GetComponent<Text>()->color, cantPay ? Color::Red() : Color::White());
    EXPECT_EQ(s.Find(card + "/Button")->GetComponent<Image>()->material.GetFloat("_Desaturation"), cantPay ? 1.0f : 0.0f);

    // Opening draws the panel from the current store, so no Refresh is needed. A locked card can
    // be opened too.
    s.panel->Open(s.Card(c.card));
    UnitCardInfoPanel& panel = *s.panel;
    EXPECT_EQ(panel.IsUnlocked(c.card), c.unlocked);
    EXPECT_EQ(panel.IsOwned(c.card), c.owned);
    EXPECT_EQ(panel.GetLevel(c.card), c.level);
    EXPECT_EQ(panel.GetPrice(c.card), c.price);
    EXPECT_EQ(s.TextOf(kPanel + "/Panel/Action"), c.action);
    EXPECT_EQ(s.TextOf(kPanel + "/Panel/Price"), priceText);
    EXPECT_EQ(s.TextOf(kPanel + "/Panel/Level"), "LVL." + std::to_string(c.level + 1));
    EXPECT_EQ(s.Find(kPanel + "/Panel/Price")->GetComponent<Text>()->color, cantPay ? Color::Red() : Color::White());
    EXPECT_EQ(s.Find(kPanel + "/Panel/Button")->GetComponent<Image>()->material.GetFloat("_Desaturation"), cantPay ? 1.0f : 0.0f);
  }
}

// A list card moves when it is owned and in no slot; a slot card moves when its slot holds a card.
// A slot's lock follows the card with the slot's own index, whatever card stands in the slot.
TEST(SquadCards, ListCardsMoveWhenOwnedAndOutOfTheSquadAndSlotsAreDrawnLockedByTheirCard) {
  Squad s;
  s.Load();
  // Fresh: card 0 stands in slot 0; slots 1 and 2 wait for cards 1 and 2 to be unlocked.
  EXPECT_FALSE(s.screen->ListCard(0)->CanBeMoved);
  EXPECT_FALSE(s.screen->ListCard(1)->CanBeMoved);
  EXPECT_TRUE(s.screen->SlotCard(0)->CanBeMoved);
  EXPECT_FALSE(s.screen->SlotCard(1)->CanBeMoved);
  EXPECT_EQ(s.TextOf(SlotPath(0) + "/Name"), "Unit 0");
  EXPECT_FLOAT_EQ(s.Find(SlotPath(0))->GetComponent<CanvasGroup>()->alpha, 1);
  // An empty slot is made invisible by its alpha while its object stays active, which is why its
  // lock still counts as shown below.
  EXPECT_FLOAT_EQ(s.Find(SlotPath(1))->GetComponent<CanvasGroup>()->alpha, 0);
  EXPECT_FALSE(s.Shown(SlotPath(0) + "/Lock"));
  EXPECT_TRUE(s.Shown(SlotPath(1) + "/Lock"));
  EXPECT_TRUE(s.Shown(SlotPath(2) + "/Lock"));

  // Own also marks the card unlocked, and that is what lifts the lock on slot 2.
  s.Own(2, 4);
  s.Refresh();
  EXPECT_TRUE(s.screen->ListCard(2)->CanBeMoved);
  EXPECT_FALSE(s.Shown(SlotPath(2) + "/Lock"));  // only drawn: slot 2 is still empty
  EXPECT_TRUE(s.Shown(SlotPath(1) + "/Lock"));

  // Writes all five slots: card 2 in slot 0 and -1 in the rest.
  s.StoreSquad({2});
  s.Refresh();
  EXPECT_FALSE(s.screen->ListCard(2)->CanBeMoved);
  EXPECT_TRUE(s.screen->ListCard(0)->CanBeMoved);  // card 0 left the squad: it moves again
  EXPECT_EQ(s.TextOf(SlotPath(0) + "/Name"), "Unit 2");
  EXPECT_EQ(s.TextOf(SlotPath(0) + "/Level"), "5");
  EXPECT_EQ(s.Find(SlotPath(0) + "/Icon")->GetComponent<ModelPreview>()->model, "PreviewFixture2");

  // With every unit unlocked, every list card outside the squad can be dragged.
  s.data->allUnitsUnlocked = true;
  s.Refresh();
  for (int i : {0, 1, 3}) EXPECT_TRUE(s.screen->ListCard(i)->CanBeMoved) << i;
  // Being in the squad outweighs ownership: card 2 stands in slot 0.
  EXPECT_FALSE(s.screen->ListCard(2)->CanBeMoved);
}

TEST(SquadSlots, AddingRemovingAndTogglingKeepTheSquadClosedUp) {
  struct Case {
    const char* what;
    // May be shorter than five, as StoreSquad pads it with -1; `after` is compared with all five
    // stored slots and must be complete.
    std::vector<int> before;
    std::function<void(UnitUpgradeScreen&)> op;
    std::vector<int> after;
  };
  // Four cards can't fill five slots without a repeat, so card 1 stands in slots 2 and 4. Removing
  // it takes the copy in slot 2, and the one in slot 4 moves up to slot 3.
  const std::vector<int> full = {3, 2, 1, 0, 1};
  const Case cases[] = {
      {"added into the first empty slot", {0}, [](UnitUpgradeScreen& u) { u.EnableCard(2); }, {0, 2, -1, -1, -1}},
      {"a gap is filled first", {0, -1, 3}, [](UnitUpgradeScreen& u) { u.EnableCard(1); }, {0, 1, 3, -1, -1}},
      {"all five taken: nothing", full, [](UnitUpgradeScreen& u) { u.EnableCard(2); }, full},
      {"removing slot 0 moves the others forward", {0, 1, 2}, [](UnitUpgradeScreen& u) { u.DisableCard(0); }, {1, 2, -1, -1, -1}},
      {"removing from the middle of a full squad", full, [](UnitUpgradeScreen& u) { u.DisableCard(2); }, {3, 1, 0, 1, -1}},
      {"the first slot holding the card goes", full, [](UnitUpgradeScreen& u) { u.DisableCard(1); }, {3, 2, 0, 1, -1}},
      {"removing a card in no slot: nothing", {0, 2}, [](UnitUpgradeScreen& u) { u.DisableCard(1); }, {0, 2, -1, -1, -1}},
      {"removing the last card empties the squad", {0}, [](UnitUpgradeScreen& u) { u.DisableCard(0); }, {-1, -1, -1, -1, -1}},
      {"toggle takes an active card out", {0, 2}, [](UnitUpgradeScreen& u) { u.ToggleCard(0); }, {2, -1, -1, -1, -1}},
      {"toggle puts an owned card in", {0}, [](UnitUpgradeScreen& u) { u.ToggleCard(2); }, {0, 2, -1, -1, -1}},
      {"toggle ignores a card not owned", {0}, [](UnitUpgradeScreen& u) { u.ToggleCard(3); }, {0, -1, -1, -1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Squad s;
    s.Load();
    s.Own(1);
    s.Own(2);
    // Card 3 is unlocked but not owned, for the toggle that must be ignored. It may still stand in
    // a stored squad, as the slot operations leave it there.
    s.Unlock(3);
    s.StoreSquad(c.before);
    s.Refresh();
    // No Refresh follows, so the operation itself has to bring the slot cards up to date.
    c.op(*s.screen);
    EXPECT_EQ(s.Slots(), c.after);
    for (int slot = 0; slot < kShownSlots; ++slot) {
      EXPECT_EQ(s.screen->GetActiveCard(slot), c.after[size_t(slot)]);
      EXPECT_EQ(s.screen->SlotCard(slot)->CanBeMoved, c.after[size_t(slot)] >= 0) << "slot " << slot;
    }
    for (int i = 0; i < kCards; ++i) {
      // Searches all five slots: a card in slot 3 or 4 is active although no slot card shows it.
      const bool active = std::find(c.after.begin(), c.after.end(), i) != c.after.end();
      EXPECT_EQ(s.screen->IsActive(i), active) << "card " << i;
    }
  }
}

TEST(SquadSlots, AStoredCardOutsideTheListIsAnEmptySlotReportedOnce) {
  Squad s;
  s.Load();
  s.Own(1);
  // The list holds cards 0 to 3, so 41 names none, while the slots on either side are valid.
  s.StoreSquad({0, 41, 1});
  s.Refresh();
  // The second redraw and the reopening read the bad slot again; none of them may add another
  // error line.
  s.Refresh();
  s.screen->Close();
  s.screen->Open();
  EXPECT_EQ(s.screen->GetActiveCard(1), -1);
  EXPECT_EQ(s.panel->GetActiveCard(1), -1);
  EXPECT_FALSE(s.screen->SlotCard(1)->CanBeMoved);
  EXPECT_FLOAT_EQ(s.Find(SlotPath(1))->GetComponent<CanvasGroup>()->alpha, 0);
  EXPECT_EQ(ErrorLinesNaming("\"PlayerCard_1\" = 41"), 1);
  // The next card added takes the slot, and nothing is indexed past the list on the way.
  s.Own(2);
  // Slot 1 counts as the first empty one, so card 2 replaces the 41 and card 1 stays in slot 2.
  s.screen->EnableCard(2);
  EXPECT_EQ(s.Slots(), (std::vector<int>{0, 2, 1, -1, -1}));
  EXPECT_EQ(s.TextOf(SlotPath(1) + "/Name"), "Unit 2");
}

TEST(SquadScreens, ALayoutThatLeavesACardHalfDrawnIsRefusedNamingTheField) {
  struct Case {
    const char* what;
    // Each override replaces the whole field, so a list must be given in full.
    Json screenFields, panelFields;
    const char* problem;
  };
  const Case cases[] = {
      {"a list one entry short", {{"Buttons", {CardPath(0) + "/Button", CardPath(1) + "/Button", CardPath(2) + "/Button"}}}, Json::object(),
       "/Buttons: expected one entry per entry of CardGroups (4), got 3"},
      {"a slot list one entry long", {{"Locks2", {SlotPath(0) + "/Lock", SlotPath(1) + "/Lock", SlotPath(2) + "/Lock", SlotPath(0) + "/Lock"}}},
       Json::object(), "/Locks2: expected one entry per entry of CardGroups2 (3), got 4"},
      {"a preview index with no preview", Json::object(), {{"Previews", {kPanel + "/Models/Preview 0", kPanel + "/Models/Preview 1"}}},
       "/Previews: \"Card 2\" has PreviewIndex 2, the panel has 2 previews"},
      {"a card picture that is no graphic", {{"CardImages", {CardPath(0) + "/Lock", CardPath(1) + "/Icon", CardPath(2) + "/Icon", CardPath(3) + "/Icon"}}},
       Json::object(), "/CardImages/0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Squad s;
    // TryLoad leaves the screen and panel pointers null, so only its result and the log can be
    // checked.
    EXPECT_FALSE(s.TryLoad(c.screenFields, c.panelFields));
    EXPECT_TRUE(Log::Contains(c.problem)) << Squad::Errors();
    EXPECT_TRUE(Log::Contains("Squad.json")) << Squad::Errors();
  }
}

TEST(SquadScreens, ASlotCardNamesASlotTheStoreKeeps) {
  Squad s;
  // A lone card with no screen around it, so the refusal has to come from the card's own check. 5
  // is the first index past the five stored slots.
  Json scene = {{"objects", {{{"name", "Card"}, {"components", {{{"type", "RectTransform"}}, {{"type", "UnitUpgradeCard"}, {"BottomCard", true}, {"CardIndex", 5}}}}}}}};
  s.world->RegisterSceneJson("Bad", scene);
  EXPECT_FALSE(s.world->LoadSceneNow("Bad"));
  EXPECT_TRUE(Log::Contains("/CardIndex: a squad slot is 0..4, got 5")) << Squad::Errors();
}

}  // namespace
}  // namespace squad
