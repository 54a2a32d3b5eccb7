/*
 * Runs the merge board: buying parts, merging or swapping them between cells, and installing them
 * on the rifle. Cells call Combine or Apply when a part is dropped, and the buy button calls
 * BuyNewPart; each changes the cells and saves them as indices into GameData's part list, which
 * LoadSetup reads back on opening. Rifle levels go through RifleLevel and SetRifleLevel, which use
 * the player controller when there is one and the stored progress otherwise. Apply starts its
 * animation before it changes level and cell, because the animation captures the old state.
 * Tutorial stages 2 to 4 advance inside these same actions.
 */
#include "game/progression/weapon_upgrade_menu.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "game/data/progress.h"
#include "game/names.h"
#include "game/progression/screen_helpers.h"
#include "game/services/sound_holder.h"
#include "game/sniper/player_controller.h"

namespace game {

LONGSHOT_COMPONENT(WeaponUpgradeMenu);

namespace {

constexpr int kTypes = 4;  // PartType values 0..3
// Level that a promotional merge onto the rifle jumps to. Levels count from 0, so it selects the
// fifth model in a part's list.
constexpr int kTopLevel = 4;

// The buyable index of each part type, and the order the buy rule lists them in.
constexpr PartType kBuyableType[WeaponUpgradeMenu::kBuyableCount] = {PartType::Body, PartType::Magazin,
                                                                     PartType::Suppressor, PartType::Zoom};

// Gives null for an index outside the list as well as for an empty reference, so callers need a
// single test.
template <class T>
T* At(const std::vector<Ref<T>>& list, int i) {
  return i >= 0 && i < int(list.size()) ? list[size_t(i)].Get() : nullptr;
}

// An index outside the table gives a zero value, so a level without an entry shows as 0 in the
// stats.
template <class T>
T ValueAt(const std::vector<T>& list, int i) {
  return i >= 0 && i < int(list.size()) ? list[size_t(i)] : T{};
}

void Show(const Ref<GameObject>& o, bool shown) {
  if (o) o->SetActive(shown);
}

using screens::OneDecimal;

const GameData* Data() { return GameData::Default(); }

bool PromoMerging() { return Data() && Data()->promoWeaponMerging; }

Stored LevelKey(PartType type) {
  switch (type) {
    case PartType::Magazin: return Stored::MagazinLevel;
    case PartType::Zoom: return Stored::ZoomLevel;
    case PartType::Body: return Stored::BodyLevel;
    case PartType::Suppressor: return Stored::SuppressorLevel;
  }
  return Stored::BodyLevel;
}

// Follows the chain of a part to its top (promotional merging).
WeaponPart* TopOfChain(WeaponPart* part) {
  // The step limit ends the walk even if the parts' TurnInto links form a loop. A null part comes
  // back as null.
  for (int guard = 0; part && part->TurnInto && guard < 64; ++guard) part = part->TurnInto.Get();
  return part;
}

// A stored cell value outside the part list is reported once per key and value for the process.
void ReportBadCell(int cell, int value) {
  static std::set<std::pair<int, int>> reported;
  // insert reports whether the pair was new. LoadSetup meets the same bad value on every opening,
  // and without this test each one would log it again.
  if (!reported.insert({cell, value}).second) return;
  LogError("Merge board: stored \"", progress::Key(Stored::WeaponCell, cell), "\" = ", value,
           " is not an index of GameData.AllWeaponParts; the cell is left empty");
}

}  // namespace

// Claimed at creation, before any activation: the main menu opens the board through Instance()
// while the board's object is still inactive.
WeaponUpgradeMenu::WeaponUpgradeMenu() { Claim(this); }

WeaponUpgradeMenu::~WeaponUpgradeMenu() = default;

void WeaponUpgradeMenu::Read(Fields& f) {
  f.Required("Cells", Cells);
  f.Required("Main", Main);
  f.Required("BuyableParts", BuyableParts);
  f.Required("FireRate", FireRate);
  f.Required("Damage", Damage);
  f.Required("Magazine", Magazine);
  f.Required("PartPrice", PartPrice);
  f.Required("Headshot", Headshot);
  f.Required("BuyButton", BuyButton);
  f("TutorialBlack1", TutorialBlack1);
  f("TutorialHand1", TutorialHand1);
  f("TutorialHand2", TutorialHand2);
  f("TutorialHand3", TutorialHand3);
  f("TutorialBlack4", TutorialBlack4);
  f("TutorialHand4", TutorialHand4);
  f.Required("sniperGun", sniperGun);
  f.Required("zooms", zooms);
  f.Required("suppressors", suppressors);
  f.Required("magazins", magazins);
  f.Required("zoomPos", zoomPos);
  f.Required("suppPos", suppPos);
  f.Required("magPos", magPos);
  // The installed levels index the models; the body level also indexes the mount points.
  RequireOnePerPartLevel(f, "sniperGun", sniperGun.size(), {PartType::Body});
  RequireOnePerPartLevel(f, "zooms", zooms.size(), {PartType::Zoom});
  RequireOnePerPartLevel(f, "suppressors", suppressors.size(), {PartType::Suppressor});
  RequireOnePerPartLevel(f, "magazins", magazins.size(), {PartType::Magazin});
  RequireOnePerPartLevel(f, "zoomPos", zoomPos.size(), {PartType::Body});
  RequireOnePerPartLevel(f, "suppPos", suppPos.size(), {PartType::Body});
  RequireOnePerPartLevel(f, "magPos", magPos.size(), {PartType::Body});
  // A buyable index names a type: the parts must be the level-0 ones, in the order the rule lists.
  const std::string ptr = f.Pointer() + "/BuyableParts";
  if (BuyableParts.size() != size_t(kBuyableCount)) {
    f.Context().Error(ptr, "expected 4 parts (Body, Magazin, Suppressor, Zoom at level 0), got " +
                               std::to_string(BuyableParts.size()));
    // Leaves before the check below is queued, because that check indexes kBuyableCount entries
    // without testing the size.
    return;
  }
  std::vector<AssetRef<WeaponPart>>* parts = &BuyableParts;
  LoadContext* ctx = &f.Context();
  // Queued rather than run here, as it looks inside the referenced parts. It holds bare pointers
  // to this component's list and to the load context, so both must still be in place when it runs.
  f.Context().checks.push_back([parts, ctx, ptr] {
    for (int i = 0; i < kBuyableCount; ++i) {
      const WeaponPart* p = (*parts)[size_t(i)].Get();
      if (!p) continue;  // the reference itself was refused
      if (p->Type != kBuyableType[i] || p->Level != 0)
        ctx->Error(ptr + "/" + std::to_string(i), "\"" + p->name + "\" should be the level-0 " +
                                                      EnumNames<PartType>::names[int(kBuyableType[i])] + " part");
    }
  });
}

void WeaponUpgradeMenu::Awake() {
  Claim(this);
  // Each Image holds its own material values, so the "_Desaturation" set here greys no other image.
  if (BuyButton) buyButton_ = BuyButton->GetComponent<Button>();
  // The id is kept for OnDestroy: the listener holds a bare pointer to this menu and must not
  // outlive it.
  if (buyButton_) buyClickId_ = buyButton_->onClick.Add([this] { BuyNewPart(); });
}

void WeaponUpgradeMenu::OnDestroy() {
  if (buyButton_ && buyClickId_) buyButton_->onClick.Remove(buyClickId_);
  Release();
}

void WeaponUpgradeMenu::OnEnable() { ShowTutorial(); }

void WeaponUpgradeMenu::OnDisable() { HideTutorial(); }

// Shows the hints of the current stage whenever the board is enabled, so a tutorial left halfway
// resumes on reopening. The Black4 and Hand4 pair is not handled here; Apply turns it on when
// stage 4 ends.
void WeaponUpgradeMenu::ShowTutorial() {
  switch (TutorialStage()) {
    case 2: Show(TutorialBlack1, true); Show(TutorialHand1, true); break;
    case 3: Show(TutorialHand2, true); break;
    case 4: Show(TutorialHand3, true); break;
    default: break;
  }
}

// Hides the hints of all stages, since the stage may have advanced while the board was open. The
// stage itself is left alone.
void WeaponUpgradeMenu::HideTutorial() {
  for (const Ref<GameObject>* o : {&TutorialBlack1, &TutorialHand1, &TutorialHand2, &TutorialHand3, &TutorialBlack4, &TutorialHand4})
    Show(*o, false);
}

// The cells are read from the store on every opening, so a change to a cell that did not go
// through SaveSetup is lost here.
void WeaponUpgradeMenu::Open() {
  gameObject()->SetActive(true);
  LoadSetup();
}

void WeaponUpgradeMenu::Close() { gameObject()->SetActive(false); }

// The four figures are worked out again every frame from the installed levels, so installing a
// part needs no call to refresh them. The body level drives fire rate and base damage, the
// suppressor the damage multiplier, the zoom the headshot multiplier and the magazine the
// ammunition.
void WeaponUpgradeMenu::Update() {
  const GameData* data = Data();
  if (!data) return;
  const int body = RifleLevel(PartType::Body);
  if (FireRate) FireRate->text = OneDecimal(ValueAt(data->FireRates, body));
  // The product is cut to a whole number, not rounded: 25 times 1.5 is 37.5 and shows as 37.
  if (Damage)
    Damage->text = std::to_string(int(ValueAt(data->Damages, body) * ValueAt(data->DamageMultipliers, RifleLevel(PartType::Suppressor))));
  if (Magazine) Magazine->text = std::to_string(ValueAt(data->AmmoAmounts, RifleLevel(PartType::Magazin)));
  if (Headshot) Headshot->text = OneDecimal(ValueAt(data->HeadshotMultiplierDamages, RifleLevel(PartType::Zoom))) + "x";
}

// ---- levels and stages, with or without the sniper and the level controller ----

int WeaponUpgradeMenu::RifleLevel(PartType type) {
  // A live controller is asked first; the stored level answers when there is none. SetRifleLevel
  // makes the same choice, so a level is read back from where it was written.
  if (PlayerController* pc = PlayerController::Instance()) {
    switch (type) {
      case PartType::Magazin: return pc->MagazinLevel();
      case PartType::Zoom: return pc->ZoomLevel();
      case PartType::Body: return pc->BodyLevel();
      case PartType::Suppressor: return pc->SuppressorLevel();
    }
  }
  return progress::Get(LevelKey(type));
}

void WeaponUpgradeMenu::SetRifleLevel(PartType type, int level) {
  if (PlayerController* pc = PlayerController::Instance()) {
    switch (type) {
      case PartType::Magazin: pc->SetMagazinLevel(level); return;
      case PartType::Zoom: pc->SetZoomLevel(level); return;
      case PartType::Body: pc->SetBodyLevel(level); return;
      case PartType::Suppressor: pc->SetSuppressorLevel(level); return;
    }
  }
  progress::Set(LevelKey(type), level);
}

int WeaponUpgradeMenu::TutorialStage() { return screens::TutorialStage(); }

void WeaponUpgradeMenu::SetTutorialStage(int stage) { screens::SetTutorialStage(stage); }

// ---- the rules ----

WeaponPart* WeaponUpgradeMenu::CellPart(int i) const {
  WeaponUpgradeCell* cell = At(Cells, i);
  return cell ? cell->Part.Get() : nullptr;
}

// Compares by pointer, so it finds the same asset rather than an equal type and level. A null part
// gives -1 instead of matching the first empty cell.
int WeaponUpgradeMenu::FindCell(const WeaponPart* part) const {
  for (int i = 0; i < CellCount(); ++i)
    if (part && CellPart(i) == part) return i;
  return -1;
}

// Grows with the number of parts ever bought, not with those on the board, so merging does not
// make the next one cheaper. With a base of 100, a raise of 20 and 3 bought, the price is 160.
int WeaponUpgradeMenu::PartPriceNow() const {
  const GameData* data = Data();
  if (!data) return 0;
  return data->PartPrice + data->PartPriceRaise * progress::Get(Stored::BoughtParts);
}

bool WeaponUpgradeMenu::Affordable() const { return GameData::GetPlayerMoney() >= PartPriceNow(); }

// The same three conditions BuyNewPart tests before it takes money; keep the two in step.
bool WeaponUpgradeMenu::CanBuy() const { return Affordable() && HasFreeSpace() && !GetPossibleBuyParts().empty(); }

bool WeaponUpgradeMenu::HasFreeSpace() const {
  // A missing cell reference does not count as free, so a true result means there is a real cell
  // to fill.
  return std::any_of(Cells.begin(), Cells.end(), [](const Ref<WeaponUpgradeCell>& c) { return c && !c->HasPart(); });
}

// Judged by the offer list and not by the installed levels alone: loose parts on the board count
// towards it too.
bool WeaponUpgradeMenu::FullyUpgraded() const { return GetPossibleBuyParts().empty(); }

// Highest power of two not above x, for x of zero or more. The shifts copy the top bit into all
// lower ones, and subtracting half leaves that bit alone: 11 becomes 15, and 15 - 7 = 8. Zero
// stays zero.
int WeaponUpgradeMenu::PrevPowerOfTwo(int x) {
  x |= x >> 1;
  x |= x >> 2;
  x |= x >> 4;
  x |= x >> 8;
  x |= x >> 16;
  return x - (x >> 1);
}

// Offers the types that are furthest behind, so the four advance together. With Body installed at
// level 1, the others at 0 and an empty board, the potentials are 2, 1, 1 and 1; the least reach
// is 1, so every type but Body is offered.
std::vector<int> WeaponUpgradeMenu::GetPossibleBuyParts() const {
  // Potential: how far the material of a type reaches, counting the installed part and every
  // loose one as 2^level. Presence: some level-0 part of the type exists, installed or loose.
  auto pow2 = [](int level) { return level < 0 ? 0 : int(std::pow(2.0f, float(std::min(level, 30)))); };
  // Weights double with the level, so two level-1 parts count 2 each and together match the 4 of
  // one level-2 part. Both arrays are indexed by the PartType value.
  int potential[kTypes];
  bool zeroPresent[kTypes];
  for (int t = 0; t < kTypes; ++t) {
    const int level = RifleLevel(PartType(t));
    potential[t] = pow2(level);
    zeroPresent[t] = level == 0;
  }
  int filled = 0;
  for (const Ref<WeaponUpgradeCell>& cell : Cells) {
    if (!cell || !cell->HasPart()) continue;
    const WeaponPart& part = *cell->Part.Get();
    const int t = int(part.Type);
    potential[t] += pow2(part.Level);
    // A loose level-0 part is enough even when the rifle carries a higher level of that type.
    if (part.Level == 0) zeroPresent[t] = true;
    ++filled;
  }
  int reach[kTypes];
  // Rounding down makes types with potentials 2 and 3 tie at reach 2. A type pulls ahead when its
  // material suffices for the next power of two, not with every single part.
  int least = reach[0] = PrevPowerOfTwo(potential[0]);
  for (int t = 1; t < kTypes; ++t) least = std::min(least, reach[t] = PrevPowerOfTwo(potential[t]));
  bool offered[kTypes];
  // A type at kTopReach is never offered, so the list is empty once the least reach has got there.
  for (int t = 0; t < kTypes; ++t) offered[t] = reach[t] < kTopReach && reach[t] == least;

  // A crowded board holding a level-0 part somewhere stops offering types without one, so that
  // the new part can merge with what is there. Each step sees the steps before it; the last two
  // test presences where the first two test offers.
  const bool anyZero = std::any_of(std::begin(zeroPresent), std::end(zeroPresent), [](bool b) { return b; });
  // Say eight cells are filled, Body and Zoom are offered, and Zoom alone has a level-0 part. Body
  // is dropped because Zoom is also offered, and Zoom skips its own test, so the next purchase is
  // a Zoom. The order of the four tests matters, as each one overwrites an entry the later ones
  // read.
  if (filled >= 8 && anyZero) {
    const int body = int(PartType::Body), mag = int(PartType::Magazin), sup = int(PartType::Suppressor),
              zoom = int(PartType::Zoom);
    if (!zeroPresent[body]) offered[body] = offered[body] && !offered[mag] && !offered[sup] && !offered[zoom];
    if (!zeroPresent[mag]) offered[mag] = offered[mag] && !offered[sup] && !offered[body] && !offered[zoom];
    if (!zeroPresent[sup]) offered[sup] = offered[sup] && !offered[zoom] && !zeroPresent[mag] && !offered[body];
    if (!zeroPresent[zoom]) offered[zoom] = offered[zoom] && !zeroPresent[sup] && !zeroPresent[mag] && !offered[body];
  }
  // Returns positions in BuyableParts, not PartType values, and in ascending order.
  std::vector<int> list;
  for (int i = 0; i < kBuyableCount; ++i)
    if (offered[int(kBuyableType[i])]) list.push_back(i);
  return list;
}

void WeaponUpgradeMenu::PulseBuyButton() {
  if (BuyButton) screens::PulseButton(BuyButton->gameObject());
}

// All refusals come before the first change, so a refused press costs nothing and leaves board and
// store as they were.
void WeaponUpgradeMenu::BuyNewPart() {
  PulseBuyButton();  // also when the purchase is refused
  const int price = PartPriceNow();
  const int money = GameData::GetPlayerMoney();
  if (money < price || !HasFreeSpace()) return;
  const std::vector<int> offered = GetPossibleBuyParts();
  if (offered.empty()) return;

  // Uses the same condition as HasFreeSpace, which has just returned true, so the search cannot
  // come back empty and the result can be dereferenced.
  auto empty = std::find_if(Cells.begin(), Cells.end(), [](const Ref<WeaponUpgradeCell>& c) { return c && !c->HasPart(); });
  WeaponUpgradeCell* cell = empty->Get();
  GameData::SetPlayerMoney(money - price);
  if (GameData* data = GameData::Default()) data->UpdateUIMoney();
  // The tutorial hands out zooms, so the two bought parts merge.
  const int index = TutorialStage() == 2 ? int(kZoom) : offered[size_t(Random::Range(0, int(offered.size())))];
  cell->Part = BuyableParts[size_t(index)];
  cell->PlayBuyAnim();
  // Raised after the price was read and before UpdateVisuals, so this part costs the old price and
  // the label shows the next one. It also precedes SaveSetup, whose flush then covers the new
  // count.
  progress::Set(Stored::BoughtParts, progress::Get(Stored::BoughtParts) + 1);

  SaveSetup();
  UpdateVisuals();
  if (SoundHolder* sound = SoundHolder::Default()) sound->PlayFromSoundPack(sounds::kBuy, false, false);

  // Reads the count just raised, so the purchase that brings it to 2 ends the buying stage and
  // turns on the hand for merging.
  if (TutorialStage() == 2 && progress::Get(Stored::BoughtParts) >= 2) {
    Show(TutorialBlack1, false);
    Show(TutorialHand1, false);
    SetTutorialStage(3);
    Show(TutorialHand2, true);
  }
}

void WeaponUpgradeMenu::LoadSetup() {
  const GameData* data = Data();
  // Without game data this is 0, so any stored index is reported as bad and data is never
  // dereferenced below.
  const int parts = data ? int(data->AllWeaponParts.size()) : 0;
  for (int i = 0; i < CellCount(); ++i) {
    WeaponUpgradeCell* cell = At(Cells, i);
    if (!cell) continue;
    const int value = progress::Get(Stored::WeaponCell, i);
    // Cleared before the value is judged, so both early exits leave the cell empty rather than
    // holding its previous part.
    cell->Part = {};
    if (value < 0) continue;
    if (value >= parts) {
      ReportBadCell(i, value);
      continue;
    }
    cell->Part = data->AllWeaponParts[size_t(value)];
  }
  UpdateVisuals();
}

// A part is stored as its position in AllWeaponParts, so reordering that list changes what
// existing saves mean. An empty cell, or a part not found in the list, is stored as -1, which
// LoadSetup reads as empty.
void WeaponUpgradeMenu::SaveSetup() {
  const GameData* data = Data();
  for (int i = 0; i < CellCount(); ++i) {
    WeaponUpgradeCell* cell = At(Cells, i);
    if (!cell) continue;
    int value = -1;
    if (cell->HasPart() && data) {
      const auto& all = data->AllWeaponParts;
      auto it = std::find_if(all.begin(), all.end(), [&](const AssetRef<WeaponPart>& p) { return p.Get() == cell->Part.Get(); });
      if (it != all.end()) value = int(it - all.begin());
    }
    progress::Set(Stored::WeaponCell, i, value);
  }
  progress::Flush();
}

// Brings the rifle models, the cells, the rifle area and the buy button in line with the current
// levels and parts. It switches models at once, so code that animates them calls it at the point
// where the new model should appear.
void WeaponUpgradeMenu::UpdateVisuals() {
  const int body = RifleLevel(PartType::Body);
  for (int i = 0; i < int(sniperGun.size()); ++i)
    if (sniperGun[size_t(i)]) sniperGun[size_t(i)]->SetActive(i == body);
  // Places the models of one part type at the mount point of the installed body. Hidden models are
  // moved too, so whichever is shown next is already in position. If the body has no mount point,
  // the models stay where they are.
  auto mount = [body](const std::vector<Ref<GameObject>>& models, const std::vector<Ref<GameObject>>& anchors, int level) {
    const GameObject* anchor = At(anchors, body);
    for (int i = 0; i < int(models.size()); ++i) {
      GameObject* model = models[size_t(i)].Get();
      if (!model) continue;
      model->SetActive(i == level);
      if (anchor) model->transform.SetPosition(anchor->transform.position());
    }
  };
  mount(zooms, zoomPos, RifleLevel(PartType::Zoom));
  mount(suppressors, suppPos, RifleLevel(PartType::Suppressor));
  mount(magazins, magPos, RifleLevel(PartType::Magazin));

  for (const Ref<WeaponUpgradeCell>& cell : Cells)
    if (cell) cell->UpdateVisuals();
  if (Main) Main->UpdateVisuals();

  const bool full = FullyUpgraded();
  const bool affordable = Affordable();
  // Grey covers all three refusals: nothing to offer, no free cell, or too little money. The price
  // turns red for lack of money alone, so a crowded board gives a grey button with a white price.
  if (BuyButton) BuyButton->material.SetFloat("_Desaturation", full || !HasFreeSpace() || !affordable ? 1.0f : 0.0f);
  if (PartPrice) {
    PartPrice->text = full ? "MAX" : std::to_string(PartPriceNow());
    PartPrice->color = full || affordable ? Color::White() : Color::Red();
  }
}

// cell1 is the dragged cell and cell2 the one it was dropped on. Two equal parts that can still
// turn into something merge in cell2. Everything else trades places, including a drop on an empty
// cell, which simply moves the part, and two equal parts at the end of their chain.
void WeaponUpgradeMenu::Combine(WeaponUpgradeCell* cell1, WeaponUpgradeCell* cell2) {
  if (!cell1 || !cell2 || !cell1->HasPart()) return;
  WeaponPart* part = cell1->Part.Get();
  if (cell2->Part.Get() == part && part->TurnInto) {
    WeaponPart* merged = PromoMerging() ? TopOfChain(part) : part->TurnInto.Get();
    cell2->Part = {merged, merged->name};
    cell1->Part = {};
    // Must come before the UpdateVisuals at the end: it locks both cells, so that the refresh
    // changes their labels and leaves the old previews for the animation.
    cell2->DoMergeAnim(cell1);
    if (TutorialStage() == 3) {
      Show(TutorialHand2, false);
      SetTutorialStage(4);
      Show(TutorialHand3, true);
    }
  } else {
    const int stage = TutorialStage();
    // The tutorial keeps the parts where they are, so its hands keep pointing at them.
    if (stage < 2 || stage > 4) {
      // The parts trade cells while the icon holders stay with theirs, so the holders' positions
      // are exchanged below to make each part appear to fly on from where it was.
      std::swap(cell1->Part, cell2->Part);
      if (cell1->Offset && cell2->Offset) {
        // The part now in cell2 starts where the finger let go; cell2's old part from cell2.
        const Vec3 released = cell1->Offset->transform.position();
        cell1->Offset->transform.SetPosition(cell2->Offset->transform.position());
        cell2->Offset->transform.SetPosition(released);
        cell2->TransferIcon(cell2->Offset->transform.position());
      }
    }
    // Serves both cases: after a swap the holder flies in from cell2, and during the tutorial it
    // returns from where the finger let go.
    if (cell1->Offset) cell1->TransferIcon(cell1->Offset->transform.position());
  }
  SaveSetup();
  UpdateVisuals();
}

// Installs a dropped part. With Zoom at level 1 on the rifle, a level-1 Zoom merges: the rifle
// takes the level of its TurnInto and the cell ends up empty. A level-3 Zoom is swapped instead:
// the rifle goes to 3 and the cell receives the level-1 Zoom. A lower part swaps the same way and
// lowers the rifle's level.
void WeaponUpgradeMenu::Apply(WeaponUpgradeCell* cell) {
  if (!cell || !cell->HasPart()) return;
  const WeaponPart* part = cell->Part.Get();
  const PartType type = part->Type;
  const int old = RifleLevel(type);
  const bool merge = old == part->Level && part->TurnInto;
  // Started while the rifle level and the cell's part are still the old ones, because DoApplyAnim
  // reads both.
  switch (type) {
    case PartType::Magazin: DoMagazinApplyAnim(cell, merge); break;
    case PartType::Zoom: DoZoomApplyAnim(cell, merge); break;
    case PartType::Body: DoBodyApplyAnim(cell, merge); break;
    case PartType::Suppressor: DoSuppressorApplyAnim(cell, merge); break;
  }
  SetRifleLevel(type, merge ? (PromoMerging() ? kTopLevel : part->TurnInto->Level) : part->Level);

  // A swap gives the cell the part that came off the rifle.
  cell->Part = {};
  // After a merge nothing comes off the rifle, so the cell stays empty. After a swap the removed
  // part is looked up by type and old level; without a match the cell stays empty too.
  if (!merge && Data()) {
    for (const AssetRef<WeaponPart>& p : Data()->AllWeaponParts)
      if (p && p->Type == type && p->Level == old) {
        cell->Part = p;
        break;
      }
  }
  // Saves without refreshing the view: the animation calls UpdateVisuals at the right moment, and
  // doing it here would switch the models before they have shrunk.
  SaveSetup();
  if (TutorialStage() == 4) {
    Show(TutorialHand3, false);
    SetTutorialStage(5);
    Show(TutorialBlack4, true);
    Show(TutorialHand4, true);
  }
}

// ---- apply animations ----

void WeaponUpgradeMenu::DoMagazinApplyAnim(WeaponUpgradeCell* cell, bool merge) { DoApplyAnim(magazins, PartType::Magazin, cell, merge); }
void WeaponUpgradeMenu::DoZoomApplyAnim(WeaponUpgradeCell* cell, bool merge) { DoApplyAnim(zooms, PartType::Zoom, cell, merge); }
void WeaponUpgradeMenu::DoBodyApplyAnim(WeaponUpgradeCell* cell, bool merge) { DoApplyAnim(sniperGun, PartType::Body, cell, merge); }
void WeaponUpgradeMenu::DoSuppressorApplyAnim(WeaponUpgradeCell* cell, bool merge) {
  DoApplyAnim(suppressors, PartType::Suppressor, cell, merge);
}

// Plays two steps of 0.25 s. In a merge the installed model and the icon shrink together while the
// icon flies, then the new model grows. In a swap the installed model shrinks first, then the icon
// flies to the rifle and takes on the new model's size. The completion callback restores
// everything that was moved or scaled.
void WeaponUpgradeMenu::DoApplyAnim(const std::vector<Ref<GameObject>>& models, PartType type, WeaponUpgradeCell* cell, bool merge) {
  if (!cell || !cell->HasPart() || !cell->Offset) return;
  // Everything is captured before Apply changes the level and the cell.
  const WeaponPart* part = cell->Part.Get();
  // Still the old level here, so this is the model about to leave the rifle.
  Ref<GameObject> active = At(models, RifleLevel(type));
  const Vec3 activeScale = active ? active->transform.localScale : Vec3{1};
  Ref<GameObject> tr = At(cell->Previews, part->PreviewIndex);
  const Vec3 previewPos = tr ? tr->transform.localPosition : Vec3{0};
  // Has to work out the same level as SetRifleLevel receives in Apply, or the icon would fly to
  // the wrong model.
  const int newLevel = merge ? (PromoMerging() ? kTopLevel : part->TurnInto->Level) : part->Level;
  Ref<GameObject> next = At(models, newLevel);
  const Vec3 nextScale = next ? next->transform.localScale : Vec3{1};
  GameObject* holder = cell->Offset.Get();
  Ref<WeaponUpgradeMenu> self = this;
  Ref<WeaponUpgradeCell> cellRef = cell;

  auto seq = tween::NewSequence();
  if (active) seq->Insert(0, tween::Scale(active.Get(), 0.0f, kCellTweenTime)->SetEase(Ease::OutCubic)->shared_from_this());
  // With a merge the icon flies at once and vanishes into the rifle; with a swap it waits for the
  // installed model to go and arrives at its size.
  const float flight = merge ? 0 : kCellTweenTime;
  if (next)
    seq->Insert(flight, tween::Move(holder, next->transform.position(), kCellTweenTime)->SetEase(Ease::InOutCubic)->shared_from_this());
  if (tr) {
    // Turning the holder by the inverse of the preview's own rotation cancels it, so the preview
    // arrives unrotated relative to the cell.
    seq->Insert(flight, tween::LocalRotate(holder, math::Inverse(tr->transform.localRotation), kCellTweenTime)
                            ->SetEase(Ease::InOutCubic)->shared_from_this());
    // Takes out the preview's own offset from the holder, which would otherwise leave it beside
    // the model's position on arrival.
    seq->Insert(flight, tween::LocalMove(tr.Get(), Vec3{0}, kCellTweenTime)->SetEase(Ease::InOutCubic)->shared_from_this());
  }
  if (merge) {
    seq->Insert(0, tween::Scale(holder, 0.0f, kCellTweenTime)->SetEase(Ease::OutCubic)->shared_from_this());
    seq->InsertCallback(kCellTweenTime, [self, next] {
      if (SoundHolder* sound = SoundHolder::Default()) sound->PlayFromSoundPack(sounds::kMerge2, false, true);
      if (self) self->UpdateVisuals();  // now shows the model of the new level
      // Comes after UpdateVisuals has made the model visible, so it starts from nothing for the
      // growing tween below instead of showing at full size.
      if (next) next->transform.localScale = Vec3{0};
    });
    if (next) seq->Insert(kCellTweenTime, tween::Scale(next.Get(), nextScale, kCellTweenTime)->SetEase(Ease::InCubic)->shared_from_this());
  } else {
    // The preview arrives at the size of the installed model (a flat preview axis keeps its size).
    const Vec3 previewScale = tr ? tr->transform.localScale : Vec3{1};
    // The preview's own scale multiplies the holder's, so it is divided out: a model at scale 2
    // and a preview at 0.5 need a holder scale of 4, because 4 times 0.5 is 2.
    Vec3 size = nextScale;
    for (int k = 0; k < 3; ++k)
      if (previewScale[k] != 0) size[k] /= previewScale[k];
    seq->Insert(flight, tween::Scale(holder, size, kCellTweenTime)->SetEase(Ease::InOutCubic)->shared_from_this());
  }
  // Sequences end with their last item: pad to the full length when some model was missing.
  seq->InsertCallback(2 * kCellTweenTime, [] {});
  seq->SetRealTime();
  // The references are tested again because this runs half a second later. For a swap, the
  // UpdateVisuals in here puts the new model on the rifle and the removed part's preview in the
  // cell.
  seq->OnComplete([self, cellRef, merge, active, activeScale, tr, previewPos] {
    if (!merge)
      if (SoundHolder* sound = SoundHolder::Default()) sound->PlayFromSoundPack(sounds::kMerge1, false, true);
    // The old model was shrunk to zero and is used again when its level is next installed, so it
    // needs its own scale back.
    if (active) active->transform.localScale = activeScale;
    if (cellRef && cellRef->Offset) {
      Transform& t = cellRef->Offset->transform;
      // The holder goes home before the cell's show animation, which sets the scale alone and
      // would otherwise grow the icon out at the rifle.
      t.localPosition = Vec3{0};
      t.localRotation = math::kIdentity;
      t.localScale = Vec3{1};
    }
    if (tr) tr->transform.localPosition = previewPos;
    if (self) self->UpdateVisuals();
    if (cellRef) cellRef->PlayShowAnim();
  });
}

}  // namespace game
