#pragma once
// The squad card screen between levels: the list of unit cards (locked, to buy, to upgrade) and
// the squad slots the next level spawns from. A list card dragged into the squad area joins the
// squad, a slot card dragged out of it leaves (the squad closes up), a tap opens the card panel.
// Tutorial stages 1 and 6 are played here. The rules themselves are cards:: (game/data/cards.h),
// which the card panel and the squad spawn use too; this screen only shows them and takes the
// presses.
//
// Scene layout it expects: every card sits two levels below the rectangle it moves in while
// dragged (the card list's or the squad's); `Main` is the squad area's rectangle; each of
// `Buttons` is an Image with a Button beside it. The card pictures (`CardImages`,
// `CardImages2`) are ModelPreview graphics showing the card's Icon template.
#include <vector>

#include "engine/ui/ui.h"
#include "game/common.h"
#include "game/data/game_data.h"
#include "game/data/singleton.h"

namespace game {

class UnitUpgradeScreen;

/// JSON: {"type": "UnitUpgradeCard", "BottomCard": false, "CardIndex": 2}, on a card's
/// rectangle (it needs a graphic that takes presses). A list card's CardIndex is its card index;
/// a slot card (BottomCard) names its squad slot.
class UnitUpgradeCard : public Component,
                        public IPointerDownHandler,
                        public IPointerUpHandler,
                        public IBeginDragHandler,
                        public IDragHandler {
 public:
  bool CanBeMoved = true;  // rewritten by the screen's UpdateUI
  bool BottomCard = false;
  int CardIndex = 0;

  void Read(Fields& f) override;
  void Update() override;
  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  /// A list card in a list that scrolls gives a sideways drag to the list (and goes back); any
  /// other drag carries the card.
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData&) override {}

  /// A press of this card is in progress.
  bool Pressed() const { return pressed; }
  /// The finger was over the squad area in the last drag step.
  bool InMain() const { return inMain; }
  /// The card index this card shows: CardIndex for a list card, the slot's card (-1 when
  /// empty) for a slot card.
  int ShownCard() const;

 private:
  /// The per-frame drag step: the card under the finger, and whether that is the squad area.
  void Follow(Vec2 screen);
  /// While carried, the card is drawn whole past its list's mask (a CanvasGroup on it).
  void Lift(bool lifted);

  bool pressed = false;
  Vec3 pos{0};  // world position when pressed: where the card goes back to
  bool inMain = false;
  int pointerId_ = 0;
  Vec2 pointer_{0};  // last known position of the finger that pressed
  bool handedToList_ = false;  // the press became a scroll of the list
};

/// JSON (main scene): {"type": "UnitUpgradeScreen", "CardGroups": ["...#CanvasGroup", ...],
///   "Cards": ["...#UnitUpgradeCard", ...], "Cards2": [...], "CardImages": ["...#ModelPreview", ...],
///   "CardTexts": [...], "CardLevels": [...], "CardPrices": [...], "CardAction": [...],
///   "Locks": [...], "Buttons": ["...#Image", ...], "Levels": [...], "CardGroups2": [...],
///   "CardImages2": [...], "CardTexts2": [...], "CardLevels2": [...], "Locks2": [...],
///   "Main": "...#RectTransform", "TutorialBlack1": "...", "TutorialHand1" .. "TutorialHand3"}.
/// The per-card lists hold one entry per listed card (at most one per AllCards entry), the
/// per-slot lists one per shown squad slot (at most five).
class UnitUpgradeScreen : public Component, public Singleton<UnitUpgradeScreen> {
 public:
  UnitUpgradeScreen();
  ~UnitUpgradeScreen() override;
  using Singleton<UnitUpgradeScreen>::Instance;

  // ---- fields, in the designer's order ----
  std::vector<Ref<CanvasGroup>> CardGroups;  // index = card index; alpha dims locked cards
  std::vector<Ref<UnitUpgradeCard>> Cards;
  std::vector<Ref<UnitUpgradeCard>> Cards2;  // index = slot
  std::vector<Ref<Graphic>> CardImages;      // a ModelPreview shows the card's Icon
  std::vector<Ref<Text>> CardTexts, CardLevels, CardPrices, CardAction;
  std::vector<Ref<GameObject>> Locks;
  std::vector<Ref<Image>> Buttons;  // buy / upgrade; "_Desaturation" 1 greys it out
  std::vector<Ref<GameObject>> Levels;
  std::vector<Ref<CanvasGroup>> CardGroups2;
  std::vector<Ref<Graphic>> CardImages2;
  std::vector<Ref<Text>> CardTexts2, CardLevels2;
  std::vector<Ref<GameObject>> Locks2;
  Ref<RectTransform> Main;  // the squad area
  Ref<GameObject> TutorialBlack1, TutorialHand1, TutorialBlack2, TutorialHand2, TutorialBlack3, TutorialHand3;

  void Read(Fields& f) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // The card rules (the same on the card panel: both call cards::).
  bool IsUnlocked(int index) const;
  bool IsOwned(int index) const;
  int GetLevel(int index) const;
  int GetPrice(int index) const;
  /// Card index in a squad slot, -1 when empty.
  int GetActiveCard(int slot) const;
  /// The card stands in one of the five slots.
  bool IsActive(int index) const;
  /// Adds an unlocked, owned card to the squad, or takes it out when it is in.
  void ToggleCard(int index);
  /// Into the first empty slot (nothing when all five are taken), then UpdateUI.
  void EnableCard(int index);
  /// Out of its slot with the squad closing up (nothing when it is in none), then UpdateUI.
  void DisableCard(int index);
  /// A card's buy / upgrade button: pulses it, and unless refused pays and buys or upgrades.
  void BuyOrUpgradeCard(int index);
  /// Every card and slot from the store; nothing while the screen's object is inactive.
  void UpdateUI();
  void Open();
  void Close();

  // ---- read-only views for the bot and tests ----
  /// The cards listed on the screen.
  int ListedCards() const { return int(CardGroups.size()); }
  /// The squad slots shown.
  int ShownSlots() const { return int(CardGroups2.size()); }
  /// List card i (nullptr when missing).
  UnitUpgradeCard* ListCard(int i) const;
  /// The card standing in shown slot s (nullptr when missing).
  UnitUpgradeCard* SlotCard(int s) const;
  /// Whether a press of card i's button would buy or upgrade it now (the tutorial allowing).
  bool CanBuy(int index) const;
  /// Screen point of the centre of a card's rectangle (where a finger presses it).
  static Vec2 ScreenPointOf(const UnitUpgradeCard* card);

 private:
  void ShowTutorial();
  std::vector<int> clickIds_;
  std::vector<Ref<Button>> buttons_;
};

}  // namespace game
