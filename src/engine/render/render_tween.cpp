// One-call tweens of render values. Each tween is targeted at the component that holds the
// value, so it ends silently when that component is freed.
#include "engine/render/render_internal.h"

namespace eng::tween {

// Builds tweens from getter and setter lambdas over a raw Material or Camera pointer, which the
// tween does not own. The Material versions make the optional owner the tween's target; with a
// null owner no target is set here, so the material must outlive the tween. The component
// overloads forward to them and pass themselves as owner.
TweenPtr MaterialColor(Material* m, Color to, float duration, const Object* owner) {
  auto t = To<Color>([m] { return m->color; }, [m](Color c) { m->color = c; }, to, duration);
  if (owner) t->SetTarget(owner);
  return t;
}

TweenPtr MaterialFade(Material* m, float alpha, float duration, const Object* owner) {
  auto t = To<float>([m] { return m->color.a; }, [m](float a) { m->color.a = a; }, alpha, duration);
  if (owner) t->SetTarget(owner);
  return t;
}

// The name is captured by copy because the lambdas run after the caller's string may be gone.
TweenPtr MaterialFloat(Material* m, const std::string& name, float to, float duration, const Object* owner) {
  auto t = To<float>([m, name] { return m->GetFloat(name); }, [m, name](float v) { m->SetFloat(name, v); }, to, duration);
  if (owner) t->SetTarget(owner);
  return t;
}

// material() is read once, so the tween stays on that material even if the renderer gets another.
TweenPtr MaterialColor(Renderer* r, Color to, float duration) { return MaterialColor(r->material(), to, duration, r); }
TweenPtr MaterialFade(Renderer* r, float alpha, float duration) { return MaterialFade(r->material(), alpha, duration, r); }
TweenPtr MaterialFloat(Renderer* r, const std::string& name, float to, float duration) {
  return MaterialFloat(r->material(), name, to, duration, r);
}
TweenPtr MaterialFloat(ImagePass* p, const std::string& name, float to, float duration) {
  return MaterialFloat(p->material(), name, to, duration, p);
}

TweenPtr FieldOfView(Camera* c, float to, float duration) {
  auto t = To<float>([c] { return c->fieldOfView; }, [c](float v) { c->fieldOfView = v; }, to, duration);
  t->SetTarget(c);
  return t;
}

}  // namespace eng::tween
