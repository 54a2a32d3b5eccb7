#include "game/shell/game_link.h"

#include <algorithm>

#include "game/combat/entity.h"
#include "game/data/game_data.h"
#include "game/shell/camera_system.h"
#include "game/shell/widgets.h"

namespace game {

LONGSHOT_COMPONENT(ShellGameLink);

void ShellGameLink::Start() {
  gm_ = GameManager::Require("the main scene's GameManager");
  ui_ = UIManager::Require("the UIManager");
  if (!gm_ || !ui_) return;
  Ref<ShellGameLink> self = this;
  endedId_ = gm_->onGameEnded.Add([self](bool won) {
    if (self) self->StartCoroutine(self->ShowEnd(won));
  });
  stateId_ = ui_->OnStateChanged.Add([self](UIState o, UIState n) {
    if (self) self->OnStateChanged(o, n);
  });
}

void ShellGameLink::OnDestroy() {
  if (gm_ && endedId_) gm_->onGameEnded.Remove(endedId_);
  if (ui_ && stateId_) ui_->OnStateChanged.Remove(stateId_);
  endedId_ = stateId_ = 0;
}

void ShellGameLink::SwitchTo(UIState state) {
  if (ui_) ui_->SetCurentState(state);
  // The camera states are named as the UI states.
  if (CameraSystem* cameras = CameraSystem::Default()) cameras->SetCurentState(CameraState(int32_t(state)));
}

void ShellGameLink::OnStateChanged(UIState oldState, UIState) {
  // An ended attempt cannot be played again: its controller is spent. The button that left the
  // end state did its level action behind the curtain; the reload waits a frame so that the
  // curtain's own callback has finished first.
  const bool leftEnd = oldState == UIState::Win || oldState == UIState::Fail;
  if (leftEnd && gm_ && gm_->endGame) newAttempt_ = true;
}

Routine ShellGameLink::ShowEnd(bool won) {
  const GameData* data = GameData::Default();
  // The end panel comes up when the game's own end window would.
  co_await Seconds(data ? data->delayBetweenEndGame : 1);
  SwitchTo(won ? UIState::Win : UIState::Fail);
}

void ShellGameLink::Update() {
  if (!gm_ || !ui_) return;
  if (newAttempt_) {
    newAttempt_ = false;
    gm_->ReloadSceneFast();
    return;
  }
  if (ui_->CurentState() == UIState::Start && gm_->GameStarted() && !gm_->endGame) SwitchTo(UIState::Process);
  if (gm_->GameStarted()) FeedHealthBar();
}

void ShellGameLink::FeedHealthBar() {
  PlayerHealthBar* bar = PlayerHealthBar::Default();
  if (!bar) return;
  // Fallen units leave the roster; the bar keeps the squad's full strength as its maximum.
  float maxHP = 0, curHP = 0;
  for (const Ref<Entity>& unit : gm_->curPlayerUnits) {
    if (!unit) continue;
    maxHP += float(unit->lastMaxHP());
    curHP += float(std::max(0, unit->lastCurHP()));
  }
  if (maxHP > squadMax_) {
    squadMax_ = maxHP;
    bar->Init(squadMax_);
    shownHP_ = squadMax_;
  }
  if (squadMax_ > 0 && curHP != shownHP_) {
    shownHP_ = curHP;
    bar->ChangeValue(curHP);
  }
}

}  // namespace game
