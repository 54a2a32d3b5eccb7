/*
 * Covers a change of scene in three separate ways, each taking work to run at a set point of the
 * effect. The clouds drain a program-wide list of actions when their animation event arrives, then
 * open and destroy their own object. The spiral tweens two material floats on an image pass that
 * is switched on and off with the component. The curtain is fitted to the main camera in Start,
 * and later shrinks and regrows its hole around the callback.
 */
#include "game/ui/transitions.h"

#include <cmath>

namespace game {

LONGSHOT_COMPONENT(CloudsTransition);
LONGSHOT_COMPONENT(SpiralTransition);
LONGSHOT_COMPONENT(LevelTransitionEffect);

// ---- CloudsTransition ----

std::vector<std::function<void()>>& CloudsTransition::CloudsCloseScreenAction() {
  static std::vector<std::function<void()>> actions;  // shared by the whole program
  return actions;
}

void CloudsTransition::OnAnimationEvent(const AnimationEvent& e) {
  if (e.functionName == "CloudsCloseScreen") CloudsCloseScreen();
}

void CloudsTransition::CloudsCloseScreen() {
  // Take the actions first: one of them may append again for the next transition.
  std::vector<std::function<void()>> actions;
  actions.swap(CloudsCloseScreenAction());
  for (auto& action : actions)
    if (action) action();
  // Started after the actions have run, so the frames counted before opening begin once they have
  // returned.
  StartCoroutine(OpenAndLeave());
}

Routine CloudsTransition::OpenAndLeave() {
  co_await Frames(3);  // the new scene is in place by then
  if (auto* animator = GetComponent<Animator>()) animator->SetTrigger("Open");
  co_await Frames(60);
  co_await RealSeconds(5);
  Destroy(gameObject());
}

// ---- SpiralTransition ----

void SpiralTransition::Read(Fields& f) {
  f("material", material);
  f("radius", radius);
  f("strength", strength);
  f("time", time);
  f("hideCurve", hideCurve);
  f("showCurve", showCurve);
}

void SpiralTransition::Awake() {
  ImagePass* p = GetComponent<ImagePass>();
  if (!p) {
    p = gameObject()->AddComponent<ImagePass>();
    p->effect = "spiral";
  }
  // The pass gets its own copy of the material, so the tweens never write to the shared asset.
  if (material) p->SetSharedMaterial(std::make_shared<Material>(*material.Get()));
  pass_ = p;
  // OnEnable and OnDisable skip a null pass_, so the pass is matched to the component's state
  // here, once it is known.
  p->SetEnabled(enabled());
}

void SpiralTransition::OnEnable() {
  if (pass_) pass_->SetEnabled(true);
}

void SpiralTransition::OnDisable() {
  if (pass_) pass_->SetEnabled(false);
}

void SpiralTransition::Animate(float fromRadius, float toRadius, float fromStrength, float toStrength,
                               const AnimationCurve& curve, std::function<void()> done) {
  // Without a pass nothing is tweened and done is not called.
  if (!pass_) return;
  Material* m = pass_->material();
  m->SetFloat("_Radius", fromRadius);
  m->SetFloat("_Strength", fromStrength);
  // Both tweens below have this component as target, so one call ends a Hide or Show still under
  // way before the new pair drives the same floats.
  tween::Kill(this, false);
  tween::MaterialFloat(pass_.Get(), "_Radius", toRadius, time)->SetEase(curve)->SetTarget(this);
  // Both tweens last the same time; done hangs on this one alone so that it runs once.
  tween::MaterialFloat(pass_.Get(), "_Strength", toStrength, time)->SetEase(curve)->SetTarget(this)->OnComplete(std::move(done));
}

void SpiralTransition::Hide(std::function<void()> action) {
  SetEnabled(true);
  // With the default fields, the radius goes from 1.2 to 0 while the strength goes from 0 to 6;
  // Show runs the same ranges backwards.
  Animate(radius.x, radius.y, 0, strength, hideCurve, [action] {
    if (action) action();
  });
}

void SpiralTransition::Show(std::function<void()> action) {
  SetEnabled(true);
  // The action may destroy this component, so the callback checks a Ref before switching it off.
  Ref<SpiralTransition> self = this;
  Animate(radius.y, radius.x, strength, 0, showCurve, [action, self] {
    if (action) action();
    if (self) self->SetEnabled(false);
  });
}

// ---- LevelTransitionEffect ----

// The last one created is the Default.
LevelTransitionEffect::LevelTransitionEffect() { Claim(this); }

LevelTransitionEffect::~LevelTransitionEffect() = default;

void LevelTransitionEffect::Read(Fields& f) {
  f.Required("_back", _back);
  f.Required("_hole", _hole);
}

void LevelTransitionEffect::Start() {
  Camera* cam = Camera::main();
  if (!cam) return;
  transform().SetParent(&cam->transform(), false);
  // Just beyond the near plane, so the curtain is not clipped yet stays in front of nearly
  // everything.
  const float distance = cam->nearClip + 0.01f;
  transform().localPosition = {0, 0, distance};
  transform().localRotation = math::kIdentity;
  // A unit curtain at this distance must span the view's height (and width, at any aspect).
  const float height = 2 * distance * std::tan(cam->fieldOfView * 0.5f * math::kDeg2Rad);
  // Takes the larger of height and width, plus 5%. With a near clip of 0.3, a 60 degree field of
  // view and an aspect of 16:9, distance is 0.31, height about 0.358 and span about 0.668.
  const float span = height * std::max(1.0f, cam->aspect()) * 1.05f;
  transform().localScale = Vec3{span};
}

void LevelTransitionEffect::DoTransition(std::function<void()> onComplete) {
  if (!_hole) return;
  GameObject* hole = _hole->gameObject();
  // onComplete may destroy the hole, for instance by changing scene, so it is checked again before
  // the opening tween.
  Ref<GameObject> holeRef = hole;
  tween::Scale(hole, 0.0f, 0.5f)->SetEase(Ease::OutQuad)->OnComplete([onComplete, holeRef] {
    if (onComplete) onComplete();
    if (holeRef) tween::Scale(holeRef.Get(), 1.0f, 0.5f)->SetEase(Ease::InQuad);
  });
}

}  // namespace game
