#pragma once
// A held weapon: what kind it is (the combat code picks the attack animation and the damage
// rules from it) and the muzzle flash it shows when it fires.
#include "engine/render/render.h"
#include "game/common.h"

namespace game {

enum class WeaponType { None = 0, Gun = 1, Rifle = 2, Bat = 3, SniperGun = 4, Shield = 5 };

/// JSON: {"type": "Weapon", "weaponType": "Rifle", "particles": "Muzzle"}. The member "type"
/// already names the component, so the weapon's kind is written "weaponType"; "particles" is the
/// path of the object holding the muzzle flash ParticleSystem.
class Weapon : public Component {
 public:
  WeaponType type = WeaponType::None;
  Ref<ParticleSystem> particles;  // the muzzle flash; empty for melee weapons and menu copies

  /// One shot or swing as seen from outside: restarts the muzzle burst, if there is one.
  void Attack();

  void Read(Fields& f) override;
};

}  // namespace game

template <> struct eng::EnumNames<game::WeaponType> {
  static constexpr const char* names[] = {"None", "Gun", "Rifle", "Bat", "SniperGun", "Shield"};
};
