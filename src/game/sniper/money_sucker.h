#pragma once
// The money of a shot case streaming into the case banner. The sniper shows this object once the
// case's reward has floated up from the case; every showing throws a handful of coins out from
// where the reward label was and sucks them, one after another, into the banner's coin. When the
// last has landed the object switches itself off again.
#include <vector>

#include "engine/ui/ui.h"
#include "game/common.h"

namespace game {

/// JSON (on the sniper's HUD canvas, inactive in the scene): {"type": "MoneySucker",
///   "from": "SniperHUD/Money Case Reward", "to": "SniperHUD/Money Case Text/Coin",
///   "coin": "CashUI", "count": 8, "spread": 110, "interval": 0.04, "flightTime": 0.3}.
/// Everything runs on real time, so slow motion does not hold the coins back.
class MoneySucker : public Component {
 public:
  Ref<GameObject> from, to;  // where the coins come from and where they go
  TemplateRef coin;          // one coin icon (a UI element)
  int count = 8;
  float spread = 110;         // canvas units around `from` that the coins burst out to
  float interval = 0.04f;     // seconds between one coin leaving and the next
  float flightTime = 0.3f;    // seconds of each coin's flight into `to`

  /// Coins still on their way.
  int InFlight() const;

  void Read(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Launch(int k, Vec3 start, Vec3 end);
  void Land(GameObject* coin);
  std::vector<Ref<GameObject>> coins_;
};

}  // namespace game
