/*
 * Shows the list of cards and the squad slots, and turns taps, drags and button presses into
 * purchases and squad changes. A UnitUpgradeCard follows the finger from press to release, then
 * opens the info panel or asks the screen, found through Instance(), to fill or empty a slot. The
 * screen passes the change to cards::, and UpdateUI redraws both groups from there and sets which
 * cards may be dragged. The widget lists run in parallel: position i in the per-card lists is card
 * i, position s in the per-slot lists is slot s. The tutorial stage limits which buttons answer,
 * and a purchase can move it on.
 */
#include "game/progression/unit_upgrade_screen.h"

#include "game/data/cards.h"
#include "game/names.h"
#include "game/progression/screen_helpers.h"
#include "game/progression/unit_card_info_panel.h"
#include "game/services/sound_holder.h"

namespace game {

LONGSHOT_COMPONENT(UnitUpgradeScreen);
LONGSHOT_COMPONENT(UnitUpgradeCard);

namespace {

using screens::Show;
using screens::ShowCardIcon;

// Null for an index outside the list as well as for an empty reference. Callers test the result,
// so a missing widget is left out while the rest of its card is still drawn.
template <class T>
T* At(const std::vector<Ref<T>>& list, int i) {
  return i >= 0 && i < int(list.size()) ? list[size_t(i)].Get() : nullptr;
}

void SetText(Text* label, const std::string& text) {
  if (label) label->text = text;
}

void SetAlpha(CanvasGroup* group, float alpha) {
  if (group) group->alpha = alpha;
}

// Pointer positions are in screen coordinates, so relating them to a rectangle takes the camera of
// the canvas it lies on. Null when there is no canvas.
Camera* EventCameraOf(RectTransform* rect) {
  Canvas* canvas = rect ? rect->canvas() : nullptr;
  return canvas ? canvas->EventCamera() : nullptr;
}

}  // namespace

// ---- UnitUpgradeCard ----

void UnitUpgradeCard::Read(Fields& f) {
  f("CanBeMoved", CanBeMoved);
  f.Required("BottomCard", BottomCard);
  f.Required("CardIndex", CardIndex);
  if (CardIndex < 0) f.Context().Error(f.Pointer() + "/CardIndex", "must be 0 or more, got " + std::to_string(CardIndex));
  // CardIndex means a squad slot for a bottom card and a card index for a list card, so BottomCard
  // has to be read first and only slots have this upper limit.
  if (BottomCard && CardIndex >= kStoredSquadSlots)
    f.Context().Error(f.Pointer() + "/CardIndex", "a squad slot is 0.." + std::to_string(kStoredSquadSlots - 1) + ", got " +
                                                      std::to_string(CardIndex));
}

// A slot's card is looked up at each call because the squad changes; the result is negative for an
// empty slot.
int UnitUpgradeCard::ShownCard() const { return BottomCard ? cards::GetActiveCard(CardIndex) : CardIndex; }

void UnitUpgradeCard::OnPointerDown(PointerEventData& e) {
  pressed = true;
  handedToList_ = false;
  // The resting place, to which every release after a press returns the card.
  pos = transform().position();
  pointerId_ = e.pointerId;
  pointer_ = e.position;
  if (CanBeMoved) {
    Lift(true);
    // Even a plain tap needs this call: it sets inMain, which OnPointerUp uses to tell a tap from
    // a move. A card that cannot move skips it, so its inMain says nothing, and OnPointerUp checks
    // CanBeMoved first.
    Follow(pointer_);
  }
}

void UnitUpgradeCard::Lift(bool lifted) {
  // Lets the card be drawn outside the masks of its parents, such as the list's viewport, while it
  // is dragged.
  if (auto* group = GetComponent<CanvasGroup>()) group->ignoreParentMasks = lifted;
}

void UnitUpgradeCard::OnBeginDrag(PointerEventData& e) {
  if (BottomCard) return;
  ScrollRect* list = GetComponentInParent<ScrollRect>();
  if (!list || !list->horizontal || !list->content || !list->viewport) return;
  // The half unit absorbs rounding: content 800.3 wide in a viewport of 800 does not count as
  // scrolling.
  const bool scrolls = list->content->rect().width > list->viewport->rect().width + 0.5f;
  const Vec2 moved = e.position - e.pressPosition;
  // A move of (30, 10) goes to the list and (10, 30) stays with the card, as does an exact
  // diagonal.
  if (!scrolls || std::abs(moved.x) <= std::abs(moved.y)) return;  // up into the squad: the card's
  // The flag tells OnPointerUp that this press was a scroll; changing pointerDrag sends the rest
  // of the drag to the list.
  handedToList_ = true;
  e.pointerDrag = list->gameObject();
}

void UnitUpgradeCard::Update() {
  if (!pressed || !CanBeMoved) return;
  // The finger that pressed, wherever it is now (the last place seen once the platform lost it).
  if (const Touch* touch = Input::FindTouch(pointerId_)) pointer_ = touch->position;
  Follow(pointer_);
}

void UnitUpgradeCard::Follow(Vec2 screen) {
  Transform* parent = transform().parent();
  Transform* area = parent ? parent->parent() : nullptr;
  // The card is placed on the plane of its grandparent's rectangle: the screen point becomes a
  // local point there and then a world position. If that object has no RectTransform or the
  // conversion fails, the card stays put, but inMain is still updated.
  RectTransform* moveRect = area ? area->gameObject()->GetComponent<RectTransform>() : nullptr;
  if (moveRect) {
    Vec2 local{0};
    if (ScreenPointToLocalPointInRectangle(moveRect, screen, EventCameraOf(moveRect), local))
      transform().SetPosition(moveRect->transform().TransformPoint(Vec3{local, 0}));
  }
  UnitUpgradeScreen* screenUi = UnitUpgradeScreen::Instance();
  RectTransform* main = screenUi ? screenUi->Main.Get() : nullptr;
  // Judged by where the finger is, not by how far the card overlaps the squad area. False when
  // there is no screen.
  inMain = main && RectangleContainsScreenPoint(main, screen, EventCameraOf(main));
}

void UnitUpgradeCard::OnPointerUp(PointerEventData&) {
  if (!pressed) return;
  Lift(false);
  if (handedToList_) {
    // The finger scrolled the list: no panel, no move.
    handedToList_ = false;
    pressed = false;
    transform().SetPosition(pos);
    return;
  }
  // A tap opens the panel: a slot card tapped where it stands (inside the squad area), a list
  // card outside it, or any card that cannot move. The tutorials that teach buying keep the
  // list's panel shut.
  bool open = false;
  if (BottomCard)
    open = cards::GetActiveCard(CardIndex) >= 0 && (!CanBeMoved || inMain);
  else
    open = screens::TutorialStage() != 1 && !screens::SecondUnitTutorial(false) && cards::IsOwned(CardIndex) &&
           (!CanBeMoved || !inMain);
  if (open)
    if (auto* panel = FindObjectOfType<UnitCardInfoPanel>(true)) panel->Open(cards::At(ShownCard()));

  // The card object itself goes home whatever the outcome. A change of squad becomes visible
  // because UpdateUI redraws the slots and the list.
  pressed = false;
  transform().SetPosition(pos);
  if (!CanBeMoved) return;
  UnitUpgradeScreen* screenUi = UnitUpgradeScreen::Instance();
  if (!screenUi) return;
  // For a movable card, opening and moving exclude each other: a slot card opens inside the area
  // and leaves the squad outside it, a list card the other way round. DisableCard takes a card
  // index, so the slot number is translated first.
  if (BottomCard && !inMain)
    screenUi->DisableCard(cards::GetActiveCard(CardIndex));
  else if (!BottomCard && inMain)
    screenUi->EnableCard(CardIndex);
  screenUi->UpdateUI();
}

// ---- UnitUpgradeScreen ----

// Claimed at creation, before any activation: the main menu opens the screen through Instance()
// while its object is still inactive.
UnitUpgradeScreen::UnitUpgradeScreen() { Claim(this); }

UnitUpgradeScreen::~UnitUpgradeScreen() = default;

void UnitUpgradeScreen::Read(Fields& f) {
  f.Required("CardGroups", CardGroups);
  f.Required("Cards", Cards);
  f.Required("Cards2", Cards2);
  f.Required("CardImages", CardImages);
  f.Required("CardTexts", CardTexts);
  f.Required("CardLevels", CardLevels);
  f.Required("CardPrices", CardPrices);
  f.Required("CardAction", CardAction);
  f.Required("Locks", Locks);
  f.Required("Buttons", Buttons);
  f.Required("Levels", Levels);
  f.Required("CardGroups2", CardGroups2);
  f.Required("CardImages2", CardImages2);
  f.Required("CardTexts2", CardTexts2);
  f.Required("CardLevels2", CardLevels2);
  f.Required("Locks2", Locks2);
  f.Required("Main", Main);
  f("TutorialBlack1", TutorialBlack1);
  f("TutorialHand1", TutorialHand1);
  f("TutorialBlack2", TutorialBlack2);
  f("TutorialHand2", TutorialHand2);
  f("TutorialBlack3", TutorialBlack3);
  f("TutorialHand3", TutorialHand3);

  // Every per-card list is indexed by the card index up to CardGroups, every per-slot list by
  // the slot up to CardGroups2: a shorter list would leave a card half drawn.
  auto sameLength = [&f](const char* field, size_t size, const char* by, size_t want) {
    if (size != want)
      f.Context().Error(f.Pointer() + "/" + field, "expected one entry per entry of " + std::string(by) + " (" +
                                                       std::to_string(want) + "), got " + std::to_string(size));
  };
  // These two lists set the expected lengths. With 6 CardGroups and 5 Locks the error is reported
  // at "/Locks" as expected 6, got 5.
  const size_t listed = CardGroups.size(), slots = CardGroups2.size();
  sameLength("Cards", Cards.size(), "CardGroups", listed);
  sameLength("CardImages", CardImages.size(), "CardGroups", listed);
  sameLength("CardTexts", CardTexts.size(), "CardGroups", listed);
  sameLength("CardLevels", CardLevels.size(), "CardGroups", listed);
  sameLength("CardPrices", CardPrices.size(), "CardGroups", listed);
  sameLength("CardAction", CardAction.size(), "CardGroups", listed);
  sameLength("Locks", Locks.size(), "CardGroups", listed);
  sameLength("Buttons", Buttons.size(), "CardGroups", listed);
  sameLength("Levels", Levels.size(), "CardGroups", listed);
  sameLength("Cards2", Cards2.size(), "CardGroups2", slots);
  sameLength("CardImages2", CardImages2.size(), "CardGroups2", slots);
  sameLength("CardTexts2", CardTexts2.size(), "CardGroups2", slots);
  sameLength("CardLevels2", CardLevels2.size(), "CardGroups2", slots);
  sameLength("Locks2", Locks2.size(), "CardGroups2", slots);
  if (slots > size_t(kStoredSquadSlots))
    f.Context().Error(f.Pointer() + "/CardGroups2", "the store keeps " + std::to_string(kStoredSquadSlots) +
                                                        " squad slots, got " + std::to_string(slots));
  // Listing fewer cards than the game has is accepted; listing more would leave entries with no
  // card to draw. The check is skipped while the game data is not loaded.
  if (const GameData* data = GameData::Loaded(); data && listed > data->AllCards.size())
    f.Context().Error(f.Pointer() + "/CardGroups", "lists " + std::to_string(listed) + " cards, GameData.AllCards has " +
                                                       std::to_string(data->AllCards.size()));
}

void UnitUpgradeScreen::Awake() {
  Claim(this);
  // Each Image holds its own material values, so the "_Desaturation" set on one button greys no
  // other. Each button buys its own card.
  for (int i = 0; i < ListedCards(); ++i) {
    Image* image = At(Buttons, i);
    eng::Button* button = image ? image->GetComponent<eng::Button>() : nullptr;
    if (!button) continue;
    // The two lists grow together, so position k in one matches k in the other. Cards without a
    // button are skipped, which means k need not be the card index; the handler captures i for
    // that.
    buttons_.push_back(button);
    clickIds_.push_back(button->onClick.Add([this, i] { BuyOrUpgradeCard(i); }));
  }
}

void UnitUpgradeScreen::OnDestroy() {
  // The handlers capture this and must be taken off before the screen goes. A button that is
  // already gone is passed over.
  for (size_t k = 0; k < buttons_.size(); ++k)
    if (buttons_[k]) buttons_[k]->onClick.Remove(clickIds_[k]);
  Release();
}

void UnitUpgradeScreen::OnEnable() {
  // UpdateUI does nothing while the object is inactive, so changes made in the meantime are caught
  // up here.
  UpdateUI();
  ShowTutorial();
}

void UnitUpgradeScreen::OnDisable() {
  for (const Ref<GameObject>* o : {&TutorialBlack1, &TutorialHand1, &TutorialBlack2, &TutorialHand2}) Show(*o, false);
}

void UnitUpgradeScreen::ShowTutorial() {
  if (screens::TutorialStage() == 1) {
    Show(TutorialBlack1, true);
    Show(TutorialHand1, true);
  } else if (screens::SecondUnitTutorial(true)) {
    Show(TutorialBlack3, true);
    Show(TutorialHand3, true);
  }
}

// Activation is all that is needed: OnEnable draws the cards and shows the tutorial.
void UnitUpgradeScreen::Open() { gameObject()->SetActive(true); }

void UnitUpgradeScreen::Close() { gameObject()->SetActive(false); }

// ---- the rules ----

bool UnitUpgradeScreen::IsUnlocked(int index) const { return cards::IsUnlocked(index); }
bool UnitUpgradeScreen::IsOwned(int index) const { return cards::IsOwned(index); }
int UnitUpgradeScreen::GetLevel(int index) const { return cards::GetLevel(index); }
int UnitUpgradeScreen::GetPrice(int index) const { return cards::GetPrice(index); }
int UnitUpgradeScreen::GetActiveCard(int slot) const { return cards::GetActiveCard(slot); }
bool UnitUpgradeScreen::IsActive(int index) const { return cards::IsActive(index); }

void UnitUpgradeScreen::EnableCard(int index) {
  // Takes a card index, not a slot. Nothing is redrawn when cards:: refuses the change.
  if (cards::EnableCard(index)) UpdateUI();
}

void UnitUpgradeScreen::DisableCard(int index) {
  if (cards::DisableCard(index)) UpdateUI();
}

void UnitUpgradeScreen::ToggleCard(int index) {
  // A card that is locked or not owned cannot enter the squad by this path.
  if (!IsUnlocked(index) || !IsOwned(index)) return;
  if (IsActive(index))
    DisableCard(index);
  else
    EnableCard(index);
}

bool UnitUpgradeScreen::CanBuy(int index) const {
  // The same tutorial limits as in BuyOrUpgradeCard, but without pulsing or paying; a change to
  // one belongs in the other too.
  if (screens::TutorialStage() == 2) return false;
  if (screens::SecondUnitTutorial(true) && index != 1) return false;
  return cards::At(index) && IsUnlocked(index) && cards::Affordable(index);
}

void UnitUpgradeScreen::BuyOrUpgradeCard(int index) {
  // At stage 2 the buttons do not even pulse: the tutorial is on its way to the merge board.
  if (screens::TutorialStage() == 2) return;
  // While the tutorial sends the player to the second unit, only its button answers.
  if (screens::SecondUnitTutorial(true) && index != 1) return;
  if (Image* button = At(Buttons, index)) screens::PulseButton(button->gameObject());

  // Asked before Purchase, which changes the answer on a first buy.
  const bool wasOwned = IsOwned(index);
  if (!cards::Purchase(index)) return;  // locked or short of money: the pulse is all
  if (!wasOwned) EnableCard(index);     // a new card joins the squad when a slot is free

  UpdateUI();
  if (SoundHolder* sound = SoundHolder::Default()) sound->PlayFromSoundPack(sounds::kBuy, false, false);

  // One purchase takes at most one of these steps. Once the stage is 2, further presses return at
  // the top of this method until something else moves the stage on.
  if (screens::TutorialStage() == 1) {
    Show(TutorialBlack1, false);
    Show(TutorialHand1, false);
    screens::SetTutorialStage(2);
    Show(TutorialBlack2, true);
    Show(TutorialHand2, true);
  } else if (index == 1 && screens::SecondUnitTutorial(false)) {
    screens::SetTutorialStage(7);
    Show(TutorialBlack3, false);
    Show(TutorialHand3, false);
  }
}

void UnitUpgradeScreen::UpdateUI() {
  // Callers such as the info panel may ask for a refresh while the screen is shut; OnEnable draws
  // it when it opens.
  if (!gameObject() || !gameObject()->activeSelf()) return;
  const int money = GameData::GetPlayerMoney();
  for (int i = 0; i < ListedCards(); ++i) {
    const UnitCard* card = cards::At(i);
    if (!card) continue;
    const bool unlocked = IsUnlocked(i), owned = IsOwned(i);
    const int price = GetPrice(i);
    const bool cantPay = money < price;
    SetAlpha(At(CardGroups, i), unlocked ? 1.0f : 0.25f);
    // A card already in the squad stays fixed in the list; it is taken out by dragging its slot
    // card instead.
    if (UnitUpgradeCard* c = At(Cards, i)) c->CanBeMoved = owned && !IsActive(i);
    ShowCardIcon(At(CardImages, i), *card);
    SetText(At(CardTexts, i), card->Name);
    // Stored levels start at 0, shown levels at 1.
    SetText(At(CardLevels, i), std::to_string(GetLevel(i) + 1));
    if (Text* label = At(CardPrices, i)) {
      label->text = unlocked ? std::to_string(price) : std::string();
      label->color = cantPay ? Color::Red() : Color::White();
    }
    SetText(At(CardAction, i), !unlocked ? "LOCKED" : owned ? "UPGRADE" : "BUY");
    if (GameObject* lock = At(Locks, i)) lock->SetActive(!unlocked);
    if (Image* button = At(Buttons, i)) {
      button->gameObject()->SetActive(unlocked);
      // Grey only signals a lack of money. The button stays active, and a press still pulses it
      // before Purchase refuses.
      button->material.SetFloat("_Desaturation", cantPay ? 1.0f : 0.0f);
    }
    if (GameObject* level = At(Levels, i)) level->SetActive(unlocked);
  }
  for (int s = 0; s < ShownSlots(); ++s) {
    const int c = GetActiveCard(s);
    // An empty slot is made transparent rather than deactivated, so the icon and texts of its
    // former card can stay in place unseen.
    SetAlpha(At(CardGroups2, s), c >= 0 ? 1.0f : 0.0f);
    if (UnitUpgradeCard* card = At(Cards2, s)) card->CanBeMoved = c >= 0;
    if (const UnitCard* shown = cards::At(c)) {
      ShowCardIcon(At(CardImages2, s), *shown);
      SetText(At(CardTexts2, s), shown->Name);
      SetText(At(CardLevels2, s), std::to_string(GetLevel(c) + 1));
    }
    // Only drawn: the slot rules do not look at it.
    if (GameObject* lock = At(Locks2, s)) lock->SetActive(s >= cards::Count() || !IsUnlocked(s));
  }
}

// ---- views ----

UnitUpgradeCard* UnitUpgradeScreen::ListCard(int i) const { return At(Cards, i); }

UnitUpgradeCard* UnitUpgradeScreen::SlotCard(int s) const { return At(Cards2, s); }

Vec2 UnitUpgradeScreen::ScreenPointOf(const UnitUpgradeCard* card) {
  RectTransform* rect = card ? card->GetComponent<RectTransform>() : nullptr;
  if (!rect) return Vec2{0};
  const auto corners = rect->GetWorldCorners();
  // Corners 0 and 2 lie diagonally opposite, so their average is the centre: (100, 200) and (300,
  // 260) give (200, 230). The zero returned above for a missing card or rectangle is itself a
  // possible screen point.
  return WorldToScreenPoint(EventCameraOf(rect), (corners[0] + corners[2]) * 0.5f);
}

}  // namespace game
