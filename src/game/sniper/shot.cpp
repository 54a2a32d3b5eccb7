// The sniper's shot: the aiming ray at the release, the bullet's flight (ordinary, slow-motion
// approach or bullet camera), the hit and its feedback, and the hand-over to a reload. Also the
// floating reward of a collected money case.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "engine/platform/platform.h"
#include "game/combat/entity.h"
#include "game/combat/entity_ref.h"
#include "game/combat/props.h"
#include "game/data/game_data.h"
#include "game/data/haptics.h"
#include "game/flow/game_manager.h"
#include "game/data/lvl_data.h"
#include "game/data/progress.h"
#include "game/services/sound_holder.h"
#include "game/sniper/bullet.h"
#include "game/sniper/camera_controller.h"
#include "game/sniper/player_controller.h"
#include "game/sniper/sniper_util.h"

namespace game {

namespace {

constexpr float kAimReach = 500;           // length of the aiming rays
constexpr float kMissDistance = 100;       // end point along the view when the ray hits nothing
constexpr int kSlowMotionChance = 20;      // percent of killing headshots that slow time
constexpr float kMultiKillDamage = 1000000;
constexpr float kSpinPerUnit = 66;         // degrees of bullet spin per world unit travelled
constexpr float kArrival = 0.1f;
constexpr float kSlowMotionFloor = 0.25f;  // reached at three quarters of the way
constexpr float kSlowMotionLinger = 0.25f; // real seconds the floor holds after a slow-motion arrival
constexpr LayerMask kCollateralMask = 129; // layers 0 and 7
constexpr float kBulletCamFov = 10;

void Play(const char* pack, bool pitch = true) {
  if (SoundHolder::Default()) SoundHolder::Default()->PlayFromSoundPack(pack, false, pitch);
}

/// A living enemy behind the collider, or nullptr.
Entity* LivingHuman(Collider* collider, EntityRef** refOut) {
  EntityRef* ref = collider ? collider->GetComponent<EntityRef>() : nullptr;
  Entity* entity = ref ? ref->As<Entity>() : nullptr;
  if (!entity || entity->type != EntityType::Human || entity->death) return nullptr;
  if (refOut) *refOut = ref;
  return entity;
}

/// The head's collider: its object's name contains "head" (lower case, as the models name it).
bool IsHeadName(const std::string& name) { return name.find("head") != std::string::npos; }

Vec3 DirectionOrZero(Vec3 from, Vec3 to) {
  const Vec3 d = to - from;
  const float length = glm::length(d);
  return length < 0.00001f ? Vec3{0} : d / length;
}

/// Plays a particle system and the ones under it.
void PlayAll(ParticleSystem* effect) {
  for (ParticleSystem* p : effect->GetComponentsInChildren<ParticleSystem>(true)) p->Play();
}

/// Places a UI object of an overlay canvas over a world point.
void PlaceOnScreen(GameObject* ui, Vec3 world) {
  Camera* cam = Camera::main();
  if (!cam || !ui) return;
  const Vec3 screen = cam->WorldToScreenPoint(world);
  ui->transform.SetPosition({screen.x, screen.y, ui->transform.position().z});
}

/// Shakes an object's local position: `iterations` random points whose strength fades to
/// nothing, then back where it started. Offsets are added to whatever else moves the object.
void ShakeLocalPosition(GameObject* obj, float duration, float strength, int vibrato) {
  const int n = std::max(2, int(float(vibrato) * duration));
  auto points = std::make_shared<std::vector<Vec3>>();
  points->push_back(Vec3{0});
  for (int i = 1; i < n; ++i) points->push_back(Random::OnUnitSphere() * strength * (1.0f - float(i) / float(n)));
  points->push_back(Vec3{0});
  auto applied = std::make_shared<Vec3>(0);
  Ref<GameObject> target(obj);
  auto apply = [target, points, applied, n](float t) {
    if (!target) return;
    const float x = math::Clamp01(t) * float(n);
    const int i = std::min(int(x), n - 1);
    const Vec3 offset = math::Lerp((*points)[i], (*points)[i + 1], x - float(i));
    target->transform.localPosition += offset - *applied;
    *applied = offset;
  };
  auto progress = std::make_shared<float>(0);
  tween::Float([progress] { return *progress; },
               [progress, apply](float v) {
                 *progress = v;
                 apply(v);
               },
               1.0f, duration)
      ->SetEase(Ease::Linear)
      ->SetTarget(obj);
}

/// In a promotional level the scene is scripted until the player hits someone: then the group
/// stops waiting for the player and blocking the waypoints, a hostage on a two-point path skips
/// its first point, and the living enemies leave their scripted paths.
void OpenPromoWaypoints() {
  GameManager* gm = GameManager::Require("the main scene's GameManager");
  if (!gm) return;
  if (EnemyGroup* group = gm->CurrentGroup()) {
    group->WaitForPlayer = false;
    group->BlockWaypoints = false;
  }
  gm->blockWaypoints = false;
  for (const Ref<Entity>& hostage : gm->curHostages)
    if (hostage && hostage->SpecialWaypoints.size() == 2) hostage->SpecialWaypoints.erase(hostage->SpecialWaypoints.begin());
  for (const Ref<Entity>& enemy : gm->curHumans)
    if (enemy && !enemy->death) enemy->SpecialWaypoints.clear();
}

}  // namespace

bool PlayerController::AimHit(Vec3 origin, Vec3 direction, LayerMask mask, RaycastHit& out) {
  return Physics().Raycast(origin, direction, out, kAimReach, mask);
}

void PlayerController::CameraKick() {
  if (!camTransform) return;
  GameObject* cam = camTransform.Get();
  ShakeLocalPosition(cam, 0.33f, 0.1f, 10);
  const Vec3 e = cam->transform.localEulerAngles();
  Ref<GameObject> target(cam);
  tween::LocalRotate(cam, math::Euler(e.x - 5, e.y, e.z), 0.05f)
      ->SetEase(Ease::OutCubic)
      ->OnComplete([target] {
        if (!target) return;
        const Vec3 now = target->transform.localEulerAngles();
        tween::LocalRotate(target.Get(), math::Euler(now.x + 5, now.y, now.z), 0.33f)->SetEase(Ease::InOutCubic);
      });
}

/// What one shot carries from the release to the hand-over.
struct PlayerController::Shot {
  Ref<LvlData> level;
  bool forceBulletTime = false;
  int body = 0;                 // the body level at the release
  Vec3 eye{0}, view{0};         // the camera at the release
  Vec3 startPos{0};             // the muzzle
  Vec3 endPos{0};               // follows the target while it moves
  Ref<EntityRef> targetEntity;  // the hit body part of a living enemy, or none
  Vec3 targetPos{0};            // the hit point in that body part's own space
  bool headshot = false;
  bool doSlowdown = false;      // time slows as the bullet closes in
  Ref<Collider> hitCollider;
  Ref<Barrel> barrel;
  Ref<MoneyCase> mcase;
  Ref<Entity> victim;
  Ref<GameObject> bulletObject;
  Ref<Bullet> bullet;
  float speed = 0;
  Vec3 offset2{0};              // where the bullet camera rides, from the bullet
  bool super = false;           // a super round was chambered
  float damage = 0;
  int dealt = 0;                // the damage truncated: 37.9 against 38 hit points does not kill
  bool kills = false;
  bool endBullet = false;       // a bullet-camera shot: the final kill, forced, a preview or a super round
  bool tempEndBullet = false;   // ... only as a preview: the game goes on after it
  bool skipCamera = false;      // the player's setting: no bullet camera, no slow-motion headshots
  bool rides = false;           // the camera rides the bullet
  Vec3 startCamPos{0};          // the camera's local pose, which a preview gives back
  Quat startCamRot = math::kIdentity;
  Vec3 impact{0};               // the bullet's direction at arrival
};

Routine PlayerController::Shoot() {
  if (!camTransform || !GameData::Require("the GameData asset")) co_return;
  Shot shot;
  Aim(shot);
  LaunchBullet(shot);
  Damage(shot);
  ChooseCamera(shot);
  co_await NextFrame();
  co_await Flight(shot);
  Arrive(shot);
  if (shot.targetEntity && shot.victim) co_await Hit(shot);
  // The post-hit waits run on real time so that they last as long in slow motion.
  if (shot.doSlowdown) co_await RealSeconds(kSlowMotionLinger);
  Time::SetTimeScale(1);
  HandOver(shot);
}

void PlayerController::Aim(Shot& shot) {
  const GameData* data = GameData::Default();
  const Transform& cam = camTransform->transform;
  shot.level = LvlData::Require("the level's LvlData");
  shot.forceBulletTime = shot.level && shot.level->ForceBulletTime;
  shot.skipCamera = progress::Get(Stored::SkipBulletCamera) != 0;

  // No new press of the stick until a reload gives control back.
  canControll = false;
  Play(sounds::kPlayerShoot);

  // From the muzzle to a point far along the view, unless the ray finds something nearer.
  shot.body = BodyLevel();
  const int body = shot.body;
  const bool bodyInRange = body >= 0 && body < int(bulletOriginTransform.size()) && bulletOriginTransform[body];
  shot.startPos = bodyInRange ? bulletOriginTransform[body]->transform.position() : cam.position();
  shot.endPos = cam.position() + kMissDistance * cam.forward();

  // The aiming ray from the centre of the view.
  shot.eye = cam.position();
  shot.view = cam.forward();
  RaycastHit hit;
  if (AimHit(shot.eye, shot.view, layerMask, hit)) {
    shot.endPos = hit.point;
    shot.hitCollider = hit.collider;
    EntityRef* ref = nullptr;
    if (LivingHuman(hit.collider, &ref)) {
      shot.targetEntity = ref;
      shot.targetPos = ref->transform().InverseTransformPoint(hit.point);
      shot.headshot = IsHeadName(hit.collider->name());
    }
  }
  if (data->allowMultipleKills) AimThrough(shot);

  // What sits on the hit collider itself.
  shot.barrel = shot.hitCollider ? shot.hitCollider->GetComponent<Barrel>() : nullptr;
  shot.mcase = shot.hitCollider ? shot.hitCollider->GetComponent<MoneyCase>() : nullptr;
}

void PlayerController::AimThrough(Shot& shot) {
  // The bullet flies on to a body part further along the ray; the enemies it passes are hit by
  // the bullet itself. A headshot is still the first ray's.
  const GameData* data = GameData::Default();
  const Vec3 eye = shot.eye;
  std::vector<RaycastHit> hits = Physics().RaycastAll(eye, shot.view, kAimReach, layerMask);
  std::sort(hits.begin(), hits.end(), [&](const RaycastHit& a, const RaycastHit& b) {
    return glm::distance(a.point, eye) < glm::distance(b.point, eye);
  });
  std::vector<EntityRef*> chosen;
  for (const RaycastHit& h : hits) {
    EntityRef* ref = nullptr;
    Entity* entity = LivingHuman(h.collider, &ref);
    if (!entity) continue;
    if ((shot.targetEntity && shot.targetEntity->As<Entity>() == entity) || std::ranges::count(chosen, ref)) continue;
    shot.endPos = h.point;
    shot.hitCollider = h.collider;
    shot.targetEntity = ref;
    shot.targetPos = ref->transform().InverseTransformPoint(h.point);
    const bool sameEntity = std::ranges::any_of(chosen, [&](EntityRef* r) { return r->As<Entity>() == entity; });
    if (sameEntity) continue;
    chosen.push_back(ref);
    if (int(chosen.size()) >= data->multipleKillCount) break;
  }
}

void PlayerController::LaunchBullet(Shot& shot) {
  // The bullet of the chosen kind (an ordinary one when the level has no template for it).
  shot.super = SuperChambered();
  shot.victim = shot.targetEntity ? shot.targetEntity->As<Entity>() : nullptr;
  const Vec3 along = DirectionOrZero(shot.startPos, shot.endPos) == Vec3{0} ? shot.view : shot.endPos - shot.startPos;
  GameObject* spawned = nullptr;
  const int kind = curBullet >= 0 && curBullet < int(bullets.size()) && bullets[curBullet] ? curBullet : kOrdinaryBullet;
  if (kind < int(bullets.size()) && bullets[kind])
    spawned = World::Current().Instantiate(bullets[kind].name, shot.startPos, math::LookRotation(along));
  shot.bulletObject = spawned;
  shot.bullet = spawned ? spawned->GetComponent<Bullet>() : nullptr;
  if (shot.bullet) shot.bullet->Shoot(shot.victim.Get());
  shot.speed = GameData::Default()->bulletSpeed;

  const Transform& cam = camTransform->transform;
  const Vec3 bulletForward = spawned ? spawned->transform.forward() : shot.view;
  shot.offset2 = shot.forceBulletTime ? 5.0f * cam.right() + 2.5f * math::kUp - 7.5f * cam.forward()
                                      : 1.5f * glm::cross(bulletForward, math::kRight) - 3.0f * bulletForward;
}

void PlayerController::Damage(Shot& shot) {
  const GameData* data = GameData::Default();
  // One round less; a super round leaves the magazine alone.
  if (shot.super) {
    if (--SuperBulletCount == 0) ChooseBullet(kOrdinaryBullet);
  } else {
    --BulletCount;
  }
  auto at = [](const std::vector<float>& table, int i) {
    return i >= 0 && i < int(table.size()) ? table[i] : 0.0f;
  };
  shot.damage = at(data->Damages, shot.body) * at(data->DamageMultipliers, SuppressorLevel());
  if (shot.headshot) {
    shot.damage *= at(data->HeadshotMultiplierDamages, ZoomLevel());
    ++HeadshotCount;
  }
  if (data->allowMultipleKills) shot.damage = kMultiKillDamage;
  shot.dealt = int(shot.damage);
  Entity* victim = shot.victim.Get();
  if (shot.super && victim) shot.dealt = std::max(shot.dealt, victim->lastCurHP());  // kills whatever it hits
  shot.kills = victim && shot.dealt >= victim->lastCurHP();

  // A killing headshot sometimes slows time as the bullet closes in; a barrel always does.
  shot.doSlowdown = shot.headshot && Random::Range(0, 100) < kSlowMotionChance && shot.kills;
  // The player who skips the bullet camera skips its slow motion too (the draw above still
  // happens, so everything after it goes as it would).
  if (shot.skipCamera) shot.doSlowdown = false;
  if (shot.barrel) shot.doSlowdown = true;
}

void PlayerController::ChooseCamera(Shot& shot) {
  const GameData* data = GameData::Default();
  // The shot that ends the fighting rides the bullet camera, unless the level still has a walk to
  // do after it.
  GameManager* gm = GameManager::Require("the main scene's GameManager");
  LvlData* level = shot.level.Get();
  if (shot.victim && gm && gm->curHumans.size() == 1 && shot.kills) {
    const bool lastIsWalk = level && !level->EnemyGroups.empty() && level->EnemyGroups.back() &&
                            level->EnemyGroups.back()->Waypoint;
    shot.endBullet = !lastIsWalk;
  }
  if (shot.forceBulletTime) shot.endBullet = true;

  // The first shot of the scene may preview the bullet camera.
  if (firstShot) {
    if (data->bulletCamFirstShot && !shot.endBullet) shot.endBullet = shot.tempEndBullet = true;
    firstShot = false;
  }
  // A super round always rides the bullet camera; unless it ends the fighting, the game goes on
  // after it as after the preview.
  if (shot.super && !shot.endBullet) shot.endBullet = shot.tempEndBullet = true;

  // Skipped by the player: a preview is an ordinary shot, and the final kill flies like one
  // while the camera stays in the scope; the final kill still hands the level over as it
  // would (no reload: the enemy's death decides the level).
  if (shot.skipCamera && shot.tempEndBullet) shot.endBullet = shot.tempEndBullet = false;
  shot.rides = shot.endBullet && !shot.skipCamera;

  if (shot.rides) {
    shot.doSlowdown = true;
    failAnim = true;  // the late step stops steering the camera
    if (gm) SetShown(gm->sniperAim, false);
    if (CameraController* cc = CameraController::Require("the main camera's CameraController")) cc->SetFOV(kBulletCamFov, false);
  } else {
    CameraKick();
  }

  const Transform& cam = camTransform->transform;
  shot.startCamPos = cam.localPosition;
  shot.startCamRot = cam.localRotation;
}

Routine PlayerController::Flight(Shot& shot) {
  // Game time: slow motion slows the bullet too.
  while (shot.bulletObject) {
    Transform& bt = shot.bulletObject->transform;
    if (shot.targetEntity) shot.endPos = shot.targetEntity->transform().TransformPoint(shot.targetPos);
    const float step = Time::deltaTime() * shot.speed;
    const Vec3 from = bt.position();
    bt.SetPosition(math::MoveTowards(from, shot.endPos, step));
    if (shot.bullet) shot.bullet->Sweep(from, bt.position(), layerMask);
    bt.SetRotation(bt.rotation() * math::AngleAxis(step * kSpinPerUnit, math::kForward));
    const Vec3 p = bt.position();
    if (shot.rides && camTransform) {
      camTransform->transform.SetPosition(p + shot.offset2);
      CamLookUpdate(p, Time::unscaledDeltaTime());
    }
    if (shot.doSlowdown) {
      const Vec3 segment = shot.endPos - shot.startPos;
      const float lengthSq = glm::dot(segment, segment);
      const float t = lengthSq > 0 ? glm::dot(segment, p - shot.startPos) / lengthSq : 1.0f;
      Time::SetTimeScale(t >= 0.75f ? kSlowMotionFloor : 1 - t);
    }
    if (glm::distance(p, shot.endPos) < kArrival) break;
    co_await NextFrame();
  }
}

void PlayerController::Arrive(Shot& shot) {
  if (shot.doSlowdown) Time::SetTimeScale(kSlowMotionFloor);
  // What the bullet passed on its way: breakable objects, barrels and money cases.
  shot.impact = DirectionOrZero(shot.startPos, shot.endPos);
  if (shot.impact != Vec3{0}) {
    const float length = glm::distance(shot.startPos, shot.endPos);
    for (const RaycastHit& h : Physics().RaycastAll(shot.startPos, shot.impact, length, kCollateralMask))
      Bullet::ProcessCollateralDamage(h.collider, h.rigidbody);
  }
  if (shot.bullet) shot.bullet->EndShoot();
  if (shot.bulletObject) {
    shot.bulletObject->transform.SetPosition(shot.endPos);
    Destroy(shot.bulletObject.Get());
  }
  if (shot.barrel) shot.barrel->Explode();
  if (shot.mcase) shot.mcase->Collect();
}

Routine PlayerController::Hit(Shot& shot) {
  const Vec3 at = shot.endPos;
  Rigidbody* rigid = shot.targetEntity->GetComponentInParent<Rigidbody>(true);
  shot.victim->TakeDamage(shot.dealt, shot.impact, rigid, at, 1);
  if (shot.victim->death && SoundHolder::Default()) SoundHolder::Default()->PlayFromSoundPackAt(sounds::kScream, at, false, true);
  if (Ref<ParticleSystem> effect = shot.headshot ? headshotEffect : blood) {
    effect->transform().SetPosition(at);
    PlayAll(effect.Get());
  }
  if (shot.headshot) {
    Vibrate(Vibration::Impact::Medium, false, true);
    if (SoundHolder::Default()) SoundHolder::Default()->PlayFromSoundPackAt(sounds::kHeadshot, at, false, true);
  } else {
    Vibrate(Vibration::Impact::Light, false, true);
    if (SoundHolder::Default()) SoundHolder::Default()->PlayFromSoundPackAt(sounds::kHit, at, false, true);
  }
  co_await ShotFeedback(at, shot.headshot);
  if (GameData::Default()->usePromoLevels) OpenPromoWaypoints();
}

void PlayerController::HandOver(Shot& shot) {
  if (shot.tempEndBullet || !shot.endBullet) {
    // Only the preview's own bullet camera is undone here: a fail camera that took the camera
    // during the flight keeps it.
    if (shot.tempEndBullet && failAnim) {
      failAnim = false;
      if (camTransform) {
        camTransform->transform.localPosition = shot.startCamPos;
        camTransform->transform.localRotation = shot.startCamRot;
      }
    }
    if (BulletCount > 0)
      FastReload();
    else
      StartCoroutine(Reload());
    return;
  }
  // The bullet camera of a final kill: no reload, and the camera stays where the bullet ended.
  // The enemy's death decides the level, except that a forced bullet time loses it when the one
  // shot left anyone standing.
  GameManager* gm = GameManager::Require("the main scene's GameManager");
  if (shot.level && shot.level->ForceBulletTime && gm) {
    const bool anyAlive = std::ranges::any_of(gm->curHumans, [](const Ref<Entity>& e) { return e && !e->death; });
    if (anyAlive) gm->Lose();
  }
}

Routine PlayerController::ShotFeedback(Vec3 endPos, bool headshot) {
  if (HitMarker) {
    PlaceOnScreen(HitMarker.Get(), endPos);
    HitMarker->SetActive(true);
  }
  if (headshot && HeadshotText) {
    GameObject* text = HeadshotText.Get();
    PlaceOnScreen(text, endPos + 0.5f * math::kUp);
    text->SetActive(true);
    Ref<GameObject> shown(text);
    tween::LocalMove(text, text->transform.localPosition + Vec3{0, 20, 0}, 1)
        ->SetEase(Ease::InCubic)
        ->SetRealTime()
        ->OnComplete([shown] { SetShown(shown, false); });
    if (Text* label = text->GetComponentInChildren<Text>(true)) {
      label->color = Color::White();
      tween::Fade(label, 0, 1)->SetEase(Ease::InCubic)->SetRealTime();
    }
    Play(sounds::kHeadshotVoice, false);
  }
  co_await RealSeconds(0.1f);
  SetShown(HitMarker, false);
}

void PlayerController::DoMoneyCaseText(Vec3 position, int reward) {
  // The banner fades in after a second, pays into the counter, and fades out again.
  SetShown(MoneySucker, false);
  SetShown(MoneyCaseText, true);
  if (CanvasGroup* group = MoneyCaseText ? MoneyCaseText->GetComponent<CanvasGroup>() : nullptr) {
    group->alpha = 0;
    Ref<CanvasGroup> g(group);
    tween::Fade(group, 1, 0.25f)
        ->SetDelay(1)
        ->SetEase(Ease::OutCubic)
        ->SetRealTime()
        ->OnComplete([g, reward] {
          if (GameData* data = GameData::Default()) data->AddUIMoney(reward);
          if (g) tween::Fade(g.Get(), 0, 1)->SetDelay(1)->SetEase(Ease::InCubic)->SetRealTime();
        });
  } else if (GameData* data = GameData::Require("the GameData asset")) {
    data->AddUIMoney(reward);  // no banner to wait for
  }
  // Meanwhile the reward floats up from the case.
  if (MoneyCaseText2) {
    Text* label = MoneyCaseText2.Get();
    label->text = "+" + std::to_string(reward);
    GameObject* obj = label->gameObject();
    PlaceOnScreen(obj, position + math::kUp);
    obj->SetActive(true);
    Ref<GameObject> shown(obj);
    Ref<GameObject> sucker = MoneySucker;
    tween::LocalMove(obj, obj->transform.localPosition + Vec3{0, 20, 0}, 1)
        ->SetEase(Ease::InCubic)
        ->SetRealTime()
        ->OnComplete([shown, sucker] {
          SetShown(shown, false);
          SetShown(sucker, true);
        });
    label->color = Color::White();
    tween::Fade(label, 0, 1)->SetEase(Ease::InCubic)->SetRealTime();
  }
}

}  // namespace game
