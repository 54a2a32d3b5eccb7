#pragma once
// The sniper: touch aiming with its camera, the shot and the bullet flight, ammunition, reloads
// and the rifle part models.
//
// Scene layout it expects: the main camera is a child of the sniper object; the rifle rig is a
// child of the sniper object (or of the camera) and holds the gun holder, under which every body
// model hangs; every zoom, suppressor and magazine model k sits on body model k where that part
// belongs (the recorded mount positions).
#include <vector>

#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "game/combat/sniper_link.h"
#include "game/common.h"
#include "game/data/data_holder.h"
#include "game/data/singleton.h"

namespace game {

class Entity;
class EntityRef;
class MoneyCase;

/// JSON (main scene): {"type": "PlayerController",
///   "bulletOriginTransform": ["GunRig/GunHolder/Body0/Muzzle", ...],
///   "bullets": ["SniperBullet", "SuperBullet"], "sniperGun": [...], "zooms": [...],
///   "suppressors": [...], "magazins": [...],
///   "layerMask": 1, "blood": "Blood#ParticleSystem", "headshotEffect": "Headshot#ParticleSystem",
///   "HitMarker": "...", "HeadshotText": "...", "MoneyCaseText": "...", "MoneyCaseText2": "...#Text",
///   "MoneySucker": "..."}; every path is in the main scene.
class PlayerController : public Component, public ISingleton, public Singleton<PlayerController>, public ISniper {
 public:
  /// Which press is held.
  enum class Down : int { None = 0, Default = 1, Stick = 2 };

  PlayerController();
  ~PlayerController() override;
  using Singleton<PlayerController>::Instance;
  using Singleton<PlayerController>::Require;

  // ---- fields, in the designer's order ----
  bool gameStart = false;
  std::vector<Ref<GameObject>> bulletOriginTransform;  // muzzle per body level
  std::vector<TemplateRef> bullets;                    // bullet template per bullet kind
  std::vector<Ref<GameObject>> sniperGun;              // body model per body level
  std::vector<Ref<GameObject>> zooms, suppressors, magazins;
  LayerMask layerMask = 1;
  int curBullet = 0;
  TweenPtr curBulletTween, oldBulletTween;
  Down down = Down::None;
  Ref<GameObject> camTransform;
  Vec2 oldDownPos{0};
  bool canControll = true;
  bool failAnim = false;
  Quat targetRotation = math::kIdentity;
  bool canShoot = true;
  bool padScope = false;  // the scope was raised without a finger (the pad's South, the wheel); the trigger fires
  bool resettingCamera = false;
  float resetTime = 0;
  Quat resetStart = math::kIdentity;
  Ref<ParticleSystem> blood, headshotEffect;
  Vec2 touchPos{0};
  std::vector<Vec3> zoomPoses, suppressorPoses, magazinPoses;
  int BulletCount = 0;
  /// Super rounds left in this attempt; fired before the magazine's ordinary rounds.
  int SuperBulletCount = 0;
  int HeadshotCount = 0;
  Ref<GameObject> HitMarker, HeadshotText, MoneyCaseText;
  Ref<Text> MoneyCaseText2;
  Ref<GameObject> MoneySucker;
  Ref<MoneyCase> activeCase;
  bool firstShot = true;

  // ---- rifle part levels: read from and written to the preference store on every access ----
  int BodyLevel() const;
  void SetBodyLevel(int level);
  int ZoomLevel() const;
  void SetZoomLevel(int level);
  int SuppressorLevel() const;
  void SetSuppressorLevel(int level);
  int MagazinLevel() const;
  void SetMagazinLevel(int level);

  // ---- aiming ----
  bool GameStarted() const override { return gameStart; }
  int Headshots() const override { return HeadshotCount; }

  /// Start-up: Instance, the camera, bullet kind 0, the mount positions and the rifle models.
  void Init() override;
  /// The main menu's start button: starts the level once.
  void StartGame() override;
  /// Press on the general touch area (look mode); only once the level has started.
  void DefaultDown();
  /// Press on the stick control (aim mode); ignored during a shot or reload, before the start
  /// and with an empty magazine.
  void StickDown();
  /// Turns the aim back to straight ahead over 0.5 s of game time.
  void ResetCamera();
  /// One step of turning the camera towards a world point (the bullet camera).
  void CamLookUpdate(Vec3 target, float deltaTime);
  /// The fail camera on the last player unit about to die; does nothing while a scripted
  /// camera already owns the camera.
  void FailCam(Entity* targetUnit) override;

