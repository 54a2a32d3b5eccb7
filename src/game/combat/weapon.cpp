/*
 * Applies a weapon's JSON tuning to single shots. Read corrects values the shot arithmetic could
 * not use. ShotDamage then scales the shooter's damage by DamageFactor for the distance, and
 * PelletDamage divides a total between the pellets. Attack and ShotSound cover only what is seen
 * and heard.
 */
#include "game/combat/weapon.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/names.h"

namespace game {

void Weapon::Read(Fields& f) {
  f("weaponType", type);
  f("particles", particles);
  f("pellets", pellets);
  f("spread", spread);
  f("falloffStart", falloffStart);
  f("falloffEnd", falloffEnd);
  f("falloffMin", falloffMin);
  // The error is reported and the value is still corrected, so the object holds a usable pellet
  // count afterwards.
  if (pellets < 1) {
    f.Context().Error(f.Pointer() + "/pellets", "a shot needs at least one pellet, got " + std::to_string(pellets));
    pellets = 1;
  }
  if (falloffMin < 0 || falloffMin > 1) {
    f.Context().Error(f.Pointer() + "/falloffMin", "the share of the damage left must lie in 0..1");
    falloffMin = std::clamp(falloffMin, 0.0f, 1.0f);
  }
}

void Weapon::Attack() {
  ParticleSystem* p = particles.Get();
  if (!p) return;
  // Fast fire must flash on every shot: cut the running burst short and start it again.
  p->Stop(true);
  p->Play();
}

float Weapon::DamageFactor(float distance) const {
  // The first test also keeps the division below from having a zero or negative divisor.
  if (falloffEnd <= falloffStart || distance <= falloffStart) return 1;
  if (distance >= falloffEnd) return falloffMin;
  // With start 4, end 10 and minimum 0.25, distance 7 gives t = 0.5 and a factor of 1 - 0.75 * 0.5
  // = 0.625.
  const float t = (distance - falloffStart) / (falloffEnd - falloffStart);
  return 1 + (falloffMin - 1) * t;
}

int Weapon::ShotDamage(int damage, float distance) const {
  // Returned before the floor of 1, which would otherwise turn a harmless shot into a hit.
  if (damage <= 0) return damage;
  return std::max(1, int(std::lround(float(damage) * DamageFactor(distance))));
}

const char* ShotSound(WeaponType kind) {
  switch (kind) {
    case WeaponType::Gun: return sounds::kGunShoot;
    case WeaponType::Rifle:
    case WeaponType::SniperGun: return sounds::kRifleShoot;
    case WeaponType::Smg: return sounds::kSmgShoot;
    case WeaponType::Shotgun: return sounds::kShotgunShoot;
    case WeaponType::None:
    case WeaponType::Bat:
    case WeaponType::Shield: break;
  }
  return nullptr;
}

int PelletDamage(int total, int count, int index) {
  if (count <= 1) return total;
  // 20 over 6 pellets is 3 each with 2 left, so the shares are 4, 4, 3, 3, 3, 3.
  return total / count + (index < total % count ? 1 : 0);
}

LONGSHOT_COMPONENT(Weapon);

}  // namespace game
