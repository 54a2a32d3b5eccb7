#pragma once
// One camera rig per UI state: the rig of the current camera state is raised over the others,
// and the camera's brain blends onto it.
#include <cstdint>
#include <map>

#include "engine/render/render.h"
#include "game/common.h"
#include "game/data/singleton.h"

namespace game {

enum class CameraState : int32_t { Start = 0, Process = 1, Win = 2, Fail = 3 };

/// Optional in a scene: without one, the shell's buttons leave the camera alone.
///
/// JSON: {"type": "CameraSystem", "_startCamera": "Rigs/Start", "_processCamera": "Rigs/Process",
///        "_winCamera": "Rigs/Win", "_failCamera": "Rigs/Fail"}
class CameraSystem : public Component, public Singleton<CameraSystem> {
 public:
  CameraSystem();
  ~CameraSystem() override;
  /// Set at construction, before any other step of the component.
  static CameraSystem* Default() { return Instance(); }

  Ref<CameraRig> _startCamera, _processCamera, _winCamera, _failCamera;
  /// Told (old state, new state) after the rigs of a change were raised and lowered.
  Event<CameraState, CameraState> OnStateChanged;

  CameraState CurentState() const { return _curentState; }
  /// Gives the rig of `state` priority 1 and the current one's priority 0; setting the current
  /// state again does nothing and tells nobody.
  void SetCurentState(CameraState state);
  CameraRig* RigOf(CameraState state) const;

  void Read(Fields& f) override;
  void Awake() override;

 private:
  std::map<CameraState, Ref<CameraRig>> _stateToCamera;
  CameraState _curentState = CameraState::Start;
};

}  // namespace game

template <> struct eng::EnumNames<game::CameraState> {
  static constexpr const char* names[] = {"Start", "Process", "Win", "Fail"};
};
