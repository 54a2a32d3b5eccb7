#pragma once
// The sniper's two touch controls on the HUD: the general touch area (look around) and the
// stick control (raise the scope). A press on either tells the sniper; the release is read by
// the sniper's late step from the primary pointer.
#include "engine/ui/ui.h"
#include "game/common.h"
#include "game/sniper/player_controller.h"

namespace game {

/// JSON: {"type": "SniperTouch", "press": "Default" | "Stick"}; sits beside a raycast target
/// (an Image) on the HUD canvas.
class SniperTouch : public Component, public IPointerDownHandler {
 public:
  PlayerController::Down press = PlayerController::Down::Default;

  void Read(Fields& f) override;
  void OnPointerDown(PointerEventData& e) override;
};

}  // namespace game

template <> struct eng::EnumNames<game::PlayerController::Down> {
  static constexpr const char* names[] = {"None", "Default", "Stick"};
};
