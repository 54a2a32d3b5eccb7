#pragma once
// What a level scene is made of: its LvlData and its ordered enemy groups.
#include <vector>

#include "game/common.h"
#include "game/data/game_data.h"
#include "game/data/singleton.h"

namespace game {

/// One stage of a level. Its object's descendants are the group's combatants; its children
/// double as the walk points of a waypoint group.
class EnemyGroup : public Component {
 public:
  Ref<GameObject> HeliPoint;
  Ref<GameObject> HeliSpline;
  bool HeliSplineForward = false;
  float HeliSpeed = 1;
  float SpecialDelay = 0;
  bool Waypoint = false;
  bool TriggerElevator = false;
  bool WaitForPlayer = false;
  bool ShootOut = false;
  bool ForceCrouch = false;
  bool BlockWaypoints = false;
  bool NoInEasing = false;
  void Read(Fields& f) override;
};

/// Describes one level scene; the newest level scene's LvlData is Instance.
class LvlData : public Component, public Singleton<LvlData> {
 public:
  LvlData();
  ~LvlData() override;

  Ref<GameObject> playerPos;
  int moneyReward = 0;
  std::vector<Ref<EnemyGroup>> EnemyGroups;
  Ref<GameObject> Heli;
  std::vector<Ref<GameObject>> Evelators;  // read by nothing
  Ref<GameObject> PlayerUnitParent;
  Ref<GameObject> StartCameraRenderer;
  std::vector<Ref<EnemyGroup>> StartCameraAngles;
  bool ForceBulletTime = false;
  AssetRef<UnitCard> UnlockUnit;
  int PreviewIndex = 0;
  void Read(Fields& f) override;
};

}  // namespace game
