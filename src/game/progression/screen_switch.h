#pragma once
// Which screen the player sees before a level: the level's start screen, the merge board or the
// squad card screen (with its card panel). A stand-in hub until the main menu exists; the
// buttons of every screen (and `--screen`) go through the same operations, with the refusals the
// tutorial asks for.
#include <string>
#include <vector>

#include "engine/ui/ui.h"
#include "game/common.h"
#include "game/data/singleton.h"

namespace game {

class UnitCardInfoPanel;
class UnitUpgradeScreen;
class WeaponUpgradeMenu;

/// JSON: {"type": "ScreenSwitch", "board": "Board/Weapon Upgrades#WeaponUpgradeMenu",
///        "squad": "Squad/Unit Upgrades#UnitUpgradeScreen", "cardPanel": "Squad/Unit Card Panel",
///        "startScreen": ["HUD/Start Screen", "HUD/Upgrades"]}
class ScreenSwitch : public Component, public Singleton<ScreenSwitch> {
 public:
  enum class Screen { Start, Board, Squad };

  Ref<WeaponUpgradeMenu> board;
  Ref<UnitUpgradeScreen> squad;
  Ref<UnitCardInfoPanel> cardPanel;
  /// What the start screen shows; hidden while another screen is open.
  std::vector<Ref<GameObject>> startScreen;

  /// Opens the merge board (from the start screen or the squad screen). Refused once the level
  /// has started, at tutorial stage 1 and while the second unit waits to be bought.
  bool OpenBoard();
  /// Opens the squad card screen. Refused once the level has started and while the tutorial is
  /// played on the board (stages 2 to 4).
  bool OpenSquad();
  /// Opens the squad card screen with the panel of card `index` over it.
  bool OpenCard(int index);
  /// Back to the start screen, with the rifle as the board left it (and a magazine to match).
  /// Refused while the tutorial keeps the player on a screen (stages 1 to 4, and while the
  /// second unit waits to be bought).
  bool Close();
  Screen Open() const;
  bool BoardOpen() const { return Open() == Screen::Board; }
  bool SquadOpen() const { return Open() == Screen::Squad; }

  void Read(Fields& f) override;
  void Awake() override;
  void OnDestroy() override;

 private:
  /// From the start screen to `to`: puts the start screen and the in-level rifle away.
  bool Leave(Screen to);
  void CloseAll();
  std::vector<Ref<GameObject>> hidden_;  // what leaving the start screen put away
};

/// Beside a Button: {"type": "ScreenButton", "action": "OpenBoard" | "OpenSquad" | "Close"}.
class ScreenButton : public Component {
 public:
  std::string action;
  void Read(Fields& f) override;
  void Awake() override;
  void OnDestroy() override;
  /// Runs the action now; false when it was refused.
  bool Run();

 private:
  Ref<Button> button_;
  int clickId_ = 0;
};

/// Whether `--screen` can open this: "board", "squad" or "card N".
bool IsScreenName(const std::string& name);
/// Opens the screen as its button would, as soon as the start screen of a fresh main scene is
/// up (a component in the scene that survives loads; it removes itself once done).
void OpenScreenWhenReady(const std::string& name);

}  // namespace game
