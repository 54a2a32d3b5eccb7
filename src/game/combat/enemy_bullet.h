#pragma once
// The visible bullet of a combatant's shot. It owns its flight: once fired it flies to its target
// and deals the damage on arrival whatever becomes of the shooter or the shooter's group (a group
// hidden, a shooter dead or gone), because it is nobody's child and runs its own routine.
#include "game/common.h"

namespace game {

class Entity;

/// JSON: {"type": "EnemyBullet", "speed": 50, "spin": 66}; the combat code adds one with these
/// values to a bullet template that has none.
class EnemyBullet : public Component {
 public:
  float speed = 50;  // world units per second of game time
  float spin = 66;   // roll about the flight axis: degrees per second per unit of speed

  /// Sends the bullet from where it stands towards `target` (its position raised by 1), moving it
  /// out from under any parent so that nothing switched off around it can stop it. It moves for
  /// the first time at once, in the frame of the shot.
  void Launch(Entity* shooter, Entity* target);
  /// The same for a bullet whose weapon shapes the shot (a pellet, a damage that falls with the
  /// distance): it deals `damage` as it was worked out at the shot and lands `offset` away from
  /// the usual aim point, following the target as it moves.
  void Launch(Entity* shooter, Entity* target, int damage, Vec3 offset);

  Entity* shooter() const { return shooter_.Get(); }
  Entity* target() const { return target_.Get(); }

  void Read(Fields& f) override;

 private:
  void Begin(Entity* shooter, Entity* target, int damage, bool fixed, Vec3 offset);
  Routine Fly();
  Ref<Entity> shooter_, target_;
  int damage_ = 0;  // the shooter's damage at the shot, for a shooter that is gone on arrival
  bool fixed_ = false;  // damage_ was set by the shot: the shooter's damage now does not count
  Vec3 offset_{0};      // from the target's aim point to where this bullet lands
};

}  // namespace game
