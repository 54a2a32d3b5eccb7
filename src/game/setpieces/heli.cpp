/*
 * Moves the helicopter either by position and rotation tweens or by handing a spline to its
 * PathFollower, and plays the opening camera. TeleportTo and FlyTo switch the follower off, while
 * Follow points it at a new path and switches it on. FlyTo and Follow do nothing while the
 * sniper's failAnim is set. DoStartCamera parks the helicopter, builds the whole camera sequence
 * in one go and leaves it to the completion callback to start gameplay.
 */
#include "game/setpieces/heli.h"

#include "game/data/game_data.h"
#include "game/data/lvl_data.h"
#include "game/sniper/player_controller.h"

namespace game {

LONGSHOT_COMPONENT(Heli);

void Heli::Read(Fields& f) {
  f("Spinner", Spinner);
  f("Spinner2", Spinner2);
  f("Follower", Follower);
  f("Speed", Speed);
  f("SpinnerSpeed", SpinnerSpeed);
}

void Heli::Update() {
  // At 900 degrees per second a frame of 0.02 s turns the rotors by 18 degrees.
  const float angle = SpinnerSpeed * Time::deltaTime();
  if (Spinner) Spinner->transform.Rotate({0, angle, 0});
  if (Spinner2) Spinner2->transform.Rotate({0, 0, angle});
}

bool Heli::SniperCameraScripted() {
  const PlayerController* sniper = PlayerController::Require("the sniper's PlayerController");
  return sniper && sniper->failAnim;
}

void Heli::ResetSniperAim() {
  if (PlayerController* sniper = PlayerController::Require("the sniper's PlayerController")) sniper->ResetCamera();
}

bool Heli::PromoLevels() {
  const GameData* data = GameData::Require("the GameData asset");
  return data && data->usePromoLevels;
}

void Heli::ShowControls(bool show) {
  GameManager* gm = GameManager::Require("the main scene's GameManager");
  if (!gm || !gm->stick) return;
  // Hiding the parent takes the stick's siblings along and leaves the stick's own active flag as
  // it was.
  if (Transform* controls = gm->stick->transform.parent()) controls->gameObject()->SetActive(show);
}

void Heli::TeleportTo(GameObject* point) {
  if (!point) return;
  transform().SetPositionAndRotation(point->transform.position(), point->transform.rotation());
  if (Follower) Follower->follow = false;
}

void Heli::FlyTo(GameObject* point, float speed) {
  if (SniperCameraScripted() || !point) return;
  const Vec3 to = point->transform.position();
  // A flight of 80 units with Speed 8 and speed 2 takes 5 s; both factors must be above zero.
  const float duration = glm::length(to - transform().position()) / Speed / speed;
  const Ease ease = PromoLevels() ? Ease::InOutQuad : Ease::InQuad;
  tween::Move(gameObject(), to, duration)->SetEase(ease);
  tween::Rotate(gameObject(), point->transform.rotation(), duration)->SetEase(ease);
  if (Follower) Follower->follow = false;
  if (!PromoLevels()) ResetSniperAim();
}

void Heli::Follow(GameObject* spline, float speed, bool forward) {
  if (SniperCameraScripted() || !Follower) return;
  SplinePath* path = spline ? spline->GetComponent<SplinePath>() : nullptr;
  // Checked before the follower is touched, so an object without a SplinePath leaves the current
  // motion as it was.
  if (!path) return;
  Follower->path = path;
  Follower->speed = speed;  // the path speed is the group's own: Speed does not apply here
  Follower->forward = forward;
  Follower->SetPosition(forward ? 0.0f : 1.0f);
  Follower->follow = true;
  if (!PromoLevels()) ResetSniperAim();
}

void Heli::DoStartCamera(GameObject* secondCamera, const std::vector<Ref<EnemyGroup>>& points) {
  LvlData* lvl = LvlData::Require("the level's LvlData");
  GameManager* gm = GameManager::Require("the main scene's GameManager");
  if (!secondCamera || !lvl || !gm) return;

  // The second camera takes over; the player cannot aim during the fly-through.
  secondCamera->SetActive(true);
  ShowControls(false);

  // The helicopter waits at the first group's stop.
  if (!lvl->EnemyGroups.empty() && lvl->EnemyGroups[0]) TeleportTo(lvl->EnemyGroups[0]->HeliPoint.Get());

  // The camera starts at the first angle.
  const EnemyGroup* first = points.empty() ? nullptr : points[0].Get();
  if (first) {
    secondCamera->transform.SetPositionAndRotation(first->transform().position(), first->transform().rotation());
    gm->blockWaypoints = first->BlockWaypoints;
  }

  // One real-time sequence through the remaining angles and down to the sniper's seat.
  SequencePtr seq = tween::NewSequence();
  // Real time keeps the fly-through moving while game time stands still before the level starts.
  seq->SetRealTime()->SetTarget(this);
  if (first && first->SpecialDelay > 0) seq->AppendInterval(first->SpecialDelay);
  const Vec3 heliWaits = transform().position();
  for (size_t i = 1; i < points.size(); ++i) {
    const EnemyGroup* stop = points[i].Get();
    if (!stop) continue;
    const bool block = stop->BlockWaypoints;
    // The sequence is built now but played later, so each stop's value is set by a callback as its
    // leg begins; assigning it here would leave just the last one.
    seq->AppendCallback([block] {
      if (GameManager* g = GameManager::Require("the main scene's GameManager")) g->blockWaypoints = block;
    });
    const Vec3 to = stop->transform().position();
    // Measured from the waiting helicopter, not from the previous stop: 40 units away at Speed 8
    // and HeliSpeed 1 gives 5 s wherever the camera comes from.
    const float leg = glm::length(to - heliWaits) / Speed / stop->HeliSpeed;
    const Ease ease = stop->NoInEasing ? Ease::OutQuad : Ease::InOutQuad;
    TweenPtr move = tween::Move(secondCamera, to, leg);
    move->SetEase(ease);
    TweenPtr turn = tween::Rotate(secondCamera, stop->transform().rotation(), leg);
    turn->SetEase(ease);
    seq->Append(move)->Join(turn);
    if (stop->SpecialDelay > 0) seq->AppendInterval(stop->SpecialDelay);
  }
  // The seat's pose is read while the sequence is built, so a seat that rides on the helicopter
  // needs the teleport above to come first.
  if (const GameObject* seat = lvl->playerPos.Get()) {
    TweenPtr move = tween::Move(secondCamera, seat->transform.position(), 1);
    move->SetEase(Ease::InOutQuad);
    TweenPtr turn = tween::Rotate(secondCamera, seat->transform.rotation(), 1);
    turn->SetEase(Ease::InOutQuad);
    seq->Append(move)->Join(turn);
  }

  // Then back to the sniper's own camera, and the level begins.
  Ref<GameObject> cam = secondCamera;
  seq->OnComplete([cam] {
    if (cam) cam->SetActive(false);
    ShowControls(true);
    GameManager* g = GameManager::Require("the main scene's GameManager");
    if (!g) return;
    // The camera stops overwrote blockWaypoints, so the current group's own value is put back
    // before gameplay starts.
    if (const EnemyGroup* group = g->CurrentGroup()) g->blockWaypoints = group->BlockWaypoints;
    g->RunGameplay();
  });
}

}  // namespace game
