/*
 * Loads the designer records and refuses inconsistent data with an error that names the JSON
 * place. Each Read checks what one object can tell about itself. Rules that span assets, such as
 * merge chains and per-level tables, wait in CheckAsWhole, which GameData::Read queues on the load
 * context. Init runs later, makes the record the one Default returns and copies the stored balance
 * into the display money. Loaded serves checks that need the record before that.
 */
#include "game/data/progress.h"
#include "game/data/game_data.h"

#include <algorithm>
#include <cmath>


namespace game {

LONGSHOT_ASSET(UnitCard);
LONGSHOT_ASSET(WeaponPart);
LONGSHOT_ASSET(MultiplyUpgrade);
LONGSHOT_ASSET(GameData);

namespace {
// Set once from the command line at start-up, read by the developer buttons.
bool devMode = false;
}  // namespace

bool GameData::DevMode() { return devMode; }
void GameData::SetDevMode(bool on) { devMode = on; }

const GameData* GameData::Loaded() {
  // Default is empty until Init has claimed a record, so checks made during loading fall through
  // to the asset list and take its first GameData.
  if (GameData* data = Default()) return data;
  const std::vector<GameData*> all = Assets().All<GameData>();
  return all.empty() ? nullptr : all.front();
}

// The result follows the highest Level, not the number of parts: parts at levels 0 and 3 give 4,
// because a table indexed by level must reach index 3. Unset references are skipped.
int GameData::PartLevels(PartType type) const {
  int levels = 0;
  for (const auto& part : AllWeaponParts)
    if (part && part->Type == type) levels = std::max(levels, part->Level + 1);
  return levels;
}

namespace {

// Counts, prices and rewards: a negative one would quietly make a magazine fire nothing or a
// purchase pay the player.
template <typename T>
void AtLeast(Fields& f, const std::string& field, T value, T lo) {
  // Written as a negated comparison so that a NaN, which fails every comparison, is refused as
  // well. A field absent from the JSON is not judged here.
  if (f.Has(field.c_str()) && !(value >= lo))
    f.Context().Error(f.Pointer() + "/" + field, "must be " + std::to_string(lo) + " or more, got " + std::to_string(value));
}
// Same rule as AtLeast for each entry, with the entry's index added to the path. T is deduced from
// both the list and the bound, so callers must pass a bound of exactly the element type.
template <typename T>
void EachAtLeast(Fields& f, const std::string& field, const std::vector<T>& values, T lo) {
  for (size_t i = 0; i < values.size(); ++i)
    if (!(values[i] >= lo))
      f.Context().Error(f.Pointer() + "/" + field + "/" + std::to_string(i), "must be " + std::to_string(lo) + " or more, got " + std::to_string(values[i]));
}

// A list whose entries are stored by their place in it: every entry set, none twice. Returns
// the entries that are set, in order.
template <typename A>
std::vector<const A*> CheckStoredByPlace(LoadContext& ctx, const std::string& ptr, const std::vector<AssetRef<A>>& list,
                                         const std::string& what) {
  std::vector<const A*> seen;
  // Runs parallel to seen and holds each entry's index in the original list. The two differ once
  // an unset entry is skipped: for A, unset, A the repeat at 2 is reported against place 0.
  std::vector<size_t> places;
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string at = ptr + "/" + std::to_string(i);
    const A* entry = list[i].Get();
    if (!entry) {
      // Only an entry without a name is reported here. One that has a name but resolves to nothing
      // is skipped without a message from this check.
      if (list[i].name.empty()) ctx.Error(at, "every " + what + " must be set");
      continue;
    }
    if (auto it = std::find(seen.begin(), seen.end(), entry); it != seen.end())
      ctx.Error(at, "\"" + entry->name + "\" is already in the list at " + ptr + "/" + std::to_string(places[size_t(it - seen.begin())]) +
                        " (a " + what + " is stored by its place in it)");
    // A repeated entry is added too. The search above finds the first occurrence, so later repeats
    // still refer back to that one.
    seen.push_back(entry);
    places.push_back(i);
  }
  return seen;
}

const char* PartName(PartType type) {
  switch (type) {
    case PartType::Magazin: return "magazine";
    case PartType::Zoom: return "zoom";
    case PartType::Body: return "body";
    case PartType::Suppressor: return "suppressor";
  }
  // Reached only by a value outside the enum. The switch has no default case, and this keeps the
  // function returning a usable word.
  return "part";
}

std::string LevelsText(int levels, PartType type) {
  return std::to_string(levels) + " " + PartName(type) + (levels == 1 ? " level" : " levels");
}

}  // namespace

