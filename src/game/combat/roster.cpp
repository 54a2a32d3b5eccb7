/*
 * Sorts the living combatants into lists by type, relays deaths and arrivals to subscribers, and
 * finds the current enemy group.
 */
#include "game/combat/roster.h"

#include <algorithm>

#include "game/combat/entity.h"
#include "game/data/lvl_data.h"

namespace game {

void Roster::Join(Entity* e) {
  switch (e->type) {
    case EntityType::Hostage:
      hostages.push_back(e);
      useHostages = true;
      break;
    case EntityType::PlayerUnit:
      playerUnits.push_back(e);
      break;
    case EntityType::Human:
      humans.push_back(e);
      break;
    case EntityType::Preview:
      break;
  }
}

// Works without looking at the type, and a list that lacks `e` stays as it is, so a Preview or a
// second call does no harm.
void Roster::Leave(Entity* e) {
  std::erase(humans, e);
  std::erase(playerUnits, e);
  std::erase(visibleHumans, e);
  std::erase(hostages, e);
}

void Roster::ReportDeath(Entity* e) { onDied.Invoke(e); }

void Roster::ReportArrival(Entity* e) { onArrived.Invoke(e); }

// Empties the lists only: useHostages, currentGroup and moneyCaseRewards keep their values.
void Roster::Clear() {
  humans.clear();
  visibleHumans.clear();
  playerUnits.clear();
  hostages.clear();
}

// Asked before the level scene is up and after it has gone too: then there is no group.
EnemyGroup* Roster::CurrentGroup() const {
  LvlData* lvl = LvlData::Instance();
  if (!lvl || currentGroup < 0 || currentGroup >= int(lvl->EnemyGroups.size())) return nullptr;
  return lvl->EnemyGroups[currentGroup].Get();
}

}  // namespace game
