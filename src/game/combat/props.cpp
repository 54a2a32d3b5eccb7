#include "game/combat/props.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/platform.h"
#include "game/combat/entity.h"
#include "game/combat/roster.h"
#include "game/combat/sniper_link.h"
#include "game/data/game_data.h"
#include "game/data/haptics.h"
#include "game/services/sound_holder.h"

namespace game {

LONGSHOT_COMPONENT(Barrel);
LONGSHOT_COMPONENT(MoneyCase);
LONGSHOT_COMPONENT(EnemyGroupAnimator);
LONGSHOT_COMPONENT(Billboard);
LONGSHOT_COMPONENT(Emote);

namespace {

void PlaySoundPack(const char* name) {
  if (SoundHolder::Default()) SoundHolder::Default()->PlayFromSoundPack(name, false, false);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Barrel

void Barrel::Read(Fields&) {}

void Barrel::CatchOnFire(float fireDuration) {
  if (exploded) return;
  const GameData* data = GameData::Require("the GameData asset");
  if (data && data->BarrelFire) World::Current().Instantiate(data->BarrelFire.name, &transform());
  StartCoroutine(BurnThenExplode(fireDuration));
}

Routine Barrel::BurnThenExplode(float fireDuration) {
  const double due = World::Current().time() + double(fireDuration);
  // Whatever the duration, a lit barrel goes off in a later frame than the blast that lit it:
  // the chain reaction never runs inside another barrel's Explode.
  co_await NextFrame();
  const double now = World::Current().time();
  if (now < due) co_await Seconds(float(due - now));
  Explode();
}

void Barrel::Explode() {
  if (exploded) return;
  exploded = true;
  const GameData* data = GameData::Require("the GameData asset");
  const Vec3 B = transform().position();
  const float R = data ? data->BarrelRadius : 0;
  // 0 at the barrel, 1 at the edge of the blast.
  auto reach = [R](float distance) { return R > 0 ? std::clamp(distance / R, 0.0f, 1.0f) : 0.0f; };

  // Enemies in reach; the squad, hostages and previews are never hurt.
  if (data) {
    for (Entity* e : FindObjectsOfType<Entity>()) {
      if (e->death || e->type != EntityType::Human) continue;
      const Vec3 at = e->position();
      const float d = glm::distance(at, B);
      if (d > R) continue;
      const float t = reach(d);
      const int damage = int(float(data->BarrelDamage.x) + float(data->BarrelDamage.y - data->BarrelDamage.x) * t);
      const Vec3 impact = d < 0.00001f ? Vec3{0} : (at - B) / d;
      e->TakeDamage(damage, impact, nullptr, at, 1);
    }
  }

  // Loose bodies, among them the ragdolls of the enemies just killed.
  if (data) {
    for (Rigidbody* body : FindObjectsOfType<Rigidbody>()) {
      if (body->isKinematic()) continue;
      if (glm::distance(body->transform().position(), B) > R) continue;
      body->AddExplosionForce(data->BarrelForce, B, R, 1);
    }
  }

  // The barrels around catch fire; the nearest burn the shortest.
  if (data) {
    for (Barrel* other : FindObjectsOfType<Barrel>()) {
      const float d = glm::distance(other->transform().position(), B);
      if (d > R) continue;
      const float t = reach(d);
      other->CatchOnFire(data->BarrelFireDuration.x + (data->BarrelFireDuration.y - data->BarrelFireDuration.x) * t);
    }
  }

  // The blast itself.
  if (data && data->BarrelExplosion) World::Current().Instantiate(data->BarrelExplosion.name, B, math::kIdentity);
  if (SoundHolder::Default()) SoundHolder::Default()->PlayFromSoundPackAt(sounds::kBarrelExplosion, B);
  StopAllCoroutines();
  Destroy(gameObject());
  Vibrate(Vibration::Impact::Heavy, true, true);
}

// ---------------------------------------------------------------------------------------------
// MoneyCase

std::vector<MoneyCase*>& MoneyCase::AllCases() {
  static std::vector<MoneyCase*> cases;
  return cases;
}

void MoneyCase::Read(Fields& f) {
  f("Animator", Animator);
  f("MoneyParticles", MoneyParticles);
  f("ExplosionParticles", ExplosionParticles);
  f("MoneyReward", MoneyReward);
}

void MoneyCase::Start() {
  AllCases().push_back(this);
  listed_ = true;
}

void MoneyCase::OnDestroy() {
  if (listed_) std::erase(AllCases(), this);
  listed_ = false;
}

void MoneyCase::Open() {
  if (!collected && Animator) Animator->SetBool("Opened", true);
}

void MoneyCase::Close() {
  if (!collected && Animator) Animator->SetBool("Opened", false);
}

void MoneyCase::Collect() {
  if (collected) return;
  // Open for good and leave the list of cases the sniper looks at.
  Open();
  collected = true;
  std::erase(AllCases(), this);
  listed_ = false;
  if (MoneyParticles) MoneyParticles->Play();
  if (ExplosionParticles) ExplosionParticles->Play();
  // The end of the level pays the case out.
  if (Roster* roster = Roster::Require("the attempt's Roster")) roster->moneyCaseRewards.push_back(MoneyReward);
  PlaySoundPack(sounds::kWinMoney);
  Vibrate(Vibration::Impact::Medium, false, true);
  // The floating reward text (it adds the money to the counters once it has faded in); without
  // a sniper (a bare scene) the case still pays at the end of the level.
  if (ISniper* sniper = ISniper::Instance()) sniper->DoMoneyCaseText(transform().position(), MoneyReward);
  // The case shrinks away and takes no more shots.
  if (Animator) tween::Scale(Animator->gameObject(), 0.0f, 0.1f)->SetEase(Ease::InCubic);
  if (BoxCollider* box = GetComponent<BoxCollider>()) box->SetEnabled(false);
}

// ---------------------------------------------------------------------------------------------
// EnemyGroupAnimator

void EnemyGroupAnimator::Read(Fields& f) {
  f("target", target);
  f("GroupNum", GroupNum);
}

void EnemyGroupAnimator::Update() {
  const Roster* roster = Roster::Instance();
  if (!roster || !target || roster->currentGroup + 1 != GroupNum) return;
  const bool firing = std::any_of(roster->playerUnits.begin(), roster->playerUnits.end(),
                                  [](const Ref<Entity>& u) { return u && u->state == Entity::State::Attack; });
  if (firing) target->SetTrigger("DoAnim");
}

// ---------------------------------------------------------------------------------------------
// Billboard

void Billboard::Read(Fields& f) {
  Vec3 s = Vec3(space);
  f("space", s);
  space = glm::ivec3(glm::round(s));
}

void Billboard::Start() {
  thisTransform = gameObject();
  if (Camera* c = Camera::main()) cam = c->gameObject();
  Align();
}

void Billboard::Update() { Align(); }

void Billboard::Align() {
  if (!thisTransform || !cam) return;
  Transform& own = thisTransform->transform;
  const Vec3 look = (cam->transform.position() - own.position()) * Vec3(space);
  if (glm::dot(look, look) < 1e-12f) return;  // on the camera, or flattened to nothing
  own.SetRotation(math::LookRotation(look));
}

// ---------------------------------------------------------------------------------------------
// Emote

void Emote::Read(Fields& f) {
  f("time", time);
  f("showTime", showTime);
  f("scaleCurve", scaleCurve);
  f("thisRadius", thisRadius);
}

void Emote::Init(GameObject* parentObject, Vec3 parentOffset, float radius) {
  thisTransform = gameObject();
  parent = parentObject;
  offset = parentOffset;
  parentRadius = radius;
  StartCoroutine(Show());
}

void Emote::EndShow() { time = 0; }

Routine Emote::Show() {
  GameObject* icon = thisTransform.Get();
  // Grow from nothing to the icon's own size.
  const Vec3 size = icon->transform.localScale;
  icon->transform.localScale = Vec3{0};
  TweenPtr grow = tween::Scale(icon, size, showTime)->SetEase(scaleCurve)->shared_from_this();
  // Hover up and to the side of the parent, clear of both radii, with a gentle wobble; a
  // negative time hovers until EndShow.
  const float r = thisRadius * 1.33f + parentRadius;
  float elapsed = 0;
  while ((elapsed < time || time < 0) && parent) {
    elapsed += Time::deltaTime();
    const float g = Time::time() * 0.5f;
    const float w = 0.1f * std::sin(3 * g);
    const Transform& p = parent->transform;
    const Transform& me = icon->transform;
    icon->transform.SetPosition(p.TransformPoint(offset) + r * (p.up() - me.right()) +
                                w * (std::cos(g) * me.up() + std::sin(g) * me.right()));
    co_await NextFrame();
  }
  // Shrink away and go.
  if (grow) grow->Kill(false);
  Ref<GameObject> self = icon;
  tween::Scale(icon, 0.0f, showTime)->OnComplete([self] {
    if (self) Destroy(self.Get());
  });
}

}  // namespace game
