// The sniper's aiming: presses, the drag that turns the camera, the camera reset, money-case
// targeting, the rifle sway, the look-at step of the bullet camera and the fail camera.
#include "game/data/progress.h"
#include "game/sniper/player_controller.h"

#include <cmath>
#include <iterator>

#include "engine/platform/platform.h"
#include "game/combat/entity.h"
#include "game/combat/props.h"
#include "game/data/game_data.h"
#include "game/flow/game_manager.h"
#include "game/data/lvl_data.h"
#include "game/sniper/camera_controller.h"
#include "game/sniper/sniper_util.h"

namespace game {

LONGSHOT_COMPONENT(PlayerController);

namespace {
// Angles read back in 0..360 are taken as -180..180 for the limits.
float Signed(float degrees) { return degrees > 180 ? degrees - 360 : degrees; }
}  // namespace

PlayerController::PlayerController() = default;

PlayerController::~PlayerController() = default;

int PlayerController::BodyLevel() const { return progress::Get(Stored::BodyLevel); }
void PlayerController::SetBodyLevel(int level) { progress::Set(Stored::BodyLevel, level); }
int PlayerController::ZoomLevel() const { return progress::Get(Stored::ZoomLevel); }
void PlayerController::SetZoomLevel(int level) { progress::Set(Stored::ZoomLevel, level); }
int PlayerController::SuppressorLevel() const { return progress::Get(Stored::SuppressorLevel); }
void PlayerController::SetSuppressorLevel(int level) { progress::Set(Stored::SuppressorLevel, level); }
int PlayerController::MagazinLevel() const { return progress::Get(Stored::MagazinLevel); }
void PlayerController::SetMagazinLevel(int level) { progress::Set(Stored::MagazinLevel, level); }

void PlayerController::Read(Fields& f) {
  f("bulletOriginTransform", bulletOriginTransform);
  f("bullets", bullets);
  f("sniperGun", sniperGun);
  f("zooms", zooms);
  f("suppressors", suppressors);
  f("magazins", magazins);
  f("layerMask", layerMask);
  f("blood", blood);
  f("headshotEffect", headshotEffect);
  f("HitMarker", HitMarker);
  f("HeadshotText", HeadshotText);
  f("MoneyCaseText", MoneyCaseText);
  f("MoneyCaseText2", MoneyCaseText2);
  f("MoneySucker", MoneySucker);
  // The stored part levels index these lists; entry k of a part's models also mounts it on body k.
  RequireOnePerPartLevel(f, "bulletOriginTransform", bulletOriginTransform.size(), {PartType::Body});
  RequireOnePerPartLevel(f, "sniperGun", sniperGun.size(), {PartType::Body});
  RequireOnePerPartLevel(f, "zooms", zooms.size(), {PartType::Zoom, PartType::Body});
  RequireOnePerPartLevel(f, "suppressors", suppressors.size(), {PartType::Suppressor, PartType::Body});
  RequireOnePerPartLevel(f, "magazins", magazins.size(), {PartType::Magazin, PartType::Body});
}

void PlayerController::Init() {
  Singleton<PlayerController>::Claim(this);
  ClaimSniper();
  if (Camera* cam = Camera::main()) camTransform = cam->gameObject();
  ChooseBullet(0);
  // Mount positions: model k of each part type sits where that type belongs on body model k.
  auto record = [](const std::vector<Ref<GameObject>>& models, std::vector<Vec3>& poses) {
    poses.assign(models.size(), Vec3{0});
    for (size_t k = 0; k < models.size(); ++k)
      if (models[k]) poses[k] = models[k]->transform.localPosition;
  };
  record(zooms, zoomPoses);
  record(suppressors, suppressorPoses);
  record(magazins, magazinPoses);
  UpdateUpgrades();
}

void PlayerController::OnDestroy() {
  Singleton<PlayerController>::Release();
  ReleaseSniper();
}

void PlayerController::StartGame() {
  if (gameStart) return;
  gameStart = true;
  GameManager* gm = GameManager::Require("the main scene's GameManager");
  if (!gm) return;
  ShowCounters(true);
  SetShown(gm->aim, true);
  SetShown(gm->stick, true);
  gm->StartGame();
}

// ---------------------------------------------------------------------------------------------
// Presses

void PlayerController::MainDown() {
  if (Input::touchCount() > 0) touchPos = Input::GetTouch(0).position;
  if (GameManager* gm = GameManager::Require("the main scene's GameManager")) SetShown(gm->stick, false);
  oldDownPos = touchPos;
}

void PlayerController::DefaultDown() {
  if (!gameStart) return;
  // The scope raised without a finger (the pad's South, the mouse wheel): a press anywhere is
  // the finger taking the aim over, to drag it and let go to fire, as after a press of the stick.
  if (padScope && down == Down::Stick) return;
  down = Down::Default;
  MainDown();
}

void PlayerController::StickDown() {
  if (!canControll || !canShoot || !gameStart || BulletCount == 0) return;
  MainDown();
  down = Down::Stick;
  GameManager* gm = GameManager::Require("the main scene's GameManager");
  if (gm) SetShown(gm->sniperAim, true);
  const int body = BodyLevel();
  if (body >= 0 && body < int(sniperGun.size())) SetShown(sniperGun[body], false);
  ShowCounters(false);
  if (gm) SetShown(gm->aim, false);
  if (CameraController* cc = CameraController::Require("the main camera's CameraController"))
    if (GameData* data = GameData::Require("the GameData asset")) cc->SetFOV(-data->aimZoom, false);
}

void PlayerController::ResetCamera() {
  resettingCamera = true;
  resetTime = 0;
  resetStart = targetRotation;
}

// ---------------------------------------------------------------------------------------------
// The drag

Vec2 PlayerController::ShapeDrag(Vec2 drag, float exponent) {
  const float length = glm::length(drag);
  const Vec2 direction = length > 0.00001f ? drag / length : Vec2{0};
  return direction * 2.0f * std::pow(length * 0.5f, exponent);
}

Quat PlayerController::TurnAim(Quat aim, Vec2 v, float s, Vec2 clamp) {
  // The turn is taken in the aim's own frame: dragging right turns right, dragging up looks up.
  const Quat q = aim * math::Euler(-v.y * s, v.x * s, 0);
  const Vec3 e = math::EulerAngles(q);
  const float pitch = math::Clamp(Signed(e.x), -clamp.y, clamp.y);
  const float yaw = math::Clamp(Signed(e.y), -clamp.x, clamp.x);
  return math::Euler(pitch, yaw, 0);
}

void PlayerController::LateUpdate() {
  StepCounters();
  StepAnchor();
  const float dt = Time::deltaTime();  // game time: zero while the level waits for its start
  StepPad();
  StepRelease();
  StepAim(dt);
  if (canControll && canShoot) StepMoneyCases();
  StepSway(dt);
}

void PlayerController::StepCounters() {
  GameManager* gm = GameManager::Require("the main scene's GameManager");
  if (!gm) return;
  const auto& labels = gm->bulletCounterTxt;
  const int rounds[] = {BulletCount, SuperBulletCount};  // by bullet kind
  for (size_t kind = 0; kind < labels.size() && kind < std::size(rounds); ++kind)
    if (labels[kind]) labels[kind]->text = std::to_string(rounds[kind]);
}

void PlayerController::StepAnchor() {
  // The level scene comes up a frame after the main scene: until then there is nothing to follow.
  if (LvlData* lvl = LvlData::Instance(); lvl && lvl->playerPos)
    transform().SetPositionAndRotation(lvl->playerPos->transform.position(), lvl->playerPos->transform.rotation());
}

void PlayerController::StepRelease() {
  if (!Input::pointerReleased() || !canShoot) return;
  if (canControll) {
    if (down == Down::Stick)
      StartCoroutine(Shoot());
    else if (GameManager* gm = GameManager::Require("the main scene's GameManager"); down == Down::Default && gm)
      SetShown(gm->stick, true);
  }
  down = Down::None;
}

// A game controller: South raises the scope (the stick's press) and keeps it up, the right
// trigger fires (the stick's release); the sticks drag the look or the aim (StepAim). The mouse
// wheel raises it too; then a press, a drag and a release aim and fire.
void PlayerController::StepPad() {
  if (padScope && down != Down::Stick) padScope = false;  // a touch took over, or the shot went
  // The mouse wheel turned away from the player is a shortcut for the stick's press.
  const bool wheelUp = Input::scrollDelta().y > 0 && !Input::pointerHeld();
  if ((Input::GetPadButtonDown(PadButton::South) || wheelUp) && down == Down::None) {
    StickDown();
    padScope = down == Down::Stick;
  }
  if (padScope && Input::GetPadButtonDown(PadButton::RightTrigger) && canShoot && canControll) {
    StartCoroutine(Shoot());
    down = Down::None;
    padScope = false;
  }
}

void PlayerController::StepAim(float dt) {
  const GameData* data = GameData::Require("the GameData asset");
  // The drag since the last late step, shaped so that fast swipes turn further.
  Vec2 v{0};
  float s = 0;
  if (down != Down::None) {
    Vec2 p = touchPos;
    if (Input::touchCount() > 0) {
      p = Input::GetTouch(0).position;
      touchPos = p;
    }
    if (Input::pointerPressed() && down == Down::Stick) oldDownPos = p;
    // The player's settings: without acceleration the drag turns one-to-one (exponent 1).
    const bool accelerate = progress::Get(Stored::AimAcceleration) != 0;
    v = ShapeDrag(p - oldDownPos, data && accelerate ? data->boostSensetive : 1);
    if (progress::Get(Stored::InvertAim)) v.y = -v.y;
    oldDownPos = p;
  }
  // A pad's stick drags at a steady rate on real time, so the aim moves as fast in slow motion.
  // Without a press it looks around, like a drag of the touch area.
  Down mode = down;
  if (const Vec2 stick = Input::padStick(); stick != Vec2{0} && gameStart && canControll && data) {
    Vec2 pad = stick * data->gamepadAimSpeed * float(Screen::height()) * World::Current().unscaledDeltaTime();
    if (progress::Get(Stored::InvertAim)) pad.y = -pad.y;
    v += pad;
    if (mode == Down::None) mode = Down::Default;
  }
  if (mode != Down::None) {
    if (data) s = mode == Down::Stick ? data->aimControlSensetive : data->defaultControlSensetive;
    s *= float(progress::Get(mode == Down::Stick ? Stored::AimSensitivity : Stored::LookSensitivity)) / 100;
  }
  // The aim rotation, and the camera smoothed towards it unless a scripted camera owns it.
  Transform* cam = camTransform ? &camTransform->transform : nullptr;
  const float smooth = data ? data->smoothSensetive : 0;
  if (resettingCamera) {
    resetTime += 2 * dt;
    float t = math::Clamp01(resetTime);
    t = 3 * t * t - 2 * t * t * t;
    targetRotation = math::Slerp(resetStart, math::kIdentity, t);
    if (!failAnim && cam) cam->localRotation = math::Slerp(cam->localRotation, targetRotation, dt * smooth * 0.5f);
    if (resetTime >= 1) resettingCamera = false;
  } else if (mode != Down::None) {
    const Vec2 clamp = data ? (mode == Down::Stick ? data->camSnipeClamp : data->camClamp) : Vec2{0};
    targetRotation = TurnAim(targetRotation, v, s, clamp);
    if (!failAnim && cam) cam->localRotation = math::Slerp(cam->localRotation, targetRotation, dt * smooth);
  }
  // The view never rolls.
  if (!failAnim && cam) {
    const Vec3 e = cam->eulerAngles();
    cam->SetEulerAngles({e.x, e.y, 0});
  }
}

void PlayerController::StepMoneyCases() {
  Camera* camera = camTransform ? camTransform->GetComponent<Camera>() : nullptr;
  if (!camera) return;
  std::vector<MoneyCase*>& cases = MoneyCase::AllCases();
  for (size_t i = 0; i < cases.size(); ++i) {
    MoneyCase* mcase = cases[i];
    const Vec3 vp = camera->WorldToViewportPoint(mcase->transform().position());
    const bool centred = vp.x > 0.4f && vp.x < 0.6f && vp.y > 0.4f && vp.y < 0.6f && vp.z > 0;
    if (centred && activeCase.Get() != mcase) {
      if (activeCase) activeCase->Close();
      activeCase = mcase;
      mcase->Open();
    } else if (!centred && activeCase.Get() == mcase && down != Down::Stick) {
      mcase->Close();
      activeCase.Reset();
    }
  }
}

Transform* PlayerController::GunRig() const {
  const int body = BodyLevel();
  if (body < 0 || body >= int(sniperGun.size()) || !sniperGun[body]) return nullptr;
  Transform* holder = sniperGun[body]->transform.parent();
  return holder ? holder->parent() : nullptr;
}

void PlayerController::StepSway(float dt) {
  Transform* rig = GunRig();
  if (!rig) return;
  const float T = Time::time();
  rig->localPosition = {std::sin(T * 0.5345245f) * 0.025f, std::sin(T * 1.5435435f) * 0.025f, 0};
  if (camTransform) rig->SetRotation(math::Slerp(rig->rotation(), camTransform->transform.rotation(), dt * 10));
}

// ---------------------------------------------------------------------------------------------
// Scripted cameras

void PlayerController::CamLookUpdate(Vec3 target, float deltaTime) {
  if (!camTransform) return;
  Transform& cam = camTransform->transform;
  const Quat desired = math::LookRotation(target - cam.position(), math::kUp);
  cam.SetRotation(math::Slerp(cam.rotation(), desired, deltaTime * 6));
  const Vec3 e = cam.eulerAngles();
  cam.SetEulerAngles({e.x, e.y, 0});
}

void PlayerController::FailCam(Entity* targetUnit) { StartCoroutine(FailCamRoutine(targetUnit)); }

Routine PlayerController::FailCamRoutine(Ref<Entity> targetUnit) {
  if (failAnim) co_return;  // a bullet camera or another fail camera owns the camera already
  // Controls off, normal field of view, no overlays.
  canControll = false;
  failAnim = true;
  // The battle fixtures lose their last unit without a camera rig.
  if (CameraController* cc = CameraController::Instance()) cc->SetFOV(0, false);
  if (GameManager* gm = GameManager::Require("the main scene's GameManager")) {
    SetShown(gm->sniperAim, false);
    SetShown(gm->aim, false);
    SetShown(gm->stick, false);
  }
  // Watch the unit from 10 units away, slowing time while it still lives. Runs until the
  //    scene goes.
  Vec3 P = targetUnit ? targetUnit->position() : Vec3{0};
  for (;;) {
    const float u = math::Clamp01(Time::unscaledDeltaTime());
    const bool alive = targetUnit && !targetUnit->death;
    if (targetUnit) P = targetUnit->rootx ? targetUnit->rootx->transform.position() : targetUnit->position();
    const float scale = Time::timeScale();
    Time::SetTimeScale(scale + ((alive ? 0.25f : 1.0f) - scale) * u);
    if (camTransform) {
      Transform& cam = camTransform->transform;
      cam.SetPosition(math::Lerp(cam.position(), P - 10.0f * cam.forward(), u));
      const Vec3 toUnit = P - cam.position();
      // Right on top of the unit there is no direction to look along: keep the rotation.
      if (glm::length(toUnit) >= 0.00001f)
        cam.SetRotation(math::Slerp(cam.rotation(), math::LookRotation(glm::normalize(toUnit), math::kUp),
                                    Time::unscaledDeltaTime()));
    }
    co_await NextFrame();
  }
}

}  // namespace game
