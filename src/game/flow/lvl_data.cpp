/*
 * Reads a level scene's designer data, the ordered enemy groups and the level-wide settings, and
 * makes the most recently constructed LvlData reachable through Instance.
 */
#include "game/flow/lvl_data.h"

namespace game {

LONGSHOT_COMPONENT(EnemyGroup);
LONGSHOT_COMPONENT(LvlData);

namespace {
LvlData* gInstance = nullptr;  // LvlData.Instance: the newest level scene's
}

LvlData::LvlData() { gInstance = this; }

// When a new level's record is constructed before the old one is destroyed, this check keeps the
// old one from clearing the new pointer.
LvlData::~LvlData() {
  if (gInstance == this) gInstance = nullptr;
}

LvlData* LvlData::Instance() { return gInstance; }

void EnemyGroup::Read(Fields& f) {
  f("HeliPoint", HeliPoint);
  f("HeliSpline", HeliSpline);
  f("HeliSplineForward", HeliSplineForward);
  f("HeliSpeed", HeliSpeed);
  f("SpecialDelay", SpecialDelay);
  f("Waypoint", Waypoint);
  f("TriggerElevator", TriggerElevator);
  f("WaitForPlayer", WaitForPlayer);
  f("ShootOut", ShootOut);
  f("ForceCrouch", ForceCrouch);
  f("BlockWaypoints", BlockWaypoints);
  f("NoInEasing", NoInEasing);
}

void LvlData::Read(Fields& f) {
  f("playerPos", playerPos);
  // Reward and groups are mandatory.
  f.Required("moneyReward", moneyReward);
  f.Required("EnemyGroups", EnemyGroups);
  f("Heli", Heli);
  f("Evelators", Evelators);
  f("PlayerUnitParent", PlayerUnitParent);
  f("StartCameraRenderer", StartCameraRenderer);
  f("StartCameraAngles", StartCameraAngles);
  f("ForceBulletTime", ForceBulletTime);
  f("UnlockUnit", UnlockUnit);
  f("PreviewIndex", PreviewIndex);
}

}  // namespace game
