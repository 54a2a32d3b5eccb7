#pragma once
// The sniper's flying bullet: its two trails, and what it does to the things it touches on the
// way (barrels, money cases, breakable objects and, with multiple kills, the enemies it passes).
#include <vector>

#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "game/common.h"

namespace game {

class Entity;

/// JSON (bullet template): {"type": "Bullet", "leftTrail": "#TrailRenderer",
/// "rightTrail": "Trail Wide#TrailRenderer", "hitEffect": "HeadshotEffect"}. The template also
/// carries a collider and a kinematic physics body so that contacts are reported while the
/// shot moves it.
class Bullet : public Component {
 public:
  Ref<TrailRenderer> leftTrail, rightTrail;
  Ref<Entity> victim;
  /// Played where the bullet passes through another enemy (a copy of the sniper's headshot effect).
  TemplateRef hitEffect;

  /// Trails on, 1.5 times the scale, and the entity the shot aims at (or none).
  void Shoot(Entity* victim);
  /// Trails off.
  void EndShoot();
  /// Sets off what a shot passes: breaks a loose piece of a breakable object, explodes a barrel,
  /// collects a money case. Either argument may be missing.
  static void ProcessCollateralDamage(Collider* collider, Rigidbody* body);

  /// The stretch the bullet moved this frame, tested against `mask`: what it passed is handled
  /// as a contact (a fast bullet moved by the shot skips whole body parts between two physics
  /// steps, so the physics reports alone would miss them).
  void Sweep(Vec3 from, Vec3 to, LayerMask mask);

  void Read(Fields& f) override;
  void OnCollisionEnter(const Collision& collision) override;

 private:
  void Touch(Collider* other, Rigidbody* body, Vec3 point);
  std::vector<Ref<Collider>> passed_;  // enemy body parts already hit by this bullet
};

}  // namespace game
