/*
 * Runs one combatant from dressing to death. Start dresses and arms it and joins it to the roster;
 * from then on Update picks a step by entity type, which chooses a target and then walks, takes
 * cover or attacks. A shot leaves as an EnemyBullet that calls TakeDamage on its target when it
 * lands, and the callback handed to HP leads to Death, which turns body, weapons and loose clothes
 * into physics props. attackState and attackTimer, shared by Attack, Move and Update, pace the
 * shots, while target, lastSpot and lastExit carry cover decisions from frame to frame.
 */
#include "game/combat/entity.h"

#include <algorithm>
#include <cmath>

#include "engine/core/json.h"
#include "game/combat/cloth.h"
#include "game/combat/cover.h"
#include "game/combat/enemy_bullet.h"
#include "game/combat/model_parts.h"
#include "game/combat/roster.h"
#include "game/combat/sniper_link.h"
#include "game/data/game_data.h"
#include "game/data/lvl_data.h"
#include "game/services/sound_holder.h"

namespace game {

LONGSHOT_COMPONENT(Entity);
LONGSHOT_COMPONENT(AttackRef);

namespace {

constexpr LayerMask kGroundMask = 1;      // floors an entity stands on: layer 0
constexpr LayerMask kGateMask = 1u << 9;  // doorway gates of the cover exits
const Vec3 kUp{0, 1, 0};

// Templates are also built and previewed on their own, without GameData or a Roster.
EnemyGroup* CurGroup() {
  Roster* roster = Roster::Instance();
  return roster ? roster->CurrentGroup() : nullptr;
}

// Reads one flag of the current group; with no roster or no current group the answer is false, as
// if the rule were off.
bool GroupHas(bool EnemyGroup::*flag) {
  EnemyGroup* g = CurGroup();
  return g && g->*flag;
}

// Without GameData the speed is 0, which makes the blend factor in Turn 0 and leaves the entity
// facing as it was.
float RotationSpeed() {
  const GameData* data = GameData::Default();
  return data ? data->entityRotationSpeed : 0;
}

Vec2 Flat(Vec3 v) { return {v.x, v.z}; }

bool Contains(const std::vector<Ref<Entity>>& list, const Entity* e) {
  return std::any_of(list.begin(), list.end(), [e](const Ref<Entity>& r) { return r.Get() == e; });
}

// Gives -1 for an entity that is not listed; StepPlayerUnit uses the index as the number of the
// waypoint child to walk to.
int IndexOf(const std::vector<Ref<Entity>>& list, const Entity* e) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].Get() == e) return int(i);
  return -1;
}

/// The kind of weapon a template holds, read from its root's Weapon component without building
/// it; a template made from another ("template": base) inherits the base's kind.
bool TemplateWeaponType(const std::string& name, WeaponType& out, int depth = 0) {
  const Json* tree = Assets().FindTemplate(name);
  // Depths 0 to 8 are looked at, nine templates in a row, so templates that name each other as
  // base cannot recurse for ever.
  if (!tree || depth > 8) return false;
  if (!tree->contains("components") || !(*tree)["components"].is_array() ||
      std::none_of((*tree)["components"].begin(), (*tree)["components"].end(),
                   [](const Json& c) { return c.is_object() && c.value("type", "") == "Weapon"; })) {
    const auto base = tree->find("template");
    return base != tree->end() && base->is_string() && TemplateWeaponType(base->get<std::string>(), out, depth + 1);
  }
  for (const Json& c : (*tree)["components"]) {
    if (!c.is_object() || c.value("type", "") != "Weapon") continue;
    // A Weapon without a weaponType reads as "None"; the base template is not asked once the
    // component exists.
    const std::string kind = c.value("weaponType", "None");
    // The names are walked in step with i, so the position of the matching name is the enum value.
    // This holds only while the values run from 0 without gaps in the order of the names.
    int i = 0;
    for (const char* n : EnumNames<WeaponType>::names) {
      if (kind == n) {
        out = WeaponType(i);
        return true;
      }
      ++i;
    }
    // An unknown kind ends the search; a second Weapon component is not tried.
    return false;
  }
  return false;
}

