/*
 * Links a collider to the entity that owns it by walking up the ancestors, and keeps the first
 * match for later lookups.
 */
#include "game/combat/entity_ref.h"

namespace game {

namespace {
// Starts at the object itself, so the nearest match wins; one on an object being destroyed is
// passed over.
Component* FindEntityAbove(const GameObject* o) {
  for (const Transform* t = &o->transform; t; t = t->parent())
    for (const auto& c : t->gameObject()->Components())
      if (c->TypeName() == EntityRef::kEntityType && !c->gameObject()->IsDestroying()) return c.get();
  return nullptr;
}
}  // namespace

void EntityRef::Read(Fields& f) {
  f("entity", entity);
  f("_center", _center);
}

void EntityRef::Awake() {
  if (!entity) entity = FindEntityAbove(gameObject());
}

Component* EntityRef::Resolve() const {
  if (!entity) const_cast<EntityRef*>(this)->entity = FindEntityAbove(gameObject());
  return entity.Get();
}

Vec3 EntityRef::center() const { return transform().TransformPoint(_center); }

LONGSHOT_COMPONENT(EntityRef);

}  // namespace game
