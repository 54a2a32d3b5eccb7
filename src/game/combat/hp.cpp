/*
 * Keeps a combatant's hit points and shows them in three ways. HP changes the numbers, redraws its
 * own sliding bar and spawns floating numbers; when damage empties it, it runs the death actions
 * and removes its object. HPBar and TotalHPBar are never told of a change: each frame they read
 * the last known hit points from the entities and ease their fillers towards that fraction, so
 * they still work after an entity's HP object is gone.
 */
#include "game/combat/hp.h"

#include <cmath>

#include "game/combat/entity.h"
#include "game/combat/roster.h"
#include "game/data/game_data.h"

namespace game {

LONGSHOT_COMPONENT(HP);
LONGSHOT_COMPONENT(HPBar);
LONGSHOT_COMPONENT(TotalHPBar);

void HP::Read(Fields& f) {
  f("maxHP", maxHP);
  f("curHP", curHP);
  f("txt", txt);
  f("slider", slider);
  f("zeroSliderPos", zeroSliderPos);
  f("deductibleHP", deductibleHP);
  f("oldHPSlider", oldHPSlider);
}

// The action is added to the list, so handlers registered earlier still run at death.
void HP::Init(int hp, std::function<void()> action) {
  thisTransform = gameObject();
  maxHP = hp;
  curHP = hp;
  if (action) deathAction.push_back(std::move(action));
  UpdateHP();
}

void HP::UpdateHP() {
  if (txt) txt->text = std::to_string(curHP);
  const float t = math::Clamp01(float(curHP) / float(maxHP));
  // The bar slides rather than scales: with 25 of 100 hit points and zeroSliderPos -1, t is 0.25
  // and x is -0.75.
  const float x = zeroSliderPos * (1 - t);
  if (slider) slider->transform.localPosition = {x, 0, 0};
  // Two live tweens would both write the trail's x. The new one starts from wherever the trail is
  // now, so quick hits stay smooth.
  if (oldHPTween) oldHPTween->Kill();
  oldHPTween.reset();
  if (oldHPSlider) {
    GameObject* trail = oldHPSlider.Get();
    oldHPTween = tween::Float([trail] { return trail->transform.localPosition.x; },
                              [trail](float v) { trail->transform.localPosition.x = v; }, x, 0.66f);
    oldHPTween->SetTarget(trail);
  }
}

bool HP::TakeDamage(int count) {
  curHP -= count;
  UpdateHP();
  // Must come before Death, which destroys the object whose position the number starts from.
  DeductibleHP(-count);
  if (curHP > 0) return false;
  Death();
  return true;
}

void HP::Death() {
  // The handlers may touch this component's fields; run a copy.
  auto actions = deathAction;
  for (auto& a : actions)
    if (a) a();
  Destroy();
}

void HP::Destroy() {
  if (oldHPTween) oldHPTween->Kill();
  oldHPTween.reset();
  eng::Destroy(gameObject());
}

// The running tweens write through raw pointers to this component and its trail, so they must not
// outlive it.
void HP::OnDestroy() {
  if (oldHPTween) oldHPTween->Kill();
  if (addHPTween) addHPTween->Kill();
}

void HP::AddHP(int count) {
  maxHP += count;
  if (addHPTween) addHPTween->Kill();
  // Counts up to the new maximum, not by `count`: 40 of 100 with 20 added ends at 120 of 120.
  addHPTween = tween::To<int>([this] { return curHP; },
                              [this](int v) {
                                curHP = v;
                                UpdateHP();
                              },
                              maxHP, GameData::Default() ? GameData::Default()->deductibleHPTime : 0);
  addHPTween->SetTarget(this);
  DeductibleHP(count);
  UpdateHP();
}

void HP::NotAnimAddHP(int count) {
  maxHP += count;
  curHP += count;
  UpdateHP();
}

void HP::SubHP(int count) {
  maxHP -= count;
  curHP -= count;
  DeductibleHP(-count);
  UpdateHP();
}

std::string HP::DeductibleText(int count) {
  return count > 0 ? "+" + std::to_string(count) : "-" + std::to_string(std::abs(count));
}

// Zero falls on the loss side here and in the text: a red "-0".
Color HP::DeductibleColor(int count) {
  return count > 0 ? Color{0.07f, 1, 0.07f, 1} : Color{1, 0.07f, 0.07f, 1};
}

void HP::DeductibleHP(int count) {
  const GameData* data = GameData::Require("the GameData asset");
  if (!data || data->disableHealthBars || !deductibleHP) return;
  Transform& own = gameObject()->transform;
  GameObject* number = World::Current().Instantiate(deductibleHP.name, own.position(), math::kIdentity);
  if (!number) return;
  if (auto* label = number->GetComponentInChildren<TextLabel3D>(true)) {
    label->text = DeductibleText(count);
    label->color = DeductibleColor(count);
  }
  number->transform.localScale = Vec3{0};
  tween::Scale(number, data->deductibleHPScale, data->deductibleHPTime)->SetEase(data->deductibleHPAnimCurve);
  const float a = Random::Range(0.8f, 1.2f);
  const float b = Random::Range(0.8f, 1.2f);
  const float c = Random::Range(-0.33f, 0.33f);
  // Drifts up and to the left with some scatter: with a and b at 1, c at 0 and a distance of 2, it
  // moves 2 up and 2 left.
  const Vec3 to = number->transform.position() + (own.up() * b - own.right() * a) * (data->deductibleHPDist + c);
  Ref<GameObject> keep = number;
  tween::Move(number, to, data->deductibleHPTime)->SetEase(Ease::OutSine)->OnComplete([keep] {
    if (keep) eng::Destroy(keep.Get());
  });
}

// ---- HPBar ----

void HPBar::Read(Fields& f) {
  f("Target", Target);
  f("Filler", Filler);
  f("Filler2", Filler2);
  f("Group", Group);
}

void HPBar::OnEnable() {
  if (Group) Group->alpha = 0;
}

void HPBar::LateUpdate() {
  if (Camera* cam = Camera::main()) transform().SetRotation(cam->transform().rotation());
  Step(Time::deltaTime());
}

void HPBar::Step(float dt) {
  if (!Target) return;
  const float a = float(Target->lastCurHP()) / float(Target->lastMaxHP());
  // The fast value jumps up at once but falls at 5 per second, so a full bar empties in 0.2 s.
  if (a > _newhp) _newhp = a;
  else _newhp = math::MoveTowards(_newhp, a, 5 * dt);
  // _oldhp2 is the fraction seen last frame; each further loss restarts the 0.2 s wait before the
  // slow value drains.
  if (a > _oldhp2) {
    _oldhp = a;
    _oldhp2 = a;
    _filler2time = 0;
  } else if (a < _oldhp2) {
    _oldhp2 = a;
    _filler2time = 0;
  } else {
    _filler2time += dt;
    if (_filler2time >= 0.2f) _oldhp = math::MoveTowards(_oldhp, a, 1 * dt);
  }
  if (Filler) Filler->fillAmount = _oldhp;
  if (Filler2) Filler2->fillAmount = _newhp;
  if (!Group) return;
  // Latches on the first partial fraction; an entity killed from full by one hit never shows its
  // bar.
  if (!flag) {
    Group->alpha = 0;
    if (a > 0 && a < 1) flag = true;
    return;
  }
  const GameData* data = GameData::Default();
  if (data && data->disableHealthBars) {
    Group->alpha = 0;
    return;
  }
  auto partial = [](float v) { return v > 0 && v < 1; };
  const float want = partial(_oldhp) || partial(_newhp) ? 1.0f : 0.0f;
  Group->alpha = math::MoveTowards(Group->alpha, want, 5 * dt);
}

// ---- TotalHPBar ----

void TotalHPBar::Read(Fields& f) {
  f("SliderRT", SliderRT);
  f("Group", Group);
}

void TotalHPBar::Update() { Step(Time::deltaTime()); }

void TotalHPBar::Step(float dt) {
  bool anyUnit = false;
  // The squad is taken from the roster only when no remembered unit is left, so the list holds for
  // as long as one still exists.
  for (const auto& u : units) anyUnit = anyUnit || bool(u);
  if (!anyUnit)
    if (Roster* roster = Roster::Instance()) units = roster->playerUnits;
  float sumMax = 0, sumCur = 0;
  bool squad = false;
  for (const auto& u : units) {
    if (!u) continue;
    squad = true;
    sumMax += float(u->lastMaxHP());
    sumCur += float(u->lastCurHP());
  }
  if (Group) Group->alpha = squad ? 1.0f : 0.0f;
  // The floor of 1 avoids dividing by zero without a squad. Units at 100 and 50 of 100 each give
  // 0.75.
  const float f = sumCur / std::max(sumMax, 1.0f);
  if (f > _hp) _hp = f;
  else _hp = math::MoveTowards(_hp, f, 0.5f * dt);
  if (SliderRT) SliderRT->fillAmount = _hp;
}

}  // namespace game
