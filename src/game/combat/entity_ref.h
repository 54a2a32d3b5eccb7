#pragma once
// Put on every collider of a body: a shot or blast that hits the collider finds the living
// thing it belongs to through this, and where on it the hit counts from.
#include "game/common.h"

namespace game {

/// JSON: {"type": "EntityRef", "entity": "Path#Entity" (optional), "_center": [0, 0.1, 0]}
class EntityRef : public Component {
 public:
  /// The entity component; left empty in model templates, found among the ancestors at Awake.
  Ref<Component> entity;
  Vec3 _center{0};  // local point the hit is measured from (the middle of the body part)

  /// World position of `_center`.
  Vec3 center() const;
  /// The entity as the type the caller needs; nullptr when empty or of another type.
  template <class T> T* As() const { return dynamic_cast<T*>(Resolve()); }
  /// The entity, looked up again among the ancestors when still empty (a model placed under
  /// its entity after it woke).
  Component* Resolve() const;

  void Read(Fields& f) override;
  void Awake() override;

  /// The registered type name searched for.
  static constexpr const char* kEntityType = "Entity";
};

}  // namespace game
