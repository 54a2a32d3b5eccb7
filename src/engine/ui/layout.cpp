// Rect-transform layout, canvases and their scaling, canvas groups, and the conversions between
// screen points and rect-local points.
#include <algorithm>
#include <cmath>

#include "engine/ui/ui_internal.h"

namespace eng {

namespace {

// A dimension of zero is raised to 1, so the scale ratios and divisions built on the screen size
// stay finite.
Vec2 ScreenSizeNow() { return {float(std::max(Screen::width(), 1)), float(std::max(Screen::height(), 1))}; }

// A root canvas that is not in world space places its own RectTransform from the screen.
bool DrivenByCanvas(const RectTransform& rt) {
  const Canvas* c = rt.GetComponent<Canvas>();
  return c && c->enabled() && c->isRootCanvas() && c->renderMode != RenderMode::WorldSpace;
}

std::vector<Canvas*>& LiveCanvases() {
  static std::vector<Canvas*> list;  // enabled canvases in the order they were enabled
  return list;
}

}  // namespace

// ---- RectTransform ----

void RectTransform::Read(Fields& f) {
  f("anchorMin", anchorMin);
  f("anchorMax", anchorMax);
  f("pivot", pivot);
  f("anchoredPosition", anchoredPosition);
  f("sizeDelta", sizeDelta);
  f("ignoreSafeArea", ignoreSafeArea);
  f("overlapAllowed", overlapAllowed);
  // Designers often think in "stretch with insets"; offsets are the other way to say sizeDelta.
  if (f.Has("offsetMin") || f.Has("offsetMax")) {
    Vec2 omin{0}, omax{0};
    f("offsetMin", omin);
    f("offsetMax", omax);
    sizeDelta = omax - omin;
    anchoredPosition = omin + sizeDelta * pivot;
  }
}

void RectTransform::Awake() { SyncLayout(); }

// Looks at the direct parent alone. A plain object between two rects breaks the chain, and the
// lower one then counts as having no parent rect.
RectTransform* RectTransform::parentRect() const {
  Transform* p = transform().parent();
  return p ? p->gameObject()->GetComponent<RectTransform>() : nullptr;
}

// The walk goes on to the top without stopping, so the outermost enabled canvas wins over nested
// ones. The search includes this object, and the result is null if no canvas is found.
Canvas* RectTransform::canvas() const {
  Canvas* found = nullptr;
  for (Transform* t = &transform(); t; t = t->parent())
    if (Canvas* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled()) found = c;
  return found;
}

const Rect* RectTransform::AreaIn(const Rect* parent, Rect& safe) const {
  if (!parent || ignoreSafeArea) return parent;
  const Transform* p = transform().parent();
  if (!p) return parent;
  // Asked for every rect of every pass: As is an index into what the class has learnt.
  for (const auto& comp : p->gameObject()->Components())
    if (const Canvas* c = comp->As<Canvas>()) return c->SafeRectIn(*parent, safe) ? &safe : parent;
  return parent;
}

Rect RectTransform::RectFor(const Rect* parent) const {
  Rect safe;
  return RectInArea(AreaIn(parent, safe));
}

Rect RectTransform::RectInArea(const Rect* area) const {
  Vec2 parentSize{0, 0};
  if (area) {
    parentSize = {area->width, area->height};
  } else if (DrivenByCanvas(*this)) {
    // Always the current screen, even before the canvas's next layout pass.
    const Vec2 size = GetComponent<Canvas>()->RootSize();
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
  }
  const Vec2 size = parentSize * (anchorMax - anchorMin) + sizeDelta;
  return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Rect RectTransform::rect() const {
  if (const RectTransform* p = parentRect()) {
    const Rect pr = p->rect();
    return RectFor(&pr);
  }
  return RectFor(nullptr);
}

void RectTransform::SyncWithin(const Rect* parent) {
  Rect safe;
  SyncInArea(AreaIn(parent, safe));
}

void RectTransform::SyncInArea(const Rect* parent) {
  Vec3& lp = transform().localPosition;
  if (!parent) {
    if (DrivenByCanvas(*this)) return;
    // Nothing to anchor to (a world-space canvas on a soldier's head): the transform places it.
    anchoredPosition = mirroredLocal_ = mirroredAnchored_ = Vec2{lp.x, lp.y};
    mirrored_ = true;
    return;
  }
  const Vec2 anchor = anchorMin + (anchorMax - anchorMin) * pivot;
  const Vec2 ref = Vec2{parent->x, parent->y} + Vec2{parent->width, parent->height} * anchor;
  // Code that moved the element by localPosition since the last pass wins over the stale
  // mirror, unless anchoredPosition was written too.
  if (mirrored_ && Vec2{lp.x, lp.y} != mirroredLocal_ && anchoredPosition == mirroredAnchored_)
    anchoredPosition = Vec2{lp.x, lp.y} - ref;
  const Vec2 want = ref + anchoredPosition;
  lp.x = want.x;
  lp.y = want.y;
  mirroredLocal_ = want;
  mirroredAnchored_ = anchoredPosition;
  mirrored_ = true;
}

void RectTransform::SyncSelf() {
  if (const RectTransform* p = parentRect()) {
    const Rect pr = p->rect();
    SyncWithin(&pr);
  } else {
    SyncWithin(nullptr);
  }
}

void RectTransform::SyncTree(const Rect* parent, bool laidOut) {
  Rect safe;
  SyncTreeIn(parent, AreaIn(parent, safe), laidOut);
}

void RectTransform::SyncTreeIn(const Rect* parent, const Rect* area, bool laidOut) {
  // The topmost layout group or fitter of a branch lays out its subtree first, so the mirror
  // below sees where the groups put things.
  if (layoutControllers_ > 0 && !laidOut) {
    ui_detail::LayoutPass::Run(*this, parent);
    laidOut = true;
  }
  // One pass down the tree: each rect is worked out once, from its parent's, and the area the
  // children anchor in (the safe area under a canvas that lays out in it) once for all of them.
  unsynced_ = false;
  if (ignoreSafeArea) area = parent;
  SyncInArea(area);
  const Rect mine = RectInArea(area);
  const Transform& t = transform();
  if (t.childCount() == 0) return;
  Rect childSafe;
  const Rect* childArea = &mine;
  for (const auto& comp : gameObject()->Components())
    if (const Canvas* c = comp->As<Canvas>()) {
      if (c->SafeRectIn(mine, childSafe)) childArea = &childSafe;
      break;
    }
  for (size_t i = 0; i < t.childCount(); ++i) {
    GameObject* child = t.GetChild(i)->gameObject();
    auto* rt = child->GetComponent<RectTransform>();
    if (!rt) continue;
    // An inactive branch is neither drawn nor pressed: it is brought in line as it comes back
    // (OnEnable), not every frame while hidden.
    if (!child->activeInHierarchy()) {
      rt->unsynced_ = true;
      continue;
    }
    rt->SyncTreeIn(&mine, childArea, laidOut);
  }
}

void RectTransform::OnEnable() {
  if (!unsynced_) return;
  // Before anything under it wakes (the rect comes first on its object): the whole branch, as
  // the passes it missed would have left it. Its layout groups run in the next pass, as they
  // would have then too (a pass lays out active branches only).
  SyncLayout();
  if (const RectTransform* p = parentRect()) {
    const Rect pr = p->rect();
    SyncTree(&pr, true);
  } else {
    SyncTree(nullptr, true);
  }
}

void RectTransform::SyncLayout() {
  // Ancestors first: a parent's own mirror does not change its rect, but its world pose must be
  // current before anyone reads ours.
  std::vector<RectTransform*> chain;
  // Runs from this rect up to the topmost one reached without a gap. It holds at least this rect,
  // so back() is valid.
  for (RectTransform* r = this; r; r = r->parentRect()) chain.push_back(r);
  // The root canvas goes first because its size, taken from the screen, decides where the rects
  // below it are anchored.
  if (Canvas* c = chain.back()->GetComponent<Canvas>(); c && c->enabled() && c->isRootCanvas()) c->PlaceRoot();
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->SyncSelf();
}

// Starts from the parent's computed rect but leaves the ancestors' positions as they are.
// SyncLayout is the call that refreshes those.
void RectTransform::SyncLayoutTree() {
  if (const RectTransform* p = parentRect()) {
    const Rect pr = p->rect();
    SyncTree(&pr);
  } else {
    SyncTree(nullptr);
  }
}

void RectTransform::SetAnchoredPosition(Vec2 p) {
  anchoredPosition = p;
  SyncLayout();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  const int i = axis == Axis::Horizontal ? 0 : 1;
  float parentSize = 0;
  if (const RectTransform* p = parentRect()) {
    Rect pr = p->rect(), safe;
    pr = *AreaIn(&pr, safe);
    parentSize = i == 0 ? pr.width : pr.height;
  }
  sizeDelta[i] = size - parentSize * (anchorMax[i] - anchorMin[i]);
}

// The anchors must be set to the parent's corners first for the offsets to act as insets. The two
// offset calls could go in either order, since each leaves the other edge in place.
void RectTransform::Stretch(Vec2 omin, Vec2 omax) {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  SetOffsetMin(omin);
  SetOffsetMax(omax);
}

Vec2 RectTransform::offsetMin() const { return anchoredPosition - sizeDelta * pivot; }
Vec2 RectTransform::offsetMax() const { return anchoredPosition + sizeDelta * (Vec2{1, 1} - pivot); }

// Moves the minimum edge and keeps the maximum one: the size shrinks by d while the position
// shifts by the share of d beyond the pivot, and the two cancel out in offsetMax.
void RectTransform::SetOffsetMin(Vec2 v) {
  const Vec2 d = v - offsetMin();
  sizeDelta -= d;
  anchoredPosition += d * (Vec2{1, 1} - pivot);
}

// The mirror image of SetOffsetMin: the size grows by d and the position shifts by the pivot's
// share, so offsetMin stays put.
void RectTransform::SetOffsetMax(Vec2 v) {
  const Vec2 d = v - offsetMax();
  sizeDelta += d;
  anchoredPosition += d * pivot;
}

// The corners start at the minimum one, go along the left side to maximum y, then across to
// maximum x and back down. Callers that index the array depend on this order.
std::array<Vec3, 4> RectTransform::GetLocalCorners() const {
  const Rect r = rect();
  return {Vec3{r.x, r.y, 0}, Vec3{r.x, r.y + r.height, 0}, Vec3{r.x + r.width, r.y + r.height, 0}, Vec3{r.x + r.width, r.y, 0}};
}

std::array<Vec3, 4> RectTransform::GetWorldCorners() const {
  // Reading corners is const to the caller, but the positions in the chain must be brought up to
  // date before the matrix is taken, and that writes to them.
  const_cast<RectTransform*>(this)->SyncLayout();
  const Mat4 m = transform().localToWorldMatrix();
  auto corners = GetLocalCorners();
  for (Vec3& c : corners) c = Vec3(m * Vec4(c, 1));
  return corners;
}

// ---- conversions ----

namespace ui_detail {

// The ray a screen point stands for: straight into an overlay canvas (whose world space is
// screen pixels), or from the camera.
bool ScreenRay(Camera* camera, Vec2 screenPoint, Vec3& origin, Vec3& direction) {
  if (!camera) {
    // Starts far on the negative z side and looks along +z, so elements at or near z = 0 lie ahead
    // of the origin and pass the t < 0 test in RayToRectPlane.
    origin = {screenPoint.x, screenPoint.y, -1e5f};
    direction = {0, 0, 1};
    return true;
  }
  const Ray ray = camera->ScreenPointToRay(screenPoint);
  origin = ray.origin;
  direction = ray.direction;
  return glm::length(direction) > 0;
}

// On failure worldPoint is left untouched, so callers must check the result before using it.
bool RayToRectPlane(const RectTransform& rect, Vec2 screenPoint, Camera* camera, Vec3& worldPoint) {
  Vec3 origin, dir;
  if (!ScreenRay(camera, screenPoint, origin, dir)) return false;
  // Intersect with the rect's plane: its local z = 0.
  const Mat4 toLocal = rect.transform().worldToLocalMatrix();
  // The origin is transformed with w = 1 and the direction with w = 0, which leaves translation
  // out of the direction. The direction is not normalised afterwards, so the t found in local
  // space is also valid along the world ray.
  const Vec3 o = Vec3(toLocal * Vec4(origin, 1));
  const Vec3 d = Vec3(toLocal * Vec4(dir, 0));
  // A ray almost parallel to the plane has no usable hit, and dividing by d.z would blow up. The t
  // < 0 test below rejects a plane behind the origin.
  if (std::abs(d.z) < 1e-8f) return false;
  const float t = -o.z / d.z;
  if (t < 0) return false;
  worldPoint = origin + dir * t;
  return true;
}
}  // namespace ui_detail

bool ScreenPointToWorldPointInRectangle(RectTransform* rect, Vec2 screenPoint, Camera* camera, Vec3& worldPoint) {
  if (!rect) return false;
  rect->SyncLayout();
  return ui_detail::RayToRectPlane(*rect, screenPoint, camera, worldPoint);
}

// The result is measured from the pivot, in the same space as rect(), so the two can be compared
// directly.
bool ScreenPointToLocalPointInRectangle(RectTransform* rect, Vec2 screenPoint, Camera* camera, Vec2& localPoint) {
  Vec3 world;
  if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, camera, world)) return false;
  const Vec3 local = Vec3(rect->transform().worldToLocalMatrix() * Vec4(world, 1));
  localPoint = {local.x, local.y};
  return true;
}

