#include "game/data/lvl_data.h"

namespace game {

LONGSHOT_COMPONENT(EnemyGroup);
LONGSHOT_COMPONENT(LvlData);

// The newest level scene's layout is the one the attempt plays.
LvlData::LvlData() { Claim(this); }

LvlData::~LvlData() = default;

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
  if (PreviewIndex < 0) f.Context().Error(f.Pointer() + "/PreviewIndex", "must be 0 or more, got " + std::to_string(PreviewIndex));
  // A card is unlocked by its place in the card list: one outside it would be unlocked nowhere.
  // The load runs its checks before it returns, while this object and the context live.
  LoadContext* ctx = &f.Context();
  f.Context().checks.push_back([this, ctx, ptr = f.Pointer() + "/UnlockUnit"] {
    const GameData* data = GameData::Loaded();
    if (!data || !UnlockUnit) return;
    for (const auto& card : data->AllCards)
      if (card.Get() == UnlockUnit.Get()) return;
    ctx->Error(ptr, "the card \"" + UnlockUnit.name + "\" is not in GameData's AllCards, so winning the level would unlock nothing");
  });
}

}  // namespace game
