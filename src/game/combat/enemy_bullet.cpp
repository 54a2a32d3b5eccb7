#include "game/combat/enemy_bullet.h"

#include "engine/physics/physics.h"
#include "game/combat/entity.h"

namespace game {

LONGSHOT_COMPONENT(EnemyBullet);

namespace {
const Vec3 kUp{0, 1, 0};
}

void EnemyBullet::Read(Fields& f) {
  f("speed", speed);
  f("spin", spin);
}

void EnemyBullet::Launch(Entity* shooter, Entity* target) {
  Begin(shooter, target, shooter ? shooter->humanSettings.damage : 0, false, Vec3{0});
}

void EnemyBullet::Launch(Entity* shooter, Entity* target, int damage, Vec3 offset) {
  Begin(shooter, target, damage, true, offset);
}

void EnemyBullet::Begin(Entity* shooter, Entity* target, int damage, bool fixed, Vec3 offset) {
  shooter_ = shooter;
  target_ = target;
  damage_ = damage;
  fixed_ = fixed;
  offset_ = offset;
  // A root of its own scene: it still dies with the level, but hiding the group it was fired in
  // (or anything else around the shooter) no longer switches it off mid-flight.
  transform().SetParent(nullptr, true);
  if (target) {
    const Vec3 d = target->position() + kUp + offset_ - transform().position();
    if (glm::length(d) > 1e-5f) transform().SetRotation(math::LookRotation(glm::normalize(d)));
  }
  StartCoroutine(Fly());
}

Routine EnemyBullet::Fly() {
  while (true) {
    Entity* aimed = target_.Get();
    if (!aimed) {  // the target is gone from the scene: nothing left to hit
      eng::Destroy(gameObject());
      co_return;
    }
    // It follows a moving target.
    const Vec3 aimPoint = aimed->position() + kUp + offset_;
    Transform& t = transform();
    t.SetPosition(math::MoveTowards(t.position(), aimPoint, speed * Time::deltaTime()));
    t.SetRotation(t.rotation() * math::AngleAxis(Time::deltaTime() * speed * spin, math::kForward));
    if (glm::distance(t.position(), aimPoint) < 0.1f) {
      const Vec3 forward = t.forward();
      eng::Destroy(gameObject());
      // The shooter's damage as it is now, if the shooter is still there to ask.
      const int damage = shooter_ && !fixed_ ? shooter_->humanSettings.damage : damage_;
      // A target that died meanwhile ignores the hit.
      GameObject* body = aimed->thisTransform ? aimed->thisTransform.Get() : aimed->gameObject();
      aimed->TakeDamage(damage, forward, body->GetComponentInChildren<Rigidbody>(), aimPoint, 1);
      co_return;
    }
    co_await NextFrame();
  }
}

}  // namespace game
