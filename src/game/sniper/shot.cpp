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
#include "game/flow/game_manager.h"
#include "game/data/lvl_data.h"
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

Routine PlayerController::Shoot() {
  GameData* data = GameData::Default();
  if (!camTransform || !data) co_return;
  Transform& cam = camTransform->transform;
  LvlData* level = LvlData::Instance();
  Ref<LvlData> lvl(level);
  const bool forceBulletTime = level && level->ForceBulletTime;

  // 1. No new press of the stick until a reload gives control back.
  canControll = false;
  Play(sounds::kPlayerShoot);

  // 2. From the muzzle to a point far along the view.
  const int body = BodyLevel();
  const bool bodyInRange = body >= 0 && body < int(bulletOriginTransform.size()) && bulletOriginTransform[body];
  const Vec3 startPos = bodyInRange ? bulletOriginTransform[body]->transform.position() : cam.position();
  Vec3 endPos = cam.position() + kMissDistance * cam.forward();
  Ref<EntityRef> targetEntity;
  Vec3 targetPos{0};
  bool headshot = false;
  bool doSlowdown = false;
  Ref<Collider> hitCollider;

  // 3. The aiming ray from the centre of the view.
  const Vec3 eye = cam.position(), view = cam.forward();
  RaycastHit hit;
  if (AimHit(eye, view, layerMask, hit)) {
    endPos = hit.point;
    hitCollider = hit.collider;
    EntityRef* ref = nullptr;
    if (LivingHuman(hit.collider, &ref)) {
      targetEntity = ref;
      targetPos = ref->transform().InverseTransformPoint(hit.point);
      headshot = IsHeadName(hit.collider->name());
    }
  }

  // 4. Multiple kills: the bullet flies on to a body part further along the ray; the enemies it
  //    passes are hit by the bullet itself.
  if (data->allowMultipleKills) {
    std::vector<RaycastHit> hits = Physics().RaycastAll(eye, view, kAimReach, layerMask);
    std::sort(hits.begin(), hits.end(), [&](const RaycastHit& a, const RaycastHit& b) {
      return glm::distance(a.point, eye) < glm::distance(b.point, eye);
    });
    std::vector<EntityRef*> chosen;
    for (const RaycastHit& h : hits) {
      EntityRef* ref = nullptr;
      Entity* entity = LivingHuman(h.collider, &ref);
      if (!entity) continue;
      if ((targetEntity && targetEntity->As<Entity>() == entity) || std::ranges::count(chosen, ref)) continue;
      endPos = h.point;
      hitCollider = h.collider;
      targetEntity = ref;
      targetPos = ref->transform().InverseTransformPoint(h.point);
      const bool sameEntity = std::ranges::any_of(chosen, [&](EntityRef* r) { return r->As<Entity>() == entity; });
      if (sameEntity) continue;
      chosen.push_back(ref);
      if (int(chosen.size()) >= data->multipleKillCount) break;
    }
  }

  // 5. What sits on the hit collider itself.
  Ref<Barrel> barrel = hitCollider ? hitCollider->GetComponent<Barrel>() : nullptr;
  Ref<MoneyCase> mcase = hitCollider ? hitCollider->GetComponent<MoneyCase>() : nullptr;

  // 6. The bullet of the chosen kind (an ordinary one when the level has no template for it).
  const bool super = SuperChambered();
  Ref<Entity> victim = targetEntity ? targetEntity->As<Entity>() : nullptr;
  const Quat aimAlong = math::LookRotation(DirectionOrZero(startPos, endPos) == Vec3{0} ? view : endPos - startPos);
  GameObject* spawned = nullptr;
  const int kind = curBullet >= 0 && curBullet < int(bullets.size()) && bullets[curBullet] ? curBullet : kOrdinaryBullet;
  if (kind < int(bullets.size()) && bullets[kind]) spawned = World::Current().Instantiate(bullets[kind].name, startPos, aimAlong);
  Ref<GameObject> bulletObject(spawned);
  Ref<Bullet> bullet = spawned ? spawned->GetComponent<Bullet>() : nullptr;
  if (bullet) bullet->Shoot(victim.Get());
  const float speed = data->bulletSpeed;

  // 7. Where the bullet camera rides.
  const Vec3 bulletForward = spawned ? spawned->transform.forward() : view;
  const Vec3 offset2 = forceBulletTime ? 5.0f * cam.right() + 2.5f * math::kUp - 7.5f * cam.forward()
                                       : 1.5f * glm::cross(bulletForward, math::kRight) - 3.0f * bulletForward;

  // 8.-9. One round less (a super round leaves the magazine alone); the damage of this shot.
  if (super) {
    if (--SuperBulletCount == 0) ChooseBullet(kOrdinaryBullet);
  } else {
    --BulletCount;
  }
  auto at = [](const std::vector<float>& table, int i) {
    return i >= 0 && i < int(table.size()) ? table[i] : 0.0f;
  };
  float damage = at(data->Damages, body) * at(data->DamageMultipliers, SuppressorLevel());
  if (headshot) {
    damage *= at(data->HeadshotMultiplierDamages, ZoomLevel());
    ++HeadshotCount;
  }
  if (data->allowMultipleKills) damage = kMultiKillDamage;
  int dealt = int(damage);  // truncated: 37.9 against 38 hit points does not kill
  if (super && victim) dealt = std::max(dealt, victim->lastCurHP());  // kills whatever it hits
  const bool kills = victim && dealt >= victim->lastCurHP();

  // 10. A killing headshot sometimes slows time as the bullet closes in; a barrel always does.
  doSlowdown = headshot && Random::Range(0, 100) < kSlowMotionChance && kills;
  if (barrel) doSlowdown = true;

  // 11. The shot that ends the fighting rides the bullet camera, unless the level still has a
  //     walk to do after it.
  GameManager* gm = GameManager::Instance();
  bool endBullet = false;
  if (victim && gm && gm->curHumans.size() == 1 && kills) {
    const bool lastIsWalk = level && !level->EnemyGroups.empty() && level->EnemyGroups.back() &&
                            level->EnemyGroups.back()->Waypoint;
    endBullet = !lastIsWalk;
  }
  if (forceBulletTime) endBullet = true;

  // 12. The first shot of the scene may preview the bullet camera.
  bool tempEndBullet = false;
  if (firstShot) {
    if (data->bulletCamFirstShot && !endBullet) endBullet = tempEndBullet = true;
    firstShot = false;
  }
  // A super round always rides the bullet camera; unless it ends the fighting, the game goes on
  // after it as after the preview.
  if (super && !endBullet) endBullet = tempEndBullet = true;

  // 13. Bullet camera, or a kick of the camera.
  if (endBullet) {
    doSlowdown = true;
    failAnim = true;
    if (gm) SetShown(gm->sniperAim, false);
    if (CameraController* cc = CameraController::Instance()) cc->SetFOV(kBulletCamFov, false);
  } else {
    CameraKick();
  }

  // 14.
  const Vec3 startCamPos = cam.localPosition;
  const Quat startCamRot = cam.localRotation;
  co_await NextFrame();

  // Flight, on game time: slow motion slows the bullet too.
  while (bulletObject) {
    Transform& bt = bulletObject->transform;
    if (targetEntity) endPos = targetEntity->transform().TransformPoint(targetPos);
    const float step = Time::deltaTime() * speed;
    const Vec3 from = bt.position();
    bt.SetPosition(math::MoveTowards(from, endPos, step));
    if (bullet) bullet->Sweep(from, bt.position(), layerMask);
    bt.SetRotation(bt.rotation() * math::AngleAxis(step * kSpinPerUnit, math::kForward));
    const Vec3 p = bt.position();
    if (endBullet) {
      cam.SetPosition(p + offset2);
      CamLookUpdate(p, Time::unscaledDeltaTime());
    }
    if (doSlowdown) {
      const Vec3 segment = endPos - startPos;
      const float lengthSq = glm::dot(segment, segment);
      const float t = lengthSq > 0 ? glm::dot(segment, p - startPos) / lengthSq : 1.0f;
      Time::SetTimeScale(t >= 0.75f ? kSlowMotionFloor : 1 - t);
    }
    if (glm::distance(p, endPos) < kArrival) break;
    co_await NextFrame();
  }

  // Arrival.
  if (doSlowdown) Time::SetTimeScale(kSlowMotionFloor);
  const Vec3 direction = DirectionOrZero(startPos, endPos);
  if (direction != Vec3{0}) {
    for (const RaycastHit& h : Physics().RaycastAll(startPos, direction, glm::distance(startPos, endPos), kCollateralMask))
      Bullet::ProcessCollateralDamage(h.collider, h.rigidbody);
  }
  if (bullet) bullet->EndShoot();
  if (bulletObject) {
    bulletObject->transform.SetPosition(endPos);
    Destroy(bulletObject.Get());
  }
  if (barrel) barrel->Explode();
  if (mcase) mcase->Collect();

  if (targetEntity && victim) {
    Rigidbody* rigid = targetEntity->GetComponentInParent<Rigidbody>(true);
    victim->TakeDamage(dealt, direction, rigid, endPos, 1);
    if (victim->death && SoundHolder::Default()) SoundHolder::Default()->PlayFromSoundPackAt(sounds::kScream, endPos, false, true);
    if (Ref<ParticleSystem> effect = headshot ? headshotEffect : blood) {
      effect->transform().SetPosition(endPos);
      PlayAll(effect.Get());
    }
    if (headshot) {
      Vibration::Haptic(Vibration::Impact::Medium, false, true);
      if (SoundHolder::Default()) SoundHolder::Default()->PlayFromSoundPackAt(sounds::kHeadshot, endPos, false, true);
    } else {
      Vibration::Haptic(Vibration::Impact::Light, false, true);
      if (SoundHolder::Default()) SoundHolder::Default()->PlayFromSoundPackAt(sounds::kHit, endPos, false, true);
    }
    co_await ShotFeedback(endPos, headshot);
    if (data->usePromoLevels) {
      if (EnemyGroup* group = gm ? gm->CurrentGroup() : nullptr) {
        group->WaitForPlayer = false;
        group->BlockWaypoints = false;
      }
      if (gm) {
        gm->blockWaypoints = false;
        for (const Ref<Entity>& hostage : gm->curHostages)
          if (hostage && hostage->SpecialWaypoints.size() == 2) hostage->SpecialWaypoints.erase(hostage->SpecialWaypoints.begin());
        for (const Ref<Entity>& enemy : gm->curHumans)
          if (enemy && !enemy->death) enemy->SpecialWaypoints.clear();
      }
    }
  }

  // The post-hit waits run on real time so that they last as long in slow motion.
  if (doSlowdown) co_await RealSeconds(0.25f);
  Time::SetTimeScale(1);

  // Hand-over.
  gm = GameManager::Instance();
  if (tempEndBullet || !endBullet) {
    // Only the preview's own bullet camera is undone here: a fail camera that took the camera
    // during the flight keeps it.
    if (tempEndBullet && failAnim) {
      failAnim = false;
      cam.localPosition = startCamPos;
      cam.localRotation = startCamRot;
    }
    if (BulletCount > 0)
      FastReload();
    else
      StartCoroutine(Reload());
  } else if (lvl && lvl->ForceBulletTime && gm) {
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
  // 1. The banner fades in after a second, pays into the counter, and fades out again.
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
  } else if (GameData* data = GameData::Default()) {
    data->AddUIMoney(reward);  // no banner to wait for
  }
  // 2. The reward floats up from the case.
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