bool RectangleContainsScreenPoint(RectTransform* rect, Vec2 screenPoint, Camera* camera) {
  Vec2 local;
  if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local)) return false;
  const Rect r = rect->rect();
  // Inclusive edges (with float slack): a press exactly on the border of a button counts.
  constexpr float e = 1e-3f;
  return local.x >= r.x - e && local.y >= r.y - e && local.x <= r.x + r.width + e && local.y <= r.y + r.height + e;
}

Vec2 WorldToScreenPoint(Camera* camera, Vec3 world) {
  if (!camera) return {world.x, world.y};
  const Vec3 s = camera->WorldToScreenPoint(world);
  return {s.x, s.y};
}

// ---- Canvas ----

void Canvas::Read(Fields& f) {
  f("renderMode", renderMode);
  f("worldCamera", worldCamera);
  f("planeDistance", planeDistance);
  f("sortOrder", sortOrder);
  f("faceCamera", faceCamera);
  f("depthTest", depthTest);
  f("worldEvents", worldEvents);
  // In a perspective view a distance of 0 would give a view height of 0 in PlaceRoot, and so a
  // canvas scaled to nothing.
  if (planeDistance <= 0) f.Error("planeDistance must be above 0");
}

void Canvas::Awake() {
  if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
  auto& l = LiveCanvases();
  // The list must hold a canvas once, or it would be laid out twice. Its order also settles ties
  // in RootCanvasesInDrawOrder.
  if (std::find(l.begin(), l.end(), this) == l.end()) l.push_back(this);
}

