// Auto layout: layout elements, the row / column and grid layout groups, content size fitters,
// and the pass that runs them for one branch of the tree.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/ui/ui_internal.h"

namespace eng {

namespace {

using ui_detail::LayoutChild;

struct Sizes {
  float min = 0, preferred = 0, flexible = 0;
};

// What an element asks of the group above it along the axis.
Sizes SizesOf(LayoutChild& c, int axis) {
  Sizes s;
  if (const LayoutGroup* g = c.group) s = {g->minSize(axis), g->preferredSize(axis), g->flexibleSize(axis)};
  if (c.text) {
    // A label is measured once per pass and axis: the height after its width is set.
    if (c.textSize[axis] < 0) {
      if (axis == 0) c.textSize[0] = c.text->PreferredWidth();
      else c.textSize[1] = c.parentRect ? c.text->PreferredHeightAt(c.rt->RectFor(c.parentRect).width) : c.text->PreferredHeight();
    }
    s.preferred = std::max(s.preferred, c.textSize[axis]);
  }
  if (const LayoutElement* e = c.element) {
    const float mn = axis == 0 ? e->minWidth : e->minHeight;
    const float pr = axis == 0 ? e->preferredWidth : e->preferredHeight;
    const float fl = axis == 0 ? e->flexibleWidth : e->flexibleHeight;
    if (mn >= 0) s.min = mn;
    if (pr >= 0) s.preferred = pr;
    if (fl >= 0) s.flexible = fl;
  }
  s.preferred = std::max(s.preferred, s.min);
  return s;
}

// The children a group arranges: active ones with a rect that do not ask to be left out.
std::vector<LayoutChild> RectChildren(const RectTransform& rt, const Rect* rect) {
  std::vector<LayoutChild> out;
  const Transform& t = rt.transform();
  for (size_t i = 0; i < t.childCount(); ++i) {
    GameObject* o = t.GetChild(i)->gameObject();
    if (!o->activeInHierarchy()) continue;
    auto* crt = o->GetComponent<RectTransform>();
    if (!crt) continue;
    LayoutChild child(crt, rect);
    if (child.element && child.element->ignoreLayout) continue;
    out.push_back(child);
  }
  return out;
}

float PaddingAlong(const LayoutPadding& p, int axis) { return axis == 0 ? p.left + p.right : p.top + p.bottom; }

float SizeOf(const Rect& r, int axis) { return axis == 0 ? r.width : r.height; }

Sizes SizesOf(const RectTransform* rect, int axis) {
  if (!rect) return {};
  LayoutChild c(const_cast<RectTransform*>(rect));
  return SizesOf(c, axis);
}

}  // namespace

float LayoutMinSize(const RectTransform* rect, int axis) { return SizesOf(rect, axis).min; }
float LayoutPreferredSize(const RectTransform* rect, int axis) { return SizesOf(rect, axis).preferred; }
float LayoutFlexibleSize(const RectTransform* rect, int axis) { return SizesOf(rect, axis).flexible; }

// ---- the pass ----

namespace ui_detail {

LayoutParts PartsOf(const GameObject& o) {
  // One look over the components; each As is an index into what the class has learnt, so
  // neither a cast nor a type-name compare runs once the class has been asked about.
  LayoutParts p;
  for (const auto& comp : o.Components()) {
    Component* c = comp.get();
    if (!c->isActiveAndEnabled()) continue;
    if (auto* e = c->As<LayoutElement>()) {
      if (!p.element) p.element = e;
    } else if (auto* f = c->As<ContentSizeFitter>()) {
      if (!p.fitter) p.fitter = f;
    } else if (auto* g = c->As<LayoutGroup>()) {
      if (!p.group) p.group = g;
    } else if (auto* t = c->As<Text>()) {
      if (!p.text) p.text = t;
    }
  }
  return p;
}

LayoutChild::LayoutChild(RectTransform* r, const Rect* parent) : rt(r), parentRect(parent) {
  const LayoutParts p = PartsOf(*r->gameObject());
  element = p.element;
  group = p.group;
  text = p.text;
}

void LayoutPass::SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) {
  if (size < 0) size = child.sizeDelta[axis];
  // Anchored at the start edge so the rect is exactly `size` whatever the group's own size.
  const float edge = axis == 0 ? 0.0f : 1.0f;
  child.anchorMin[axis] = child.anchorMax[axis] = edge;
  child.sizeDelta[axis] = size;
  child.anchoredPosition[axis] = axis == 0 ? pos + size * child.pivot.x : -pos - size * (1 - child.pivot.y);
  // The group's placement wins over a localPosition that code moved since the last pass.
  child.mirrored_ = false;
}

void LayoutPass::Run(RectTransform& top, const Rect*) {
  // The controllers of the branch, parents before children. Only elements that carry one are
  // worked on; the walk itself skips inactive subtrees.
  struct Node {
    RectTransform* rt;
    LayoutGroup* group;
    ContentSizeFitter* fitter;
    int parent;  // the node of the parent object, -1 when the parent is no node
    std::vector<LayoutChild> children;
  };
  std::vector<Node> nodes;
  struct Visit {
    RectTransform* rt;
    int parentNode;  // the node of the parent object, or -1
  };
  std::vector<Visit> stack{{&top, -1}};
  while (!stack.empty()) {
    const Visit v = stack.back();
    stack.pop_back();
    RectTransform* rt = v.rt;
    if (!rt->gameObject()->activeInHierarchy()) continue;
    int here = -1;
    if (rt->layoutControllers_ > 0) {
      const LayoutParts p = PartsOf(*rt->gameObject());
      Node n{rt, p.group, p.fitter, v.parentNode, {}};
      if (n.group) n.children = RectChildren(*rt, &n.group->rect_);
      here = int(nodes.size());
      nodes.push_back(std::move(n));
    }
    const Transform& t = rt->transform();
    for (size_t i = t.childCount(); i-- > 0;)
      if (auto* c = t.GetChild(i)->gameObject()->GetComponent<RectTransform>()) stack.push_back({c, here});
  }
  // Widths first, then heights: a label's height depends on the width its group gave it.
  for (int axis = 0; axis < 2; ++axis) {
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
      if (it->group) it->group->CalculateAlongAxis(it->children, axis);
    std::vector<Rect> rects(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i) {
      Node& n = nodes[i];
      if (n.fitter) n.fitter->SetAlongAxis(axis);
      // After the group above and the fitter sized it; from the parent node's rect when there
      // is one, which is the common case and saves walking up the tree.
      rects[i] = n.parent >= 0 ? n.rt->RectFor(&rects[size_t(n.parent)]) : n.rt->rect();
      if (n.group) {
        n.group->rect_ = rects[i];
        n.group->SetChildrenAlongAxis(n.children, axis);
      }
    }
  }
}

}  // namespace ui_detail

