// Tween shortcuts for UI values. Each captures a Ref so a setter never writes into a freed
// component, and is bound to the component so the tween ends silently with it.
#include "engine/ui/ui_internal.h"

namespace eng::tween {

namespace {
// Callers spell out T and let C follow from the pointer. Both lambdas hold their own copy of the
// Ref and test it on each call, and the getter gives T{} once the target is gone.
template <typename T, typename C, typename Get, typename Set>
std::shared_ptr<ValueTween<T>> Bound(C* target, Get get, Set set, T to, float duration) {
  Ref<C> r(target);
  auto t = tween::To<T>([r, get] { return r ? get(*r.Get()) : T{}; }, [r, set](T v) { if (r) set(*r.Get(), v); }, to, duration);
  t->SetTarget(target);
  return t;
}
}  // namespace

std::shared_ptr<ValueTween<Color>> ColorTo(Graphic* g, Color to, float duration) {
  return Bound<Color>(g, [](Graphic& x) { return x.color; }, [](Graphic& x, Color c) { x.color = c; }, to, duration);
}

// Writes alpha alone, leaving the other channels free to change meanwhile. A ColorTo on the same
// graphic also writes alpha, so the two would compete.
std::shared_ptr<ValueTween<float>> Fade(Graphic* g, float alpha, float duration) {
  return Bound<float>(g, [](Graphic& x) { return x.color.a; }, [](Graphic& x, float a) { x.color.a = a; }, alpha, duration);
}

// Reaches everything that takes its alpha from the group. interactable and blocksRaycasts stay as
// they are, even at alpha 0.
std::shared_ptr<ValueTween<float>> Fade(CanvasGroup* group, float alpha, float duration) {
  return Bound<float>(group, [](CanvasGroup& x) { return x.alpha; }, [](CanvasGroup& x, float a) { x.alpha = a; }, alpha, duration);
}

std::shared_ptr<ValueTween<float>> Fade(TextLabel3D* label, float alpha, float duration) {
  return Bound<float>(label, [](TextLabel3D& x) { return x.color.a; }, [](TextLabel3D& x, float a) { x.color.a = a; }, alpha, duration);
}

// The clamp applies to each written value, so a target of 1.5 ends at 1.
std::shared_ptr<ValueTween<float>> FillAmount(Image* image, float amount, float duration) {
  return Bound<float>(image, [](Image& x) { return x.fillAmount; }, [](Image& x, float v) { x.fillAmount = math::Clamp01(v); }, amount, duration);
}

std::shared_ptr<ValueTween<float>> SliderValue(Slider* slider, float value, float duration) {
  return Bound<float>(slider, [](Slider& x) { return x.value(); }, [](Slider& x, float v) { x.SetValue(v); }, value, duration);
}

// SetAnchoredPosition syncs the chain up to the root on each step, so the transform is current at
// once.
std::shared_ptr<ValueTween<Vec2>> AnchorPos(RectTransform* rect, Vec2 to, float duration) {
  return Bound<Vec2>(rect, [](RectTransform& x) { return x.anchoredPosition; }, [](RectTransform& x, Vec2 p) { x.SetAnchoredPosition(p); }, to, duration);
}

// Stores the size without a sync, so anchored children follow at their next layout.
std::shared_ptr<ValueTween<Vec2>> SizeDelta(RectTransform* rect, Vec2 to, float duration) {
  return Bound<Vec2>(rect, [](RectTransform& x) { return x.sizeDelta; }, [](RectTransform& x, Vec2 s) { x.sizeDelta = s; }, to, duration);
}

}  // namespace eng::tween