void Canvas::OnDisable() { std::erase(LiveCanvases(), this); }

// Erasing an absent entry does nothing, so this is harmless after OnDisable and leaves no dangling
// pointer if that did not run.
Canvas::~Canvas() { std::erase(LiveCanvases(), this); }

RectTransform* Canvas::rectTransform() const { return GetComponent<RectTransform>(); }

// A disabled canvas higher up does not count, so switching off an outer canvas turns the nested
// ones into roots.
bool Canvas::isRootCanvas() const {
  for (Transform* t = transform().parent(); t; t = t->parent())
    if (Canvas* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled()) return false;
  return true;
}

Canvas* Canvas::rootCanvas() {
  Canvas* found = this;
  for (Transform* t = transform().parent(); t; t = t->parent())
    if (Canvas* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled()) found = c;
  return found;
}

// Null means that screen pixels are used directly. An unset or inactive worldCamera falls back to
// the main camera, which callers also test for null.
Camera* Canvas::EventCamera() const {
  if (renderMode == RenderMode::ScreenSpaceOverlay) return nullptr;
  if (Camera* c = worldCamera.Get(); c && c->isActiveAndEnabled()) return c;
  return Camera::main();
}

void Canvas::UpdateLayout() {
  if (isRootCanvas()) PlaceRoot();
  if (auto* rt = rectTransform()) rt->SyncLayoutTree();
}

