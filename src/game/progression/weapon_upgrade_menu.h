#pragma once
// The merge board between levels: loose rifle parts in cells, the buy button that adds a level-0
// part, merging two equal parts into one of the next level, and installing a part on the rifle.
// The layout of the board lives in the store ("WeaponCell_" + i, "BoughtParts"); the installed
// levels are the sniper's ("BodyLevel", ...), read and written at every access. Tutorial stages
// 2 to 4 are played here.
//
// Scene layout it expects: every cell of `Cells` sits two levels below the rectangle its dragged
// icon moves in; `Main` is on the rifle area's rectangle; the Button that buys is on the
// `BuyButton` image's object.
#include <vector>

#include "engine/ui/ui.h"
#include "game/common.h"
#include "game/data/game_data.h"
#include "game/data/singleton.h"
#include "game/progression/screen_helpers.h"
#include "game/progression/weapon_upgrade_cell.h"

namespace game {

/// JSON (main scene): {"type": "WeaponUpgradeMenu", "Cells": ["Board/Grid/Cell 0#WeaponUpgradeCell", ...],
///   "Main": "...#WeaponUpgradeMainArea", "BuyableParts": ["Body 1", "Magazine 1", "Suppressor 1", "Scope 1"],
///   "FireRate": "...#Text", "Damage": ..., "Magazine": ..., "PartPrice": ..., "Headshot": ...,
///   "BuyButton": "...#Image", "TutorialBlack1": "...", "TutorialHand1" .. "TutorialHand3",
///   "TutorialBlack4", "TutorialHand4", "sniperGun": [5 body models], "zooms": [...], "suppressors": [...],
///   "magazins": [...], "zoomPos": [mount per body level], "suppPos": [...], "magPos": [...]}.
class WeaponUpgradeMenu : public Component, public Singleton<WeaponUpgradeMenu> {
 public:
  /// Indices into BuyableParts.
  enum Buyable { kBody = 0, kMagazin = 1, kSuppressor = 2, kZoom = 3, kBuyableCount = 4 };
  /// The reachable value of a part type with material for the top level (level 4).
  static constexpr int kTopReach = 16;
  /// The tutorial stage read when tutorials are switched off.
  static constexpr int kNoTutorial = screens::kNoTutorial;

  WeaponUpgradeMenu();
  ~WeaponUpgradeMenu() override;
  using Singleton<WeaponUpgradeMenu>::Instance;

  // ---- fields, in the designer's order ----
  std::vector<Ref<WeaponUpgradeCell>> Cells;  // cell i is "WeaponCell_" + i
  Ref<WeaponUpgradeMainArea> Main;
  std::vector<AssetRef<WeaponPart>> BuyableParts;  // level-0 parts: Body, Magazin, Suppressor, Zoom
  Ref<Text> FireRate, Damage, Magazine;
  Ref<Text> PartPrice;  // price of the next part, or "MAX"
  Ref<Text> Headshot;
  Ref<Image> BuyButton;  // "_Desaturation" 1 greys it out
  Ref<GameObject> TutorialBlack1, TutorialHand1, TutorialHand2, TutorialHand3, TutorialBlack4, TutorialHand4;

  void Read(Fields& f) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  /// The rifle statistics, every frame while the board is shown.
  void Update() override;

  /// Shows the board and loads its cells from the store.
  void Open();
  void Close();
  /// Some cell is empty.
  bool HasFreeSpace() const;
  /// Nothing may be bought (GetPossibleBuyParts is empty).
  bool FullyUpgraded() const;
  /// The largest power of two not above x (0 for x <= 0).
  static int PrevPowerOfTwo(int x);
  /// The buy rule: the buyable indices that may be bought now, ascending. It steers towards the
  /// least developed part type, counting the installed level and the loose parts together.
  std::vector<int> GetPossibleBuyParts() const;
  /// The buy button's press: pulses it, and unless refused puts a new part in the first empty cell.
  void BuyNewPart();
  void LoadSetup();
  /// Stores every cell, then flushes the store.
  void SaveSetup();
  /// Rifle models, cells, rifle area, buy button and price label from the current state.
  void UpdateVisuals();
  /// A part dragged from cell1 was dropped on cell2: merge, exchange or fly back.
  void Combine(WeaponUpgradeCell* cell1, WeaponUpgradeCell* cell2);
  /// A part was dropped on the rifle area: installs it, merging with or swapping the installed one.
  void Apply(WeaponUpgradeCell* cell);

  // Apply animations: the installed model shrinks away while the cell's icon flies onto it;
  // `cell` is the dropped cell before Apply empties it.
  void DoMagazinApplyAnim(WeaponUpgradeCell* cell, bool merge);
  void DoZoomApplyAnim(WeaponUpgradeCell* cell, bool merge);
  void DoBodyApplyAnim(WeaponUpgradeCell* cell, bool merge);
  void DoSuppressorApplyAnim(WeaponUpgradeCell* cell, bool merge);

  // ---- read-only views for the bot and tests ----
  int CellCount() const { return int(Cells.size()); }
  /// The part in cell i (nullptr for an empty or missing cell).
  WeaponPart* CellPart(int i) const;
  /// PartPrice + PartPriceRaise × "BoughtParts".
  int PartPriceNow() const;
  /// Whether a press of the buy button would buy a part now.
  bool CanBuy() const;
  /// The first cell index holding this part, or -1.
  int FindCell(const WeaponPart* part) const;

  /// The installed level of a part type: the sniper's when there is one, else the same stored key.
  static int RifleLevel(PartType type);
  static void SetRifleLevel(PartType type, int level);
  /// The tutorial stage: the level controller's when there is one, else the stored stage (10000
  /// with tutorials switched off, as the controller reads it).
  static int TutorialStage();
  static void SetTutorialStage(int stage);

 private:
  void DoApplyAnim(const std::vector<Ref<GameObject>>& models, PartType type, WeaponUpgradeCell* cell, bool merge);
  void ShowTutorial();
  void HideTutorial();
  void PulseBuyButton();
  bool Affordable() const;

  // The rifle on the board: one model per level of each type, and where the zoom, suppressor
  // and magazine mount on each body model.
  std::vector<Ref<GameObject>> sniperGun, zooms, suppressors, magazins;
  std::vector<Ref<GameObject>> zoomPos, suppPos, magPos;
  int buyClickId_ = 0;
  Ref<Button> buyButton_;
};

}  // namespace game
