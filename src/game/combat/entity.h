#pragma once
// Every figure on the battlefield: enemies, the player's squad, hostages and the menu previews.
// Its data and life cycle (dressing, arming, registering, damage, death and the level outcome),
// its per-frame decisions and attacks, and its walking with avoidance and cover.
#include <vector>

#include "engine/anim/anim.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "game/combat/entity_settings.h"
#include "game/combat/hp.h"
#include "game/combat/weapon.h"
#include "game/common.h"

namespace game {

class EnemyBullet;
class EntityCoverExit;
class EntityCoverSpot;

enum class EntityType { Human = 0, PlayerUnit = 1, Preview = 2, Hostage = 3 };

/// JSON: {"type": "Entity", "entityType": "Human", "humanSettings": {...}, "weaponType": "Gun",
/// "offhandType": "None", "hat": "Helmet", "face": "None", "body": "Police", "pants": "Police",
/// "shoes": "Black", "thisRenderer": "Body#MeshRenderer", "thisRendererHighpoly": "...",
/// "animator": "Model#Animator", "weaponTransform": "Model/.../Hand.R", "offhandTransform": "...",
/// "cloths": {"hat": [...], "body": [...], "pants": [...], "shoes": [...], "skins": ["EnemySkin",
/// "UnitSkin"]}, "rootx": "Model/Hips", "hpHeight": 2.2, "Bullet": "EnemyBullet",
/// "SpecialWaypoints": ["Path/A"], "UseHighPoly": false, "ExternalWeapon": "Path#Weapon"}.
/// The member "type" names the component, so the entity's kind is written "entityType".
/// "thisTransform" defaults to the entity's own object. Our humanoid bodies are clothing-like
/// pieces of many renderers hung on the bones: "thisBody" / "thisBodyHighpoly" name those pieces,
/// and the detail switch shows one piece and hides the other; a BodySkin on the entity's object
/// spreads the skin material over every body renderer.
class Entity : public Component {
 public:
  enum class State { None = 0, Idle = 1, Walk = 2, Attack = 3 };
  enum class Hat {
    None, Sport, GasMask, Helmet, HelmetGreen, HelmetBlack, Police, Viking, Mexican, Cowboy, MenHair,
    WomenHair1, WomenHair2, BanditHair1, BanditHair2, BanditHair3, Sunglasses, MafiaHat, Cap,
    KnitHat, HardHat, Keffiyeh, HeadWrap, FurHat, Goggles, Hood, SnowHood, HeavyHelmet
  };
  // Values are stored by name and the clothing lists of the model follow this order: new pieces
  // go at the end of their enum and of tools/make_models.py's list together.
  enum class Body {
    None, Overalls, Mechanic, TShirt, TShirt2, TShirtWoman, Shirt, Police, Belt, Coat, CoatBlack, Top, Skirt, BanditCoat1,
    Costume, HiVis, Tunic, ChestRig, Parka, ParkaGrey, DarkSuit, Hoodie, ArmorVest, RiotArmor
  };
  enum class Pants { None, Belt, Short, Police, Skirt, SkirtLong, Cargo, SnowPants, Dark, Armored };
  enum class Shoes { None, Red, Black, Boots, SnowBoots };

  struct Cloths {
    std::vector<Ref<GameObject>> hat, body, pants, shoes;
    std::vector<AssetRef<Material>> skins;  // 0 for Human, 1 for PlayerUnit
    Ref<GameObject> curHat, curFace, curBody, curPants, curShoes;
    void Read(Fields& f);
  };

  EntityType type = EntityType::Human;
  HumanSettings humanSettings;
  WeaponType weaponType = WeaponType::None;
  WeaponType offhandType = WeaponType::None;
  Ref<Weapon> weapon;
  Ref<Weapon> offhand;
  MaterialPtr thisMaterial;
  State state = State::None;
  Hat hat = Hat::None, face = Hat::None;
  Body body = Body::None;
  Pants pants = Pants::None;
  Shoes shoes = Shoes::None;
  Ref<GameObject> thisTransform;
  Ref<Renderer> thisRenderer, thisRendererHighpoly;
  Ref<GameObject> thisBody, thisBodyHighpoly;  // multi-renderer bodies (see above)
  Ref<Animator> animator;
  Ref<GameObject> weaponTransform, offhandTransform;
  Cloths cloths;
  Ref<GameObject> rootx;
  Ref<HP> hp;
  float hpHeight = 0;
  bool death = false;
  Ref<Entity> target;
  TemplateRef Bullet;
  std::vector<Ref<GameObject>> SpecialWaypoints;
  bool UseHighPoly = false;
  Ref<Weapon> ExternalWeapon;
  int attackCounter = 0;
  Vec3 lastImpact{0};
  Ref<Rigidbody> lastImpactRigid;
  Vec3 lastImpactPoint{0};
  float lastImpactForceMul = 0;
  Ref<GameObject> lastExit;
  Ref<EntityCoverSpot> lastSpot;
  Ref<Entity> chosenTarget;
  int attackState = 0;  // 0 ready, 1 short pause, 2 long pause
  float attackTimer = 0;