// The pixels a screen-space canvas covers: the screen, or its camera's viewport.
static Rect CoveredRect(const Canvas& c) {
  if (c.renderMode == RenderMode::ScreenSpaceCamera)
    if (Camera* cam = c.EventCamera()) {
      const Rect r = cam->pixelRect();
      return {r.x, r.y, std::max(r.width, 1.0f), std::max(r.height, 1.0f)};
    }
  const Vec2 size = ScreenSizeNow();
  return {0, 0, size.x, size.y};
}
static Vec2 CoveredPixels(const Canvas& c) {
  const Rect r = CoveredRect(c);
  return {r.width, r.height};
}

// The enabled scaler of a root canvas drawn on the screen (not in world space), or nullptr.
static const CanvasScaler* ScreenScaler(const Canvas& c) {
  if (!c.enabled() || c.renderMode == RenderMode::WorldSpace || !c.isRootCanvas()) return nullptr;
  const CanvasScaler* scaler = c.GetComponent<CanvasScaler>();
  return scaler && scaler->enabled() ? scaler : nullptr;
}

bool Canvas::IsBanner() const {
  const CanvasScaler* scaler = ScreenScaler(*this);
  return scaler && scaler->bannerHeight > 0;
}

bool Canvas::LaysOutAroundBanner() const {
  const CanvasScaler* scaler = ScreenScaler(*this);
  return scaler && scaler->safeArea && scaler->bannerHeight <= 0;
}

