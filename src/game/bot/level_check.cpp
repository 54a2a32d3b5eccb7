#include "game/bot/level_check.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "game/combat/cover.h"
#include "game/combat/entity.h"
#include "game/combat/entity_ref.h"
#include "game/data/game_data.h"
#include "game/data/lvl_data.h"
#include "game/flow/game_manager.h"
#include "game/sniper/player_controller.h"

namespace game {

namespace {

constexpr LayerMask kBlocking = 1u << 0;  // floors and walls: they carry the feet and cut the sight
constexpr float kAimMargin = 0.5f;        // degrees inside the scope's limits, as the bot aims
constexpr float kBotRayRange = 1000;      // the bot's aiming ray
constexpr float kBodyRadius = 0.2f;       // a little inside the body capsule, so leaning on a wall is fine
constexpr float kBodyHeights[] = {0.5f, 0.9f, 1.3f};  // sphere centres above the feet
constexpr float kEyeHeight = 1;           // the squad's path test looks from here (Entity::MoveAvoidable)
constexpr float kRayLift = 0.5f;          // the ground ray starts this far above the point

std::string Metres(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}

// Signed degrees in -180..180.
float Signed(float deg) {
  deg = std::fmod(deg, 360.0f);
  if (deg > 180) deg -= 360;
  if (deg < -180) deg += 360;
  return deg;
}

// The body part of `e` whose object's name holds `part` ("head", "chest").
EntityRef* PartOf(Entity* e, const char* part) {
  for (EntityRef* ref : e->gameObject()->GetComponentsInChildren<EntityRef>(true))
    if (ref->gameObject() != e->gameObject() && Lower(ref->gameObject()->name).find(part) != std::string::npos) return ref;
  return nullptr;
}

// A pose without scale: where the sniper's seat and camera are when the helicopter hovers at a stop.
struct Pose {
  Vec3 position{0};
  Quat rotation = math::kIdentity;
};

// The seat relative to the helicopter, and the camera relative to the seat, as the level has
// them now; moved onto a stop as Heli::TeleportTo puts the helicopter there.
struct Rider {
  Pose seatInHeli;
  Vec3 cameraInSeat{0};
  bool ok = false;

