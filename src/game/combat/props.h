#pragma once
// The small things that dress a level and react to the fight: explosive barrels, money cases,
// the scenery animation that starts when the squad opens fire, camera-facing objects and the
// floating icons that hover beside an object. (Held weapons live in weapon.h.)
#include <vector>

#include "engine/anim/anim.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "game/common.h"

namespace game {

/// An explosive barrel with a collider. Shot: Explode(). Caught in another barrel's blast: it
/// burns for a while (GameData.BarrelFireDuration) and then explodes, always in a later frame.
/// JSON: {"type": "Barrel"}; the tuning (radius, damage, force, effects) is in GameData.
class Barrel : public Component {
 public:
  bool exploded = false;

  /// Hurts enemies within GameData.BarrelRadius (BarrelDamage.x at the centre down to .y at the
  /// edge), pushes loose rigid bodies, lights the barrels around, shows the blast and goes away.
  /// Does nothing once the barrel has exploded.
  void Explode();
  /// Lights the barrel: a fire effect on it, and Explode() after `fireDuration` seconds of game
  /// time (never before the next frame). Lit twice, it explodes at the earlier time.
  void CatchOnFire(float fireDuration);

  void Read(Fields& f) override;

 private:
  Routine BurnThenExplode(float fireDuration);
};

/// A money case with a box collider. It opens while the sniper looks at it and pays
/// MoneyReward into the level's case rewards when shot. The Animator's object is the visible
/// case (it shrinks away when shot); the bursts sit beside it, not under it.
/// JSON: {"type": "MoneyCase", "Animator": "Case", "MoneyParticles": "Money",
/// "ExplosionParticles": "Burst", "MoneyReward": 50}.
class MoneyCase : public Component {
 public:
  /// Every case present and not yet collected, in the order they entered the scene.
  static std::vector<MoneyCase*>& AllCases();

  Ref<eng::Animator> Animator;     // lid animation (bool "Opened"); its object is the visible case
  Ref<ParticleSystem> MoneyParticles;
  Ref<ParticleSystem> ExplosionParticles;
  int MoneyReward = 0;
  bool collected = false;

  /// Lid open / closed; nothing once collected.
  void Open();
  void Close();
  /// The shot: pays out, bursts, shrinks the case away and takes its collider. Once only.
  void Collect();

  void Read(Fields& f) override;
  void Start() override;
  void OnDestroy() override;

 private:
  bool listed_ = false;
};

/// Plays a scenery animation ("DoAnim" on `target`) during one enemy group, once the squad is
/// shooting. GroupNum is 1-based (GameManager.currentGroup + 1).
/// JSON: {"type": "EnemyGroupAnimator", "target": "Truck#Animator", "GroupNum": 2}.
class EnemyGroupAnimator : public Component {
 public:
  Ref<eng::Animator> target;
  int GroupNum = 0;

  void Read(Fields& f) override;
  void Update() override;
};

/// Keeps an object turned towards the main camera. `space` weighs each axis of the direction to
/// the camera: (1, 0, 1) turns about the vertical axis only.
/// JSON: {"type": "Billboard", "space": [1, 0, 1]}.
class Billboard : public Component {
 public:
  glm::ivec3 space{1, 1, 1};
  Ref<GameObject> thisTransform;
  Ref<GameObject> cam;

  void Read(Fields& f) override;
  void Start() override;
  void Update() override;

 private:
  void Align();
};

/// A floating icon that grows in beside an object, wobbles there and shrinks away.
/// JSON: {"type": "Emote", "time": -1, "showTime": 0.2, "scaleCurve": [...], "thisRadius": 0.25}.
class Emote : public Component {
 public:
  float time = -1;       // seconds the icon stays; negative: until EndShow()
  float showTime = 0.2f; // seconds of the grow and of the shrink
  AnimationCurve scaleCurve;
  Ref<GameObject> thisTransform;
  Ref<GameObject> parent;
  Vec3 offset{0};        // in the parent's local space
  float thisRadius = 0;
  float parentRadius = 0;

  /// Starts the icon beside `parent`, `radius` being the parent's own size.
  void Init(GameObject* parent, Vec3 offset, float radius);
  /// Lets the icon shrink away at the next frame.
  void EndShow();

  void Read(Fields& f) override;

 private:
  Routine Show();
};

}  // namespace game
