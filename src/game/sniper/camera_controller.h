#pragma once
// Tweens the main camera's field of view: narrowed by the scope, widened by the bullet camera,
// back to normal after a shot.
#include "engine/render/render.h"
#include "game/common.h"
#include "game/data/data_holder.h"
#include "game/data/singleton.h"

namespace game {

/// JSON (main scene): {"type": "CameraController"}; the camera is the main camera.
class CameraController : public Component, public ISingleton, public Singleton<CameraController> {
 public:
  ~CameraController() override;

  Ref<Camera> cam;
  Ref<GameObject> thisTransform;
  float startFOV = 60;  // the main camera's vertical field of view at start-up, degrees
  TweenPtr FOVTween;

  void Init() override;
  /// Tweens the field of view to startFOV + addFOV on real time: 0.33 s OutSine, or at
  /// 20 degrees per second (linear) when speedBased. A running tween is killed first.
  void SetFOV(float addFOV, bool speedBased);
};

}  // namespace game
