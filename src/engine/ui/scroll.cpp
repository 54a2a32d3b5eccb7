// ScrollRect: finger drags, flings with inertia, elastic ends and the mouse wheel, on real time.
#include <cmath>

#include "engine/ui/ui_internal.h"

namespace eng {

namespace {

// How far an elastic view follows a finger past its end: less the further it is pulled, never
// more than the view's size.
float RubberDelta(float overStretching, float viewSize) {
  if (viewSize <= 0) return 0;
  return (1 - 1 / (std::abs(overStretching) * 0.55f / viewSize + 1)) * viewSize * (overStretching < 0 ? -1.0f : 1.0f);
}

// A critically damped spring towards target (the spring-back), advancing velocity in place.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2 / smoothTime;
  const float x = omega * dt;
  const float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  float out = target + (change + temp) * decay;
  if ((target - current > 0) == (out > target)) {  // never overshoots
    out = target;
    velocity = dt > 0 ? (out - target) / dt : 0;
  }
  return out;
}

}  // namespace

void ScrollRect::Read(Fields& f) {
  f("content", content);
  f("viewport", viewport);
  f("horizontal", horizontal);
  f("vertical", vertical);
  f("movementType", movementType);
  f("elasticity", elasticity);
  f("inertia", inertia);
  f("decelerationRate", decelerationRate);
  f("scrollSensitivity", scrollSensitivity);
  if (elasticity < 0) f.Error("elasticity must not be below 0");
  if (decelerationRate < 0 || decelerationRate > 1) f.Error("decelerationRate must be between 0 and 1");
}

RectTransform* ScrollRect::View() const {
  if (RectTransform* v = viewport.Get()) return v;
  return GetComponent<RectTransform>();
}

void ScrollRect::UpdateBounds() {
  RectTransform* view = View();
  RectTransform* c = content.Get();
  if (!view || !c) return;
  const Rect vr = view->rect();
  view_ = {{vr.x, vr.y}, {vr.x + vr.width, vr.y + vr.height}};
  // The content's corners in the view's space (both as last laid out).
  const Mat4 toView = view->transform().worldToLocalMatrix() * c->transform().localToWorldMatrix();
  const Rect cr = c->rect();
  Vec2 lo{1e30f}, hi{-1e30f};
  for (Vec2 corner : {Vec2{cr.x, cr.y}, Vec2{cr.x + cr.width, cr.y + cr.height}, Vec2{cr.x, cr.y + cr.height}, Vec2{cr.x + cr.width, cr.y}}) {
    const Vec3 p = Vec3(toView * Vec4(corner, 0, 1));
    lo = glm::min(lo, Vec2{p.x, p.y});
    hi = glm::max(hi, Vec2{p.x, p.y});
  }
  // Content smaller than the view counts as the view's size, grown around its pivot: a short
  // list anchored at the top stays at the top.
  for (int i = 0; i < 2; ++i) {
    const float excess = view_.size()[i] - (hi[i] - lo[i]);
    if (excess > 0) {
      const float centre = (lo[i] + hi[i]) * 0.5f - excess * (c->pivot[i] - 0.5f);
      lo[i] = centre - view_.size()[i] * 0.5f;
      hi[i] = centre + view_.size()[i] * 0.5f;
    }
  }
  content_ = {lo, hi};
}

Vec2 ScrollRect::CalculateOffset(Vec2 delta) const {
  Vec2 offset{0, 0};
  if (movementType == MovementType::Unrestricted) return offset;
  const bool on[2] = {horizontal, vertical};
  for (int i = 0; i < 2; ++i) {
    if (!on[i]) continue;
    const float lo = content_.min[i] + delta[i], hi = content_.max[i] + delta[i];
    const float toMax = view_.max[i] - hi, toMin = view_.min[i] - lo;
    if (toMin < -0.001f) offset[i] = toMin;
    else if (toMax > 0.001f) offset[i] = toMax;
  }
  return offset;
}

void ScrollRect::MoveContent(Vec2 d) {
  RectTransform* c = content.Get();
  RectTransform* view = View();
  if (!c || !view) return;
  if (!horizontal) d.x = 0;
  if (!vertical) d.y = 0;
  if (d == Vec2{0, 0}) return;
  // From the view's units into those of the content's parent, where anchoredPosition lives.
  Mat4 toParent = view->transform().localToWorldMatrix();
  if (Transform* p = c->transform().parent()) toParent = p->worldToLocalMatrix() * toParent;
  const Vec3 pd = Vec3(toParent * Vec4(d, 0, 0));
  c->SetAnchoredPosition(c->anchoredPosition + Vec2{pd.x, pd.y});
  content_.min += d;
  content_.max += d;
  onValueChanged.Invoke(normalizedPosition());
}

bool ScrollRect::LocalCursor(const PointerEventData& e, Vec2& local) const {
  RectTransform* view = View();
  if (!view) return false;
  Canvas* canvas = view->canvas();
  return ScreenPointToLocalPointInRectangle(view, e.position, canvas ? canvas->EventCamera() : nullptr, local);
}

