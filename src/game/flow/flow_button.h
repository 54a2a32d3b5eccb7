#pragma once
// Scene bindings of the level controller's operations: a button (or an object's start) that
// calls GameManager operations by name, in the order listed.
#include <string>
#include <vector>

#include "engine/ui/ui.h"
#include "game/common.h"

namespace game {

/// JSON: {"type": "FlowButton", "actions": ["DoFinishButtonAnim", "ReloadScene"]}, beside a
/// Button; with "on": "Start" the actions run once when the object first starts instead.
/// Actions: StartGame (the sniper's, else the level controller's), DoFinishButtonAnim, Restart,
/// ReloadScene, LoadNextLvl, LoadPrevLvl, ShowUpgrades, Upgrade0, Upgrade1.
class FlowButton : public Component {
 public:
  enum class On { Click, Start };
  std::vector<std::string> actions;
  On on = On::Click;

  /// Runs the actions now.
  void Run();
  /// True for an action name this component knows.
  static bool IsAction(const std::string& name);

  void Read(Fields& f) override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  Ref<Button> button_;
  int clickId_ = 0;
};

}  // namespace game

template <> struct eng::EnumNames<game::FlowButton::On> {
  static constexpr const char* names[] = {"Click", "Start"};
};
