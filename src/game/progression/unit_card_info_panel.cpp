/*
 * Drives a pop-up for one card: Open stores the card and its index, UpdateUI rewrites the labels
 * from them, and a fade, scales and a slide run together as one sequence. Close plays the way back
 * and only then deactivates the object, so closing_ marks the time when the object is still active
 * but no longer counts as open. Levels, prices and ownership are asked from cards:: at each
 * refresh and not kept here. A purchase refreshes the squad screen, when there is one, as well as
 * this panel, and may move the tutorial on.
 */
#include "game/progression/unit_card_info_panel.h"

#include "game/combat/entity.h"
#include "game/data/cards.h"
#include "game/names.h"
#include "game/progression/screen_helpers.h"
#include "game/progression/unit_upgrade_screen.h"
#include "game/services/sound_holder.h"

namespace game {

LONGSHOT_COMPONENT(UnitCardInfoPanel);

namespace {

using screens::Show;

void SetText(const Ref<Text>& label, const std::string& text) {
  if (label) label->text = text;
}

// levelFormat with "{0}" replaced by the value (the format as the designer wrote it when it has none).
std::string Format(const std::string& format, int value) {
  std::string out = format;
  // Only the first "{0}" is replaced, and 3 is its length: "LVL.{0}" with 5 gives "LVL.5".
  if (const size_t at = out.find("{0}"); at != std::string::npos) out.replace(at, 3, std::to_string(value));
  return out;
}

void SetBGAlpha(Graphic* bg, float alpha) {
  if (bg) bg->color.a = alpha;
}

}  // namespace

void UnitCardInfoPanel::Read(Fields& f) {
  f.Required("Previews", Previews);
  f.Required("PreviewParent", PreviewParent);
  f.Required("Panel", Panel);
  f("Icon", Icon);
  f.Required("BG", BG);
  f("Name", Name);
  f("Description", Description);
  f("Level", Level);
  f("DamageOld", DamageOld);
  f("DamageNew", DamageNew);
  f("HPOld", HPOld);
  f("HPNew", HPNew);
  f("Action", Action);
  f("Price", Price);
  f.Required("Button", Button);
  f("CloseButton", CloseButton);
  f("menuPreviews", menuPreviews);
  f("levelFormat", levelFormat);
  f("openY", openY);
  f("hiddenY", hiddenY);
  // Every card's PreviewIndex picks its model here.
  if (const GameData* data = GameData::Loaded()) {
    // Runs after Previews is read, and only when the game data is loaded. With 4 previews, index 4
    // is the first one refused. The loop stops at the first such card, so one short list gives one
    // error and not one per card.
    for (const AssetRef<UnitCard>& card : data->AllCards)
      if (card && card->PreviewIndex >= int(Previews.size())) {
        f.Context().Error(f.Pointer() + "/Previews", "\"" + card->name + "\" has PreviewIndex " + std::to_string(card->PreviewIndex) +
                                                         ", the panel has " + std::to_string(Previews.size()) + " previews");
        break;
      }
  }
}

void UnitCardInfoPanel::Awake() {
  // Each Image holds its own material values: the "_Desaturation" set here greys nothing else.
  if (Button) {
    // Taken before any press, so that later pulses start from the resting scale and not from one
    // read in the middle of a pulse.
    buttonScale_ = Button->transform().localScale.x;
    button_ = Button->GetComponent<eng::Button>();
  }
  // The field Button is an Image and hides the type of that name, hence eng::Button for the
  // control on the same object. The ids are kept because OnDestroy needs them to take the handlers
  // off again.
  if (button_) clickId_ = button_->onClick.Add([this] { BuyOrUpgradeCard(); });
  if (CloseButton) closeId_ = CloseButton->onClick.Add([this] { Close(); });
}

void UnitCardInfoPanel::OnDestroy() {
  // The handlers capture this, so they must not outlast the panel. An id of 0, the starting value,
  // means that nothing was added.
  if (button_ && clickId_) button_->onClick.Remove(clickId_);
  if (CloseButton && closeId_) CloseButton->onClick.Remove(closeId_);
  if (anim_) anim_->Kill();
}

void UnitCardInfoPanel::Update() {
  if (!closing_ && Input::GetKeyDown(Key::Escape)) Close();
}

// The object stays active until the closing animation ends, so being active alone does not mean
// open.
bool UnitCardInfoPanel::IsOpen() const { return gameObject()->activeInHierarchy() && !closing_; }

// ---- the rules ----

bool UnitCardInfoPanel::IsUnlocked(int index) const { return cards::IsUnlocked(index); }
bool UnitCardInfoPanel::IsOwned(int index) const { return cards::IsOwned(index); }
int UnitCardInfoPanel::GetLevel(int index) const { return cards::GetLevel(index); }
int UnitCardInfoPanel::GetPrice(int index) const { return cards::GetPrice(index); }
int UnitCardInfoPanel::GetActiveCard(int slot) const { return cards::GetActiveCard(slot); }

void UnitCardInfoPanel::EnableCard(int index) {
  if (!cards::EnableCard(index)) return;
  if (UnitUpgradeScreen* screen = UnitUpgradeScreen::Instance()) screen->UpdateUI();
  UpdateUI();
}

float UnitCardInfoPanel::AttackRate(const EntitySettings& s) {
  // A burst of delayLongEvery shots a short delay apart, then the long delay.
  const float period = s.delayLongEvery < 1 ? s.attackDelay : s.attackDelay * float(s.delayLongEvery) + s.attackDelayLong;
  const float shots = s.delayLongEvery < 1 ? 1.0f : float(s.delayLongEvery);
  return period > 0 ? shots / period : 0;
}

// ---- showing a card ----

void UnitCardInfoPanel::Open(UnitCard* card) {
  const int index = cards::IndexOf(card);
  // A refused card returns before any state is touched, so a panel that is already open keeps its
  // card. The message has a branch of its own for a null card, which has no name to print.
  if (index < 0) {
    LogError("UnitCardInfoPanel: ", card ? "\"" + card->name + "\" is not in GameData.AllCards" : std::string("no card"),
             "; the panel stays shut");
    return;
  }
  openedCard = card;
  openedCardIndex = index;
  closing_ = false;
  gameObject()->SetActive(true);
  UpdateUI();

  // From the hidden pose: a new open also cuts a close short, which would hide the panel.
  if (anim_) anim_->Kill();
  Graphic* bg = BG.Get();
  RectTransform* panel = Panel.Get();
  SetBGAlpha(bg, 0);
  if (PreviewParent) PreviewParent->transform.localScale = Vec3{0};
  if (panel) panel->SetAnchoredPosition({panel->anchoredPosition.x, hiddenY});

  anim_ = tween::NewSequence();
  if (bg) anim_->Join(tween::Fade(bg, kBGAlpha, kAnimTime)->SetEase(Ease::OutCubic)->shared_from_this());
  if (PreviewParent) anim_->Join(tween::Scale(PreviewParent.Get(), 1.0f, kAnimTime)->SetEase(Ease::OutCubic)->shared_from_this());
  if (panel)
    anim_->Join(tween::AnchorPos(panel, {panel->anchoredPosition.x, openY}, kAnimTime)->SetEase(Ease::OutCubic)->shared_from_this());
  // The main menu's 3D scene gives way to the panel's model.
  if (menuPreviews) anim_->Join(tween::Scale(menuPreviews.Get(), 0.0f, kAnimTime)->SetEase(Ease::OutCubic)->shared_from_this());
  // An empty callback at kAnimTime gives the sequence its full length even when none of the
  // optional targets above added a tween.
  anim_->InsertCallback(kAnimTime, [] {});
  anim_->SetRealTime();
}

void UnitCardInfoPanel::Close() {
  // A second call during the closing animation is ignored; otherwise it would snap the panel back
  // to the open pose and start over.
  if (!gameObject()->activeInHierarchy() || closing_) return;
  closing_ = true;
  if (anim_) anim_->Kill();
  Graphic* bg = BG.Get();
  RectTransform* panel = Panel.Get();
  // Snaps to the fully open pose first, so a close that interrupts the opening still plays in
  // full.
  SetBGAlpha(bg, kBGAlpha);
  if (PreviewParent) PreviewParent->transform.localScale = Vec3{1};
  if (panel) panel->SetAnchoredPosition({panel->anchoredPosition.x, openY});

  anim_ = tween::NewSequence();
  if (bg) anim_->Join(tween::Fade(bg, 0, kAnimTime)->SetEase(Ease::InCubic)->shared_from_this());
  if (PreviewParent) anim_->Join(tween::Scale(PreviewParent.Get(), 0.0f, kAnimTime)->SetEase(Ease::InCubic)->shared_from_this());
  if (panel)
    anim_->Join(tween::AnchorPos(panel, {panel->anchoredPosition.x, hiddenY}, kAnimTime)->SetEase(Ease::InCubic)->shared_from_this());
  // menuPreviews is not snapped to a pose beforehand, so after an interrupted opening it grows
  // back from the scale it had reached.
  if (menuPreviews) anim_->Join(tween::Scale(menuPreviews.Get(), 1.0f, kAnimTime)->SetEase(Ease::OutCubic)->shared_from_this());
  anim_->InsertCallback(kAnimTime, [] {});
  // The callback holds a Ref and tests it, since the panel may be gone by the time the animation
  // completes.
  Ref<UnitCardInfoPanel> self = this;
  anim_->SetRealTime()->OnComplete([self] {
    if (!self) return;
    self->closing_ = false;
    self->gameObject()->SetActive(false);
  });
}

// Gives null when there is no preview, no model name or no Entity in the model. The result points
// into this panel: instanceValues_ is overwritten by the next call that finds a live instance,
// while entries of the map stay where they are.
const EntitySettings* UnitCardInfoPanel::BaseValues(ModelPreview* preview) {
  if (!preview || preview->model.empty()) return nullptr;
  // Drawn with GL, the preview holds the model already.
  if (GameObject* instance = preview->instance())
    if (Entity* entity = instance->GetComponentInChildren<Entity>(true)) {
      instanceValues_ = entity->humanSettings;
      return &instanceValues_;
    }
  // Otherwise the template is built once under an inactive object, where nothing of it wakes,
  // read and freed; its values are kept for the next time.
  auto known = baseValues_.find(preview->model);
  if (known != baseValues_.end()) return &known->second;
  GameObject* holder = GameObject::Create("Base values", &transform());
  // Must come before Instantiate: under a holder that is still active the unit would wake.
  holder->SetActive(false);
  GameObject* unit = World::Current().Instantiate(preview->model, &holder->transform);
  Entity* entity = unit ? unit->GetComponentInChildren<Entity>(true) : nullptr;
  const EntitySettings* values = nullptr;
  if (entity)
    values = &(baseValues_[preview->model] = entity->humanSettings);
  else
    LogError("UnitCardInfoPanel: the preview model \"", preview->model, "\" carries no Entity with the unit's base values");
  // values points at the copy in baseValues_, not into the Entity, so it stays good after the
  // holder is destroyed.
  Destroy(holder);
  return values;
}

void UnitCardInfoPanel::UpdateUI() {
  const UnitCard* c = openedCard;
  const int i = openedCardIndex;
  // Before the first Open the index is -1 and there is nothing to draw.
  if (!c || i < 0) return;
  const int L = GetLevel(i);

  for (size_t k = 0; k < Previews.size(); ++k)
    if (Previews[k]) Previews[k]->gameObject()->SetActive(int(k) == c->PreviewIndex);
  screens::ShowCardIcon(Icon.Get(), *c);
  SetText(Name, c->Name);
  SetText(Description, c->Description);
  // Levels count from 0 in the rules and from 1 on screen.
  SetText(Level, Format(levelFormat, L + 1));

  // What the next upgrade changes, as a spawned unit gets it (base + level × raise).
  ModelPreview* preview = c->PreviewIndex < int(Previews.size()) ? Previews[size_t(c->PreviewIndex)].Get() : nullptr;
  if (const EntitySettings* base = BaseValues(preview)) {
    const float rate = AttackRate(*base);
    // With damage 10, DamageRaise 2, level 3 and rate 1.5, the old figure is (10 + 6) * 1.5 = 24
    // and the new one (10 + 8) * 1.5 = 27.
    SetText(DamageOld, screens::OneDecimal(float(base->damage + L * c->DamageRaise) * rate));
    SetText(DamageNew, screens::OneDecimal(float(base->damage + (L + 1) * c->DamageRaise) * rate));
    SetText(HPOld, std::to_string(base->hp + L * c->HPRaise));
    SetText(HPNew, std::to_string(base->hp + (L + 1) * c->HPRaise));
  }

  const int price = GetPrice(i);
  // Money equal to the price is enough. Being short greys the button and reddens the price but
  // does not disable the button: a press still pulses it.
  const bool cantPay = GameData::GetPlayerMoney() < price;
  const bool unlocked = IsUnlocked(i);
  if (Button) Button->material.SetFloat("_Desaturation", cantPay ? 1.0f : 0.0f);
  SetText(Action, !unlocked ? "LOCKED" : IsOwned(i) ? "UPGRADE" : "BUY");
  if (Price) {
    Price->text = unlocked ? std::to_string(price) : std::string();
    Price->color = cantPay ? Color::Red() : Color::White();
  }
  // While the tutorial sends the player to buy the second unit, that happens on the screen: the
  // panel offers no button until the money falls short of it.
  if (Button) {
    bool shown = true;
    if (screens::SecondUnitTutorial(false)) {
      const UnitCard* second = cards::At(1);
      // With a Price of 80 the button shows at 79 coins and hides at 80. Index 1 is the second
      // card, as indices start at 0.
      shown = second && GameData::GetPlayerMoney() < second->Price;
    }
    Button->gameObject()->SetActive(shown);
  }
}

void UnitCardInfoPanel::BuyOrUpgradeCard() {
  const int i = openedCardIndex;
  if (Button) screens::PulseButton(Button->gameObject(), buttonScale_);
  if (i < 0) return;
  // Must be asked before Purchase, after which a first buy and an upgrade look the same.
  const bool wasOwned = IsOwned(i);
  if (!cards::Purchase(i)) return;  // locked or short of money: the pulse is all
  if (!wasOwned) EnableCard(i);

  UnitUpgradeScreen* screen = UnitUpgradeScreen::Instance();
  if (screen) screen->UpdateUI();
  UpdateUI();
  if (SoundHolder* sound = SoundHolder::Default()) sound->PlayFromSoundPack(sounds::kBuy, false, false);

  // The screen's tutorial objects change only while the screen is up.
  const bool screenUp = screen && screen->gameObject()->activeInHierarchy();
  const int stage = screens::TutorialStage();
  // The stage moves on even when the screen is not up; only its tutorial objects depend on that.
  // The else keeps one purchase from advancing the tutorial twice.
  if (stage == 0 || stage == 1) {
    screens::SetTutorialStage(2);
    if (screenUp) {
      Show(screen->TutorialBlack1, false);
      Show(screen->TutorialHand1, false);
      Show(screen->TutorialBlack2, true);
      Show(screen->TutorialHand2, true);
    }
  } else if (i == 1 && screens::SecondUnitTutorial(false)) {
    screens::SetTutorialStage(7);
    if (screenUp) {
      Show(screen->TutorialBlack3, false);
      Show(screen->TutorialHand3, false);
    }
  }
}

}  // namespace game
