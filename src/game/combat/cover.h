#pragma once
// Level markers for walking and fighting without a navigation mesh: cover exits (way points and
// doorway gates) and cover spots (firing positions of one enemy group).
#include <vector>

#include "game/common.h"

namespace game {

class Entity;

/// JSON: {"type": "EntityCoverExit", "MinGroup": 1}. Without a collider on its object the exit is
/// a way point; with one (on physics layer 9) it is a gate found along the walking path.
class EntityCoverExit : public Component {
 public:
  /// Every exit in the scene, in the order they came in.
  static std::vector<EntityCoverExit*>& AllExits();

  std::vector<Ref<Entity>> UsedBy;  // entities that passed it; never cleared
  int MinGroup = 0;                 // takes part from group number MinGroup (1-based) on

  bool UsedByEntity(const Entity* e) const;
  void Read(Fields& f) override;
  void Awake() override;
  void OnDestroy() override;
  ~EntityCoverExit() override;
};

/// JSON: {"type": "EntityCoverSpot", "Group": 1, "Exit": "Path/To/Exit"}
class EntityCoverSpot : public Component {
 public:
  static std::vector<EntityCoverSpot*>& AllSpots();

  int Group = 0;            // 1-based group number during which units may use it
  Ref<GameObject> Exit;     // where a unit leaving the spot walks to
  Ref<Entity> Occupant;     // the unit holding or walking to it; never cleared

  void Read(Fields& f) override;
  void Awake() override;
  void OnDestroy() override;
  ~EntityCoverSpot() override;
};

}  // namespace game
