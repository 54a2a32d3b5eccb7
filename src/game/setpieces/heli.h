#pragma once
// The helicopter that carries the sniper from one enemy group's stop to the next, spins its two
// rotors, and flies the level's opening camera before gameplay starts.
//
// What a level needs for it (place the "Helicopter" template by name):
//  - the Helicopter object, referenced by LvlData's "Heli". The template carries Heli (rotors
//    "Rotor Top" and "Rotor Tail", "Follower": its own PathFollower) and the sniper's seat
//    "Player Pos"; point LvlData's "playerPos" at "<Helicopter>/Player Pos" so the sniper rides
//    along. Tune with overrides of "Heli": "Speed" (divides every straight-flight and
//    camera-leg time) and "SpinnerSpeed" (rotor degrees per second).
//  - per EnemyGroup: "HeliPoint", an empty object whose world pose is the hover pose while
//    that group is fought (group 0 must have one; the sniper looks along the helicopter's +x,
//    out of the right door). Optionally "HeliSpline": an object with a SplinePath (control
//    points as its children, or "points"), flown at "HeliSpeed" world units per second from its
//    start ("HeliSplineForward": true) or from its end. Without a path the flight is straight
//    and lasts distance / (Speed x HeliSpeed) seconds.
//  - for an opening camera: LvlData's "StartCameraRenderer", an inactive object with a Camera
//    drawn above the main one (higher "depth"), and "StartCameraAngles", at least one object
//    with an EnemyGroup whose own pose is a camera stop ("HeliSpeed", "SpecialDelay",
//    "NoInEasing", "BlockWaypoints" are read). The camera ends at "playerPos".
#include <vector>

#include "game/common.h"
#include "game/flow/game_manager.h"

namespace game {

/// JSON (template): {"type": "Heli", "Spinner": "Rotor Top", "Spinner2": "Rotor Tail",
/// "Follower": ".", "Speed": 8, "SpinnerSpeed": 900}.
class Heli : public Component, public IHeli {
 public:
  Ref<GameObject> Spinner;   // turns about its own up axis
  Ref<GameObject> Spinner2;  // turns about its own forward axis
  Ref<PathFollower> Follower;
  float Speed = 1;
  float SpinnerSpeed = 1;

  /// Places the helicopter at the point's pose at once and stops any path following.
  void TeleportTo(GameObject* point) override;
  /// Straight flight taking distance / Speed / speed seconds of game time. Dropped while a
  /// scripted camera owns the sniper's view.
  void FlyTo(GameObject* point, float speed) override;
  /// Flies along the SplinePath on `spline` at `speed` units per second, from its start when
  /// `forward`, else from its end. Dropped like FlyTo.
  void Follow(GameObject* spline, float speed, bool forward) override;
  /// The opening fly-through of `secondCamera` over `points`, on real time; ends in
  /// GameManager::RunGameplay.
  void DoStartCamera(GameObject* secondCamera, const std::vector<Ref<EnemyGroup>>& points) override;

  void Read(Fields& f) override;
  void Update() override;

 private:
  /// A bullet camera or the fail camera owns the sniper's view.
  static bool SniperCameraScripted();
  /// Every flight returns the sniper's aim to straight ahead (not in promotional levels).
  static void ResetSniperAim();
  static bool PromoLevels();
  /// Shows or hides the parent of the aiming stick: the in-level input controls.
  static void ShowControls(bool show);
};

}  // namespace game
