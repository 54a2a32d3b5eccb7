/*
 * Passes a HUD press on to the sniper as a stick press or, for every other value of press, a
 * default press. With no sniper, the press is dropped.
 */
#include "game/sniper/sniper_touch.h"

namespace game {

LONGSHOT_COMPONENT(SniperTouch);

void SniperTouch::Read(Fields& f) { f("press", press); }

void SniperTouch::OnPointerDown(PointerEventData&) {
  PlayerController* sniper = PlayerController::Require("the sniper's PlayerController");
  if (!sniper) return;
  if (press == PlayerController::Down::Stick)
    sniper->StickDown();
  else
    sniper->DefaultDown();
}

}  // namespace game