  Pose SeatAt(const GameObject* stop) const {
    const Quat r = stop->transform.rotation();
    return {stop->transform.position() + r * seatInHeli.position, r * seatInHeli.rotation};
  }
};

Rider RiderOf(const LvlData& lvl) {
  Rider r;
  const GameObject* heli = lvl.Heli.Get();
  const GameObject* seat = lvl.playerPos.Get();
  if (!heli || !seat) return r;
  const Quat inv = math::Inverse(heli->transform.rotation());
  r.seatInHeli = {inv * (seat->transform.position() - heli->transform.position()), inv * seat->transform.rotation()};
  // The camera hangs under the sniper, who sits on the seat (PlayerController follows it).
  const PlayerController* pc = PlayerController::Instance();
  const Camera* cam = Camera::main();
  if (pc && cam) {
    const Transform& sniper = pc->transform();
    r.cameraInSeat = math::Inverse(sniper.rotation()) * (cam->transform().position() - sniper.position());
  }
  r.ok = true;
  return r;
}

// Why a camera at `from` on `seat` cannot shoot `to`, or "" when it can.
std::string SightProblem(const Pose& seat, Vec3 from, Vec3 to, const ScopeReach& reach) {
  const Vec3 d = to - from;
  const float dist = glm::length(d);
  if (dist < 1e-3f) return "the camera is on it";
  const float range = std::min(reach.range, kBotRayRange);
  if (dist > range) return Metres(dist) + " m away, beyond the camera's " + Metres(range) + " m";
  const Vec3 e = math::EulerAngles(math::LookRotation(math::Inverse(seat.rotation) * (d / dist)));
  const float pitch = Signed(e.x), yaw = Signed(e.y);
  if (std::abs(yaw) > reach.clamp.x - kAimMargin)
    return "outside the scope's turn (yaw " + Metres(yaw) + " of ±" + Metres(reach.clamp.x) + " degrees)";
  if (std::abs(pitch) > reach.clamp.y - kAimMargin)
    return "outside the scope's turn (pitch " + Metres(pitch) + " of ±" + Metres(reach.clamp.y) + " degrees)";
  RaycastHit hit;
  if (Physics().Raycast(from, d / dist, hit, dist - 0.05f, kBlocking))
    return "the sight is cut by " + (hit.transform ? ScenePath(hit.transform->gameObject()) : std::string("geometry"));
  return "";
}

// "" when ground of layer 0 is under `p` within kGroundGap, else the problem.
std::string GroundProblem(Vec3 p) {
  if (Physics().Raycast(p + math::kUp * kRayLift, -math::kUp, kRayLift + kGroundGap, kBlocking)) return "";
  return "stands in the air (no ground within " + Metres(kGroundGap) + " m below it)";
}

// "" when a body standing at `p` touches no geometry, else what it is inside.
std::string InsideProblem(Vec3 p) {
  for (float h : kBodyHeights) {
    const std::vector<Collider*> hits = Physics().OverlapSphere(p + math::kUp * h, kBodyRadius, kBlocking);
    if (!hits.empty()) return "starts inside " + ScenePath(hits.front()->gameObject());
  }
  return "";
}

// The squad's path test: a sight line at eye height that no geometry of the level cuts (doorway
// gates lie on their own layer, outside the mask).
bool Walkable(Vec3 from, Vec3 to, LayerMask mask) {
  const Vec3 a = from + math::kUp * kEyeHeight, b = to + math::kUp * kEyeHeight;
  const float len = glm::length(b - a);
  return len < 1e-4f || !Physics().Raycast(a, (b - a) / len, len, mask);
}

bool InScene(const Component* c, const Scene* scene) { return c && c->gameObject()->scene() == scene; }

// Who the placement checks look at: the enemies and the hostages (the squad spawns at its points).
bool Combatant(const Entity* e) { return e->type == EntityType::Human || e->type == EntityType::Hostage; }

// One place the squad stands, with its name for the messages.
struct Place {
  Vec3 position;
  const GameObject* object;
};

}  // namespace

ScopeReach CurrentScopeReach() {
  ScopeReach r;
  if (const GameData* d = GameData::Instance()) r.clamp = d->camSnipeClamp;
  if (const Camera* cam = Camera::main()) r.range = cam->farClip;
  return r;
}

std::string ScenePath(const GameObject* go) {
  std::string path;
  for (const Transform* t = go ? &go->transform : nullptr; t; t = t->parent()) {
    std::string name = t->gameObject()->name;
    // Siblings with the same name: the place among them, from 1.
    int same = 0, place = 0;
    if (const std::vector<std::unique_ptr<GameObject>>* siblings = SiblingsOf(*t)) {
      for (const std::unique_ptr<GameObject>& s : *siblings) {
        if (s->name != name) continue;
        ++same;
        if (s.get() == t->gameObject()) place = same;
      }
    }
    if (same > 1) name += "#" + std::to_string(place);
    path = path.empty() ? name : name + "/" + path;
  }
  return path;
}

void PlacedCombatants::Record(const Scene* scene) {
  for (Entity* e : FindObjectsOfType<Entity>(true))
    if (InScene(e, scene) && Combatant(e)) positions.emplace_back(e, e->position());
}

Vec3 PlacedCombatants::Of(const Entity* e) const {
  for (const auto& [ref, p] : positions)
    if (ref.Get() == e) return p;
  return e->position();
}

std::vector<std::string> CheckLevelScene(const ScopeReach& reach, const PlacedCombatants& placed) {
  std::vector<std::string> problems;
  LvlData* lvl = LvlData::Instance();
  if (!lvl) return {"the scene has no LvlData"};
  const Scene* scene = lvl->gameObject()->scene();
  auto report = [&](const GameObject* go, const std::string& what) { problems.push_back(ScenePath(go) + ": " + what); };

  // ---- every enemy can be shot from a helicopter stop ----
  const Rider rider = RiderOf(*lvl);
  if (!rider.ok) report(lvl->gameObject(), "LvlData has no helicopter (Heli) or no seat (playerPos)");
  std::vector<const GameObject*> stops;
  for (const Ref<EnemyGroup>& g : lvl->EnemyGroups)
    if (g && g->HeliPoint && std::find(stops.begin(), stops.end(), g->HeliPoint.Get()) == stops.end()) stops.push_back(g->HeliPoint.Get());
  for (const Ref<EnemyGroup>& group : lvl->EnemyGroups) {
    if (!group || !rider.ok) continue;
    std::vector<const GameObject*> order;
    if (group->HeliPoint) order.push_back(group->HeliPoint.Get());
    for (const GameObject* s : stops)
      if (s != group->HeliPoint.Get()) order.push_back(s);
    for (Entity* e : group->gameObject()->GetComponentsInChildren<Entity>(true)) {
      if (!e->IsEnemy()) continue;
      std::vector<Vec3> aims;
      for (const char* part : {"head", "chest"})
        if (EntityRef* ref = PartOf(e, part)) aims.push_back(ref->center());
      if (aims.empty()) aims.push_back(e->position() + math::kUp * 1.5f);
      std::string first;  // why its own group's stop cannot shoot it
      bool seen = false;
      for (const GameObject* stop : order) {
        const Pose seat = rider.SeatAt(stop);
        const Vec3 cam = seat.position + seat.rotation * rider.cameraInSeat;
        for (const Vec3& aim : aims) {
          const std::string why = SightProblem(seat, cam, aim, reach);
          if (why.empty()) seen = true;
          else if (first.empty()) first = why;
        }
        if (seen) break;
      }
      if (seen) continue;
      std::string line = "cannot be shot from any helicopter stop";
      if (!order.empty()) line += " (from " + ScenePath(order.front()) + ": " + first + ")";
      report(e->gameObject(), line);
    }
  }

  // ---- nobody starts inside geometry or in the air ----
  for (Entity* e : FindObjectsOfType<Entity>(true)) {
    if (!InScene(e, scene) || !Combatant(e)) continue;
    const Vec3 p = placed.Of(e);
    std::string why = InsideProblem(p);
    if (why.empty()) why = GroundProblem(p);
    if (!why.empty()) report(e->gameObject(), why);
  }
  std::vector<Place> spawns;
  if (const GameObject* parent = lvl->PlayerUnitParent.Get())
    for (const Transform* t : parent->transform.Children()) spawns.push_back({t->position(), t->gameObject()});
  for (const Place& s : spawns) {
    std::string why = InsideProblem(s.position);
    if (why.empty()) why = GroundProblem(s.position);
    if (!why.empty()) report(s.object, why);
  }

  // ---- cover exits and way points stand on ground and can be walked to ----
  const GameManager* gm = GameManager::Instance();
  const LayerMask sight = gm ? gm->entityLayerMask : kBlocking;
  std::vector<EntityCoverSpot*> spots;
  for (EntityCoverSpot* s : EntityCoverSpot::AllSpots())
    if (InScene(s, scene)) spots.push_back(s);
  // Where the squad may stand before group n (1-based) starts: the spawn points, then the spots
  // of every earlier group with their exits, and the way points in use before it.
  auto placesBefore = [&](int group) {
    std::vector<Place> places = spawns;
    for (const EntityCoverSpot* s : spots) {
      if (s->Group >= group) continue;
      places.push_back({s->transform().position(), s->gameObject()});
      if (s->Exit) places.push_back({s->Exit->transform.position(), s->Exit.Get()});
    }
    for (const EntityCoverExit* x : EntityCoverExit::AllExits())
      if (InScene(x, scene) && !x->GetComponent<Collider>() && x->MinGroup < group)
        places.push_back({x->transform().position(), x->gameObject()});
    return places;
  };
  for (EntityCoverExit* x : EntityCoverExit::AllExits()) {
    if (!InScene(x, scene) || x->GetComponent<Collider>()) continue;  // a doorway gate
    const Vec3 p = x->transform().position();
    if (std::string why = GroundProblem(p); !why.empty()) {
      report(x->gameObject(), why);
      continue;
    }
    // A spot's exit is walked to from the spot; a way point from anywhere the squad was before.
    std::vector<Place> from;
    for (const EntityCoverSpot* s : spots)
      if (s->Exit.Get() == x->gameObject()) from.push_back({s->transform().position(), s->gameObject()});
    const bool wayPoint = from.empty();
    if (wayPoint) from = placesBefore(std::max(1, x->MinGroup));
    // Other way points of its own group may lead to it too.
    if (wayPoint)
      for (const EntityCoverExit* o : EntityCoverExit::AllExits())
        if (o != x && InScene(o, scene) && !o->GetComponent<Collider>() && o->MinGroup == x->MinGroup)
          from.push_back({o->transform().position(), o->gameObject()});
    const bool reached = std::any_of(from.begin(), from.end(), [&](const Place& f) { return Walkable(f.position, p, sight); });
    if (reached || from.empty()) continue;
    // Named from the nearest of those places, with what stands in the way.
    const Place& near = *std::min_element(from.begin(), from.end(), [&](const Place& l, const Place& r) {
      return glm::length(l.position - p) < glm::length(r.position - p);
    });
    RaycastHit hit;
    const Vec3 a = near.position + math::kUp * kEyeHeight, b = p + math::kUp * kEyeHeight;
    std::string by;
    if (glm::length(b - a) > 1e-4f && Physics().Raycast(a, glm::normalize(b - a), hit, glm::length(b - a), sight) && hit.transform)
      by = ", blocked by " + ScenePath(hit.transform->gameObject());
    report(x->gameObject(), std::string("cannot be walked to in a straight line from ") +
                                (wayPoint ? "where the squad is before it (nearest " : "its spot (") + ScenePath(near.object) + by + ")");
  }
  return problems;
}

}  // namespace game
