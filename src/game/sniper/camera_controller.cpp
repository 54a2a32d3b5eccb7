/*
 * Keeps at most one field-of-view tween of its own running on the main camera found in Init.
 */
#include "game/sniper/camera_controller.h"

namespace game {

LONGSHOT_COMPONENT(CameraController);

CameraController::~CameraController() {
  if (FOVTween) FOVTween->Kill();
}

void CameraController::Init() {
  Claim(this);
  thisTransform = gameObject();
  cam = Camera::main();
  if (cam) startFOV = cam->fieldOfView;
}

void CameraController::SetFOV(float addFOV, bool speedBased) {
  if (FOVTween) FOVTween->Kill();
  FOVTween = nullptr;
  if (!cam) return;
  // Goals count from startFOV, not from the current view, so calls do not add up: -20 twice from
  // 60 still gives 40.
  const float goal = startFOV + addFOV;
  if (speedBased)
    FOVTween = tween::FieldOfView(cam.Get(), goal, 20.0f);
  else
    FOVTween = tween::FieldOfView(cam.Get(), goal, 0.33f);
  FOVTween->SetSpeedBased(speedBased)->SetEase(speedBased ? Ease::Linear : Ease::OutSine)->SetRealTime();
}

}  // namespace game
