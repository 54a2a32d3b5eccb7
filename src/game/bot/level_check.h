#pragma once
// The level check: what can be seen of a level scene without playing it. Every enemy can be shot
// from some helicopter stop, nobody starts inside a wall or in the air, and the squad's cover
// exits and way points stand on ground and can be walked to. The program runs it on every level
// of the list (`longshot --check-levels`) with each level up behind its frozen main menu; this is
// the part that knows how a level is laid out.
#include <string>
#include <vector>

#include "game/common.h"

namespace game {

/// Where the sniper's shot can go from a seat: the scope's turn limits about the seat (yaw x,
/// pitch y, degrees either way) and how far the camera sees.
struct ScopeReach {
  Vec2 clamp{70, 30};
  float range = 600;
};

/// The scope's reach as the game has it now: GameData's camSnipeClamp and the main camera's far
/// plane (the bot's aiming ray reaches no further than 1000 m either).
ScopeReach CurrentScopeReach();

/// The object's path in its scene ("Groups/G1 Stand-off/Bandit"); a name that its siblings share
/// gets its place among them ("Bandit#2" for the second one).
std::string ScenePath(const GameObject* go);

class Entity;

/// Where the combatants of a scene stand as the scene places them. Taken as the scene has
/// loaded, before their Start puts them onto whatever ground is below: a combatant placed in the
/// air is a fault of the level even where the game drops it onto the ground.
struct PlacedCombatants {
  std::vector<std::pair<Ref<Entity>, Vec3>> positions;
  /// Records every enemy and hostage of `scene` (active or not).
  void Record(const Scene* scene);
  /// The recorded place of `e`, else where it stands now.
  Vec3 Of(const Entity* e) const;
};

/// The problems of the level scene that is up now (LvlData::Instance, the main menu waiting over
/// it with time frozen), one line each, "<object path>: <problem>":
///  - an enemy whose head and chest no helicopter stop sees within `reach` (a ray on layer 0,
///    the blocking geometry; its own group's stop is tried first and named in the line)
///  - a combatant (at its place in `placed`) or squad spawn point inside geometry (spheres along
///    its body) or in the air (nothing of layer 0 within kGroundGap below it)
///  - a cover exit or way point in the air, or one that no straight walk reaches from where the
///    squad is before it (its spot for a spot's exit; the spawn points, and the spots, exits and
///    way points of the groups before, for a way point); doorway gates are walked through
std::vector<std::string> CheckLevelScene(const ScopeReach& reach, const PlacedCombatants& placed);

/// Metres below a standing point within which ground must be.
constexpr float kGroundGap = 0.3f;

}  // namespace game
