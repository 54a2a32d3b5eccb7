#include "game/shell/camera_system.h"

namespace game {

LONGSHOT_COMPONENT(CameraSystem);

// The last one created is the Default.
CameraSystem::CameraSystem() { Claim(this); }

CameraSystem::~CameraSystem() = default;

void CameraSystem::Read(Fields& f) {
  f.Required("_startCamera", _startCamera);
  f.Required("_processCamera", _processCamera);
  f.Required("_winCamera", _winCamera);
  f.Required("_failCamera", _failCamera);
}

void CameraSystem::Awake() {
  _stateToCamera = {{CameraState::Start, _startCamera},
                    {CameraState::Process, _processCamera},
                    {CameraState::Win, _winCamera},
                    {CameraState::Fail, _failCamera}};
}

CameraRig* CameraSystem::RigOf(CameraState state) const {
  auto it = _stateToCamera.find(state);
  return it == _stateToCamera.end() ? nullptr : it->second.Get();
}

void CameraSystem::SetCurentState(CameraState state) {
  const CameraState old = _curentState;
  if (state == old) return;
  // The brain follows the enabled rig of the highest priority, so one raised rig is enough.
  if (CameraRig* rig = RigOf(state)) rig->priority = 1;
  if (CameraRig* rig = RigOf(old)) rig->priority = 0;
  if (OnStateChanged.Count() > 0) OnStateChanged.Invoke(old, state);
  _curentState = state;
}

}  // namespace game
