/*
 * Loads the game's data assets: unit cards, weapon parts, upgrade tables and the GameData object
 * that ties settings and prefab references together. Each Read fills its object from JSON, and
 * GameData's also checks the shape of two values. Init then publishes the object as the default
 * instance, which Default() returns until that object is destroyed. Callers must expect null
 * before Init and after destruction.
 */
#include "game/flow/game_data.h"

#include "engine/storage/storage.h"

namespace game {

LONGSHOT_ASSET(UnitCard);
LONGSHOT_ASSET(WeaponPart);
LONGSHOT_ASSET(MultiplyUpgrade);
LONGSHOT_ASSET(GameData);

namespace {
GameData* gDefault = nullptr;  // GameData.Default
}

GameData* GameData::Default() { return gDefault; }

// Only the current holder clears the pointer: if A and then B were initialised, destroying A
// leaves B as the default.
GameData::~GameData() {
  if (gDefault == this) gDefault = nullptr;
}

// The latest Init wins. The display counter starts from the stored value, or 0 when none is saved;
// AddUIMoney moves it later as cash icons land.
void GameData::Init() {
  gDefault = this;
  curUIMoney = Prefs().GetInt("Money", 0);
}

void UnitCard::Read(Fields& f) {
  f.Required("Template", Template);
  f.Required("Icon", Icon);
  f.Required("PreviewIndex", PreviewIndex);
  f.Required("Name", Name);
  f.Required("Description", Description);
  f.Required("Price", Price);
  f.Required("UpgradePrice", UpgradePrice);
  f.Required("UpgradePriceRaise", UpgradePriceRaise);
  f.Required("DamageRaise", DamageRaise);
  f.Required("HPRaise", HPRaise);
}

void WeaponPart::Read(Fields& f) {
  f.Required("Type", Type);
  f.Required("TurnInto", TurnInto);
  f.Required("Level", Level);
  f.Required("PreviewIndex", PreviewIndex);
}

void MultiplyUpgrade::Upgrade::Read(Fields& f) {
  f.Required("percent", percent);
  f.Required("cost", cost);
}

void MultiplyUpgrade::Read(Fields& f) { f.Required("upgrades", upgrades); }

void GameData::Read(Fields& f) {
  f.Required("transition", transition);
  f.Required("cashUI", cashUI);
  f("delayBetweenEndGame", delayBetweenEndGame);  // the one field with a default in code
  f.Required("defaultControlSensetive", defaultControlSensetive);
  f.Required("aimControlSensetive", aimControlSensetive);
  f.Required("boostSensetive", boostSensetive);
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
  // Used as a fraction: LossShare multiplies it straight into the level reward, so 0.25 with a
  // reward of 50 gives 12.5, rounded to 12.
  f.Required("FailRewardPercent", FailRewardPercent);
  f.Required("BarrelRadius", BarrelRadius);
  // Read as floats first so a fraction can be noticed. The integer conversion truncates, so 10.5
  // becomes 10, and the comparison with the original value then reports the mismatch.
  Vec2 damage{0};
  f.Required("BarrelDamage", damage);
  BarrelDamage = glm::ivec2(damage);
  if (f.Has("BarrelDamage") && (damage.x != float(BarrelDamage.x) || damage.y != float(BarrelDamage.y)))
    f.Context().Error(f.Pointer() + "/BarrelDamage", "expected two integers");
  f.Required("BarrelForce", BarrelForce);
  f.Required("BarrelExplosion", BarrelExplosion);
  f.Required("BarrelFire", BarrelFire);
  f.Required("BarrelFireDuration", BarrelFireDuration);
  // Order matters to saved games: UnlockCard stores a card's unlock under its index here, so
  // reordering the list would hand existing unlocks to other cards.
  f.Required("AllCards", AllCards);
  f.Required("bulletCost", bulletCost);
  // Upgrade(0) and Upgrade(1) index this list directly, one price per button. An absent key skips
  // the size check, so its empty list is not reported here.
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
  // PopIn falls back to the OutBack ease when this curve is empty.
  f.Required("upgradesShowCurve", upgradesShowCurve);
}

}  // namespace game