// ---- LayoutElement ----

void LayoutElement::Read(Fields& f) {
  f("ignoreLayout", ignoreLayout);
  f("minWidth", minWidth);
  f("minHeight", minHeight);
  f("preferredWidth", preferredWidth);
  f("preferredHeight", preferredHeight);
  f("flexibleWidth", flexibleWidth);
  f("flexibleHeight", flexibleHeight);
}

// ---- LayoutGroup ----

void LayoutPadding::Read(Fields& f) {
  f("left", left);
  f("right", right);
  f("top", top);
  f("bottom", bottom);
}

void LayoutGroup::Read(Fields& f) {
  f("padding", padding);
  f("childAlignment", childAlignment);
}

void LayoutGroup::OnEnable() {
  auto* rt = GetComponent<RectTransform>();
  if (!rt) rt = gameObject()->AddComponent<RectTransform>();
  ui_detail::LayoutPass::Count(*rt, 1);
  counted_ = rt;
}

void LayoutGroup::OnDisable() {
  if (RectTransform* rt = counted_.Get()) ui_detail::LayoutPass::Count(*rt, -1);
  counted_.Reset();
}

float LayoutGroup::AlignmentOnAxis(int axis) const {
  // TextAnchor runs upper-left to lower-right: column = x, row = y measured from the top.
  const int a = int(childAlignment);
  return axis == 0 ? float(a % 3) * 0.5f : float(a / 3) * 0.5f;
}

