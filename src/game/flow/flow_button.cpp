/*
 * Turns action names from the scene's JSON into calls on the level's GameManager. One static table
 * pairs each name with a lambda; Read checks the configured names against it at load time, and Run
 * looks them up again and calls them in list order. In click mode Awake hooks Run to the Button
 * beside it and OnDestroy unhooks it; in start mode Start calls Run directly.
 */
#include "game/flow/flow_button.h"

#include <functional>
#include <map>

#include "game/combat/sniper_link.h"
#include "game/flow/game_manager.h"

namespace game {

LONGSHOT_COMPONENT(FlowButton);

namespace {
using Action = std::function<void(GameManager&)>;
const std::map<std::string, Action>& Actions() {
  // Built on the first call, so it does not depend on the initialisation order of other files'
  // statics.
  static const std::map<std::string, Action> actions = {
      {"StartGame",
       [](GameManager& gm) {
         if (ISniper* sniper = ISniper::Instance())
           sniper->StartGame();
         else
           gm.StartGame();
       }},
      {"DoFinishButtonAnim", [](GameManager& gm) { gm.DoFinishButtonAnim(); }},
      {"TakeRewardOffer", [](GameManager& gm) { gm.TakeRewardOffer(); }},
      {"Restart", [](GameManager& gm) { gm.Restart(); }},
      {"ReloadScene", [](GameManager& gm) { gm.ReloadScene(); }},
      {"LoadNextLvl", [](GameManager& gm) { gm.LoadNextLvl(); }},
      {"LoadPrevLvl", [](GameManager& gm) { gm.LoadPrevLvl(); }},
      {"ShowUpgrades", [](GameManager& gm) { gm.ShowUpgrades(); }},
      {"Upgrade0", [](GameManager& gm) { gm.Upgrade(0); }},
      {"Upgrade1", [](GameManager& gm) { gm.Upgrade(1); }},
  };
  return actions;
}
}  // namespace

bool FlowButton::IsAction(const std::string& name) { return Actions().count(name) > 0; }

void FlowButton::Read(Fields& f) {
  f.Required("actions", actions);
  f("on", on);
  // Errors carry the entry's index, so a bad second name is reported at ".../actions/1".
  for (size_t i = 0; i < actions.size(); ++i)
    if (!IsAction(actions[i]))
      f.Context().Error(f.Pointer() + "/actions/" + std::to_string(i), "unknown action \"" + actions[i] + "\"");
}

void FlowButton::Awake() {
  if (on != On::Click) return;
  button_ = GetComponent<Button>();
  if (button_) clickId_ = button_->onClick.Add([this] { Run(); });
}

void FlowButton::Start() {
  if (on == On::Start) Run();
}

// The click handler captures this, so it must not outlive the component.
void FlowButton::OnDestroy() {
  if (button_ && clickId_) button_->onClick.Remove(clickId_);
}

void FlowButton::Run() {
  GameManager* gm = GameManager::Require("the main scene's GameManager");
  if (!gm) return;
  for (const std::string& name : actions) {
    auto it = Actions().find(name);
    if (it != Actions().end()) it->second(*gm);
  }
}

}  // namespace game