Vec2 ScrollRect::normalizedPosition() {
  UpdateBounds();
  Vec2 n{0, 0};
  for (int i = 0; i < 2; ++i) {
    const float hidden = content_.size()[i] - view_.size()[i];
    if (hidden <= 0.001f) n[i] = view_.min[i] > content_.min[i] + 0.001f ? 1.0f : 0.0f;
    else n[i] = (view_.min[i] - content_.min[i]) / hidden;
  }
  return n;
}

void ScrollRect::SetNormalizedPosition(Vec2 p) {
  UpdateBounds();
  Vec2 d{0, 0};
  for (int i = 0; i < 2; ++i) {
    const float hidden = content_.size()[i] - view_.size()[i];
    const float wantMin = view_.min[i] - p[i] * hidden;
    d[i] = wantMin - content_.min[i];
    if (std::abs(d[i]) <= 0.01f) d[i] = 0;
    else velocity_[i] = 0;
  }
  // Both axes, whatever horizontal / vertical say: code may place a list that fingers cannot.
  const bool h = horizontal, v = vertical;
  horizontal = vertical = true;
  MoveContent(d);
  horizontal = h;
  vertical = v;
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {
  // A finger on a flinging list stops it.
  velocity_ = {0, 0};
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  if (dragging_ || !isActiveAndEnabled() || !content) return;
  UpdateBounds();
  // From where the finger touched, not where it crossed the drag threshold: the list stays
  // under the finger.
  PointerEventData atPress = e;
  atPress.position = e.pressPosition;
  if (!LocalCursor(atPress, cursorStart_)) return;
  contentStart_ = content_.min;
  dragging_ = true;
  dragPointer_ = e.pointerId;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  if (!dragging_ || e.pointerId != dragPointer_ || !isActiveAndEnabled()) return;
  Vec2 local;
  if (!LocalCursor(e, local)) return;
  UpdateBounds();
  Vec2 position = contentStart_ + (local - cursorStart_);
  const Vec2 offset = CalculateOffset(position - content_.min);
  position += offset;
  if (movementType == MovementType::Elastic)
    for (int i = 0; i < 2; ++i)
      if (offset[i] != 0) position[i] -= RubberDelta(offset[i], view_.size()[i]);
  MoveContent(position - content_.min);
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
  if (e.pointerId == dragPointer_) {
    dragging_ = false;
    dragPointer_ = -1;
  }
}

void ScrollRect::OnScroll(PointerEventData& e) {
  if (!isActiveAndEnabled() || !content || dragging_) return;
  UpdateBounds();
  // The wheel turned away from the user shows what is above; a one-axis list takes either wheel.
  Vec2 delta{e.scrollDelta.x, -e.scrollDelta.y};
  if (vertical && !horizontal) {
    if (std::abs(delta.x) > std::abs(delta.y)) delta.y = delta.x;
    delta.x = 0;
  }
  if (horizontal && !vertical) {
    if (std::abs(delta.y) > std::abs(delta.x)) delta.x = delta.y;
    delta.y = 0;
  }
  Vec2 position = content_.min + delta * scrollSensitivity;
  if (movementType == MovementType::Clamped) position += CalculateOffset(position - content_.min);
  scrolling_ = true;
  MoveContent(position - content_.min);
}

void ScrollRect::LateUpdate() {
  if (!content || !View()) return;
  const float dt = World::Current().unscaledDeltaTime();
  if (dt <= 0) return;
  UpdateBounds();
  const Vec2 offset = CalculateOffset({0, 0});
  if (!dragging_ && (offset != Vec2{0, 0} || velocity_ != Vec2{0, 0})) {
    Vec2 position = content_.min;
    const bool on[2] = {horizontal, vertical};
    for (int i = 0; i < 2; ++i) {
      if (!on[i]) {
        velocity_[i] = 0;
        continue;
      }
      if (movementType == MovementType::Elastic && offset[i] != 0) {
        float speed = velocity_[i];
        const float smooth = scrolling_ ? elasticity * 3 : elasticity;
        position[i] = SmoothDamp(position[i], position[i] + offset[i], speed, smooth, dt);
        if (std::abs(speed) < 1) speed = 0;
        velocity_[i] = speed;
      } else if (inertia) {
        velocity_[i] *= std::pow(decelerationRate, dt);
        if (std::abs(velocity_[i]) < 1) velocity_[i] = 0;
        position[i] += velocity_[i] * dt;
      } else {
        velocity_[i] = 0;
      }
    }
    if (movementType == MovementType::Clamped) position += CalculateOffset(position - content_.min);
    MoveContent(position - content_.min);
  }
  if (dragging_ && inertia && havePrev_) {
    // The fling speed follows the finger's recent movement, smoothed over a few frames.
    const Vec2 now = (content_.min - prevContentMin_) / dt;
    velocity_ += (now - velocity_) * std::min(dt * 10, 1.0f);
  }
  prevContentMin_ = content_.min;
  havePrev_ = true;
  scrolling_ = false;
}

LONGSHOT_COMPONENT(ScrollRect);

}  // namespace eng