// The pixels the canvas is scaled to fit: what it covers, less the banner's strip for a canvas
// that lays out above it. The whole reference layout then fits over the banner, a little
// smaller, instead of being squeezed into a shorter area where bottom and middle rows collide.
static Vec2 LayoutPixels(const Canvas& c) {
  const Rect covered = CoveredRect(c);
  if (!c.LaysOutAroundBanner()) return {covered.width, covered.height};
  const PixelRect banner = Screen::bannerArea();
  const float y0 = std::max(float(banner.y), covered.y);
  const float y1 = std::min(float(banner.y + banner.height), covered.y + covered.height);
  return {covered.width, std::max(covered.height - std::max(y1 - y0, 0.0f), 1.0f)};
}

bool Canvas::SafeRectIn(const Rect& root, Rect& out) const {
  const bool banner = IsBanner();
  if (!banner && !LaysOutAroundBanner()) return false;
  const Rect covered = CoveredRect(*this);
  const PixelRect area = banner ? Screen::bannerArea() : Screen::contentArea();
  // The area's pixels this canvas covers, in its root rect's units.
  const float x0 = std::max(float(area.x), covered.x), y0 = std::max(float(area.y), covered.y);
  const float x1 = std::min(float(area.x + area.width), covered.x + covered.width);
  const float y1 = std::min(float(area.y + area.height), covered.y + covered.height);
  const Vec2 scale{root.width / covered.width, root.height / covered.height};
  out = {root.x + (x0 - covered.x) * scale.x, root.y + (y0 - covered.y) * scale.y, std::max(x1 - x0, 0.0f) * scale.x,
         std::max(y1 - y0, 0.0f) * scale.y};
  return true;
}