  // ---- life cycle ----
  void HPInit(const EntitySettings& settings);
  void SetState(State newState);
  void Wear();
  /// Skin, body, weapons and clothes as the unit looks in the field (what Start puts on).
  void DressUp();
  /// The same on a model that never wakes (a card's picture of the unit): nothing else runs.
  void DressStill();
  /// Its own copy of skin `skin` of its skins (0 enemies, 1 the squad's) on the body.
  void WearSkin(size_t skin);
  void WearCloth(Ref<GameObject>& current, std::vector<Ref<GameObject>>& options, int n);
  void TakeDamage(int damage, Vec3 impact, Rigidbody* rigid, Vec3 point, float impactForceMultiplier);
  void Death();
  /// Reports this death to the attempt's roster; its owner decides what follows.
  void ProcessProgression();
  /// Hit points as last known: the live HP's, or those it had when the entity died.
  int lastCurHP() const;
  int lastMaxHP() const;

  // ---- behaviour and attacks ----
  Entity* GetTarget(std::vector<Ref<Entity>>& entities, float range, bool raycast);
  bool Attack(const EntitySettings* settings, bool raycast, bool unreachable, bool superUnreachable);
  /// One shot at `target`.
  void Attack();
  /// Fires the visible bullets of that shot at `shotTarget` and returns the first; they fly and
  /// deal the damage on their own. A plain weapon fires one bullet dealing the shooter's damage
  /// on arrival; a weapon that shapes its shot (Weapon::ShapesDamage) fires its pellets, which
  /// share `damage`, the shot's hit points worked out at the shot.
  EnemyBullet* FlyBullet(Entity* shotTarget, int damage);
  /// Speed of the shooting animation for the current pause state.
  float ShootingSpeed() const;
  /// An enemy's reach against `other`: its attack range + 5, +15 per own unreachable mark.
  float ReachBonus(const Entity& other) const;

  // ---- movement and cover ----
  void Move(Vec3 targetPos, float speed);
  void MoveAvoidable(Vec3 targetPos, EntityCoverExit* exclude, int depth);
  static bool IsCBetweenAB(Vec2 A, Vec2 B, Vec2 C);
  EntityCoverSpot* FindBestSpot();
  /// Stands the entity on the floor below it (a short sphere sweep down). A combatant that has
  /// not moved since it was last stood on a floor, over floors where nothing has moved or come
  /// or gone since, keeps its pose without a sweep: the sweep would find the same floor.
  void AlignToGround();

  Vec3 position() const { return thisTransform ? thisTransform->transform.position() : transform().position(); }
  bool IsEnemy() const { return type == EntityType::Human; }

  void Read(Fields& f) override;
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  Transform& Own() const { return thisTransform ? thisTransform->transform : transform(); }
  bool Blocked(Vec3 from, Vec3 to) const;
  void Turn(Vec3 towards);
  Weapon* Arm(WeaponType kind, GameObject* mount);
  void DropItem(Weapon* item);
  void ShedCloth(GameObject* piece, bool faceSlot);
  void StepHostage();
  void StepPlayerUnit();
  void StepHuman();
  int deadCurHP_ = 0, deadMaxHP_ = 1;
  bool grounded_ = false;  // stood on a floor at groundedAt_ when the floors' count was groundChanges_
  Vec3 groundedAt_{0};
  uint64_t groundChanges_ = 0;
};

/// Sits beside the entity's Animator; the shooting clips' "Attack" event fires the entity's shot.
/// JSON: {"type": "AttackRef"}; the entity is found among the ancestors when not given.
class AttackRef : public Component, public IAnimationEventReceiver {
 public:
  void Attack();
  void OnAnimationEvent(const AnimationEvent& e) override;
  void Read(Fields& f) override;
  void Awake() override;

 private:
  Ref<Entity> entity;
};

}  // namespace game

template <> struct eng::EnumNames<game::EntityType> {
  static constexpr const char* names[] = {"Human", "PlayerUnit", "Preview", "Hostage"};
};
template <> struct eng::EnumNames<game::Entity::State> {
  static constexpr const char* names[] = {"None", "Idle", "Walk", "Attack"};
};
template <> struct eng::EnumNames<game::Entity::Hat> {
  static constexpr const char* names[] = {"None", "Sport", "GasMask", "Helmet", "HelmetGreen", "HelmetBlack", "Police",
                                          "Viking", "Mexican", "Cowboy", "MenHair", "WomenHair1", "WomenHair2",
                                          "BanditHair1", "BanditHair2", "BanditHair3", "Sunglasses", "MafiaHat", "Cap",
                                          "KnitHat", "HardHat", "Keffiyeh", "HeadWrap", "FurHat", "Goggles", "Hood",
                                          "SnowHood", "HeavyHelmet"};
};
template <> struct eng::EnumNames<game::Entity::Body> {
  static constexpr const char* names[] = {"None", "Overalls", "Mechanic", "TShirt", "TShirt2", "TShirtWoman", "Shirt", "Police",
                                          "Belt", "Coat", "CoatBlack", "Top", "Skirt", "BanditCoat1", "Costume",
                                          "HiVis", "Tunic", "ChestRig", "Parka", "ParkaGrey", "DarkSuit", "Hoodie",
                                          "ArmorVest", "RiotArmor"};
};
template <> struct eng::EnumNames<game::Entity::Pants> {
  static constexpr const char* names[] = {"None", "Belt", "Short", "Police", "Skirt", "SkirtLong", "Cargo", "SnowPants",
                                          "Dark", "Armored"};
};
template <> struct eng::EnumNames<game::Entity::Shoes> {
  static constexpr const char* names[] = {"None", "Red", "Black", "Boots", "SnowBoots"};
};
