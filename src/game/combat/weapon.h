#pragma once
// A held weapon: what kind it is (the combat code picks the attack animation and the damage
// rules from it), the muzzle flash it shows when it fires, and how one shot spreads its damage:
// over the distance (a shotgun hits hard only up close) and over its pellets.
#include "engine/render/render.h"
#include "game/common.h"

namespace game {

// Values are stored in templates and saves by name; new kinds go at the end.
enum class WeaponType { None = 0, Gun = 1, Rifle = 2, Bat = 3, SniperGun = 4, Shield = 5, Smg = 6, Shotgun = 7 };

/// JSON: {"type": "Weapon", "weaponType": "Shotgun", "particles": "Muzzle", "pellets": 6,
/// "spread": 0.35, "falloffStart": 4, "falloffEnd": 10, "falloffMin": 0.25}. The member "type"
/// already names the component, so the weapon's kind is written "weaponType"; "particles" is the
/// path of the object holding the muzzle flash ParticleSystem. The shot's fields are optional:
/// without them a shot is one bullet dealing the shooter's whole damage at any distance.
class Weapon : public Component {
 public:
  WeaponType type = WeaponType::None;
  Ref<ParticleSystem> particles;  // the muzzle flash; empty for melee weapons and menu copies
  int pellets = 1;                // visible bullets of one shot; the shot's damage is shared out
  float spread = 0;               // how far from the aim point a pellet may land, world units
  float falloffStart = 0;         // full damage up to this horizontal distance
  float falloffEnd = 0;           // falloffMin of the damage from here on (<= falloffStart: none)
  float falloffMin = 1;           // share of the damage left at falloffEnd and beyond, 0..1

  /// One shot or swing as seen from outside: restarts the muzzle burst, if there is one.
  void Attack();

  /// The share of the shooter's damage a shot at `distance` deals: 1 up to falloffStart, falling
  /// in a straight line to falloffMin at falloffEnd, falloffMin beyond.
  float DamageFactor(float distance) const;
  /// The hit points a shot of `damage` takes at `distance`, rounded, at least 1 for any damage.
  int ShotDamage(int damage, float distance) const;
  /// Whether the shot's damage depends on more than the shooter (the bullets carry it fixed).
  bool ShapesDamage() const { return pellets > 1 || falloffEnd > falloffStart; }

  void Read(Fields& f) override;
};

/// The sound pack a combatant's shot with a weapon of `kind` plays; nullptr for the silent ones
/// (melee, a shield, none).
const char* ShotSound(WeaponType kind);

/// The part of `total` pellet `index` of `count` carries: shares differ by at most one and add up
/// to `total` (the first pellets carry the remainder).
int PelletDamage(int total, int count, int index);

}  // namespace game

template <> struct eng::EnumNames<game::WeaponType> {
  static constexpr const char* names[] = {"None", "Gun", "Rifle", "Bat", "SniperGun", "Shield", "Smg", "Shotgun"};
};
