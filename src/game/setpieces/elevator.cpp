/*
 * Runs the ride as one chain of coroutines, while the trigger callbacks keep countInside, the list
 * that Board and Unload wait on. The first player unit counted in starts the chain through Run.
 * The value of state picks the callback that may act: entries count at 0, exits at 2 and neither
 * at 1, so the list holds still while the cabin moves. The ride itself moves GameManager's living
 * squad, not the counted units.
 */
#include "game/setpieces/elevator.h"

#include <algorithm>

#include "engine/physics/physics.h"
#include "game/combat/entity.h"
#include "game/flow/game_manager.h"
#include "game/data/lvl_data.h"

namespace game {

LONGSHOT_COMPONENT(Elevator);

namespace {

constexpr float kSquadWait = 2;       // seconds the elevator waits for missing units
constexpr float kDepartDelay = 0.5f;  // seconds between a full cabin and the doors closing

/// The transform an entity moves by (its own, unless it names another).
Transform& UnitTransform(Entity& unit) { return unit.thisTransform ? unit.thisTransform->transform : unit.transform(); }

Entity* PlayerUnitOf(Collider* other) {
  Entity* e = other ? other->gameObject()->GetComponentInParent<Entity>() : nullptr;
  return e && e->type == EntityType::PlayerUnit ? e : nullptr;
}

/// The living squad (GameManager's curPlayerUnits).
const std::vector<Ref<Entity>>& Squad() {
  // An empty list stands in when there is no GameManager; Board then has nobody to wait for and
  // Running cancels the ride.
  static const std::vector<Ref<Entity>> none;
  GameManager* gm = GameManager::Require("the main scene's GameManager");
  return gm ? gm->curPlayerUnits : none;
}

}  // namespace

void Elevator::Read(Fields& f) {
  f("LeftDoor", LeftDoor);
  f("RightDoor", RightDoor);
  f("LeftDoorOpened", LeftDoorOpened);
  f("RightDoorOpened", RightDoorOpened);
  f("LeftDoorClosed", LeftDoorClosed);
  f("RightDoorClosed", RightDoorClosed);
  f("HeightGain", HeightGain);
  f("DoorOpeningDuration", DoorOpeningDuration);
  f("RaisingSpeed", RaisingSpeed);
}

void Elevator::OnTriggerEnter(Collider* other) {
  if (state != 0) return;
  Entity* unit = PlayerUnitOf(other);
  // Exits are ignored while boarding, so a unit that steps out and back in is still listed;
  // counting it twice would let Board see a full cabin too early.
  if (!unit || std::find(countInside.begin(), countInside.end(), Ref<Entity>(unit)) != countInside.end()) return;
  LogInfo(unit->name(), " entered elevator");
  countInside.push_back(unit);
  Run();
}

void Elevator::OnTriggerExit(Collider* other) {
  if (state != 2) return;
  Entity* unit = PlayerUnitOf(other);
  if (!unit) return;
  auto it = std::find(countInside.begin(), countInside.end(), Ref<Entity>(unit));
  if (it == countInside.end()) return;
  LogInfo(unit->name(), " left elevator");
  countInside.erase(it);
}

void Elevator::Run() {
  if (running) return;
  running = true;
  StartCoroutine(Running());
}

void Elevator::MoveDoors(bool open) {
  auto slide = [this](const Ref<GameObject>& leaf, const Ref<GameObject>& anchor) {
    if (!leaf || !anchor) return;
    // The anchor's local position becomes the leaf's own, so the parents of both must share one
    // local space.
    tween::LocalMove(leaf.Get(), anchor->transform.localPosition, DoorOpeningDuration)->SetEase(Ease::InOutCubic);
  };
  slide(LeftDoor, open ? LeftDoorOpened : LeftDoorClosed);
  slide(RightDoor, open ? RightDoorOpened : RightDoorClosed);
}

void Elevator::SendHeliOn() {
  GameManager* gm = GameManager::Require("the main scene's GameManager");
  LvlData* lvl = LvlData::Require("the level's LvlData");
  IHeli* heli = gm ? gm->Heli() : nullptr;
  if (!heli || !lvl) return;
  // Travel calls this before Unload advances the group, so the upcoming stop is still currentGroup
  // + 1; with 3 groups and currentGroup 2, next is 3 and nothing is sent.
  const int next = gm->currentGroup + 1;
  if (next < 0 || next >= int(lvl->EnemyGroups.size()) || !lvl->EnemyGroups[next]) return;
  const EnemyGroup& group = *lvl->EnemyGroups[next];
  if (group.HeliSpline)
    heli->Follow(group.HeliSpline.Get(), group.HeliSpeed, group.HeliSplineForward);
  else if (group.HeliPoint)
    heli->FlyTo(group.HeliPoint.Get(), group.HeliSpeed);
}

Routine Elevator::Running() {
  LogInfo("opening doors...");
  co_await Doors(true);
  co_await Board();
  LogInfo("closing doors...");
  co_await Doors(false);
  // Units can die during boarding or while the doors close, and Travel takes Squad().front(),
  // which needs a non-empty list.
  if (Squad().empty()) {
    LogInfo("everyone died! cancelling elevator");
    co_return;
  }
  co_await Travel();
  LogInfo("opening doors again...");
  co_await Doors(true);
  co_await Unload();
  // Close behind the last one.
  LogInfo("closing doors...");
  MoveDoors(false);
  running = false;
}

Routine Elevator::Doors(bool open) {
  MoveDoors(open);
  co_await Seconds(DoorOpeningDuration);
}

Routine Elevator::Board() {
  // The whole living squad, or leave without the missing ones after a while.
  LogInfo("waiting for all units...");
  float timeout = 0;
  // The squad size is read again each frame: with three of four units inside, the death of the
  // fourth ends the wait.
  while (countInside.size() < Squad().size()) {
    timeout += Time::deltaTime();
    if (timeout > kSquadWait) {
      LogInfo("elevator timeout! bug");
      break;
    }
    co_await NextFrame();
  }
  LogInfo("elevator delay...");
  co_await Seconds(kDepartDelay);
}

Routine Elevator::Travel() {
  state = 1;
  LogInfo("moving elevator...");
  SendHeliOn();
  const float finalY = transform().position().y + HeightGain;
  Entity* first = Squad().front().Get();
  // The first unit's height above the cabin's origin, taken before anything moves. With the cabin
  // at 3, that unit at 3.1 and HeightGain 6, the cabin ends at 9 and the units at 9.1.
  const float diff = first ? UnitTransform(*first).position().y - transform().position().y : 0;

  // Every living unit rides along, counted in or not; at the floor everything settles exactly,
  // the units at the height the first one rode at.
  const bool up = HeightGain >= 0;
  // The sign of HeightGain alone sets the direction, so RaisingSpeed must be above zero or the
  // cabin never reaches finalY and the loop never ends.
  while (Short(transform().position().y, finalY, up)) {
    const Vec3 step = math::kUp * (RaisingSpeed * Time::deltaTime() * (up ? 1.0f : -1.0f));
    transform().Translate(step);
    for (const Ref<Entity>& unit : Squad())
      if (unit) UnitTransform(*unit).Translate(step);
    co_await NextFrame();
  }
  Vec3 p = transform().position();
  transform().SetPosition({p.x, finalY, p.z});
  for (const Ref<Entity>& unit : Squad()) {
    if (!unit) continue;
    Transform& t = UnitTransform(*unit);
    p = t.position();
    t.SetPosition({p.x, finalY + diff, p.z});
  }
}

Routine Elevator::Unload() {
  // The next group starts at once; the doors stay open until every counted unit is out.
  LogInfo("waiting until everyone leaves...");
  if (GameManager* gm = GameManager::Require("the main scene's GameManager")) gm->NextGroup();
  // Exits count only from here; without this the list would not empty and the wait below would not
  // end.
  state = 2;
  co_await Until([this] { return countInside.empty(); });
}

}  // namespace game
