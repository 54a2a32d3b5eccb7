#pragma once
// The scope's glass: while the scope overlay is shown, the main camera draws through a lens
// effect that blacks out everything outside the round field of view and shades its rim. The
// reticle itself is ordinary HUD art drawn on top.
#include "engine/render/render.h"
#include "game/common.h"

namespace game {

/// JSON (on the scope overlay): {"type": "ScopeLens", "radius": 0.4167, "edge": 0.006,
/// "rimShade": 0.45}; radius and edge are fractions of the screen height.
class ScopeLens : public Component {
 public:
  float radius = 0.4167f;
  float edge = 0.006f;
  float rimShade = 0.45f;  // how dark the rim of the glass gets (0: not at all)

  void Read(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  Ref<ImagePass> pass_;
};

}  // namespace game
