#pragma once
// The main menu's operations bound to scene buttons, and the developer's way to open a screen
// from the command line through the same tabs.
#include <string>

#include "engine/ui/ui.h"
#include "game/common.h"

namespace game {

/// Beside a Button: {"type": "MenuButton", "action": "StartGame" | "OpenMain" |
///   "OpenWeaponUpgrades" | "OpenUnitUpgrades" | "PrevLevel" | "NextLevel" | "CheatGiveMoney" |
///   "CheatUnlockUnits", "refusedAlpha": 0.4}. A press calls the main menu
/// (MainScreen::Instance()). A tab the tutorial refuses, and a level step past either end of the
/// level list (or after a step was asked for), is not interactable for as long as that holds,
/// and a CanvasGroup on the button's object (when there is one) fades it to `refusedAlpha`, so
/// it looks refused; the developer actions are hidden unless the game runs with the developer
/// switch.
class MenuButton : public Component {
 public:
  enum class Action { StartGame, OpenMain, OpenWeaponUpgrades, OpenUnitUpgrades, PrevLevel, NextLevel, CheatGiveMoney, CheatUnlockUnits };

  std::string action;
  float refusedAlpha = 0.4f;

  void Read(Fields& f) override;
  void Awake() override;
  /// Follows the tutorial's refusals of its tab.
  void Update() override;
  void OnDestroy() override;
  /// Runs the action now (as a press does).
  void Run();
  Action Kind() const { return kind_; }
  /// One of the developer actions.
  bool ForDevelopers() const { return kind_ == Action::CheatGiveMoney || kind_ == Action::CheatUnlockUnits; }

 private:
  void Follow();
  Action kind_ = Action::StartGame;
  Ref<Button> button_;
  Ref<CanvasGroup> group_;
  int clickId_ = 0;
};

/// Whether `--screen` can open this: "menu", "board", "squad" or "card N".
bool IsScreenName(const std::string& name);
/// Opens the screen through the main menu's tabs as soon as the level's start screen of a fresh
/// main scene is up (a component in the scene that survives loads; it removes itself once
/// done). A refusal is logged as an error naming the screen. With the developer switch the
/// tutorial's refusals are lifted for the opening.
void OpenScreenWhenReady(const std::string& name);

}  // namespace game
