// The rifle: part models per level at their mount positions, the rounds it is loaded with (the
// magazine, what the in-level upgrades add to it, the super rounds), their counters and the two
// reloads that end every ordinary shot.
#include <algorithm>
#include <string>

#include "engine/anim/anim.h"
#include "game/data/progress.h"
#include "game/data/game_data.h"
#include "game/flow/game_manager.h"
#include "game/services/sound_holder.h"
#include "game/sniper/camera_controller.h"
#include "game/sniper/player_controller.h"
#include "game/sniper/sniper_util.h"

namespace game {

namespace {

/// Shows model `level` of one part type and hangs every model of it on `body` at the mount
/// position of that body level.
void Mount(const std::vector<Ref<GameObject>>& models, const std::vector<Vec3>& poses, int level, Transform* body,
           int bodyLevel) {
  for (size_t i = 0; i < models.size(); ++i) {
    if (!models[i]) continue;
    models[i]->SetActive(int(i) == level);
    if (!body) continue;
    models[i]->transform.SetParent(body, true);  // keeps the world rotation and scale
    if (bodyLevel >= 0 && bodyLevel < int(poses.size())) models[i]->transform.localPosition = poses[bodyLevel];
  }
}

int Ammo(int magazinLevel) {
  const GameData* data = GameData::Require("the GameData asset");
  if (!data || magazinLevel < 0 || magazinLevel >= int(data->AmmoAmounts.size())) return 0;
  return data->AmmoAmounts[magazinLevel];
}

/// Purchases of in-level upgrade `kind` for the level being played.
int Bought(int kind) { return std::max(0, progress::Get(Stored::AddBullets, kind)); }

}  // namespace

int PlayerController::LoadedRounds(int kind) const {
  if (kind == kOrdinaryBullet) return Ammo(MagazinLevel()) + Bought(kOrdinaryBullet);
  if (kind == kSuperBullet) return Bought(kSuperBullet);
  return 0;
}

void PlayerController::AddRound(int kind) {
  if (kind == kOrdinaryBullet) {
    ++BulletCount;
  } else if (kind == kSuperBullet) {
    ++SuperBulletCount;
    if (curBullet != kSuperBullet) ChooseBullet(kSuperBullet);
  }
}

void PlayerController::ShowCounters(bool shown) {
  GameManager* gm = GameManager::Require("the main scene's GameManager");
  if (!gm) return;
  const auto& counters = gm->bulletCounter;
  if (counters.size() > kOrdinaryBullet) SetShown(counters[kOrdinaryBullet], shown);
  if (counters.size() > kSuperBullet) SetShown(counters[kSuperBullet], shown && SuperBulletCount > 0);
}

void PlayerController::UpdateUpgrades() {
  // The gun holder and the body of the current level.
  const int body = BodyLevel();
  if (!sniperGun.empty() && sniperGun[0])
    if (Transform* holder = sniperGun[0]->transform.parent()) holder->gameObject()->SetActive(true);
  for (size_t i = 0; i < sniperGun.size(); ++i) SetShown(sniperGun[i], int(i) == body);
  Transform* bodyModel = body >= 0 && body < int(sniperGun.size()) && sniperGun[body] ? &sniperGun[body]->transform : nullptr;
  // The other parts on it.
  Mount(zooms, zoomPoses, ZoomLevel(), bodyModel, body);
  Mount(suppressors, suppressorPoses, SuppressorLevel(), bodyModel, body);
  Mount(magazins, magazinPoses, MagazinLevel(), bodyModel, body);
  // A full magazine, with the rounds bought for this level; the super rounds go in first.
  BulletCount = LoadedRounds(kOrdinaryBullet);
  SuperBulletCount = LoadedRounds(kSuperBullet);
  const int chambered = SuperBulletCount > 0 ? kSuperBullet : kOrdinaryBullet;
  if (curBullet != chambered) ChooseBullet(chambered);
}

void PlayerController::DisableGun() {
  if (!sniperGun.empty() && sniperGun[0])
    if (Transform* holder = sniperGun[0]->transform.parent()) holder->gameObject()->SetActive(false);
}

void PlayerController::ChooseBullet(int i) {
  if (curBulletTween) curBulletTween->Kill();
  if (oldBulletTween) oldBulletTween->Kill();
  curBulletTween = oldBulletTween = nullptr;
  if (GameManager* gm = GameManager::Require("the main scene's GameManager")) {
    const auto& counters = gm->bulletCounter;
    if (i >= 0 && i < int(counters.size()) && counters[i]) curBulletTween = tween::Scale(counters[i].Get(), 1.1f, 0.2f);
    // Choosing the kind already chosen keeps its counter grown rather than shrinking it again.
    if (curBullet != i && curBullet >= 0 && curBullet < int(counters.size()) && counters[curBullet])
      oldBulletTween = tween::Scale(counters[curBullet].Get(), 0.75f, 0.2f);
  }
  curBullet = i;
}

void PlayerController::FastReload() {
  if (failAnim) return;  // a scripted camera owns the view: the controls stay off
  // Scope down, rifle up, controls back at once.
  GameManager* gm = GameManager::Require("the main scene's GameManager");
  ShowCounters(true);
  if (gm) SetShown(gm->sniperAim, false);
  const int body = BodyLevel();
  if (body >= 0 && body < int(sniperGun.size())) SetShown(sniperGun[body], true);
  if (CameraController* cc = CameraController::Require("the main camera's CameraController")) cc->SetFOV(0, false);
  if (gm) {
    SetShown(gm->aim, true);
    SetShown(gm->stick, true);
  }
  canControll = true;
}

Routine PlayerController::Reload() {
  if (failAnim) co_return;  // a scripted camera owns the view: the controls stay off
  // Scope down, rifle up.
  GameManager* gm = GameManager::Require("the main scene's GameManager");
  ShowCounters(true);
  if (gm) SetShown(gm->sniperAim, false);
  const int body = BodyLevel();
  Ref<GameObject> model = body >= 0 && body < int(sniperGun.size()) ? sniperGun[body] : nullptr;
  SetShown(model, true);
  if (CameraController* cc = CameraController::Require("the main camera's CameraController")) cc->SetFOV(0, false);
  // The reload animation at three quarters of the body's rate.
  const GameData* data = GameData::Require("the GameData asset");
  float rate = data && body >= 0 && body < int(data->FireRates.size()) ? data->FireRates[body] : 1.0f;
  if (rate <= 0) rate = 1;  // designer data promises positive rates; never wait forever
  if (model)
    if (Animator* animator = model->GetComponentInChildren<Animator>(true)) {
      animator->SetFloat("Reload Speed", rate * 0.75f);
      animator->SetTrigger("Reload");
    }
  if (SoundHolder::Default()) SoundHolder::Default()->PlayFromSoundPack(sounds::kReload, false, false);
  co_await Seconds(1 / rate);  // game time: slow motion stretches the reload
  // The camera was taken or the level ended meanwhile: the controls stay hidden.
  if (failAnim) co_return;
  gm = GameManager::Require("the main scene's GameManager");
  if (gm && gm->endGame) co_return;
  // Controls back with a full magazine.
  if (gm) {
    SetShown(gm->aim, true);
    SetShown(gm->stick, true);
  }
  canControll = true;
  BulletCount = LoadedRounds(kOrdinaryBullet);
}

}  // namespace game