// Lets other records check their own per-level lists against the part list. With 5 entries, a type
// offering 4 levels passes and one offering 6 is refused. The first type that is short ends the
// check, so one list yields at most one error.
void RequireOnePerPartLevel(Fields& f, const char* field, size_t entries, std::initializer_list<PartType> types) {
  const GameData* data = GameData::Loaded();
  // Without a loaded record there is no level count to compare with, so the list is accepted.
  if (!data) return;
  for (PartType type : types) {
    const int levels = data->PartLevels(type);
    if (int(entries) < levels) {
      f.Context().Error(f.Pointer() + "/" + field, "expected an entry for each of the " + LevelsText(levels, type) +
                                                       " the part list offers, got " + std::to_string(entries));
      return;
    }
  }
}

// The stored part levels and card indices point into these lists; a short list would quietly
// give a shot no damage or a magazine no bullets.
void GameData::CheckAsWhole(LoadContext& ctx, const std::string& ptr) const {
  // Besides reporting gaps and repeats, this yields the parts that have a place in the list, which
  // the chain check below searches for merge results.
  const std::vector<const WeaponPart*> parts = CheckStoredByPlace(ctx, ptr + "/AllWeaponParts", AllWeaponParts, "part");
  for (size_t i = 0; i < AllWeaponParts.size(); ++i) {
    const WeaponPart* part = AllWeaponParts[i].Get();
    // A part without TurnInto ends its chain and has nothing to check.
    if (!part || !part->TurnInto) continue;
    const WeaponPart* next = part->TurnInto.Get();
    const std::string at = ptr + "/AllWeaponParts/" + std::to_string(i);
    // A merge must keep the type and go up exactly one level: a Body part of Level 2 may only turn
    // into a Body part of Level 3. The list membership is looked at only when this holds, so a
    // part gets at most one chain error.
    if (next->Type != part->Type || next->Level != part->Level + 1)
      ctx.Error(at, "\"" + part->name + "\" turns into \"" + next->name + "\", expected a " + PartName(part->Type) + " part with Level " +
                        std::to_string(part->Level + 1));
    else if (std::find(parts.begin(), parts.end(), next) == parts.end())
      ctx.Error(at, "\"" + part->name + "\" turns into \"" + next->name + "\", which the list leaves out (a merged part could not be stored)");
  }
  struct Table {
    const char* field;
    size_t entries;
    PartType type;
  };
  // Pairs each table with the part type whose level indexes it. Body appears twice because it
  // drives both the fire rate and the damage. A new per-level table needs a row here to be
  // checked.
  const Table tables[] = {{"AmmoAmounts", AmmoAmounts.size(), PartType::Magazin},
                          {"FireRates", FireRates.size(), PartType::Body},
                          {"Damages", Damages.size(), PartType::Body},
                          {"DamageMultipliers", DamageMultipliers.size(), PartType::Suppressor},
                          {"HeadshotMultiplierDamages", HeadshotMultiplierDamages.size(), PartType::Zoom}};
  for (const Table& t : tables) {
    // A type with no parts offers 0 levels, yet index 0 is still read for it, so even then the
    // table must hold one entry.
    const int levels = std::max(1, PartLevels(t.type));  // a stored level starts at 0
    if (int(t.entries) < levels)
      ctx.Error(ptr + "/" + t.field, std::string("expected an entry for each of the ") + LevelsText(levels, t.type) +
                                         " the part list offers, got " + std::to_string(t.entries));
  }
  // Zero is refused here, unlike in the other tables, because the rate is used as a divisor. The
  // negated test also catches NaN.
  for (size_t i = 0; i < FireRates.size(); ++i)
    if (!(FireRates[i] > 0))  // the full reload waits 1 / rate seconds
      ctx.Error(ptr + "/FireRates/" + std::to_string(i), "must be above 0, got " + std::to_string(FireRates[i]));

  if (AllCards.empty()) ctx.Error(ptr + "/AllCards", "expected at least one card (the first squad slot holds card 0 until the player chooses)");
  CheckStoredByPlace(ctx, ptr + "/AllCards", AllCards, "card");
}