Vec2 Canvas::RootSize() const {
  const Vec2 screen = CoveredPixels(*this);
  const CanvasScaler* scaler = GetComponent<CanvasScaler>();
  const float scale = scaler && scaler->enabled() ? scaler->ComputeScaleFactor(LayoutPixels(*this)) : 1;
  return screen / std::max(scale, 1e-6f);
}

void Canvas::PlaceRoot() {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  const Vec2 screen = CoveredPixels(*this);
  const CanvasScaler* scaler = GetComponent<CanvasScaler>();
  scaleFactor_ = renderMode != RenderMode::WorldSpace && scaler && scaler->enabled()
                     ? scaler->ComputeScaleFactor(LayoutPixels(*this))
                     : 1;
  Camera* cam = EventCamera();
  Transform& t = transform();
  if (renderMode == RenderMode::WorldSpace) {
    if (faceCamera && cam) t.SetRotation(cam->transform().rotation());
  } else {
    rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 0.5f};
    rt->anchoredPosition = {0, 0};
    rt->sizeDelta = screen / scaleFactor_;
    if (renderMode == RenderMode::ScreenSpaceCamera && cam) {
      // In front of the camera at the plane distance, scaled so one canvas unit covers
      // scaleFactor pixels there.
      const Transform& ct = cam->transform();
      const float viewHeight = cam->orthographic ? 2 * cam->orthographicSize
                                                 : 2 * planeDistance * std::tan(cam->fieldOfView * 0.5f * math::kDeg2Rad);
      t.SetPositionAndRotation(ct.position() + ct.forward() * planeDistance, ct.rotation());
      t.localScale = Vec3{scaleFactor_ * viewHeight / screen.y};
    } else {
      // Overlay: world space is screen pixels, the canvas centred on the screen.
      t.SetPositionAndRotation({screen.x * 0.5f, screen.y * 0.5f, 0}, math::kIdentity);
      t.localScale = Vec3{scaleFactor_};
    }
  }
}

std::vector<Canvas*> Canvas::RootCanvasesInDrawOrder() {
  std::vector<Canvas*> out;
  for (Canvas* c : LiveCanvases())
    if (c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
  auto rank = [](const Canvas* c) {
    if (c->renderMode == RenderMode::WorldSpace) return 0;
    // A camera canvas without a camera is shown as an overlay.
    if (c->renderMode == RenderMode::ScreenSpaceCamera && c->EventCamera()) return 1;
    return 2;
  };
  // World-space canvases come first, then camera canvases, then overlays, with a lower sortOrder
  // earlier within a group. Between camera canvases of equal sortOrder the more distant comes
  // first. Remaining ties keep the order of enabling, which is why the sort must be stable.
  std::stable_sort(out.begin(), out.end(), [&](const Canvas* a, const Canvas* b) {
    const int ra = rank(a), rb = rank(b);
    if (ra != rb) return ra < rb;
    if (a->sortOrder != b->sortOrder) return a->sortOrder < b->sortOrder;
    if (ra == 1 && a->planeDistance != b->planeDistance) return a->planeDistance > b->planeDistance;
    return false;
  });
  return out;
}

void UpdateBannerRoom() {
  // The banner's height follows its canvas's scale, as the rest of its layout does.
  int room = 0;
  for (Canvas* c : Canvas::RootCanvasesInDrawOrder())
    if (c->IsBanner()) {
      const CanvasScaler* scaler = c->GetComponent<CanvasScaler>();
      room = std::max(room, int(std::lround(scaler->bannerHeight * scaler->ComputeScaleFactor(CoveredPixels(*c)))));
    }
  Screen::SetBannerHeight(room);
}

void UpdateCanvasLayouts() {
  UpdateBannerRoom();  // first: every other canvas lays out around it
  for (Canvas* c : Canvas::RootCanvasesInDrawOrder()) c->UpdateLayout();
}

// ---- CanvasScaler ----

void CanvasScaler::Read(Fields& f) {
  f("uiScaleMode", uiScaleMode);
  f("referenceResolution", referenceResolution);
  f("screenMatchMode", screenMatchMode);
  f("matchWidthOrHeight", matchWidthOrHeight);
  f("scaleFactor", scaleFactor);
  f("safeArea", safeArea);
  f("bannerHeight", bannerHeight);
  if (bannerHeight < 0) f.Error("bannerHeight must be 0 (not a banner) or above");
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0) f.Error("referenceResolution must be above 0");
  if (scaleFactor <= 0) f.Error("scaleFactor must be above 0");
  matchWidthOrHeight = math::Clamp01(matchWidthOrHeight);
}