  // ---- the shot ----
  /// The floating reward of a collected money case; adds the reward to the display money.
  void DoMoneyCaseText(Vec3 position, int reward) override;

  // ---- rifle and ammunition ----
  /// Bullet kinds: kind i is what in-level upgrade i buys ("Add Bullets" + i), with the bullet
  /// template bullets[i] and the counter bulletCounter[i] of the level controller.
  static constexpr int kOrdinaryBullet = 0;
  static constexpr int kSuperBullet = 1;
  /// Rounds of a kind that every attempt of this level starts with: the magazine of the
  /// magazine level plus the ammunition bought for the level, or the super rounds bought.
  int LoadedRounds(int kind) const override;
  /// A round of `kind` bought during the attempt goes into the rifle at once.
  void AddRound(int kind) override;
  /// Shows the models of the current part levels at their mount positions, refills the magazine
  /// and loads the super rounds (the first of them chambered).
  void UpdateUpgrades();
  /// Hides the gun holder (the main menu's 3D model view).
  void DisableGun();
  /// Selects bullet kind i and grows its counter.
  void ChooseBullet(int i);
  int GetCurBullet() const { return curBullet; }

  /// The aiming ray's hit: the nearest along the ray. Combatants' whole-body capsules sit on a
  /// layer the designer leaves out of the aiming mask, so the ray lands on their body parts.
  static bool AimHit(Vec3 origin, Vec3 direction, LayerMask mask, RaycastHit& out);
  /// The shaped drag: direction × 2 × (length × 0.5)^exponent; zero for a zero drag.
  static Vec2 ShapeDrag(Vec2 drag, float exponent);
  /// The aim after turning `aim` by the shaped drag `v` at sensitivity `s`, clamped to
  /// ±clamp.x of yaw and ±clamp.y of pitch (no roll).
  static Quat TurnAim(Quat aim, Vec2 v, float s, Vec2 clamp);

  void Read(Fields& f) override;
  void OnDestroy() override;
  void LateUpdate() override;

 private:
  void MainDown();
  // The parts of the late step, in the order it runs them.
  /// Each bullet kind's counter shows its own rounds.
  void StepCounters();
  /// Rides along with the level's sniper anchor.
  void StepAnchor();
  /// A release fires in aim mode and brings the stick back in look mode.
  void StepRelease();
  void StepPad();
  /// Turns the aim by the drag and the camera after it.
  void StepAim(float dt);
  /// Money cases in the middle of the view open.
  void StepMoneyCases();
  /// The rifle sways and trails the camera.
  void StepSway(float dt);
  /// The gun rig: the parent of the gun holder (the parent of the current body model).
  Transform* GunRig() const;
  Routine FailCamRoutine(Ref<Entity> targetUnit);
  /// The shot, from the release to the hand-over, as the steps below.
  struct Shot;
  Routine Shoot();
  /// The aiming ray at the release: where the bullet goes and whom it follows.
  void Aim(Shot& shot);
  /// With multiple kills: on to a body part further along the ray.
  void AimThrough(Shot& shot);
  void LaunchBullet(Shot& shot);
  /// One round less, the damage, and whether time slows as the bullet closes in.
  void Damage(Shot& shot);
  /// The bullet camera (final kill, first-shot preview, super round) or a kick of the camera.
  void ChooseCamera(Shot& shot);
  /// Moves the bullet each frame until it arrives.
  Routine Flight(Shot& shot);
  /// What the bullet passed goes off; the bullet goes.
  void Arrive(Shot& shot);
  /// The damage on the target and the hit feedback.
  Routine Hit(Shot& shot);
  /// A reload, or the end of the level after a final kill's bullet camera.
  void HandOver(Shot& shot);
  Routine ShotFeedback(Vec3 endPos, bool headshot);
  void CameraKick();
  void FastReload();
  Routine Reload();
  /// Shows or hides the round counters: the ordinary one, and the super one while it has rounds.
  void ShowCounters(bool shown);
  bool SuperChambered() const { return curBullet == kSuperBullet && SuperBulletCount > 0; }
};

}  // namespace game
