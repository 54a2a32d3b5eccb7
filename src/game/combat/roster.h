#pragma once
// The live combatants of one attempt, and the state of the attempt they act on.
#include <vector>

#include "engine/physics/physics.h"
#include "game/common.h"
#include "game/data/singleton.h"

namespace game {

class Entity;
class EnemyGroup;

/// Combatants join when they are armed and leave as they start to die; the death is reported on
/// `onDied` once the body has fallen, in the same call, so whoever owns the attempt
/// decides what follows (the next group, a win, a loss) before the dying frame goes on. The level
/// controller owns the roster and claims it with its own place; combat reads the attempt through
/// it and never reaches the controller.
class Roster : public Singleton<Roster> {
 public:
  std::vector<Ref<Entity>> humans;
  std::vector<Ref<Entity>> playerUnits;
  std::vector<Ref<Entity>> hostages;
  /// The enemies of the current group (set as the group starts; they leave as they die).
  std::vector<Ref<Entity>> visibleHumans;

  /// Index of the current enemy group in the level's list.
  int currentGroup = 0;
  bool gameActive = false;
  /// Set when a hostage joins: the attempt is lost with the last one.
  bool useHostages = false;
  /// The current group's rule: its enemies hold their places instead of walking to waypoints.
  bool blockWaypoints = false;
  /// What blocks a combatant's sight (the level geometry).
  LayerMask entityLayerMask = 1;
  /// The money cases broken in this attempt, paid with the level's reward.
  std::vector<int> moneyCaseRewards;

  /// Raised by a death, after the dead one has left the lists.
  Event<Entity*> onDied;
  /// Raised by a squad unit standing at its place in a waypoint group (the level may end there).
  Event<Entity*> onArrived;

  /// Adds `e` to the list of its type (a hostage also marks the attempt as one with hostages).
  void Join(Entity* e);
  /// Takes `e` out of every list.
  void Leave(Entity* e);
  void ReportDeath(Entity* e);
  void ReportArrival(Entity* e);
  void Clear();

  /// The current group's record, or nullptr without a level or with an index out of range.
  EnemyGroup* CurrentGroup() const;

  void Claim() { Singleton::Claim(this); }
};

}  // namespace game
