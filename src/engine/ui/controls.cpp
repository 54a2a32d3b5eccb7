// Selectable, Button and Slider.
#include <cmath>

#include "engine/ui/ui_internal.h"

namespace eng {

// ---- Selectable ----

void Selectable::Read(Fields& f) { f("interactable", interactable); }

// Asked afresh at each use rather than cached, because a canvas group above can change without
// telling this control. The group lookup comes last, so it only runs when the cheaper tests pass.
bool Selectable::IsInteractable() const { return interactable && isActiveAndEnabled() && GroupsAllowInteraction(gameObject()); }

// ---- Button ----

void Button::Read(Fields& f) {
  Selectable::Read(f);
  f("transition", transition);
  f("targetGraphic", targetGraphic);
  f("normalColor", normalColor);
  f("pressedColor", pressedColor);
  f("disabledColor", disabledColor);
  f("pressedScale", pressedScale);
  f("fadeDuration", fadeDuration);
}

void Button::Awake() {
  restScale_ = transform().localScale;
  ApplyVisual(true);
}

// Puts the resting look back directly instead of starting tweens. Both running tweens are killed
// first so that neither writes over the restored values.
void Button::OnDisable() {
  pressed_ = inside_ = false;
  if (scaleTween_) scaleTween_->Kill();
  if (tintTween_) tintTween_->Kill();
  if (haveShown_ && shown_ == Visual::Pressed && (transition == ButtonTransition::Scale || transition == ButtonTransition::TintAndScale))
    transform().localScale = restScale_;
  // Forgetting the shown state makes the next ApplyVisual run in full. A button that comes back
  // non-interactable therefore gets its disabled tint again, although Disabled was also the last
  // state shown.
  haveShown_ = false;
  if (Graphic* g = Target(); g && transition != ButtonTransition::None && transition != ButtonTransition::Scale)
    g->SetTint(normalColor);
}

void Button::LateUpdate() {
  // interactable (or a canvas group above) may change at any time; keep the look in step.
  ApplyVisual(false);
}

Graphic* Button::Target() const {
  if (Graphic* g = targetGraphic.Get()) return g;
  return GetComponent<Graphic>();
}

// Derives the look from the current flags and returns early when it is unchanged, so calling it
// every frame is cheap. Disabled outranks Pressed: a button locked while held loses its pressed
// look at the next call.
void Button::ApplyVisual(bool instant) {
  const Visual v = !IsInteractable() ? Visual::Disabled : pressed_ && inside_ ? Visual::Pressed : Visual::Normal;
  if (haveShown_ && v == shown_) return;
  const Visual before = haveShown_ ? shown_ : Visual::Normal;
  shown_ = v;
  haveShown_ = true;
  const bool tint = transition == ButtonTransition::ColorTint || transition == ButtonTransition::TintAndScale;
  const bool scale = transition == ButtonTransition::Scale || transition == ButtonTransition::TintAndScale;
  if (tint) {
    if (Graphic* g = Target()) {
      const Color to = v == Visual::Normal ? normalColor : v == Visual::Pressed ? pressedColor : disabledColor;
      if (tintTween_) tintTween_->Kill();
      if (instant || fadeDuration <= 0 || !World::Exists()) {
        g->SetTint(to);
      } else {
        // The tween can outlive the graphic, so its callbacks hold a Ref and test it at each use
        // instead of capturing the raw pointer.
        Ref<Graphic> r(g);
        tintTween_ = tween::To<Color>([r] { return r ? r->tint() : Color::White(); }, [r](Color c) { if (r) r->SetTint(c); }, to, fadeDuration);
        tintTween_->SetEase(Ease::OutQuad)->SetRealTime()->SetTarget(g);
      }
    }
  }
  if (scale) {
    // The rest scale is whatever the button had before this press (pop-in tweens may set it).
    if (before != Visual::Pressed && v == Visual::Pressed && !(scaleTween_ && scaleTween_->IsActive()))
      restScale_ = transform().localScale;
    // The target comes from restScale_, not the current scale, so quick repeated presses don't
    // shrink the button further. With a rest of 1 and pressedScale 0.9, pressing during the spring
    // back still aims at 0.9, not 0.81 or a value in between.
    const Vec3 to = v == Visual::Pressed ? restScale_ * pressedScale : restScale_;
    if (scaleTween_) scaleTween_->Kill();
    if (instant || !World::Exists()) {
      // Only entering or leaving Pressed writes the scale. A change between Normal and Disabled
      // leaves localScale to whatever else animates it.
      if (before == Visual::Pressed || v == Visual::Pressed) transform().localScale = to;
    } else if (before == Visual::Pressed || v == Visual::Pressed) {
      Ref<Button> self(this);
      scaleTween_ = tween::To<Vec3>([self] { return self ? self->transform().localScale : Vec3{1}; },
                                    [self](Vec3 s) { if (self) self->transform().localScale = s; }, to,
                                    v == Visual::Pressed ? 0.06f : 0.16f);
      // Sinks quickly, springs back a little past rest: the press reads on a small screen.
      scaleTween_->SetEase(v == Visual::Pressed ? Ease::OutQuad : Ease::OutBack)->SetRealTime()->SetTarget(this);
    }
  }
}

void Button::OnPointerDown(PointerEventData&) {
  if (!IsInteractable()) return;
  pressed_ = inside_ = true;
  ApplyVisual(false);
}

// Has no interactable test on purpose: a button disabled while held must still forget the press,
// or it would look pressed once enabled again.
void Button::OnPointerUp(PointerEventData&) {
  pressed_ = false;
  ApplyVisual(false);
}

// Checks again because the button may have been locked between the press and the release.
void Button::OnPointerClick(PointerEventData&) {
  if (!IsInteractable()) return;
  onClick.Invoke();
}

void Button::OnPointerEnter(PointerEventData&) {
  inside_ = true;
  ApplyVisual(false);
}

void Button::OnPointerExit(PointerEventData&) {
  // Sliding the finger off shows the button released; sliding back presses it again.
  inside_ = false;
  ApplyVisual(false);
}

void Button::Press() {
  if (IsInteractable()) onClick.Invoke();
}

// ---- Slider ----

void Slider::Read(Fields& f) {
  Selectable::Read(f);
  f("fillRect", fillRect);
  f("handleRect", handleRect);
  f("direction", direction);
  f("minValue", minValue);
  f("maxValue", maxValue);
  f("wholeNumbers", wholeNumbers);
  f("value", value_);
  if (maxValue < minValue) f.Error("maxValue must not be below minValue");
}

void Slider::Awake() { Set(value_, false); }
void Slider::OnEnable() { UpdateVisuals(); }

// An empty or reversed range gives 0 instead of a division by zero. With a range of 10 to 30, a
// value of 15 gives 0.25.
float Slider::normalizedValue() const {
  if (maxValue <= minValue) return 0;
  return math::Clamp01((value_ - minValue) / (maxValue - minValue));
}

void Slider::SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * math::Clamp01(t)); }
void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::Set(float v, bool notify) {
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  // NaN compares false with everything, so it could slip through the clamp and would then count as
  // a change on every call.
  if (std::isnan(v)) v = lo;
  v = math::Clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  // Compared after clamping and rounding, so a drag inside one whole step stays silent: 3.4 and
  // then 3.2 both store 3 and notify once at most. The value and visuals are updated before
  // listeners run, so they see the new state.
  const bool changed = v != value_;
  value_ = v;
  UpdateVisuals();
  if (changed && notify) onValueChanged.Invoke(value_);
}

