// What the player sees of the screen-space canvases (controls and texts on the screen), and the
// rules a laid-out screen keeps: nothing overlaps by accident, texts fit, all of it stays clear
// of notches and rounded corners and of the ad banner.
#include <algorithm>
#include <cctype>

#include "engine/ui/ui_internal.h"

namespace eng {
namespace {

constexpr float kMinAlpha = 0.02f;   // fainter than this reads as not shown
constexpr float kOpaque = 0.99f;     // a panel this solid hides what is under it
constexpr float kSlack = 0.5f;       // pixels of rounding a rule forgives

Rect Bounds(const std::array<Vec2, 4>& p) {
  Vec2 lo = p[0], hi = p[0];
  for (const Vec2& q : p) lo = glm::min(lo, q), hi = glm::max(hi, q);
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Rect ScreenBounds(Camera* cam, const Mat4& toWorld, const Rect& r) {
  std::array<Vec2, 4> p;
  const Vec2 corners[4] = {{r.x, r.y}, {r.x + r.width, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}};
  for (int i = 0; i < 4; ++i) p[size_t(i)] = WorldToScreenPoint(cam, Vec3(toWorld * Vec4(corners[i], 0, 1)));
  return Bounds(p);
}

Rect Intersect(const Rect& a, const Rect& b) {
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

bool Contains(const Rect& outer, const Rect& inner) {
  return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack && inner.x + inner.width <= outer.x + outer.width + kSlack &&
         inner.y + inner.height <= outer.y + outer.height + kSlack;
}

bool IsUnder(const GameObject* o, const GameObject* ancestor) {
  for (const Transform* t = o ? &o->transform : nullptr; t; t = t->parent())
    if (t->gameObject() == ancestor) return true;
  return false;
}

bool OverlapAllowed(const GameObject* o) {
  for (const Transform* t = o ? &o->transform : nullptr; t; t = t->parent())
    if (const auto* rt = t->gameObject()->GetComponent<RectTransform>(); rt && rt->overlapAllowed) return true;
  return false;
}

bool Says(const std::string& s) {
  return std::any_of(s.begin(), s.end(), [](char c) { return !std::isspace(static_cast<unsigned char>(c)); });
}

// A button shows while something of it can be seen: its own graphic, or a label under it.
bool ButtonShows(const Button& b, const Graphic& own) {
  if (own.DrawColor().a > kMinAlpha) return true;
  for (const Text* t : b.gameObject()->GetComponentsInChildren<Text>(false))
    if (t->isActiveAndEnabled() && Says(t->text) && t->DrawColor().a > kMinAlpha) return true;
  return false;
}

// Where a text's lines are drawn inside its rect (local space): the block as its alignment
// places it, which spills out of the rect when the text does not fit.
Rect TextBlock(const Text& t, const Rect& r) {
  const TextLayout& l = t.Layout();
  const int col = int(t.style.alignment) % 3, row = int(t.style.alignment) / 3;
  const float x = col == 0 ? r.x : col == 1 ? r.x + (r.width - l.size.x) * 0.5f : r.x + r.width - l.size.x;
  const float y = row == 0 ? r.y + r.height - l.size.y : row == 1 ? r.y + (r.height - l.size.y) * 0.5f : r.y;
  return {x, y, l.size.x, l.size.y};
}

struct Drawn {
  ShownElement element;
  size_t order = 0;  // draw order over every canvas
};

struct Cover {
  const GameObject* object;
  Rect screenRect;
  size_t order;
};

}  // namespace

std::string ObjectPath(const GameObject* o) {
  std::vector<const std::string*> names;
  for (const Transform* t = o ? &o->transform : nullptr; t; t = t->parent()) names.push_back(&t->gameObject()->name);
  std::string path;
  for (auto it = names.rbegin(); it != names.rend(); ++it) {
    if (!path.empty()) path += '/';
    path += **it;
  }
  return path;
}

std::vector<ShownElement> ShownElements() {
  UpdateCanvasLayouts();
  const Rect screen{0, 0, float(Screen::width()), float(Screen::height())};
  std::vector<Drawn> drawn;
  std::vector<Cover> covers;
  size_t order = 0;
  for (Canvas* canvas : Canvas::RootCanvasesInDrawOrder()) {
    if (canvas->renderMode == RenderMode::WorldSpace) continue;
    Camera* cam = canvas->EventCamera();
    const bool banner = canvas->IsBanner();
    ui_detail::WalkCanvas(canvas, [&](Graphic* g, const ui_detail::GroupState& state, const ui_detail::Placement& at) {
      ++order;
      // A text is where its letters are: two labels whose boxes touch but whose words keep
      // apart do not collide on the screen.
      auto* text = dynamic_cast<Text*>(g);
      Rect r = ScreenBounds(cam, at.toWorld, text ? TextBlock(*text, at.rect) : at.rect);
      if (at.clip && !at.clip->masks.empty()) r = Intersect(r, ScreenBounds(cam, glm::inverse(at.clip->fromWorld), at.clip->rect));
      r = Intersect(r, screen);
      if (r.width <= kSlack || r.height <= kSlack) return;
      const float alpha = g->DrawColor().a;
      // The banner hides nothing from the check: what lies under it is what it looks for.
      if (auto* img = dynamic_cast<Image*>(g); !banner && img && img->sprite.empty() && alpha >= kOpaque &&
                                               (img->shape == ImageShape::Rectangle || img->shape == ImageShape::RoundedRectangle))
        covers.push_back({g->gameObject(), r, order});
      GameObject* o = g->gameObject();
      if (text) {
        if (Says(text->text) && alpha > kMinAlpha)
          drawn.push_back({{ShownElement::Kind::Text, o, ObjectPath(o), r, text, banner}, order});
        return;
      }
      Button* b = o->GetComponent<Button>();
      if (!b || !b->IsInteractable() || !state.interactable || !state.blocksRaycasts || !ButtonShows(*b, *g)) return;
      // One control per button, however many graphics its object has.
      for (const Drawn& d : drawn)
        if (d.element.object == o && d.element.kind == ShownElement::Kind::Control) return;
      drawn.push_back({{ShownElement::Kind::Control, o, ObjectPath(o), r, nullptr, banner}, order});
    });
  }
  std::vector<ShownElement> out;
  for (const Drawn& d : drawn) {
    // Hidden under a solid panel drawn later that is no part of it.
    const bool hidden = std::any_of(covers.begin(), covers.end(), [&](const Cover& c) {
      return c.order > d.order && !IsUnder(c.object, d.element.object) && Contains(c.screenRect, d.element.screenRect);
    });
    if (!hidden) out.push_back(d.element);
  }
  return out;
}

std::vector<LayoutProblem> CheckShownLayout(const std::vector<ShownElement>& shown, const PixelRect& safePx,
                                            const PixelRect& bannerPx) {
  std::vector<LayoutProblem> problems;
  const Rect safe{float(safePx.x), float(safePx.y), float(safePx.width), float(safePx.height)};
  const Rect banner{float(bannerPx.x), float(bannerPx.y), float(bannerPx.width), float(bannerPx.height)};
  for (size_t i = 0; i < shown.size(); ++i) {
    const ShownElement& a = shown[i];
    if (a.text && !a.text->Layout().fits)
      problems.push_back({LayoutProblem::Kind::TextTooLong, {a.path}, "text \"" + a.text->text + "\" does not fit its box"});
    if (!Contains(safe, a.screenRect))
      problems.push_back({LayoutProblem::Kind::OutsideSafeArea, {a.path}, "lies outside the safe area"});
    if (!a.onBanner && banner.height > 0) {
      const Rect under = Intersect(a.screenRect, banner);
      if (under.width > 1 && under.height > 1)
        problems.push_back({LayoutProblem::Kind::UnderBanner, {a.path}, "lies under the banner"});
    }
    for (size_t j = i + 1; j < shown.size(); ++j) {
      const ShownElement& b = shown[j];
      if (IsUnder(a.object, b.object) || IsUnder(b.object, a.object)) continue;  // a label on its button
      const Rect both = Intersect(a.screenRect, b.screenRect);
      if (both.width <= 1 || both.height <= 1) continue;
      if (OverlapAllowed(a.object) || OverlapAllowed(b.object)) continue;
      problems.push_back({LayoutProblem::Kind::Overlap, {a.path, b.path}, "overlaps"});
    }
  }
  return problems;
}

}  // namespace eng
