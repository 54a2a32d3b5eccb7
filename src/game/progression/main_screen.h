#pragma once
// The main menu before a level: the squad summary (one card per shown squad slot), the 3D
// preview the level asks for, the start button, the three tabs between this menu, the merge
// board and the squad card screen, the level step buttons and two developer actions. It starts
// the level through the sniper, and steers the tutorial: at some stages it opens a progression
// screen by itself at start-up and refuses the tabs that would leave it.
//
// Scene layout it expects: the menu sits under a UI canvas whose root canvas it switches to the
// main camera while the menu shows its 3D previews; the `Previews` share one parent, which the
// card panel shrinks while it is open (its `menuPreviews`, see PreviewParent()).
#include <string>
#include <vector>

#include "engine/ui/ui.h"
#include "game/common.h"
#include "game/data/game_data.h"
#include "game/data/singleton.h"

namespace game {

class UnitCardInfoPanel;
class UnitUpgradeScreen;
class WeaponUpgradeMenu;

/// JSON (main scene): {"type": "MainScreen", "WeaponUpgrades": "...#WeaponUpgradeMenu",
///   "UnitUpgrades": "...#UnitUpgradeScreen", "Panel": "...", "Bg1": "...", "Bg2": "...", "Bg3": "...",
///   "CardGroups": ["...#CanvasGroup", ...], "CardImages": ["...#ModelPreview", ...],
///   "CardTexts": ["...#Text", ...], "CardLevels": [...], "Locks": [...], "Previews": [...],
///   "StartButton": "...#Image", "TutorialBlack1": "...", "TutorialHand1": "...",
///   "CardPanel": "...#UnitCardInfoPanel", "levelView": ["HUD/Level Counter", ...],
///   "touchAreas": ["SniperHUD/Touch Area"]}.
/// The per-slot lists hold one entry per shown squad slot (at most five); `Previews` one per
/// level preview index. `CardPanel` (optional) is the squad screen's card panel: it is given the
/// previews' parent as its `menuPreviews` when it has none. `levelView` (optional) is what the
/// level shows beside the menu that is not the menu's (the level counter, the in-level upgrades,
/// the stick): put away while another screen is open, brought back as it was. `touchAreas`
/// (optional) are the level's touch areas on screen-overlay canvases: an overlay takes presses
/// before a canvas drawn by the camera, so they are off while the menu's 3D previews are on.
class MainScreen : public Component, public Singleton<MainScreen> {
 public:
  /// What the developer's money button adds.
  static constexpr int kCheatMoney = 10000;
  /// The cards the developer's unlock button unlocks (0 .. kCheatUnlocked - 1).
  static constexpr int kCheatUnlocked = 3;

  /// The three screens the tabs lead to.
  enum class Tab { Main, WeaponUpgrades, UnitUpgrades };

  MainScreen();
  ~MainScreen() override;
  using Singleton<MainScreen>::Instance;

  // ---- fields, in the designer's order ----
  Ref<WeaponUpgradeMenu> WeaponUpgrades;  // the merge board
  Ref<UnitUpgradeScreen> UnitUpgrades;    // the squad card screen
  Ref<GameObject> Panel;                  // hidden when the level starts
  // Tab highlights: Bg1 the squad card screen's, Bg2 this menu's, Bg3 the merge board's.
  Ref<GameObject> Bg1, Bg2, Bg3;
  std::vector<Ref<CanvasGroup>> CardGroups;  // index = slot; alpha 0 for an empty slot
  std::vector<Ref<Graphic>> CardImages;      // a ModelPreview shows the card's Icon
  std::vector<Ref<Text>> CardTexts, CardLevels;
  std::vector<Ref<GameObject>> Locks;
  std::vector<Ref<GameObject>> Previews;  // index = LvlData PreviewIndex
  Ref<Image> StartButton;                 // "_Desaturation" 1 greys it out
  Ref<GameObject> TutorialBlack1, TutorialHand1;
  Ref<UnitCardInfoPanel> CardPanel;
  std::vector<Ref<GameObject>> levelView;
  std::vector<Ref<GameObject>> touchAreas;

  void Read(Fields& f) override;
  void Awake() override;
  /// Refreshes the summary and plays the stage-1 overlay (or moves stage 5 on to 6).
  void OnEnable() override;
  void OnDisable() override;
  /// The start-up step: 3D previews on, the level's preview, and the screen the tutorial wants.
  void Start() override;
  /// Greys the start button out while the squad is empty.
  void Update() override;
  void OnDestroy() override;

  /// The start button: hands over to the sniper, only with some card in the squad.
  void StartGame();
  // The tabs; each refuses (does nothing) while the tutorial keeps the player where they are.
  void OpenMain();
  void OpenWeaponUpgrades();
  void OpenUnitUpgrades();
  /// Shows and hides this menu's own object.
  void Open();
  void Close();
  /// The level step buttons: the first press asks the level manager for the level; the game
  /// reloads, and every press until then is ignored.
  void PrevLevel();
  void NextLevel();
  /// Developer buttons; they do nothing unless the game runs with the developer switch.
  void CheatGiveMoney();
  void CheatUnlockUnits();

  /// The squad summary from the store.
  void UpdateCardList();
  /// Shows the preview of the level's PreviewIndex, hides the others.
  void UpdatePreview();
  /// Some shown slot holds a card.
  bool HasAnyCards() const;
  /// Draws the root canvas with the main camera, so the 3D previews show among the UI, and hides
  /// the in-level rifle.
  void Enable3DModelSupport();
  /// The root canvas back to a screen overlay, and the rifle back with the current parts.
  void Disable3DModelSupport();

  /// Whether the tutorial refuses this tab now (the tab operation would do nothing). Lifted
  /// while screens::TabRefusalsLifted().
  static bool Refused(Tab tab);
  /// The screen the tabs last left open: the merge board or the squad card screen while one is
  /// shown, else this menu.
  Tab OpenTab() const;

  // ---- read-only views for the bot, the lead's wiring and tests ----
  /// The shown squad slots.
  int ShownSlots() const { return int(CardGroups.size()); }
  /// The common parent of the previews (the card panel's `menuPreviews`); nullptr without one.
  GameObject* PreviewParent() const;
  /// A level change has been asked for.
  bool Locked() const { return locked; }

 private:
  /// What every activation does (the first one from Start).
  void Activate();
  void Click();
  void Highlight(bool squad, bool main, bool board);
  /// The start-up rule on a level previewing the second unit: open the screen whose purchase the
  /// money reaches first (the tutorial's stage 2 asks for the board).
  void AutoOpen();

  bool locked = false;
  bool started_ = false;
  std::vector<Ref<GameObject>> putAway_;   // what Close() hid of levelView, for Open() to restore
  std::vector<Ref<GameObject>> touchesOff_;  // what Enable3DModelSupport hid of touchAreas
};

}  // namespace game