GameData::~GameData() = default;

// The display money starts equal to the stored balance. After this the two can drift apart until
// Pay or UpdateUIMoney brings them together.
void GameData::Init() {
  Claim(this);
  curUIMoney = progress::Get(Stored::Money);
}

void UnitCard::Read(Fields& f) {
  f.Required("Template", Template);
  f.Required("Icon", Icon);  // a name that is no template is refused by the read itself
  if (f.Has("Icon") && !Icon) f.Context().Error(f.Pointer() + "/Icon", "must name the template the card's picture is rendered from");
  f.Required("PreviewIndex", PreviewIndex);
  if (PreviewIndex < 0) f.Context().Error(f.Pointer() + "/PreviewIndex", "must be 0 or more, got " + std::to_string(PreviewIndex));
  f.Required("Name", Name);
  f.Required("Description", Description);
  f.Required("Price", Price);
  f.Required("UpgradePrice", UpgradePrice);
  f.Required("UpgradePriceRaise", UpgradePriceRaise);
  f.Required("DamageRaise", DamageRaise);
  f.Required("HPRaise", HPRaise);
  // The values are copied into the pairs when the list is built, so this loop has to stay below
  // the reads. The field name travels with its value to give the error the right path.
  for (const auto& [field, value] : {std::pair<const char*, int>{"Price", Price}, {"UpgradePrice", UpgradePrice},
                                     {"UpgradePriceRaise", UpgradePriceRaise}, {"DamageRaise", DamageRaise}, {"HPRaise", HPRaise}})
    AtLeast(f, field, value, 0);
}

void WeaponPart::Read(Fields& f) {
  f.Required("Type", Type);
  f.Required("TurnInto", TurnInto);
  f.Required("Level", Level);
  // The level serves as an index into the tuning tables, so a negative one would point before
  // their start.
  if (Level < 0) f.Context().Error(f.Pointer() + "/Level", "must be 0 or more (levels start at 0), got " + std::to_string(Level));
  f.Required("PreviewIndex", PreviewIndex);
  if (PreviewIndex < 0) f.Context().Error(f.Pointer() + "/PreviewIndex", "must be 0 or more, got " + std::to_string(PreviewIndex));
}

// Only the cost has a lower bound; percent is accepted as written.
void MultiplyUpgrade::Upgrade::Read(Fields& f) {
  f.Required("percent", percent);
  f.Required("cost", cost);
  AtLeast(f, "cost", cost, 0);
}

void MultiplyUpgrade::Read(Fields& f) { f.Required("upgrades", upgrades); }

