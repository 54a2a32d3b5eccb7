#include "game/combat/weapon.h"

namespace game {

void Weapon::Read(Fields& f) {
  f("weaponType", type);
  f("particles", particles);
}

void Weapon::Attack() {
  ParticleSystem* p = particles.Get();
  if (!p) return;
  // Fast fire must flash on every shot: cut the running burst short and start it again.
  p->Stop(true);
  p->Play();
}

LONGSHOT_COMPONENT(Weapon);

}  // namespace game