void Slider::UpdateVisuals() {
  const float t = normalizedValue();
  const int axis = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft ? 0 : 1;
  const bool reverse = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  if (RectTransform* fill = fillRect.Get()) {
    // For t = 0.25 the fill spans 0 to 0.25 and the handle sits at 0.25; reversed, the fill spans
    // 0.75 to 1 and the handle sits at 0.75.
    fill->anchorMin[axis] = reverse ? 1 - t : 0;
    fill->anchorMax[axis] = reverse ? 1 : t;
    fill->SyncLayout();
  }
  if (RectTransform* handle = handleRect.Get()) {
    handle->anchorMin[axis] = handle->anchorMax[axis] = reverse ? 1 - t : t;
    handle->SyncLayout();
  }
}

void Slider::FollowPointer(const PointerEventData& e) {
  // The handle (or fill) travels across its parent; a press anywhere on that area jumps there.
  RectTransform* area = nullptr;
  if (RectTransform* h = handleRect.Get()) area = h->parentRect();
  if (!area)
    if (RectTransform* f = fillRect.Get()) area = f->parentRect();
  if (!area) area = GetComponent<RectTransform>();
  if (!area) return;
  Canvas* canvas = area->canvas();
  Vec2 local;
  if (!ScreenPointToLocalPointInRectangle(area, e.position, canvas ? canvas->EventCamera() : nullptr, local)) return;
  const Rect r = area->rect();
  const int axis = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft ? 0 : 1;
  const float size = axis == 0 ? r.width : r.height;
  if (size <= 0) return;
  // The rect's near edge is subtracted because local coordinates need not start at 0. With x =
  // -100 and width 200, a local x of -50 gives 0.25. Drags past either end are clamped by
  // SetNormalizedValue.
  float t = ((axis == 0 ? local.x - r.x : local.y - r.y)) / size;
  if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom) t = 1 - t;
  SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& e) {
  if (IsInteractable()) FollowPointer(e);
}

void Slider::OnDrag(PointerEventData& e) {
  if (IsInteractable()) FollowPointer(e);
}

LONGSHOT_COMPONENT(Button);
LONGSHOT_COMPONENT(Slider);

}  // namespace eng