/// Entity's hold: 90° about z, then 285° about x, then 180° about y, all about fixed axes.
Quat HandRotation() { return math::Euler(285, 180, 90); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Data

void Entity::Cloths::Read(Fields& f) {
  f("hat", hat);
  f("body", body);
  f("pants", pants);
  f("shoes", shoes);
  f("skins", skins);
  // The cur entries may be set in the data too: they name a piece already worn, which WearCloth
  // switches off before it puts on another.
  f("curHat", curHat);
  f("curFace", curFace);
  f("curBody", curBody);
  f("curPants", curPants);
  f("curShoes", curShoes);
}

void Entity::Read(Fields& f) {
  f("entityType", type);
  f("humanSettings", humanSettings);
  f("weaponType", weaponType);
  f("offhandType", offhandType);
  f("hat", hat);
  f("face", face);
  f("body", body);
  f("pants", pants);
  f("shoes", shoes);
  f("thisTransform", thisTransform);
  f("thisRenderer", thisRenderer);
  f("thisRendererHighpoly", thisRendererHighpoly);
  f("thisBody", thisBody);
  f("thisBodyHighpoly", thisBodyHighpoly);
  f("animator", animator);
  f("weaponTransform", weaponTransform);
  f("offhandTransform", offhandTransform);
  f("cloths", cloths);
  f("rootx", rootx);
  f("hpHeight", hpHeight);
  f("Bullet", Bullet);
  f("SpecialWaypoints", SpecialWaypoints);
  f("UseHighPoly", UseHighPoly);
  f("ExternalWeapon", ExternalWeapon);
}

// Once the hp component is gone the values recorded by Death answer, so a dead unit can still be
// asked.
int Entity::lastCurHP() const { return hp ? hp->curHP : deadCurHP_; }
int Entity::lastMaxHP() const { return hp ? hp->maxHP : deadMaxHP_; }

// ---------------------------------------------------------------------------------------------
// Life cycle

void Entity::Awake() {
  if (!thisTransform) thisTransform = gameObject();
  if (!animator) animator = GetComponentInChildren<Animator>(true);  // the model's, when not named
  // Made here and not in Start, so the hit points exist before the entity joins the roster.
  HPInit(humanSettings);
}

void Entity::HPInit(const EntitySettings& settings) {
  const Vec3 at = Own().position() + kUp * hpHeight;
  GameObject* display = settings.hpTemplate ? World::Current().Instantiate(settings.hpTemplate.name, at, math::kIdentity)
                                            : nullptr;
  if (!display) {
    // A template without a display still needs its hit points.
    display = GameObject::Create("HP");
    display->transform.SetPosition(at);
  }
  HP* points = display->GetComponent<HP>();
  if (!points) points = display->AddComponent<HP>();
  hp = points;
  // The callback holds a Ref instead of a bare pointer, so if the entity is gone by the time it
  // runs, nothing happens.
  points->Init(settings.hp, [self = Ref<Entity>(this)] {
    if (self) self->Death();
  });
  // Parented last and with its world pose kept, so the display stays at the height set above
  // whatever the body's own rotation or scale.
  display->transform.SetParent(&Own(), true);
}

void Entity::OnEnable() { SetState(State::Idle); }

void Entity::OnDestroy() { lastSpot.Reset(); }

// Builds the first listed template of the wanted kind under the mount; previews draw from the
// weaponsUI list. The result is null when GameData, the mount or a matching template is missing,
// and also when the built object has no Weapon on its root.
Weapon* Entity::Arm(WeaponType kind, GameObject* mount) {
  const GameData* data = GameData::Default();
  if (!data || !mount) return nullptr;
  const auto& list = type == EntityType::Preview ? data->weaponsUI : data->weapons;
  for (const TemplateRef& t : list) {
    WeaponType got = WeaponType::None;
    // The kind comes from the template data, so no weapon is built just to find out that it is the
    // wrong one.
    if (!TemplateWeaponType(t.name, got) || got != kind) continue;
    GameObject* inst = World::Current().Instantiate(t.name, &mount->transform);
    if (!inst) return nullptr;
    // Multiplied from the left, so the hold is added to the rotation the template was given and
    // does not replace it.
    inst->transform.localRotation = HandRotation() * inst->transform.localRotation;
    return inst->GetComponent<Weapon>();
  }
  return nullptr;
}

void Entity::Start() {
  // Dressing also arms the unit, so its weapon is in hand before it joins the roster.
  DressUp();
  if (Roster* roster = Roster::Instance()) {
    roster->Join(this);
    if (type == EntityType::PlayerUnit)
      if (auto* body = Own().gameObject()->GetComponent<Rigidbody>()) body->SetContinuousCollision(true);
  }
  if (animator) animator->SetBool("UsesGun", weaponType == WeaponType::Gun);
  SetState(State::Idle);
  // Update leaves idle entities out of the ground sweep, so this call is what puts a newly placed
  // unit on its floor before it first moves.
  if (type != EntityType::Preview) AlignToGround();
}

// Gives the entity its own copy of the skin material, shared by both renderers and the BodySkin,
// so a later change to it does not reach other units. An index past the list or an empty entry
// leaves the look as it was.
void Entity::WearSkin(size_t skin) {
  if (skin >= cloths.skins.size() || !cloths.skins[skin]) return;
  thisMaterial = std::make_shared<Material>(*cloths.skins[skin].Get());
  if (thisRenderer) thisRenderer->SetSharedMaterial(thisMaterial);
  if (thisRendererHighpoly) thisRendererHighpoly->SetSharedMaterial(thisMaterial);
  if (auto* skinned = Own().gameObject()->GetComponent<BodySkin>()) skinned->ApplyMaterial(thisMaterial);
}

// Dresses a model without joining a roster or sweeping for a floor.
void Entity::DressStill() {
  DressUp();
  // A card's picture shows the unit as the squad fields it: with the player units' skin.
  if (type == EntityType::Preview) WearSkin(1);
}

void Entity::DressUp() {
  // Skin 0 goes to Human and skin 1 to PlayerUnit; the other types keep the material they were
  // built with.
  if (type == EntityType::Human || type == EntityType::PlayerUnit) WearSkin(type == EntityType::Human ? 0 : 1);
  // Renderers and bodies are switched in opposite senses by the one flag, so the two levels of
  // detail are not drawn over each other.
  if (thisRenderer) thisRenderer->SetEnabled(!UseHighPoly);
  if (thisRendererHighpoly) thisRendererHighpoly->SetEnabled(UseHighPoly);
  if (thisBody) thisBody->SetActive(!UseHighPoly);
  if (thisBodyHighpoly) thisBodyHighpoly->SetActive(UseHighPoly);

  // A weaponType other than None wins over ExternalWeapon even when Arm finds no template for it;
  // the external weapon is taken as it stands, without building anything.
  if (weaponType != WeaponType::None) weapon = Arm(weaponType, weaponTransform.Get());
  else if (ExternalWeapon) weapon = ExternalWeapon;
  if (offhandType != WeaponType::None) offhand = Arm(offhandType, offhandTransform.Get());

  Wear();
}

void Entity::Wear() {
  WearCloth(cloths.curHat, cloths.hat, int(hat));
  // Face pieces are numbered within the hat list, but curFace tracks them separately, so a hat and
  // a face piece can be worn together.
  WearCloth(cloths.curFace, cloths.hat, int(face));
  WearCloth(cloths.curBody, cloths.body, int(body));
  WearCloth(cloths.curPants, cloths.pants, int(pants));
  WearCloth(cloths.curShoes, cloths.shoes, int(shoes));
}

// Numbers are 1-based: with three options, 1 to 3 wear options[0] to options[2], while 0 or 4
// takes the current piece off and puts nothing on. The old piece goes off first, so asking again
// for the piece already worn switches it off and on, which binds its Cloth anew.
void Entity::WearCloth(Ref<GameObject>& current, std::vector<Ref<GameObject>>& options, int n) {
  if (current) current->SetActive(false);
  if (n < 1 || n > int(options.size()) || !options[n - 1]) return;
  options[n - 1]->SetActive(true);
  current = options[n - 1];
}

// Acts only on a real change, so the steps can ask for the same state every frame without firing
// its trigger again. Idle, Walk and Attack also reset the triggers of the other states, since one
// left pending could start the wrong animation later.
void Entity::SetState(State newState) {
  if (newState == state) return;
  Animator* a = animator.Get();
  switch (newState) {
    case State::Idle:
      if (a) {
        a->SetTrigger("Stand");
        a->ResetTrigger("Run");
        a->ResetTrigger("Shoot");
      }
      break;
    case State::Walk:
      if (a) {
        a->SetTrigger("Run");
        a->ResetTrigger("Stand");
        a->ResetTrigger("Shoot");
      }
      break;
    case State::Attack:
      if (a) {
        // The pose is settled on entering Attack and not looked at again until the state changes:
        // a spot taken while already attacking does not make the unit kneel.
        const bool kneel = lastExit || lastSpot || humanSettings.covering ||
                           (type == EntityType::PlayerUnit && GroupHas(&EnemyGroup::ForceCrouch));
        a->SetBool("Kneeling", kneel);
        a->ResetTrigger("Run");
        a->ResetTrigger("Stand");
      }
      break;
    case State::None:
      break;
  }
  state = newState;
}

void Entity::TakeDamage(int damage, Vec3 impact, Rigidbody* rigid, Vec3 point, float impactForceMultiplier) {
  // Hits on a dead unit are dropped whole, so a bullet still in the air neither changes the stored
  // impact nor reaches the hit points.
  if (death) return;
  // Stored before the hit points go down, because the Death callback pushes the body, the weapons
  // and the clothes with these values.
  lastImpact = impact;
  lastImpactRigid = rigid;
  lastImpactPoint = point;
  lastImpactForceMul = impactForceMultiplier;
  if (hp) hp->TakeDamage(damage);
}

void Entity::DropItem(Weapon* item) {
  GameObject* obj = item->gameObject();
  // The convex hull comes from the mesh found in the item, with meshScale applied because the raw
  // vertices do not carry it. An item without a mesh gets a rigidbody but no hull.
  if (auto* meshed = obj->GetComponentInChildren<MeshRenderer>(true); meshed && meshed->mesh) {
    auto* shape = meshed->gameObject()->AddComponent<MeshCollider>();
    shape->convex = true;
    for (const Vertex& v : meshed->mesh->vertices) shape->points.push_back(v.position * meshed->meshScale);
  }
  // Hung beside the unit and not under it, with the world pose kept, so the item falls on its own
  // from where the hand held it.
  obj->transform.SetParent(Own().parent(), true);
  auto* body = obj->AddComponent<Rigidbody>();
  body->SetMass(10);
  body->SetInterpolate(true);
  body->AddForceAtPosition(lastImpact * 2000.0f, lastImpactPoint, ForceMode::Force);
}

// A worn piece that falls off becomes a loose prop: its parts leave the bones they hang on and
// gather under the piece, which drops from where it was worn with a hull around all of them.
void Entity::ShedCloth(GameObject* piece, bool faceSlot) {
  if (!piece || piece->IsDestroying()) return;
  Cloth* cloth = piece->GetComponent<Cloth>();
  // Pieces not marked to fall stay bound to the bones and go down with the ragdoll.
  if (!cloth || !cloth->FallOffOnDeath) return;
  // Gathered while the binding still stands: Renderers() finds the parts on the body through it,
  // and Release empties it.
  std::vector<MeshRenderer*> meshes;
  for (Renderer* r : cloth->Renderers())
    if (auto* m = dynamic_cast<MeshRenderer*>(r); m && m->mesh) meshes.push_back(m);
  if (meshes.empty() && faceSlot) return;  // a face piece may be drawn by nothing
  // The offset is turned by the body's rotation. The centre must be read before SetPosition and
  // Release below, which move the piece and cut it off from its parts.
  const Vec3 at = cloth->WorldCenter() + Own().rotation() * cloth->OffsetOnDeath;
  piece->transform.SetParent(Own().parent(), true);
  piece->transform.SetPosition(at);
  // The parts join after the piece has moved and keep their world pose, so they stay where they
  // were worn and only the piece's origin shifts.
  for (GameObject* part : cloth->Release()) part->transform.SetParent(&piece->transform, true);

  auto* hull = piece->AddComponent<MeshCollider>();
  hull->convex = true;
  // The hull belongs to the piece, so each vertex goes from its mesh to the world and then into
  // the piece's space. The matrix has to be taken after the piece has reached its new place.
  const Mat4 toPiece = piece->transform.worldToLocalMatrix();
  for (MeshRenderer* m : meshes) {
    const Mat4 toLocal = toPiece * m->meshToWorldMatrix();
    for (const Vertex& v : m->mesh->vertices) hull->points.push_back(Vec3(toLocal * glm::vec4(v.position, 1)));
  }
  auto* body = piece->AddComponent<Rigidbody>();
  body->SetMass(0.5f);
  body->SetInterpolate(true);
  body->AddForceAtPosition(lastImpact * 100.0f, lastImpactPoint, ForceMode::Force);
  // Without its Cloth the loose piece cannot bind itself to a body again when it is switched off
  // and on.
  eng::Destroy(cloth);
}

void Entity::Death() {
  // Set first, since TakeDamage and GetTarget go by this flag and pass the unit over from here on.
  death = true;
  // Kept for lastCurHP and lastMaxHP, which fall back on these once the hp component is gone.
  deadCurHP_ = hp ? hp->curHP : deadCurHP_;
  deadMaxHP_ = hp ? hp->maxHP : deadMaxHP_;
  if (Roster* roster = Roster::Instance()) roster->Leave(this);
  SetState(State::None);
  // A running animator would go on posing the bones that physics is about to move.
  if (animator) animator->SetEnabled(false);

  GameObject* self = Own().gameObject();
  if (auto* body = self->GetComponentInChildren<Rigidbody>()) eng::Destroy(body);
  if (auto* capsule = self->GetComponentInChildren<CapsuleCollider>()) eng::Destroy(capsule);
  if (auto* shape = self->GetComponent<Collider>()) shape->isTrigger = true;

  Rigidbody* ragdoll = nullptr;
  if (rootx) {
    // The skeleton moves out to the entity's parent before it stops being kinematic, so it tumbles
    // freely and is not carried along by the entity object.
    rootx->transform.SetParent(Own().parent(), true);
    ragdoll = rootx->GetComponent<Rigidbody>();
    if (ragdoll) ragdoll->SetKinematic(false);
  }
  // Lifts the push for the body and for what drops below: an impact of (0, 0, 1) becomes (0, 1,
  // 1), so a weapon gets a force of (0, 2000, 2000) and a piece of clothing (0, 100, 100).
  lastImpact += kUp;
  if (Rigidbody* hit = lastImpactRigid ? lastImpactRigid.Get() : ragdoll)
    hit->AddForceAtPosition(lastImpact * 10000.0f * lastImpactForceMul, lastImpactPoint, ForceMode::Force);

  // An ExternalWeapon was not built by this entity and is left where it is.
  if (weapon && weapon != ExternalWeapon.Get()) DropItem(weapon.Get());
  if (offhand) DropItem(offhand.Get());
  ShedCloth(cloths.curHat.Get(), false);
  ShedCloth(cloths.curFace.Get(), true);
  ShedCloth(cloths.curBody.Get(), false);
  ShedCloth(cloths.curPants.Get(), false);
  ShedCloth(cloths.curShoes.Get(), false);
  // Reported last, when the unit has left the roster and its props are already loose.
  ProcessProgression();
}

void Entity::ProcessProgression() {
  if (Roster* roster = Roster::Instance()) roster->ReportDeath(this);
}

// ---------------------------------------------------------------------------------------------
// Behaviour

float Entity::ShootingSpeed() const {
  // Animation speed of the shot, at least 2 and higher only for delays under half a second: a
  // delay of 0.25 gives 4, a delay of 1 gives 2. During the long pause (attackState 2) it is 0.
  return attackState == 2 ? 0.0f : std::max(1.0f / humanSettings.attackDelay, 2.0f);
}

// Despite the name this is a whole distance, which callers compare with their own range by max. It
// lets an enemy answer units that outrange it: against a unit with range 10 it gives 15, or 30
// when this entity is unreachable itself.
float Entity::ReachBonus(const Entity& other) const {
  float r = other.humanSettings.attackRange + 5;
  if (humanSettings.unreachable) r += 15;
  if (humanSettings.superUnreachable) r += 15;
  return r;
}

// Tells whether something on the roster's entityLayerMask lies on the line between the points.
// With no roster there is no mask, and points that coincide give no direction to cast in; both
// count as open.
bool Entity::Blocked(Vec3 from, Vec3 to) const {
  const Roster* roster = Roster::Instance();
  const Vec3 d = to - from;
  const float len = glm::length(d);
  if (!roster || len < 1e-5f) return false;
  return Physics().Raycast(from, d / len, len, roster->entityLayerMask);
}

void Entity::Update() {
  if (animator) animator->SetFloat("ShootingSpeed", ShootingSpeed());
  // An idle unit stands still and a dead one belongs to the ragdoll, so neither is moved to the
  // floor.
  if (!death && state != State::Idle && type != EntityType::Preview) AlignToGround();

  // The pause after a shot, short for state 1 and long for state 2. It is counted before the
  // returns below, so it runs on even while the unit walks waypoints or the game is not active.
  if (attackState == 1 || attackState == 2) {
    attackTimer += Time::deltaTime();
    const float pause = attackState == 1 ? humanSettings.attackDelay : humanSettings.attackDelayLong;
    if (attackTimer >= pause) {
      // The overshoot is carried over so that the rate of fire does not sag with the frame rate:
      // with a pause of 0.5 and the timer at 0.52, the next pause starts from 0.02.
      attackTimer -= pause;
      attackState = 0;
    }
  }

  // Previews (the wardrobe, the menus) live without an attempt.
  Roster* roster = Roster::Instance();
  if (!roster) return;

  // Special waypoints come before the rest of the behaviour, also while the game is not active. A
  // point that is reached or no longer exists is taken off the front and the next one starts a
  // frame later; blockWaypoints holds the unit idle without losing any.
  if (!death && !SpecialWaypoints.empty()) {
    if (roster->blockWaypoints) {
      SetState(State::Idle);
    } else if (!SpecialWaypoints.front() ||
               math::HorizontalDistance(position(), SpecialWaypoints.front()->transform.position()) <= 0.5f) {
      SetState(State::Idle);
      SpecialWaypoints.erase(SpecialWaypoints.begin());
    } else {
      MoveAvoidable(SpecialWaypoints.front()->transform.position(), nullptr, 0);
    }
    return;
  }

  // Outside active play at normal time scale units stand idle, apart from player units of a
  // ForceCrouch group, which hold the attack pose. At any other time scale the steps below still
  // run.
  if (!roster->gameActive && Time::timeScale() == 1) {
    if (type == EntityType::PlayerUnit && GroupHas(&EnemyGroup::ForceCrouch)) {
      // Remembered before SetState, so the trigger fires once on entering the pose and not on
      // every frame.
      const bool wasAttacking = state == State::Attack;
      SetState(State::Attack);
      if (!wasAttacking && animator) animator->SetTrigger("Shoot");
    } else {
      SetState(State::Idle);
    }
    return;
  }
  if (state == State::None) return;

  switch (type) {
    case EntityType::Hostage: StepHostage(); break;
    case EntityType::PlayerUnit: StepPlayerUnit(); break;
    case EntityType::Human: StepHuman(); break;
    case EntityType::Preview: break;
  }
}

void Entity::StepHostage() {
  Roster& roster = *Roster::Instance();
  EnemyGroup* group = CurGroup();
  if (group && group->Waypoint) {
    lastExit.Reset();
    lastSpot.Reset();
    // The hostage takes the child after those of the player units: with three units they walk to
    // children 0 to 2 and it walks to child 3. The index follows the list as it is now, so it
    // drops when a unit leaves.
    Transform* point = group->transform().GetChild(roster.playerUnits.size());
    if (point && math::HorizontalDistance(position(), point->position()) > 0.5f)
      MoveAvoidable(point->position(), nullptr, 0);
    else
      SetState(State::Idle);
    return;
  }
  // While the group waits for the player the hostage keeps its present state and target.
  if (group && group->WaitForPlayer) return;
  target = GetTarget(roster.playerUnits, humanSettings.detectionRange, false);
  if (!target) {
    SetState(State::Idle);
    return;
  }
  // attackRange serves as the following distance here: within it the hostage stands, beyond it the
  // hostage walks straight at the unit it follows.
  if (math::HorizontalDistance(position(), target->position()) < humanSettings.attackRange)
    SetState(State::Idle);
  else
    Move(target->position(), humanSettings.speed);
}

// One frame's decision, where the first case that applies wins: walk to the group's waypoint,
// stand without a target, finish leaving cover, go to a cover spot, shoot, close in on the target.
// While the group waits for the player, the walks to a spot and to the target are held back.
void Entity::StepPlayerUnit() {
  Roster& roster = *Roster::Instance();
  EnemyGroup* group = CurGroup();
  const bool waiting = group && group->WaitForPlayer;
  if (group && group->Waypoint) {
    // A waypoint group moves everybody on, so cover chosen before it is forgotten.
    lastExit.Reset();
    lastSpot.Reset();
    const int slot = IndexOf(roster.playerUnits, this);
    Transform* point = slot >= 0 ? group->transform().GetChild(size_t(slot)) : nullptr;
    if (point && math::HorizontalDistance(position(), point->position()) > 0.5f) {
      MoveAvoidable(point->position(), nullptr, 0);
    } else {
      SetState(State::Idle);
      // Repeated on each frame the unit stands at its point. A unit without a slot, or a group
      // without a child for it, also counts as arrived.
      roster.ReportArrival(this);
    }
    return;
  }
  target = GetTarget(roster.visibleHumans, std::max(humanSettings.attackRange, humanSettings.detectionRange), false);
  if (!target) {
    SetState(State::Idle);
    return;
  }
  // As long as lastExit is set the unit only walks out of its old cover; within 0.5 of the exit it
  // is dropped, and the next frame chooses afresh.
  if (lastExit) {
    if (math::HorizontalDistance(position(), lastExit->transform.position()) > 0.5f)
      Move(lastExit->transform.position(), humanSettings.speed);
    else
      lastExit.Reset();
    return;
  }
  // Occupant decides who owns a spot: a unit that finds another one entered there gives the spot
  // up and searches again.
  if (lastSpot && lastSpot->Occupant && lastSpot->Occupant.Get() != this) lastSpot.Reset();
  if (!lastSpot) lastSpot = FindBestSpot();
  if (lastSpot) {
    lastSpot->Occupant = this;
    if (math::HorizontalDistance(position(), lastSpot->transform().position()) > 1.0f && !waiting) {
      // The spot's own exit is kept out of the route, since it is the way to leave the spot and
      // not to reach it.
      EntityCoverExit* out = lastSpot->Exit ? lastSpot->Exit->GetComponent<EntityCoverExit>() : nullptr;
      MoveAvoidable(lastSpot->transform().position(), out, 0);
      return;
    }
    // In place, the search runs again each frame. Another best spot, or none at all, sends the
    // unit out by this spot's exit from the next frame on; this frame still goes on to the attack.
    if (FindBestSpot() != lastSpot.Get()) {
      lastExit = lastSpot->Exit;
      lastSpot.Reset();
    }
  }
  // The sight ray is skipped for an unreachable target. When the attack is refused the unit closes
  // in.
  if (Attack(nullptr, !target->humanSettings.unreachable, false, false)) return;
  if (!waiting) MoveAvoidable(target->position(), nullptr, 0);
}

void Entity::StepHuman() {
  Roster& roster = *Roster::Instance();
  // Only a Human on the roster's visible list looks for a target; the others forget theirs and
  // stand. An unreachable one picks without a sight check.
  if (Contains(roster.visibleHumans, this))
    target = GetTarget(humanSettings.shootHostage ? roster.hostages : roster.playerUnits,
                       std::max(humanSettings.detectionRange, humanSettings.attackRange), !humanSettings.unreachable);
  else
    target.Reset();
  if (!target) {
    SetState(State::Idle);
    return;
  }
  // Out of reach it heads straight for the target, without the detours of MoveAvoidable.
  if (!Attack(nullptr, false, false, false)) Move(target->position(), humanSettings.speed);
}

// Keeps the earlier choice while it lives, is in range and, if asked, in sight; otherwise it
// gathers candidates and picks anew. The search erases dead and vanished entries from the list
// passed in, which is the roster's own, so do not call this while walking that list.
Entity* Entity::GetTarget(std::vector<Ref<Entity>>& entities, float range, bool raycast) {
  if (GroupHas(&EnemyGroup::ShootOut)) range = 1000;
  const Vec3 own = position();
  if (chosenTarget && !chosenTarget->death) {
    float radius = range;
    if (IsEnemy()) {
      // An enemy stays on a chosen target that is attacking, whatever the distance and the view.
      if (chosenTarget->state == State::Attack) return chosenTarget.Get();
      radius = std::max(range, ReachBonus(*chosenTarget));
    }
    const Vec3 at = chosenTarget->position();
    if (math::HorizontalDistance(own, at) < radius && (!raycast || !Blocked(own + kUp, at + kUp)))
      return chosenTarget.Get();
  }
  std::vector<Entity*> candidates;
  // i moves on only past an entry that is kept: after an erase the next entry already sits in slot
  // i.
  for (size_t i = 0; i < entities.size();) {
    Entity* e = entities[i].Get();
    if (!e || e->death) {
      entities.erase(entities.begin() + long(i));
      continue;
    }
    try {
      const float d = math::HorizontalDistance(own, e->position());
      const bool qualifies = IsEnemy() ? (d <= std::max(range, ReachBonus(*e)) || e->state == State::Attack) : d <= range;
      // A sole entry is accepted without the sight ray, so the last opponent left remains a target
      // behind cover.
      if (qualifies && !(raycast && entities.size() > 1 && Blocked(own + kUp * 2.0f, e->position() + kUp * 2.0f)))
        candidates.push_back(e);
    } catch (const std::exception& ex) {
      LogError(ex.what());
    }
    ++i;
  }
  Entity* pick = nullptr;
  if (!candidates.empty()) {
    // An enemy takes the candidate with the shortest attack range, the earliest one on a tie.
    // Others take the nearest when their own range is at most 5, and a random one when it is
    // longer.
    if (IsEnemy()) {
      pick = candidates.front();
      for (Entity* c : candidates)
        if (c->humanSettings.attackRange < pick->humanSettings.attackRange) pick = c;
    } else if (humanSettings.attackRange <= 5) {
      pick = candidates.front();
      float best = glm::distance(own, pick->position());
      for (Entity* c : candidates)
        if (float d = glm::distance(own, c->position()); d < best) {
          best = d;
          pick = c;
        }
    } else {
      pick = candidates[size_t(Random::Range(0, int(candidates.size())))];
    }
  }
  // An empty pick is stored as well, so the next call searches from the start.
  chosenTarget = pick;
  return pick;
}

// Turns about the vertical alone and closes a share of the remaining angle per frame: at speed 10
// and a frame of 0.02 s, a fifth of it. A target straight above or below gives no direction, and
// the facing stays.
void Entity::Turn(Vec3 towards) {
  towards.y = 0;
  if (glm::length(towards) < 1e-5f) return;
  Transform& t = Own();
  t.SetRotation(math::Slerp(t.rotation(), math::LookRotation(glm::normalize(towards)), Time::deltaTime() * RotationSpeed()));
}

// True means the target is in reach and, if asked, in sight, even when no shot leaves this frame;
// callers then stay put, and on false they move.
bool Entity::Attack(const EntitySettings* /*settings*/, bool raycast, bool /*unreachable*/, bool /*superUnreachable*/) {
  if (!target) return false;
  const Vec3 pt = target->position();
  const Vec3 ps = position();
  const HumanSettings& own = humanSettings;
  const HumanSettings& their = target->humanSettings;
  // Reach starts from the unit's own range, or 1000 in a ShootOut group, and grows by 15 for each
  // unreachable flag of the target: range 10 against an unreachable target reaches 25. A unit that
  // is unreachable itself uses the larger of its detection and attack ranges instead, and an enemy
  // gets at least ReachBonus.
  float r = GroupHas(&EnemyGroup::ShootOut) ? 1000.0f : own.attackRange;
  if (their.unreachable) r += 15;
  if (their.superUnreachable) r += 15;
  if (own.unreachable) r = std::max(own.detectionRange, own.attackRange);
  if (IsEnemy()) r = std::max(r, ReachBonus(*target));
  const bool inReach = own.unreachable || own.superUnreachable || (IsEnemy() && target->state == State::Attack) ||
                       math::HorizontalDistance(ps, pt) < r;
  if (!inReach) return false;
  if (raycast) {
    const Vec3 d = pt - ps;
    // The ray ends 1 short of the target to leave room for its body; closer than that no ray is
    // cast.
    const float len = glm::length(d) - 1;
    const Roster* roster = Roster::Instance();
    if (roster && len > 0 && Physics().Raycast(ps + kUp, glm::normalize(d), len, roster->entityLayerMask)) return false;
  }
  SetState(State::Attack);
  Turn(pt - ps);
  // Still in the pause after the last shot: the unit keeps its pose and goes on turning, but does
  // not fire.
  if (attackState != 0) return true;
  // While the group waits for the player the unit aims and holds its fire.
  if (!GroupHas(&EnemyGroup::WaitForPlayer)) Attack();
  return true;
}

// Fires one shot. AttackRef calls this straight from an animation event, when the target may have
// moved or vanished since it was chosen, so target and reach are tested again here.
void Entity::Attack() {
  if (animator) animator->SetTrigger("Shoot");
  if (!target || state == State::None) return;
  const HumanSettings& own = humanSettings;
  const HumanSettings& their = target->humanSettings;
  float r = own.attackRange;
  if (their.unreachable) r += 15;
  if (their.superUnreachable) r += 15;
  if (own.unreachable) r = std::max(own.detectionRange, own.attackRange);
  if (IsEnemy()) r = std::max(r, ReachBonus(*target));
  if (!own.unreachable && !own.superUnreachable && (!IsEnemy() || target->state != State::Attack) &&
      r < math::HorizontalDistance(position(), target->position()))
    return;
  if (weapon) weapon->Attack();
  // The weapon may scale the shot by the distance (a shotgun up close); the fail camera then
  // starts for the hit this shot really deals.
  const int shot = weapon ? weapon->ShotDamage(own.damage, math::HorizontalDistance(position(), target->position()))
                          : own.damage;
  Roster* roster = Roster::Instance();
  // The fail camera starts when a single player unit is left and the shot covers all the hit
  // points its target still has: with 30 left, a shot of 30 starts it and one of 29 does not.
  if (roster && IsEnemy() && roster->playerUnits.size() == 1 && shot >= target->lastCurHP())
    if (ISniper* sniper = ISniper::Instance()) sniper->FailCam(target.Get());
  // With delayLongEvery 3 and an attackDelayLong above 0, the first two shots are followed by the
  // short pause and the third by the long one; then the count starts over.
  ++attackCounter;
  attackState = 1;
  if (attackCounter >= own.delayLongEvery && own.delayLongEvery > 0 && own.attackDelayLong > 0) {
    attackCounter = 0;
    attackState = 2;
  }
  if (const char* sound = ShotSound(weaponType); sound && SoundHolder::Default())
    SoundHolder::Default()->PlayFromSoundPackAt(sound, weapon ? weapon->transform().position() : transform().position(), false, true);
  FlyBullet(target.Get(), shot);
}

// Returns the first bullet made. An unshaped shot is one bullet that asks for the shooter's damage
// on arrival; a shaped one sends pellets whose shares are fixed now.
EnemyBullet* Entity::FlyBullet(Entity* shotTarget, int damage) {
  const Weapon* w = weapon.Get();
  // A shaped shot sends no more pellets than it has damage: with 8 pellets, a damage of 5 sends
  // five, 20 sends all eight and 0 still sends one.
  const bool shaped = w && w->ShapesDamage();
  // No pellet flies without a hit point of the shot to carry.
  const int pellets = shaped ? std::clamp(damage, 1, w->pellets) : 1;
  EnemyBullet* first = nullptr;
  for (int i = 0; i < pellets; ++i) {
    // Made beside the shooter, then the bullet takes its flight over (EnemyBullet::Launch).
    GameObject* made = Bullet ? World::Current().Instantiate(Bullet.name, Own().parent()) : nullptr;
    // Without a bullet template a bare object makes the flight, so the damage still arrives.
    if (!made) made = GameObject::Create("Bullet", Own().parent());
    made->SetActive(true);
    // Placed at the muzzle before Launch, which aims from where the bullet stands.
    if (w) made->transform.SetPosition(w->particles ? w->particles->transform().position() : w->transform().position());
    auto* bullet = made->GetComponent<EnemyBullet>();
    if (!bullet) bullet = made->AddComponent<EnemyBullet>();
    if (shaped) {
      // The first pellet flies to the aim point; the others scatter round it.
      Vec3 offset{0};
      // The scatter is half as high as it is wide: a spread of 0.4 shifts a pellet by up to 0.4
      // along x and z but only 0.2 up or down.
      if (i > 0 && w->spread > 0)
        offset = {Random::Range(-w->spread, w->spread), Random::Range(-w->spread, w->spread) * 0.5f,
                  Random::Range(-w->spread, w->spread)};
      bullet->Launch(this, shotTarget, PelletDamage(damage, pellets, i), offset);
    } else {
      bullet->Launch(this, shotTarget);
    }
    if (!first) first = bullet;
  }
  return first;
}

// ---------------------------------------------------------------------------------------------
// Movement and cover

void Entity::Move(Vec3 targetPos, float speed) {
  SetState(State::Walk);
  // Walking cancels the pause, so a unit that stops may shoot at once. attackCounter is left alone
  // and still counts towards the long pause.
  attackState = 0;
  attackTimer = 0;
  Turn(targetPos - position());
  Transform& t = Own();
  // The step goes where the unit faces, so it walks a curve until it has turned. It is not cut
  // short at the goal, which is why callers stop within a distance of it.
  t.SetPosition(t.position() + t.forward() * Time::deltaTime() * speed);
}

// Sets the unit on the floor by sweeping a sphere down from 1 above its position. The result
// stands until the position or something on the floor layer changes, which spares a sweep for
// units that have not moved.
void Entity::AlignToGround() {
  const Vec3 p = position();
  PhysicsWorld& physics = Physics();
  const uint64_t floors = physics.ChangesOn(kGroundMask);
  if (grounded_ && p == groundedAt_ && floors == groundChanges_) return;  // the sweep would put it where it stands
  // Cleared before the early returns, so a sweep that finds no usable floor leaves the height
  // alone and is tried again on the next call.
  grounded_ = false;
  RaycastHit hit;
  if (!physics.SphereCast(p + kUp, 0.2f, -kUp, hit, 5, kGroundMask)) return;
  // Over another combatant (a body falling past): no floor this time, so the next frame sweeps again.
  if (!hit.collider || hit.collider->gameObject()->GetComponentInParent<Entity>(true)) return;
  Own().SetPosition({p.x, hit.point.y, p.z});
  // Read back after the move and not copied from p, so that the exact comparison above can hold on
  // the next call.
  groundedAt_ = position();
  groundChanges_ = floors;
  grounded_ = true;
}

// Tests whether C, projected on the line AB, falls between A and B, however far to the side it
// lies. For A (0, 0) and B (10, 0), C (4, 50) counts and C (12, 0) does not. Points that coincide
// give a zero direction, and the answer is false.
bool Entity::IsCBetweenAB(Vec2 A, Vec2 B, Vec2 C) {
  auto dir = [](Vec2 from, Vec2 to) {
    const Vec2 d = to - from;
    const float len = glm::length(d);
    return len < 1e-5f ? Vec2{0} : d / len;
  };
  return glm::dot(dir(A, B), dir(B, C)) < 0 && glm::dot(dir(B, A), dir(A, C)) < 0;
}

// Walks towards targetPos by way of cover exits. First it looks for the nearest open way point,
// then for a gate on the line to that point or to the target. What it finds becomes the goal of a
// recursive call, and the innermost call takes the actual step through Move.
void Entity::MoveAvoidable(Vec3 targetPos, EntityCoverExit* exclude, int depth) {
  const Roster* roster = Roster::Instance();
  const Vec3 p = position();
  const Vec3 eye = p + kUp;

  EntityCoverExit* way = nullptr;
  float wayDist = 0;
  for (EntityCoverExit* exit : EntityCoverExit::AllExits()) {
    if (exit == exclude || exit->UsedByEntity(this)) continue;
    const Vec3 e = exit->transform().position();
    // Only exits on about the same floor count, from 0.2 below the unit to 1 above it.
    if (e.y < p.y - 0.2f || e.y > p.y + 1) continue;
    if (exit->GetComponent<Collider>()) continue;  // a gate, found along the path below
    // The cheap tests go before the sight ray: an exit they rule out is skipped whatever the ray
    // says, and one no nearer than the best so far could not win anyway.
    const float d = math::HorizontalDistance(p, e);
    // Within 5 an exit counts on any side; farther off it must lie between the unit and its goal.
    if (d >= 5 && !IsCBetweenAB(Flat(p), Flat(targetPos), Flat(e))) continue;
    // An exit closer than 1 gets past this test even when a better one is known, because it still
    // has to be marked as passed below.
    if (d >= 1 && way && d >= wayDist) continue;
    const float reach = glm::distance(p, e);
    if (roster && reach > 1e-5f && Physics().Raycast(eye, glm::normalize(e - p), reach, roster->entityLayerMask)) continue;
    // This exit is reached. UsedBy is not cleared, so the unit will not head for it again.
    if (d < 1) {
      exit->UsedBy.push_back(this);
      continue;
    }
    if (!way || d < wayDist) {
      way = exit;
      wayDist = d;
    }
  }

  const Vec3 q = way ? way->transform().position() : targetPos;
  EntityCoverExit* chosen = way;
  const float len = glm::distance(p, q);
  if (len > 1e-5f) {
    for (const RaycastHit& hit : Physics().RaycastAll(eye, glm::normalize(q - p), len, kGateMask, QueryTriggers::Collide)) {
      auto* gate = hit.collider ? hit.collider->gameObject()->GetComponent<EntityCoverExit>() : nullptr;
      if (!gate) continue;
      // currentGroup counts from 0 and MinGroup from 1, hence the + 1: with currentGroup 1 the
      // second group is on, and a gate with MinGroup 3 is passed over.
      if ((roster ? roster->currentGroup : 0) + 1 < gate->MinGroup || gate->UsedByEntity(this)) continue;
      // The first gate at least 1 away replaces the way point as the goal; a closer one is marked
      // as passed and the search goes on.
      if (math::HorizontalDistance(p, gate->transform().position()) >= 1) {
        chosen = gate;
        break;
      }
      gate->UsedBy.push_back(this);
    }
  }

  // Depths 0 to 2 may detour and depth 3 walks, which bounds the recursion: a call leaves out only
  // the exit chosen just before it, so two exits could otherwise send the unit back and forth.
  if (depth <= 2 && chosen) {
    MoveAvoidable(chosen->transform().position(), chosen, depth + 1);
    return;
  }
  // Special waypoints can be walked outside active play, and that walk goes at half speed.
  const bool running = roster && roster->gameActive;
  Move(targetPos, running ? humanSettings.speed : humanSettings.speed * 0.5f);
}

// Finds the nearest spot of the current group that has the target within attack range and is no
// farther from the unit than the target is. Gives null without a target or when no spot qualifies.
EntityCoverSpot* Entity::FindBestSpot() {
  if (!target) return nullptr;
  const Roster* roster = Roster::Instance();
  const Vec3 pt = target->position();
  const Vec3 ps = position();
  const float range = humanSettings.attackRange;
  const float toTarget = math::HorizontalDistance(ps, pt);
  EntityCoverSpot* best = nullptr;
  float bestDist = 0;
  for (EntityCoverSpot* spot : EntityCoverSpot::AllSpots()) {
    Entity* holder = spot->Occupant.Get();
    // A holder with a shorter range keeps its spot; one with an equal or longer range can lose it.
    // For a unit with range 10, a spot held by range 8 is passed over and one held by range 20 can
    // be taken.
    if (holder && holder != this && holder->humanSettings.attackRange < range) continue;
    const Vec3 s = spot->transform().position();
    // The height is compared with the target's floor, not the unit's own.
    if (s.y < pt.y - 0.2f || s.y > pt.y + 1) continue;
    if (spot->Group != (roster ? roster->currentGroup : 0) + 1) continue;
    if (math::HorizontalDistance(s, pt) > range) continue;
    const float d = math::HorizontalDistance(ps, s);
    if (d > toTarget) continue;
    if (best && d >= bestDist) continue;  // could not win: no need for the sight ray
    // Tests the straight way from the unit to the spot at height 1, not the view from the spot to
    // the target.
    if (Blocked(ps + kUp, ps + kUp + (s - ps))) continue;
    best = spot;
    bestDist = d;
  }
  return best;
}

// ---------------------------------------------------------------------------------------------

void AttackRef::Read(Fields& f) { f("entity", entity); }

// With no entity named in the data, the one above in the hierarchy is used, found even while it is
// inactive.
void AttackRef::Awake() {
  if (!entity) entity = GetComponentInParent<Entity>(true);
}

void AttackRef::Attack() {
  if (entity) entity->Attack();
}

// Lets an animation clip time the shot: an event named Attack fires the entity, and other names
// are ignored.
void AttackRef::OnAnimationEvent(const AnimationEvent& e) {
  if (e.functionName == "Attack") Attack();
}

}  // namespace game