float CanvasScaler::ComputeScaleFactor(Vec2 screen) const {
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor;
  // Without positive sizes the ratios would divide by zero or feed the logarithm a value it cannot
  // take.
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
  // For a 1920 by 1080 screen and an 800 by 600 reference these are 2.4 and 1.8. Expand takes 1.8,
  // so the canvas is at least as large as the reference both ways. Shrink takes 2.4, giving 800 by
  // 450, no larger than it either way.
  const float sx = screen.x / referenceResolution.x, sy = screen.y / referenceResolution.y;
  switch (screenMatchMode) {
    case ScreenMatchMode::Expand: return std::min(sx, sy);
    case ScreenMatchMode::Shrink: return std::max(sx, sy);
    case ScreenMatchMode::MatchWidthOrHeight:
    default: {
      // Blending in log space keeps the result symmetric: a phone twice as wide as the
      // reference and half as tall gets 1 at 0.5.
      const float lw = std::log2(sx), lh = std::log2(sy);
      // A match of 0 gives sx and a match of 1 gives sy.
      return std::exp2(lw + (lh - lw) * matchWidthOrHeight);
    }
  }
}

// ---- RectMask2D ----

void RectMask2D::Awake() {
  if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

// ---- CanvasGroup ----

void CanvasGroup::Read(Fields& f) {
  f("alpha", alpha);
  f("interactable", interactable);
  f("blocksRaycasts", blocksRaycasts);
  f("ignoreParentGroups", ignoreParentGroups);
  f("ignoreParentMasks", ignoreParentMasks);
}

namespace {
// Goes from the object itself upwards, nearest group first. A group with ignoreParentGroups still
// takes part before the walk stops, while a disabled group is passed over along with that flag. A
// null object yields no calls, so the callers return their starting values.
template <typename F>
void ForGroupsAbove(const GameObject* o, F&& fn) {
  for (const Transform* t = o ? &o->transform : nullptr; t; t = t->parent()) {
    const CanvasGroup* g = t->gameObject()->GetComponent<CanvasGroup>();
    if (!g || !g->enabled()) continue;
    fn(*g);
    if (g->ignoreParentGroups) return;
  }
}
}  // namespace

// Alphas multiply, so two nested groups at 0.5 give 0.25.
float GroupAlpha(const GameObject* o) {
  float a = 1;
  ForGroupsAbove(o, [&](const CanvasGroup& g) { a *= g.alpha; });
  return a;
}

bool GroupsAllowInteraction(const GameObject* o) {
  bool ok = true;
  ForGroupsAbove(o, [&](const CanvasGroup& g) { ok = ok && g.interactable; });
  return ok;
}

bool GroupsBlockRaycasts(const GameObject* o) {
  bool ok = true;
  ForGroupsAbove(o, [&](const CanvasGroup& g) { ok = ok && g.blocksRaycasts; });
  return ok;
}

namespace ui_detail {

bool ClipState::Contains(Vec3 world) const {
  constexpr float e = 1e-3f;
  for (const MaskFrame& m : masks) {
    const Vec3 p = Vec3(m.worldToLocal * Vec4(world, 1));
    if (p.x < m.rect.x - e || p.y < m.rect.y - e || p.x > m.rect.x + m.rect.width + e || p.y > m.rect.y + m.rect.height + e) return false;
  }
  return true;
}

namespace {
// The clip below a mask: the masks above plus this one, intersected in the outermost's space.
void AddMask(ClipState& out, const ClipState* above, const Placement& mask) {
  const Mat4 worldToMask = glm::inverse(mask.toWorld);
  if (above) out = *above;
  out.masks.push_back({worldToMask, mask.rect});
  if (!above) {
    out.fromWorld = worldToMask;
    out.rect = mask.rect;
    return;
  }
  // This mask's corners in the outer space: exact when the two are not rotated against each
  // other, its bounds otherwise.
  const Mat4 toOuter = above->fromWorld * mask.toWorld;
  const Rect& r = mask.rect;
  Vec2 lo{1e30f}, hi{-1e30f};
  for (Vec2 c : {Vec2{r.x, r.y}, Vec2{r.x + r.width, r.y}, Vec2{r.x, r.y + r.height}, Vec2{r.x + r.width, r.y + r.height}}) {
    const Vec3 p = Vec3(toOuter * Vec4(c, 0, 1));
    lo = glm::min(lo, Vec2{p.x, p.y});
    hi = glm::max(hi, Vec2{p.x, p.y});
  }
  const Rect& a = above->rect;
  lo = glm::max(lo, Vec2{a.x, a.y});
  hi = glm::max(glm::min(hi, Vec2{a.x + a.width, a.y + a.height}), lo);  // empty, not negative
  out.rect = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}
}  // namespace

void WalkCanvas(Canvas* root, const std::function<void(Graphic*, const GroupState&, const Placement&)>& fn) {
  if (!root || !root->rectTransform()) return;
  std::function<void(GameObject*, GroupState, const Rect*, const Mat4&, const ClipState*)> visit =
      [&](GameObject* o, GroupState state, const Rect* parentRect, const Mat4& parentWorld, const ClipState* clip) {
    if (!o->activeInHierarchy()) return;
    RectTransform* rt = nullptr;
    bool masks = false;
    std::vector<Graphic*> graphics;
    for (const auto& c : o->Components()) {
      Component* comp = c.get();
      // Each As is an index into what the class has learnt: no cast, no type-name compare.
      if (auto* r = comp->As<RectTransform>()) {
        if (!rt) rt = r;
        continue;
      }
      if (auto* g = comp->As<CanvasGroup>()) {
        if (!g->enabled()) continue;
        if (g->ignoreParentGroups) state = {};
        if (g->ignoreParentMasks) clip = nullptr;
        state.alpha *= g->alpha;
        state.interactable = state.interactable && g->interactable;
        state.blocksRaycasts = state.blocksRaycasts && g->blocksRaycasts;
        continue;
      }
      if (comp->As<RectMask2D>()) {
        masks = masks || comp->enabled();
        continue;
      }
      if (auto* gr = comp->As<Graphic>(); gr && gr->isActiveAndEnabled()) graphics.push_back(gr);
    }
    const Transform& t = o->transform;
    Placement here;
    here.toWorld = parentWorld * math::TRS(t.localPosition, t.localRotation, t.localScale);
    here.rect = rt ? rt->RectFor(parentRect) : Rect{0, 0, 0, 0};
    here.clip = clip;
    for (Graphic* g : graphics) fn(g, state, here);
    // A mask clips what is below it, not its own graphic (the list's background).
    ClipState below;
    if (masks && rt) {
      AddMask(below, clip, here);
      clip = &below;
    }
    for (size_t i = 0; i < t.childCount(); ++i)
      visit(t.GetChild(i)->gameObject(), state, rt ? &here.rect : nullptr, here.toWorld, clip);
  };
  Transform* above = root->transform().parent();
  visit(root->gameObject(), GroupState{}, nullptr, above ? above->localToWorldMatrix() : Mat4{1}, nullptr);
}

}  // namespace ui_detail

LONGSHOT_COMPONENT(RectTransform);
LONGSHOT_COMPONENT(Canvas);
LONGSHOT_COMPONENT(CanvasScaler);
LONGSHOT_COMPONENT(CanvasGroup);
LONGSHOT_COMPONENT(RectMask2D);

}  // namespace eng
