/*
 * Turns what a sniper bullet passes into hits. Physics contacts and the ray cast of Sweep both end
 * in Touch, which handles a collider once per bullet. Touch sets off props first and then, if the
 * game data allows multiple kills, deals damage to a living enemy, leaving out the victim that
 * Shoot was given.
 */
#include "game/sniper/bullet.h"

#include "game/combat/entity.h"
#include "game/combat/entity_ref.h"
#include "game/combat/props.h"
#include "game/data/game_data.h"
#include "game/services/destruction.h"
#include "game/services/sound_holder.h"

namespace game {

LONGSHOT_COMPONENT(Bullet);

void Bullet::Read(Fields& f) {
  f("leftTrail", leftTrail);
  f("rightTrail", rightTrail);
  f("hitEffect", hitEffect);
}

void Bullet::Shoot(Entity* target) {
  if (leftTrail) leftTrail->emitting = true;
  if (rightTrail) rightTrail->emitting = true;
  // Multiplies the current scale, and EndShoot does not undo it, so a second call would reach 2.25
  // times.
  transform().localScale *= 1.5f;
  victim = target;
}

void Bullet::EndShoot() {
  if (leftTrail) leftTrail->emitting = false;
  if (rightTrail) rightTrail->emitting = false;
}

void Bullet::ProcessCollateralDamage(Collider* collider, Rigidbody* body) {
  // A loose part of a breakable object (a root holding several meshes) breaks.
  if (body) {
    // Both levels must agree: the parent is a Destructible of type Root and the part has a
    // Destructible of its own. Just that part is demolished, not the root.
    if (Transform* parent = body->transform().parent()) {
      Destructible* root = parent->gameObject()->GetComponent<Destructible>();
      if (root && root->objectType == Destructible::ObjectType::Root)
        if (Destructible* own = body->GetComponent<Destructible>()) own->Demolish();
    }
  }
  // Barrels and money cases on the way go off.
  if (collider) {
    if (Barrel* barrel = collider->GetComponent<Barrel>()) barrel->Explode();
    if (MoneyCase* mcase = collider->GetComponent<MoneyCase>()) mcase->Collect();
  }
}

void Bullet::OnCollisionEnter(const Collision& collision) {
  if (!collision.collider) return;
  const Vec3 point = collision.contacts.empty() ? collision.collider->transform().position() : collision.contacts.front().point;
  Touch(collision.collider, collision.rigidbody, point);
}

void Bullet::Sweep(Vec3 from, Vec3 to, LayerMask mask) {
  const float length = glm::distance(from, to);
  // A bullet that has not moved has no direction, and the division below would be by zero.
  if (length < 0.00001f) return;
  for (const RaycastHit& hit : Physics().RaycastAll(from, (to - from) / length, length, mask)) {
    if (!hit.collider || hit.collider->transform().IsChildOf(&transform())) continue;  // its own lies on the stretch too
    Touch(hit.collider, hit.rigidbody, hit.point);
  }
}

void Bullet::Touch(Collider* other, Rigidbody* body, Vec3 point) {
  for (const Ref<Collider>& c : passed_)
    if (c.Get() == other) return;  // this collider has had its contact
  // Recorded before any effect, so a collider reported by both the sweep and the physics counts
  // once. Another body part of the same enemy is a new entry; the death test below drops it once
  // that enemy is dead.
  passed_.push_back(other);
  ProcessCollateralDamage(other, body);
  GameData* data = GameData::Require("the GameData asset");
  if (!data || !data->allowMultipleKills) return;
  EntityRef* ref = other->GetComponent<EntityRef>();
  Entity* entity = ref ? ref->As<Entity>() : nullptr;
  if (!entity || entity->type != EntityType::Human || entity->death || entity == victim.Get()) return;
  entity->TakeDamage(10000, transform().forward(), other->GetComponentInParent<Rigidbody>(true), point, 0.5f);
  if (hitEffect) World::Current().Instantiate(hitEffect.name, point, math::kIdentity);
  if (SoundHolder::Default()) SoundHolder::Default()->PlayFromSoundPackAt(sounds::kHeadshot, point, false, true);
}

}  // namespace game
