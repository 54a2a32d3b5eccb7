/*
 * Registers a full-screen shader once, then attaches it to the main camera as an image pass that
 * is switched on and off with this component.
 */
#include "game/sniper/scope_lens.h"

namespace game {

LONGSHOT_COMPONENT(ScopeLens);

namespace {
constexpr const char* kEffect = "scope";

void RegisterScopeEffect() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  // Distances are in screen heights, so the glass stays round at any aspect ratio: radius 0.4167
  // on a 1080-pixel-high screen is about 450 pixels.
  RegisterImageEffect(kEffect, R"(
uniform float _Radius;
uniform float _Edge;
uniform float _RimShade;
// Black outside the round glass, a soft shade towards its rim, a faint cool tint inside.
vec4 Effect(vec2 uv) {
  vec2 p = (uv - 0.5) * _ScreenSize / max(_ScreenSize.y, 1.0);
  float r = length(p);
  float inside = 1.0 - smoothstep(_Radius - _Edge, _Radius, r);
  float rim = smoothstep(_Radius * 0.55, _Radius, r);
  vec3 c = texture(_MainTex, uv).rgb * vec3(0.96, 1.0, 1.03);
  c *= 1.0 - _RimShade * rim * rim;
  return vec4(c * inside, 1.0);
}
)",
                      {{"_Radius", 0.4167f}, {"_Edge", 0.006f}, {"_RimShade", 0.45f}});
}
}  // namespace

void ScopeLens::Read(Fields& f) {
  f("radius", radius);
  f("edge", edge);
  f("rimShade", rimShade);
}

void ScopeLens::OnEnable() {
  RegisterScopeEffect();
  Camera* cam = Camera::main();
  if (!cam) return;
  // Reuses the pass across enables; a new one is added only when none exists or the main camera is
  // another object.
  if (!pass_ || pass_->gameObject() != cam->gameObject()) {
    pass_ = cam->gameObject()->AddComponent<ImagePass>();
    pass_->effect = kEffect;
    pass_->order = 100;  // after the camera's other passes
  }
  Material* m = pass_->material();
  // Fields reach the shader only here, so later changes show at the next enable.
  m->SetFloat("_Radius", radius);
  m->SetFloat("_Edge", edge);
  m->SetFloat("_RimShade", rimShade);
  pass_->SetEnabled(true);
}

void ScopeLens::OnDisable() {
  if (pass_) pass_->SetEnabled(false);
}

}  // namespace game
