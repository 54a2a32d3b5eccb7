#include "game/progression/main_screen.h"

#include <string>

#include "game/data/cards.h"
#include "game/data/lvl_data.h"
#include "game/data/progress.h"
#include "game/flow/level_manager.h"
#include "game/names.h"
#include "game/progression/screen_helpers.h"
#include "game/progression/unit_card_info_panel.h"
#include "game/progression/unit_upgrade_screen.h"
#include "game/progression/weapon_upgrade_menu.h"
#include "game/services/sound_holder.h"
#include "game/sniper/player_controller.h"

namespace game {

LONGSHOT_COMPONENT(MainScreen);

namespace {

using screens::Show;

template <class T>
T* At(const std::vector<Ref<T>>& list, int i) {
  return i >= 0 && i < int(list.size()) ? list[size_t(i)].Get() : nullptr;
}

void SetText(Text* label, const std::string& text) {
  if (label) label->text = text;
}

int PreviewIndex() {
  const LvlData* lvl = LvlData::Instance();
  return lvl ? lvl->PreviewIndex : 0;
}

}  // namespace

// Claimed at creation, before any activation, like the screens it opens.
MainScreen::MainScreen() { Claim(this); }

MainScreen::~MainScreen() = default;

void MainScreen::Read(Fields& f) {
  f.Required("WeaponUpgrades", WeaponUpgrades);
  f.Required("UnitUpgrades", UnitUpgrades);
  f.Required("Panel", Panel);
  f("Bg1", Bg1);
  f("Bg2", Bg2);
  f("Bg3", Bg3);
  f.Required("CardGroups", CardGroups);
  f.Required("CardImages", CardImages);
  f.Required("CardTexts", CardTexts);
  f.Required("CardLevels", CardLevels);
  f.Required("Locks", Locks);
  f.Required("Previews", Previews);
  f.Required("StartButton", StartButton);
  f("TutorialBlack1", TutorialBlack1);
  f("TutorialHand1", TutorialHand1);
  f("CardPanel", CardPanel);
  f("levelView", levelView);
  f("touchAreas", touchAreas);

  // Every per-slot list is indexed by the slot up to CardGroups: a shorter one would leave a
  // card of the summary half drawn.
  const size_t slots = CardGroups.size();
  auto sameLength = [&f, slots](const char* field, size_t size) {
    if (size != slots)
      f.Context().Error(f.Pointer() + "/" + field, "expected one entry per entry of CardGroups (" + std::to_string(slots) +
                                                       "), got " + std::to_string(size));
  };
  sameLength("CardImages", CardImages.size());
  sameLength("CardTexts", CardTexts.size());
  sameLength("CardLevels", CardLevels.size());
  sameLength("Locks", Locks.size());
  if (slots > size_t(kStoredSquadSlots))
    f.Context().Error(f.Pointer() + "/CardGroups", "the store keeps " + std::to_string(kStoredSquadSlots) +
                                                       " squad slots, got " + std::to_string(slots));
  // The previews share the parent the card panel shrinks (checked once the references resolve).
  LoadContext* ctx = &f.Context();
  const std::string ptr = f.Pointer() + "/Previews";
  f.Context().checks.push_back([this, ctx, ptr] {
    Transform* parent = nullptr;
    for (size_t i = 0; i < Previews.size(); ++i) {
      if (!Previews[i]) continue;
      Transform* p = Previews[i]->transform.parent();
      if (!parent)
        parent = p;
      else if (p != parent)
        ctx->Error(ptr + "/" + std::to_string(i), "every preview must share the parent of the first one");
    }
  });
}

// Each Image holds its own material values, so the "_Desaturation" set on the start button greys
// no other image: there is nothing to copy.
void MainScreen::Awake() {
  Claim(this);
  // The card panel sits in another screen's file; it learns the previews' parent from here.
  if (CardPanel && !CardPanel->menuPreviews)
    if (GameObject* parent = PreviewParent()) CardPanel->menuPreviews = parent;
}

void MainScreen::OnDestroy() { Release(); }

void MainScreen::OnEnable() {
  // The first activation comes with the scene's load, before the game's data is set up (the
  // initializer is woken after the menu): Start does it then.
  if (!started_) return;
  Activate();
}

void MainScreen::Activate() {
  UpdateCardList();
  const int stage = screens::TutorialStage();
  if (stage == 1) {
    Show(TutorialBlack1, true);
    Show(TutorialHand1, true);
  } else if (stage == 5) {
    screens::SetTutorialStage(6);
  }
}

void MainScreen::OnDisable() {
  Show(TutorialBlack1, false);
  Show(TutorialHand1, false);
}

void MainScreen::Start() {
  started_ = true;
  if (gameObject()->activeInHierarchy()) Activate();
  Enable3DModelSupport();
  UpdatePreview();  // the first preview until the level says which (a main scene may have none)
  StartCoroutine(StartUp());
}

Routine MainScreen::StartUp() {
  // The level's scene is loaded beside the main scene and comes up a frame after it: the preview
  // and the tutorial's rules below read the level, so they wait for it.
  if (!LvlData::Instance()) {
    co_await Until([] { return LvlData::Instance() != nullptr; });
    UpdatePreview();
  }
  const GameData* data = GameData::Default();
  if (data && data->disableTutorial) co_return;
  if (PreviewIndex() == 1 && screens::TutorialStage() != 1) {
    AutoOpen();
  } else if (screens::SecondUnitTutorial(true)) {
    // The second unit is to be bought on the squad card screen, unless it already is.
    if (progress::Get(Stored::UnitOwned, 1) == 1)
      screens::SetTutorialStage(7);
    else
      OpenUnitUpgrades();
  }
}

void MainScreen::AutoOpen() {
  const GameData* data = GameData::Default();
  const UnitCard* first = cards::At(0);
  if (!data || !first) return;
  const int stage = screens::TutorialStage();
  const int money = GameData::GetPlayerMoney();
  const int cardPrice = first->UpgradePrice + progress::Get(Stored::UnitLevel, 0) * first->UpgradePriceRaise;
  const int partPrice = data->PartPrice + progress::Get(Stored::BoughtParts) * data->PartPriceRaise;
  const bool card = money >= cardPrice && stage != 2;
  const bool part = money >= partPrice;
  // Through the tabs, so their refusals hold here too.
  if (card && part) {
    if (partPrice < cardPrice)
      OpenWeaponUpgrades();
    else
      OpenUnitUpgrades();
  } else if (card) {
    OpenUnitUpgrades();
  } else if (part || stage == 2) {
    OpenWeaponUpgrades();
  }
}

void MainScreen::Update() {
  if (StartButton) StartButton->material.SetFloat("_Desaturation", HasAnyCards() ? 0.0f : 1.0f);
}

// ---- the squad summary and the preview ----

void MainScreen::UpdateCardList() {
  for (int s = 0; s < ShownSlots(); ++s) {
    const int c = cards::GetActiveCard(s);
    const UnitCard* card = cards::At(c);
    if (CanvasGroup* group = At(CardGroups, s)) group->alpha = card ? 1.0f : 0.0f;
    if (card) {
      screens::ShowCardIcon(At(CardImages, s), *card);
      SetText(At(CardTexts, s), card->Name);
      SetText(At(CardLevels, s), std::to_string(cards::GetLevel(c) + 1));
    }
    // The slot's badge follows the card whose index is the slot number, whatever stands in it.
    if (GameObject* lock = At(Locks, s)) lock->SetActive(s >= cards::Count() || !cards::IsUnlocked(s));
  }
}

void MainScreen::UpdatePreview() {
  const int shown = PreviewIndex();
  for (int i = 0; i < int(Previews.size()); ++i) Show(Previews[size_t(i)], i == shown);
}

bool MainScreen::HasAnyCards() const {
  for (int s = 0; s < ShownSlots(); ++s)
    if (cards::GetActiveCard(s) >= 0) return true;
  return false;
}

GameObject* MainScreen::PreviewParent() const {
  for (const Ref<GameObject>& preview : Previews)
    if (preview) {
      Transform* parent = preview->transform.parent();
      return parent ? parent->gameObject() : nullptr;
    }
  return nullptr;
}

// ---- starting ----

void MainScreen::StartGame() {
  if (!HasAnyCards()) return;
  Disable3DModelSupport();
  Show(Panel, false);
  if (PlayerController* pc = PlayerController::Require("the main scene's PlayerController")) pc->StartGame();
  Click();
}

void MainScreen::Enable3DModelSupport() {
  Canvas* canvas = GetComponentInParent<Canvas>();
  if (!canvas) return;
  Canvas* root = canvas->rootCanvas();
  root->renderMode = RenderMode::ScreenSpaceCamera;
  root->worldCamera = Camera::main();
  root->planeDistance = 1;
  for (const Ref<GameObject>& o : touchAreas)
    if (o && o->activeSelf()) {
      o->SetActive(false);
      touchesOff_.push_back(o);
    }
  if (PlayerController* pc = PlayerController::Instance()) pc->DisableGun();
}

void MainScreen::Disable3DModelSupport() {
  if (Canvas* canvas = GetComponentInParent<Canvas>()) {
    Canvas* root = canvas->rootCanvas();
    root->renderMode = RenderMode::ScreenSpaceOverlay;
    root->worldCamera = nullptr;
    root->planeDistance = 100;
  }
  for (const Ref<GameObject>& o : touchesOff_)
    if (o) o->SetActive(true);
  touchesOff_.clear();
  if (PlayerController* pc = PlayerController::Instance()) pc->UpdateUpgrades();
}

// ---- the tabs ----

void MainScreen::Highlight(bool squad, bool main, bool board) {
  Show(Bg1, squad);
  Show(Bg2, main);
  Show(Bg3, board);
}

void MainScreen::Click() {
  if (SoundHolder* sound = SoundHolder::Default()) sound->PlayFromSoundPack(sounds::kClick, false, true);
}

// The board's first tutorial step is buying parts. A player whose money went elsewhere first could
// never pay for one, and with the menu refused would be kept on the board for good.
static bool NextPartOutOfReach() {
  const WeaponUpgradeMenu* board = WeaponUpgradeMenu::Instance();
  return board && GameData::GetPlayerMoney() < board->PartPriceNow();
}

bool MainScreen::Refused(Tab tab) {
  if (screens::TabRefusalsLifted()) return false;
  const int stage = screens::TutorialStage();
  switch (tab) {
    case Tab::UnitUpgrades: return stage >= 2 && stage <= 4;
    case Tab::WeaponUpgrades: return stage == 1 || screens::SecondUnitTutorial(true);
    case Tab::Main:
      if (stage == 2 && NextPartOutOfReach()) return false;  // off to earn it in a level
      return (stage >= 1 && stage <= 4) || screens::SecondUnitTutorial(true);
  }
  return false;
}

MainScreen::Tab MainScreen::OpenTab() const {
  if (WeaponUpgrades && WeaponUpgrades->gameObject()->activeSelf()) return Tab::WeaponUpgrades;
  if (UnitUpgrades && UnitUpgrades->gameObject()->activeSelf()) return Tab::UnitUpgrades;
  return Tab::Main;
}

void MainScreen::OpenUnitUpgrades() {
  if (Refused(Tab::UnitUpgrades)) return;
  if (UnitUpgrades) UnitUpgrades->Open();
  Close();
  if (WeaponUpgrades) WeaponUpgrades->Close();
  Highlight(true, false, false);
  Click();
}

void MainScreen::OpenWeaponUpgrades() {
  if (Refused(Tab::WeaponUpgrades)) return;
  if (WeaponUpgrades) WeaponUpgrades->Open();
  Close();
  if (UnitUpgrades) UnitUpgrades->Close();
  Highlight(false, false, true);
  Click();
}

void MainScreen::OpenMain() {
  if (Refused(Tab::Main)) return;
  Open();
  if (WeaponUpgrades) WeaponUpgrades->Close();
  if (UnitUpgrades) UnitUpgrades->Close();
  Highlight(false, true, false);
  Click();
}

void MainScreen::Open() {
  gameObject()->SetActive(true);
  for (const Ref<GameObject>& o : putAway_)
    if (o) o->SetActive(true);
  putAway_.clear();
}

void MainScreen::Close() {
  // Put away what the level shows beside the menu now, to bring back exactly that.
  if (gameObject()->activeSelf())
    for (const Ref<GameObject>& o : levelView)
      if (o && o->activeSelf()) {
        o->SetActive(false);
        putAway_.push_back(o);
      }
  gameObject()->SetActive(false);
}

// ---- level steps ----

void MainScreen::PrevLevel() {
  if (locked) return;
  locked = true;
  if (LevelManager* levels = LevelManager::Default()) levels->PrevLevelHard();
}

void MainScreen::NextLevel() {
  if (locked) return;
  locked = true;
  if (LevelManager* levels = LevelManager::Default()) levels->NextLevelHard();
}

// ---- developer actions ----

void MainScreen::CheatGiveMoney() {
  if (!GameData::DevMode()) return;
  GameData::SetPlayerMoney(GameData::GetPlayerMoney() + kCheatMoney);
  if (GameData* data = GameData::Default()) data->AddUIMoney(kCheatMoney);
}

void MainScreen::CheatUnlockUnits() {
  if (!GameData::DevMode()) return;
  for (int i = 0; i < kCheatUnlocked; ++i) progress::Set(Stored::UnitUnlocked, i, 1);
  UpdateCardList();
}

}  // namespace game