void GameData::Read(Fields& f) {
  f.Required("transition", transition);
  f.Required("cashUI", cashUI);
  f("delayBetweenEndGame", delayBetweenEndGame);  // the one field with a default in code
  f.Required("defaultControlSensetive", defaultControlSensetive);
  f.Required("aimControlSensetive", aimControlSensetive);
  f.Required("boostSensetive", boostSensetive);
  f.Required("gamepadAimSpeed", gamepadAimSpeed);
  f.Required("smoothSensetive", smoothSensetive);
  f.Required("aimZoom", aimZoom);
  f.Required("camClamp", camClamp);
  f.Required("camSnipeClamp", camSnipeClamp);
  f.Required("camTransitionCurve", camTransitionCurve);
  f.Required("reloadTime", reloadTime);
  f.Required("slowMotionTimeScale", slowMotionTimeScale);
  f.Required("minDistForAutoAim", minDistForAutoAim);
  f.Required("autoAimStrength", autoAimStrength);
  f.Required("usePromoLevels", usePromoLevels);
  f.Required("allowMultipleKills", allowMultipleKills);
  f.Required("multipleKillCount", multipleKillCount);
  f.Required("allUnitsUnlocked", allUnitsUnlocked);
  f.Required("disableTutorial", disableTutorial);
  f.Required("disableHealthBars", disableHealthBars);
  f.Required("showPromoCursor", showPromoCursor);
  f.Required("promoWeaponMerging", promoWeaponMerging);
  f.Required("bulletCamFirstShot", bulletCamFirstShot);
  f.Required("AllWeaponParts", AllWeaponParts);
  f.Required("AmmoAmounts", AmmoAmounts);
  f.Required("FireRates", FireRates);
  f.Required("Damages", Damages);
  f.Required("DamageMultipliers", DamageMultipliers);
  f.Required("HeadshotMultiplierDamages", HeadshotMultiplierDamages);
  f.Required("PartPrice", PartPrice);
  f.Required("PartPriceRaise", PartPriceRaise);
  f.Required("HeadshotReward", HeadshotReward);
  f.Required("FailRewardPercent", FailRewardPercent);
  f.Required("rewardedEndOffer", rewardedEndOffer);
  EachAtLeast(f, "AmmoAmounts", AmmoAmounts, 1);
  // The bound is cast to the list's own element type because the template deduces one T from both
  // arguments, and a plain 0 would be an int.
  EachAtLeast(f, "Damages", Damages, decltype(Damages)::value_type(0));
  EachAtLeast(f, "bulletCost", bulletCost, 0);
  for (const auto& [field, value] : {std::pair<const char*, int>{"PartPrice", PartPrice}, {"PartPriceRaise", PartPriceRaise},
                                     {"HeadshotReward", HeadshotReward}, {"multipleKillCount", multipleKillCount}})
    AtLeast(f, field, value, 0);
  // Kept out of the int loop above: there -0.5 would be truncated to 0 and pass the check.
  AtLeast(f, "FailRewardPercent", FailRewardPercent, decltype(FailRewardPercent)(0));
  f.Required("rewardedEndMultiplier", rewardedEndMultiplier);
  if (f.Has("rewardedEndMultiplier") && rewardedEndMultiplier < 1)
    f.Context().Error(f.Pointer() + "/rewardedEndMultiplier", "expected a whole number of at least 1");
  f.Required("BarrelRadius", BarrelRadius);
  // The pair is read as floats first so that a fractional value can be noticed instead of being
  // cut off silently.
  Vec2 damage{0};
  f.Required("BarrelDamage", damage);
  // A NaN fails both comparisons and therefore counts as not fitting. The limit stays a little
  // below the largest int, about 2.147e9.
  const bool fitsInt = std::abs(damage.x) < 2e9f && std::abs(damage.y) < 2e9f;  // converting more is undefined
  BarrelDamage = fitsInt ? glm::ivec2(damage) : glm::ivec2(0);
  // Converting back exposes a lost fraction: 10.5 becomes 10, which differs from 10.5 and is
  // refused. When the value did not fit, BarrelDamage has already been set to zero.
  if (f.Has("BarrelDamage") && (!fitsInt || damage.x != float(BarrelDamage.x) || damage.y != float(BarrelDamage.y)))
    f.Context().Error(f.Pointer() + "/BarrelDamage", "expected two integers");
  f.Required("BarrelForce", BarrelForce);
  f.Required("BarrelExplosion", BarrelExplosion);
  f.Required("BarrelFire", BarrelFire);
  f.Required("BarrelFireDuration", BarrelFireDuration);
  f.Required("AllCards", AllCards);
  f.Required("bulletCost", bulletCost);
  if (f.Has("bulletCost") && bulletCost.size() != 2) f.Context().Error(f.Pointer() + "/bulletCost", "expected two prices");
  f.Required("bulletSpeed", bulletSpeed);
  f.Required("bulletSlowMotionSpeed", bulletSlowMotionSpeed);
  f.Required("entityRotationSpeed", entityRotationSpeed);
  f.Required("entityTransformationTime", entityTransformationTime);
  f.Required("zombiColor", zombiColor);
  f.Required("weapons", weapons);
  f.Required("weaponsUI", weaponsUI);
  f.Required("zombieTransformationPoof", zombieTransformationPoof);
  f.Required("screamEmote", screamEmote);
  f.Required("banEmote", banEmote);
  f.Required("deductibleHPScale", deductibleHPScale);
  f.Required("deductibleHPTime", deductibleHPTime);
  f.Required("deductibleHPDist", deductibleHPDist);
  f.Required("deductibleHPAnimCurve", deductibleHPAnimCurve);
  f.Required("upgrades", upgrades);
  f.Required("upgradesShowCurve", upgradesShowCurve);
  // The parts' own fields and chains are in other files: check once every reference is resolved.
  LoadContext* ctx = &f.Context();
  // The load runs its checks before it returns, while this asset and the context live.
  f.Context().checks.push_back([this, ctx, ptr = f.Pointer()] { CheckAsWhole(*ctx, ptr); });
}

}  // namespace game
