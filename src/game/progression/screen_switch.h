#pragma once
// Which screen the player sees before a level: the level's start screen or the merge board. A
// stand-in hub until the main menu exists; the buttons of both screens (and `--screen board`)
// go through the same operations.
#include <string>
#include <vector>

#include "engine/ui/ui.h"
#include "game/common.h"
#include "game/data/singleton.h"

namespace game {

class WeaponUpgradeMenu;

/// JSON: {"type": "ScreenSwitch", "board": "Board/Weapon Upgrades#WeaponUpgradeMenu",
///        "startScreen": ["HUD/Start Screen", "HUD/Upgrades"]}
class ScreenSwitch : public Component, public Singleton<ScreenSwitch> {
 public:
  Ref<WeaponUpgradeMenu> board;
  /// What the start screen shows; hidden while another screen is open.
  std::vector<Ref<GameObject>> startScreen;

  /// Opens the merge board over the start screen: the in-level rifle is put away (the board
  /// shows its own) and the start screen's controls go. Refused once the level has started.
  bool OpenBoard();
  /// Back to the start screen, with the rifle as the board left it (and a magazine to match).
  /// Refused while the tutorial keeps the player on the board.
  bool CloseBoard();
  bool BoardOpen() const;

  void Read(Fields& f) override;
  void Awake() override;
  void OnDestroy() override;

 private:
  std::vector<Ref<GameObject>> hidden_;  // what OpenBoard put away
};

/// Beside a Button: {"type": "ScreenButton", "action": "OpenBoard" | "CloseBoard"}.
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

/// The screens `--screen` can open.
bool IsScreenName(const std::string& name);
/// Opens the screen as its button would, as soon as the start screen of a fresh main scene is
/// up (a component in the scene that survives loads; it removes itself once done).
void OpenScreenWhenReady(const std::string& name);

}  // namespace game
