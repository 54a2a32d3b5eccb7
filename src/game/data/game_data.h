#pragma once
// The designer tuning records: GameData (the one global record), unit cards, rifle parts and
// the in-level upgrade records. Loaded with the game, never freed, never written by code.
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "game/common.h"
#include "game/data/data_holder.h"
#include "game/data/singleton.h"

namespace game {

/// One recruitable squad unit.
class UnitCard : public Asset {
 public:
  TemplateRef Template;      // the unit spawned into a squad slot (root carries a PlayerUnit Entity)
  TemplateRef Icon;          // the model the card's picture is rendered from (a Preview* template)
  int PreviewIndex = 0;      // the turning unit model on the card panel
  std::string Name;
  std::string Description;
  int Price = 0;
  int UpgradePrice = 0;
  int UpgradePriceRaise = 0;  // next upgrade costs UpgradePrice + level × UpgradePriceRaise
  int DamageRaise = 0;        // damage added per unit level at spawn
  int HPRaise = 0;            // maximum hit points added per unit level at spawn
  void Read(Fields& f) override;
};

enum class PartType { Magazin = 0, Zoom = 1, Body = 2, Suppressor = 3 };

/// One rifle part at one level; two equal parts merge into TurnInto.
class WeaponPart : public Asset {
 public:
  PartType Type = PartType::Magazin;
  AssetRef<WeaponPart> TurnInto;  // empty on the top level
  int Level = 0;                  // 0-based; shown as Level + 1
  int PreviewIndex = 0;
  void Read(Fields& f) override;
};

/// Base of the in-level upgrade records.
class UpgradeObject : public Asset {};

class MultiplyUpgrade : public UpgradeObject {
 public:
  struct Upgrade {
    float percent = 0;
    int cost = 0;
    void Read(Fields& f);
  };
  std::vector<Upgrade> upgrades;
  void Read(Fields& f) override;
};

/// The global tuning record.
class GameData : public DataHolder, public Singleton<GameData> {
 public:
  /// The record set by Init; every reader goes through it.
  static GameData* Default() { return Instance(); }
  /// The record designer data is checked against while it loads, before any Init: Default, else
  /// the GameData loaded with the assets (nullptr when there is none).
  static const GameData* Loaded();
  /// How many levels the part list offers for a part type: one past the highest `Level` of its
  /// parts (0 when it has none). The per-level tables hold that many, and at least one entry.
  int PartLevels(PartType type) const;

  TemplateRef transition;
  TemplateRef cashUI;
  float delayBetweenEndGame = 1;
  float defaultControlSensetive = 0;
  float aimControlSensetive = 0;
  float boostSensetive = 0;
  float gamepadAimSpeed = 0;  // a stick at full tilt drags this many game-area heights a second
  float smoothSensetive = 0;
  float aimZoom = 0;
  Vec2 camClamp{0};
  Vec2 camSnipeClamp{0};
  AnimationCurve camTransitionCurve;  // read by nothing
  float reloadTime = 0;               // read by nothing
  float slowMotionTimeScale = 0;      // read by nothing
  float minDistForAutoAim = 0;        // read by nothing
  float autoAimStrength = 0;          // read by nothing
  bool usePromoLevels = false;
  bool allowMultipleKills = false;
  int multipleKillCount = 0;
  bool allUnitsUnlocked = false;
  bool disableTutorial = false;
  bool disableHealthBars = false;
  bool showPromoCursor = false;
  bool promoWeaponMerging = false;
  bool bulletCamFirstShot = false;
  std::vector<AssetRef<WeaponPart>> AllWeaponParts;
  std::vector<int> AmmoAmounts;
  std::vector<float> FireRates;
  std::vector<float> Damages;
  std::vector<float> DamageMultipliers;
  std::vector<float> HeadshotMultiplierDamages;
  int PartPrice = 0;
  int PartPriceRaise = 0;
  int HeadshotReward = 0;
  float FailRewardPercent = 0;
  /// The end window offers the attempt's reward multiplied by rewardedEndMultiplier (at least
  /// 1) for watching a rewarded video. A record built in code offers nothing.
  bool rewardedEndOffer = false;
  int rewardedEndMultiplier = 1;
  float BarrelRadius = 0;
  glm::ivec2 BarrelDamage{0};
  float BarrelForce = 0;
  TemplateRef BarrelExplosion;
  TemplateRef BarrelFire;
  Vec2 BarrelFireDuration{0};
  std::vector<AssetRef<UnitCard>> AllCards;
  std::vector<int> bulletCost;
  float bulletSpeed = 0;
  float bulletSlowMotionSpeed = 0;    // read by nothing
  float entityRotationSpeed = 0;
  float entityTransformationTime = 0; // read by nothing
  Color zombiColor;                   // read by nothing
  std::vector<TemplateRef> weapons;
  std::vector<TemplateRef> weaponsUI;
  TemplateRef zombieTransformationPoof;  // read by nothing
  TemplateRef screamEmote;               // read by nothing
  TemplateRef banEmote;                  // read by nothing
  float deductibleHPScale = 0;
  float deductibleHPTime = 0;
  float deductibleHPDist = 0;
  AnimationCurve deductibleHPAnimCurve;
  std::vector<AssetRef<UpgradeObject>> upgrades;  // read by nothing
  AnimationCurve upgradesShowCurve;

  /// The money the counters show (not designer data).
  int curUIMoney = 0;

  // Money: the stored balance ("Money") and the display money of the counters.
  static int GetPlayerMoney();
  /// Writes the stored money; the display money is unchanged.
  static void SetPlayerMoney(int count);
  int GetUIMoney() const;
  void AddMoney(int count);
  void AddUIMoney(int count);
  /// Takes `cost` from the display money if it holds that much; counters are not updated.
  bool TryPayUI(int cost);
  /// Stores the display money.
  void Pay();
  /// Display money = stored money, then UpdateMoney().
  void UpdateUIMoney();
  /// Shows the display money on every counter, then tells the level controller.
  void UpdateMoney();
  /// Set by the level controller while it exists (repaints the in-level upgrade buttons).
  std::function<void()> onMoneyUpdated;

  /// The developer switch the game was started with (off unless asked for): the developer
  /// buttons of the menus work only while it is on.
  static bool DevMode();
  static void SetDevMode(bool on);

  void Init() override;
  void Read(Fields& f) override;
  ~GameData() override;

 private:
  void CheckAsWhole(LoadContext& ctx, const std::string& ptr) const;
};

/// Refuses a list that the rifle part levels index (as `field` of the object `f` reads) when it
/// holds fewer entries than the most levels any of `types` offers. Nothing to check without a
/// loaded GameData.
void RequireOnePerPartLevel(Fields& f, const char* field, size_t entries, std::initializer_list<PartType> types);

}  // namespace game

template <> struct eng::EnumNames<game::PartType> {
  static constexpr const char* names[] = {"Magazin", "Zoom", "Body", "Suppressor"};
};
