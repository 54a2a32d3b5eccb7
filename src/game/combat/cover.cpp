/*
 * Keeps two program-wide lists, of cover exits and cover spots, for movement code to search. Awake
 * adds a component; OnDestroy and the destructor both remove it, so no dangling pointer stays
 * whichever runs first, and the second removal simply finds nothing.
 */
#include "game/combat/cover.h"

#include <algorithm>

#include "game/combat/entity.h"

namespace game {

LONGSHOT_COMPONENT(EntityCoverExit);
LONGSHOT_COMPONENT(EntityCoverSpot);

std::vector<EntityCoverExit*>& EntityCoverExit::AllExits() {
  // Built on the first call, so it exists before the first Awake adds to it.
  static std::vector<EntityCoverExit*> all;
  return all;
}

bool EntityCoverExit::UsedByEntity(const Entity* e) const {
  return std::any_of(UsedBy.begin(), UsedBy.end(), [e](const Ref<Entity>& u) { return u.Get() == e; });
}

void EntityCoverExit::Read(Fields& f) { f("MinGroup", MinGroup); }
void EntityCoverExit::Awake() { AllExits().push_back(this); }
void EntityCoverExit::OnDestroy() { std::erase(AllExits(), this); }
EntityCoverExit::~EntityCoverExit() { std::erase(AllExits(), this); }

std::vector<EntityCoverSpot*>& EntityCoverSpot::AllSpots() {
  static std::vector<EntityCoverSpot*> all;
  return all;
}

void EntityCoverSpot::Read(Fields& f) {
  f("Group", Group);
  f("Exit", Exit);
}
void EntityCoverSpot::Awake() { AllSpots().push_back(this); }
void EntityCoverSpot::OnDestroy() { std::erase(AllSpots(), this); }
EntityCoverSpot::~EntityCoverSpot() { std::erase(AllSpots(), this); }

}  // namespace game
