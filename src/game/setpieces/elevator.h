#pragma once
// An elevator that lifts the squad to another floor: it opens when the first player unit walks
// in, waits for the squad (about 2 s at most), closes, sends the helicopter on to the next
// group's stop and carries every living unit up (or down) by HeightGain. At the new floor it
// opens, advances the level to the next enemy group and closes once every counted unit has
// walked out. It runs once; every step writes a line to the log.
//
// What a level needs for it (place the "Elevator" template by name):
//  - the Elevator object where the squad's walk ends; its doors face its +z side, its floor top
//    is at the object's origin, and its trigger volume covers the cabin. Tune with overrides
//    of "Elevator": "HeightGain" (world units, negative goes down), "RaisingSpeed" (units per
//    second), "DoorOpeningDuration" (seconds). List it in LvlData's "Evelators".
//  - an EnemyGroup with "Waypoint" and "TriggerElevator" whose child points (one per squad
//    slot, plus one for hostages) lie inside the cabin, so the squad walks in.
//  - a group after it (never the level's last group) with a "HeliPoint" or "HeliSpline": the
//    elevator sends the helicopter there when it departs, and makes it current on arrival.
//  - the upper (or lower) floor at the arrival height, with a floor collider on layer 0 for
//    the units to walk out onto.
#include <vector>

#include "game/common.h"

namespace eng {
class Collider;
}

namespace game {

class Entity;

/// JSON (template): {"type": "Elevator", "LeftDoor": "Left Door", "RightDoor": "Right Door",
/// "LeftDoorOpened": "Anchors/Left Opened", "RightDoorOpened": "Anchors/Right Opened",
/// "LeftDoorClosed": "Anchors/Left Closed", "RightDoorClosed": "Anchors/Right Closed",
/// "HeightGain": 6, "DoorOpeningDuration": 0.8, "RaisingSpeed": 2}. The trigger volume is a
/// trigger collider on the same object.
class Elevator : public Component {
 public:
  Ref<GameObject> LeftDoor, RightDoor;
  Ref<GameObject> LeftDoorOpened, RightDoorOpened;
  Ref<GameObject> LeftDoorClosed, RightDoorClosed;
  float HeightGain = 0;
  float DoorOpeningDuration = 1;
  float RaisingSpeed = 1;
  bool running = false;
  /// 0 boarding (units are counted in), 1 moving, 2 unloading (units are counted out).
  int state = 0;
  std::vector<Ref<Entity>> countInside;

  /// Starts the elevator's run unless it is already running.
  void Run();

  void Read(Fields& f) override;
  void OnTriggerEnter(Collider* other) override;
  void OnTriggerExit(Collider* other) override;

 private:
  /// Doors open, the squad boards, doors close, the ride, doors open, the squad leaves.
  Routine Running();
  /// Moves the doors and waits until they are there.
  Routine Doors(bool open);
  /// Waits for the living squad to be inside (or not much longer), then a moment more.
  Routine Board();
  /// Carries the cabin and the living squad by HeightGain.
  Routine Travel();
  /// Starts the next group and waits until every counted unit has left.
  Routine Unload();
  /// Slides both leaves to their open or closed anchors over DoorOpeningDuration.
  void MoveDoors(bool open);
  /// Sends the helicopter to the stop of the group after the current one.
  static void SendHeliOn();
  static bool Short(float y, float finalY, bool up) { return up ? y < finalY : y > finalY; }
};

}  // namespace game