float LayoutGroup::StartOffset(int axis, float requiredWithoutPadding) const {
  const float required = requiredWithoutPadding + PaddingAlong(padding, axis);
  const float surplus = SizeOf(rect_, axis) - required;
  return (axis == 0 ? padding.left : padding.top) + surplus * AlignmentOnAxis(axis);
}

// ---- HorizontalOrVerticalLayoutGroup ----

void HorizontalOrVerticalLayoutGroup::Read(Fields& f) {
  LayoutGroup::Read(f);
  f("spacing", spacing);
  f("childControlWidth", childControlWidth);
  f("childControlHeight", childControlHeight);
  f("childForceExpandWidth", childForceExpandWidth);
  f("childForceExpandHeight", childForceExpandHeight);
  f("reverseArrangement", reverseArrangement);
}

void HorizontalOrVerticalLayoutGroup::ChildSizes(LayoutChild& child, int axis, float& min, float& preferred, float& flexible) const {
  const bool control = axis == 0 ? childControlWidth : childControlHeight;
  const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  if (!control) {
    min = preferred = child.rt->sizeDelta[axis];
    flexible = 0;
  } else {
    const Sizes s = SizesOf(child, axis);
    min = s.min;
    preferred = s.preferred;
    flexible = s.flexible;
  }
  if (expand) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalculateAlongAxis(Children& children, int axis) {
  const float pad = PaddingAlong(padding, axis);
  // Across the group's direction each child has the whole room; along it they add up.
  const bool across = vertical_ != (axis == 1);
  float totalMin = pad, totalPreferred = pad, totalFlexible = 0;
  for (LayoutChild& c : children) {
    float mn, pr, fl;
    ChildSizes(c, axis, mn, pr, fl);
    if (across) {
      totalMin = std::max(mn + pad, totalMin);
      totalPreferred = std::max(pr + pad, totalPreferred);
      totalFlexible = std::max(fl, totalFlexible);
    } else {
      totalMin += mn + spacing;
      totalPreferred += pr + spacing;
      totalFlexible += fl;
    }
  }
  if (!across && !children.empty()) {
    totalMin -= spacing;
    totalPreferred -= spacing;
  }
  min_[axis] = totalMin;
  preferred_[axis] = std::max(totalMin, totalPreferred);
  flexible_[axis] = totalFlexible;
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(Children& children, int axis) {
  const float size = SizeOf(rect_, axis);
  const bool control = axis == 0 ? childControlWidth : childControlHeight;
  const bool across = vertical_ != (axis == 1);
  const float alignment = AlignmentOnAxis(axis);
  const size_t n = children.size();
  auto child = [&](size_t i) -> LayoutChild& { return children[reverseArrangement ? n - 1 - i : i]; };
  if (across) {
    const float inner = size - PaddingAlong(padding, axis);
    for (size_t i = 0; i < n; ++i) {
      LayoutChild& lc = child(i);
      RectTransform* c = lc.rt;
      float mn, pr, fl;
      ChildSizes(lc, axis, mn, pr, fl);
      const float space = std::clamp(inner, mn, std::max(mn, fl > 0 ? size : pr));
      const float start = StartOffset(axis, space);
      if (control) {
        ui_detail::LayoutPass::SetChildAlongAxis(*c, axis, start, space);
      } else {
        const float inCell = (space - c->sizeDelta[axis]) * alignment;
        ui_detail::LayoutPass::SetChildAlongAxis(*c, axis, start + inCell, -1);
      }
    }
    return;
  }
  float pos = axis == 0 ? padding.left : padding.top;
  float flexibleMultiplier = 0;
  const float surplus = size - preferred_[axis];
  if (surplus > 0) {
    if (flexible_[axis] == 0) pos = StartOffset(axis, preferred_[axis] - PaddingAlong(padding, axis));
    else flexibleMultiplier = surplus / flexible_[axis];
  }
  // Short of the preferred sizes, every child shrinks alike between its min and preferred.
  float minMaxLerp = 0;
  if (min_[axis] != preferred_[axis]) minMaxLerp = math::Clamp01((size - min_[axis]) / (preferred_[axis] - min_[axis]));
  for (size_t i = 0; i < n; ++i) {
    LayoutChild& lc = child(i);
    RectTransform* c = lc.rt;
    float mn, pr, fl;
    ChildSizes(lc, axis, mn, pr, fl);
    const float childSize = mn + (pr - mn) * minMaxLerp + fl * flexibleMultiplier;
    if (control) {
      ui_detail::LayoutPass::SetChildAlongAxis(*c, axis, pos, childSize);
    } else {
      const float inCell = (childSize - c->sizeDelta[axis]) * alignment;
      ui_detail::LayoutPass::SetChildAlongAxis(*c, axis, pos + inCell, -1);
    }
    pos += childSize + spacing;
  }
}

// ---- GridLayoutGroup ----

void GridLayoutGroup::Read(Fields& f) {
  LayoutGroup::Read(f);
  f("cellSize", cellSize);
  f("spacing", spacing);
  f("startCorner", startCorner);
  f("startAxis", startAxis);
  f("constraint", constraint);
  f("constraintCount", constraintCount);
  if (constraintCount < 1) f.Error("constraintCount must be at least 1");
  constraintCount = std::max(constraintCount, 1);
}

void GridLayoutGroup::CalculateAlongAxis(Children& children, int axis) {
  const int count = int(children.size());
  const int k = std::max(constraintCount, 1);
  const auto ceilDiv = [](int a, int b) { return (a + b - 1) / b; };
  int minCells = 1, preferredCells = 1;
  if (axis == 0) {
    if (constraint == GridConstraint::FixedColumnCount) {
      minCells = preferredCells = k;
    } else if (constraint == GridConstraint::FixedRowCount) {
      minCells = preferredCells = ceilDiv(count, k);
    } else {
      minCells = 1;
      preferredCells = int(std::ceil(std::sqrt(float(count))));
    }
  } else {
    if (constraint == GridConstraint::FixedColumnCount) {
      minCells = ceilDiv(count, k);
    } else if (constraint == GridConstraint::FixedRowCount) {
      minCells = k;
    } else {
      // As many columns as the width (set in the pass before) holds.
      // The width the pass before gave it.
      const float width = GetComponent<RectTransform>()->rect().width;
      const float step = cellSize.x + spacing.x;
      const int columns = step > 0 ? std::max(1, int(std::floor((width - padding.left - padding.right + spacing.x + 0.001f) / step))) : 1;
      minCells = ceilDiv(count, columns);
    }
    preferredCells = minCells;
  }
  const float pad = PaddingAlong(padding, axis);
  const float cell = cellSize[axis], gap = spacing[axis];
  min_[axis] = pad + (cell + gap) * float(minCells) - gap;
  preferred_[axis] = std::max(min_[axis], pad + (cell + gap) * float(preferredCells) - gap);
  flexible_[axis] = 0;
}

void GridLayoutGroup::SetChildrenAlongAxis(Children& children, int axis) {
  if (axis == 0) {
    // Widths now (a label in a cell measures its height at this width); places with the heights.
    for (LayoutChild& c : children) ui_detail::LayoutPass::SetChildAlongAxis(*c.rt, 0, 0, cellSize.x);
    return;
  }
  const int count = int(children.size());
  if (count == 0) return;
  const Rect r = rect_;
  const int k = std::max(constraintCount, 1);
  int cellsX = 1, cellsY = 1;
  if (constraint == GridConstraint::FixedColumnCount) {
    cellsX = k;
    if (count > cellsX) cellsY = (count + cellsX - 1) / cellsX;
  } else if (constraint == GridConstraint::FixedRowCount) {
    cellsY = k;
    if (count > cellsY) cellsX = (count + cellsY - 1) / cellsY;
  } else {
    const auto fit = [](float room, float cell, float gap) {
      return cell + gap <= 0 ? std::numeric_limits<int>::max() : std::max(1, int(std::floor((room + gap + 0.001f) / (cell + gap))));
    };
    cellsX = fit(r.width - padding.left - padding.right, cellSize.x, spacing.x);
    cellsY = fit(r.height - padding.top - padding.bottom, cellSize.y, spacing.y);
  }
  const int cornerX = int(startCorner) % 2, cornerY = int(startCorner) / 2;
  int perLine, actualX, actualY;
  if (startAxis == Axis::Horizontal) {
    perLine = cellsX;
    actualX = std::clamp(cellsX, 1, count);
    actualY = std::clamp(cellsY, 1, (count + perLine - 1) / perLine);
  } else {
    perLine = cellsY;
    actualY = std::clamp(cellsY, 1, count);
    actualX = std::clamp(cellsX, 1, (count + perLine - 1) / perLine);
  }
  const Vec2 required{float(actualX) * cellSize.x + float(actualX - 1) * spacing.x, float(actualY) * cellSize.y + float(actualY - 1) * spacing.y};
  const Vec2 start{StartOffset(0, required.x), StartOffset(1, required.y)};
  for (int i = 0; i < count; ++i) {
    int x = startAxis == Axis::Horizontal ? i % perLine : i / perLine;
    int y = startAxis == Axis::Horizontal ? i / perLine : i % perLine;
    if (cornerX == 1) x = actualX - 1 - x;
    if (cornerY == 1) y = actualY - 1 - y;
    ui_detail::LayoutPass::SetChildAlongAxis(*children[size_t(i)].rt, 0, start.x + (cellSize.x + spacing.x) * float(x), cellSize.x);
    ui_detail::LayoutPass::SetChildAlongAxis(*children[size_t(i)].rt, 1, start.y + (cellSize.y + spacing.y) * float(y), cellSize.y);
  }
}

// ---- ContentSizeFitter ----

void ContentSizeFitter::Read(Fields& f) {
  f("horizontalFit", horizontalFit);
  f("verticalFit", verticalFit);
}

void ContentSizeFitter::OnEnable() {
  auto* rt = GetComponent<RectTransform>();
  if (!rt) rt = gameObject()->AddComponent<RectTransform>();
  ui_detail::LayoutPass::Count(*rt, 1);
  counted_ = rt;
}

void ContentSizeFitter::OnDisable() {
  if (RectTransform* rt = counted_.Get()) ui_detail::LayoutPass::Count(*rt, -1);
  counted_.Reset();
}

void ContentSizeFitter::SetAlongAxis(int axis) {
  const FitMode mode = axis == 0 ? horizontalFit : verticalFit;
  RectTransform* rt = GetComponent<RectTransform>();
  if (mode == FitMode::Unconstrained || !rt) return;
  const Sizes s = SizesOf(rt, axis);
  rt->SetSizeWithCurrentAnchors(axis == 0 ? Axis::Horizontal : Axis::Vertical, mode == FitMode::MinSize ? s.min : s.preferred);
}

LONGSHOT_COMPONENT(LayoutElement);
LONGSHOT_COMPONENT(HorizontalLayoutGroup);
LONGSHOT_COMPONENT(VerticalLayoutGroup);
LONGSHOT_COMPONENT(GridLayoutGroup);
LONGSHOT_COMPONENT(ContentSizeFitter);

}  // namespace eng
