// Layout groups, layout elements and content size fitters: where the children end up.
#include <functional>

#include "ui/ui_fixture.h"

using namespace ui_test;

namespace {

// A child's place inside its group: x from the group's left edge, y down from its top edge.
struct Place {
  float x, y, w, h;
};

// Corner 0 is the lower left, 1 the upper left and 2 the upper right. World y points up, so the
// child's top is subtracted from the group's to get a distance down. Scale is not divided out, so
// this relies on the unscaled canvas of the fixture.
Place PlaceIn(RectTransform* group, RectTransform* child) {
  // World corners go through SyncLayout only: it mirrors, it does not lay out, so these are
  // where the last layout pass put things.
  const auto g = group->GetWorldCorners(), c = child->GetWorldCorners();
  return {c[1].x - g[1].x, g[1].y - c[1].y, c[2].x - c[0].x, c[2].y - c[0].y};
}

void ExpectPlace(const Place& got, const Place& want) {
  EXPECT_NEAR(got.x, want.x, 0.01f);
  EXPECT_NEAR(got.y, want.y, 0.01f);
  EXPECT_NEAR(got.w, want.w, 0.01f);
  EXPECT_NEAR(got.h, want.h, 0.01f);
}

// Takes the width triple first, then the height triple. The tests pass -1 for a value the element
// should leave unset.
LayoutElement* Element(RectTransform* rt, float minW, float prefW, float flexW, float minH, float prefH, float flexH) {
  auto* e = rt->gameObject()->AddComponent<LayoutElement>();
  e->minWidth = minW;
  e->preferredWidth = prefW;
  e->flexibleWidth = flexW;
  e->minHeight = minH;
  e->preferredHeight = prefH;
  e->flexibleHeight = flexH;
  return e;
}

}  // namespace

struct AutoLayout : UiFixture {
  // An unscaled canvas with a 600×400 panel in its centre.
  void SetUp() override {
    UiFixture::SetUp();
    canvas = MakeCanvas("Canvas", 0, false);
    panel = MakeImage(canvas, "Panel", {0, 0}, {600, 400})->rectTransform();
  }
  std::vector<RectTransform*> Kids(int n, Vec2 size = {100, 100}) {
    std::vector<RectTransform*> out;
    for (int i = 0; i < n; ++i) out.push_back(MakeImage(panel, "Kid" + std::to_string(i), {0, 0}, size)->rectTransform());
    return out;
  }
  Canvas* canvas = nullptr;
  RectTransform* panel = nullptr;
};

TEST_F(AutoLayout, GroupsPlaceAndSizeTheirChildren) {
  using Kidz = std::vector<RectTransform*>;
  // Places in `want` pair by index with the children `build` returns, which may be a selection of
  // those it created.
  struct Case {
    const char* name;
    std::function<Kidz(AutoLayout&)> build;
    std::vector<Place> want;  // for the first children, in order
  };
  const std::vector<Case> cases = {
      {"row filling the panel, padded, inactive and ignored children left out",
       [](AutoLayout& t) {
         // Padding leaves 580 of the 600, two gaps leave 570, so three children get 190 each, at
         // 10, 205 and 400. The two left out take neither width nor a gap and keep their 100×100
         // in the panel's centre, at 250, 150.
         auto* g = t.panel->gameObject()->AddComponent<HorizontalLayoutGroup>();
         g->padding = {10, 10, 10, 10};
         g->spacing = 5;
         Kidz k = t.Kids(5);
         k[3]->gameObject()->SetActive(false);
         k[4]->gameObject()->AddComponent<LayoutElement>()->ignoreLayout = true;
         return k;
       },
       {{10, 10, 190, 380}, {205, 10, 190, 380}, {400, 10, 190, 380}, {250, 150, 100, 100}, {250, 150, 100, 100}}},
      {"row at preferred widths, centred",
       [](AutoLayout& t) {
         // Widths and gaps add up to 100 + 150 + 50 + 2 × 10 = 320, so the row starts at (600 -
         // 320) / 2 = 140. Each child is centred in height on its own: (400 - 40) / 2 = 180.
         auto* g = t.panel->gameObject()->AddComponent<HorizontalLayoutGroup>();
         g->childForceExpandWidth = g->childForceExpandHeight = false;
         g->childAlignment = TextAnchor::MiddleCenter;
         g->spacing = 10;
         Kidz k = t.Kids(3);
         Element(k[0], -1, 100, -1, -1, 40, -1);
         Element(k[1], -1, 150, -1, -1, 40, -1);
         Element(k[2], -1, 50, -1, -1, 40, -1);
         return k;
       },
       {{140, 180, 100, 40}, {250, 180, 150, 40}, {410, 180, 50, 40}}},
      {"column reversed, children keep their own sizes, upper right",
       [](AutoLayout& t) {
         // Reversed, the last child is on top at 0 and the first ends at 2 × (50 + 10) = 120.
         // Right alignment puts their left edges at 600 - 100 = 500.
         auto* g = t.panel->gameObject()->AddComponent<VerticalLayoutGroup>();
         g->childControlWidth = g->childControlHeight = false;
         g->childForceExpandWidth = g->childForceExpandHeight = false;
         g->reverseArrangement = true;
         g->childAlignment = TextAnchor::UpperRight;
         g->spacing = 10;
         return t.Kids(3, {100, 50});
       },
       {{500, 120, 100, 50}, {500, 60, 100, 50}, {500, 0, 100, 50}}},
      {"column sharing the room left by flexible weights",
       [](AutoLayout& t) {
         // The first child takes its preferred 100 and the second its min of 20, which leaves 280
         // of the 400. Weights 1 and 3 split that into 70 and 210, so the second ends at 90 high
         // and the third, starting from nothing, at 210.
         auto* g = t.panel->gameObject()->AddComponent<VerticalLayoutGroup>();
         g->childForceExpandHeight = false;
         Kidz k = t.Kids(3);
         Element(k[0], -1, -1, -1, -1, 100, -1);
         Element(k[1], -1, -1, -1, 20, -1, 1);
         Element(k[2], -1, -1, -1, -1, -1, 3);
         return k;
       },
       {{0, 0, 600, 100}, {0, 100, 600, 90}, {0, 190, 600, 210}}},
      {"row short of room shrinks every child alike towards its min",
       [](AutoLayout& t) {
         // Together they prefer 800 but only 600 is there. Their mins use 200, and the other 400
         // covers two thirds of the 600 between min and preferred, so each gets 100 + 300 × 2/3 =
         // 300.
         auto* g = t.panel->gameObject()->AddComponent<HorizontalLayoutGroup>();
         g->childForceExpandWidth = false;
         Kidz k = t.Kids(2);
         Element(k[0], 100, 400, -1, -1, -1, -1);
         Element(k[1], 100, 400, -1, -1, -1, -1);
         return k;
       },
       {{0, 0, 300, 400}, {300, 0, 300, 400}}},
      {"grid fitting as many columns as the width holds",
       [](AutoLayout& t) {
         // Left padding leaves 580. Five columns need 5 × 100 + 4 × 10 = 540 and a sixth would
         // need 650, so the sixth child starts the second row at y 20 + 80 + 10 = 110.
         auto* g = t.panel->gameObject()->AddComponent<GridLayoutGroup>();
         g->cellSize = {100, 80};
         g->spacing = {10, 10};
         g->padding = {20, 0, 20, 0};
         Kidz k = t.Kids(7);
         // The ends of the first row and the start of the second show where the grid wraps.
         return Kidz{k[0], k[4], k[5], k[6]};
       },
       {{20, 20, 100, 80}, {460, 20, 100, 80}, {20, 110, 100, 80}, {130, 110, 100, 80}}},
      {"grid of two columns from the lower right, filling columns first, centred",
       [](AutoLayout& t) {
         // Five children in two columns make three rows, a block of 200×240 centred at 200, 80.
         // Filling starts at its lower right cell (300, 240) and goes up; the fourth child starts
         // the left column at the bottom again.
         auto* g = t.panel->gameObject()->AddComponent<GridLayoutGroup>();
         g->cellSize = {100, 80};
         g->constraint = GridConstraint::FixedColumnCount;
         g->constraintCount = 2;
         g->startCorner = GridCorner::LowerRight;
         g->startAxis = Axis::Vertical;
         g->childAlignment = TextAnchor::MiddleCenter;
         return t.Kids(5);
       },
       {{300, 240, 100, 80}, {300, 160, 100, 80}, {300, 80, 100, 80}, {200, 240, 100, 80}, {200, 160, 100, 80}}},
      {"grid of fixed rows",
       [](AutoLayout& t) {
         // Three children in two rows need two columns. Filling still runs along the row first, so
         // the third child wraps to the second row.
         auto* g = t.panel->gameObject()->AddComponent<GridLayoutGroup>();
         g->cellSize = {50, 50};
         g->constraint = GridConstraint::FixedRowCount;
         g->constraintCount = 2;
         return t.Kids(3);
       },
       {{0, 0, 50, 50}, {50, 0, 50, 50}, {0, 50, 50, 50}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case adds its own layout group to the panel, so it needs a fresh one without the group
    // and children of the case before.
    TearDown();
    SetUp();
    const auto kids = c.build(*this);
    UpdateCanvasLayouts();
    // Fatal, because the loop below indexes `kids` by the size of `want`.
    ASSERT_GE(kids.size(), c.want.size());
    for (size_t i = 0; i < c.want.size(); ++i) {
      SCOPED_TRACE(i);
      ExpectPlace(PlaceIn(panel, kids[i]), c.want[i]);
    }
  }
}

TEST_F(AutoLayout, AGroupOverrulesCodeThatMovesItsChildren) {
  panel->gameObject()->AddComponent<HorizontalLayoutGroup>();
  auto kids = Kids(2);
  UpdateCanvasLayouts();
  const Place before = PlaceIn(panel, kids[1]);
  kids[1]->transform().localPosition.x += 77;
  UpdateCanvasLayouts();
  ExpectPlace(PlaceIn(panel, kids[1]), before);
  // Left out of the layout, it may go where code puts it.
  kids[1]->gameObject()->AddComponent<LayoutElement>()->ignoreLayout = true;
  kids[1]->transform().localPosition.x += 77;
  UpdateCanvasLayouts();
  // The ignored child keeps the place the group last gave it, so the shift counts from there and
  // not from where it was created.
  EXPECT_NEAR(PlaceIn(panel, kids[1]).x, before.x + 77, 0.01f);
}

TEST_F(AutoLayout, ContentSizeFitterGrowsAScrollContentWithItsChildren) {
  // The content of a list: stretched across the panel's top, growing down from it.
  RectTransform* content = MakeImage(panel, "Content", {0, 0}, {0, 0})->rectTransform();
  // Anchors on both top corners with a zero size delta give the content the panel's width. With
  // the pivot on its top edge, a change of height moves only the bottom.
  content->anchorMin = {0, 1};
  content->anchorMax = {1, 1};
  content->pivot = {0.5f, 1};
  auto* column = content->gameObject()->AddComponent<VerticalLayoutGroup>();
  column->padding = {0, 0, 5, 5};
  column->spacing = 10;
  column->childForceExpandHeight = false;
  // Only the height is fitted; the width stays with the anchors.
  content->gameObject()->AddComponent<ContentSizeFitter>()->verticalFit = FitMode::PreferredSize;
  std::vector<RectTransform*> cards;
  auto addCard = [&] {
    RectTransform* card = MakeImage(content, "Card", {0, 0}, {0, 0})->rectTransform();
    // Min 60 and preferred 100 differ, so the two fit modes below give different heights.
    Element(card, -1, -1, -1, 60, 100, -1);
    cards.push_back(card);
  };
  for (int i = 0; i < 4; ++i) addCard();
  UpdateCanvasLayouts();
  EXPECT_NEAR(content->rect().height, 5 + 4 * 100 + 3 * 10 + 5, 0.01f);
  EXPECT_NEAR(content->rect().width, 600, 0.01f);
  // Three cards and three gaps lie above the fourth: 5 + 3 × (100 + 10) = 335.
  ExpectPlace(PlaceIn(content, cards[3]), {0, 335, 600, 100});
  EXPECT_NEAR(PlaceIn(panel, content).y, 0, 0.01f) << "its top stays at the panel's top";
  addCard();
  UpdateCanvasLayouts();
  EXPECT_NEAR(content->rect().height, 550, 0.01f);
  // An inactive card gives up its gap as well as its height: 550 - 100 - 10 = 440, and the next
  // card moves up to the padding.
  cards[0]->gameObject()->SetActive(false);
  UpdateCanvasLayouts();
  EXPECT_NEAR(content->rect().height, 440, 0.01f);
  ExpectPlace(PlaceIn(content, cards[1]), {0, 5, 600, 100});

  // MinSize fits the smallest the children allow.
  content->GetComponent<ContentSizeFitter>()->verticalFit = FitMode::MinSize;
  UpdateCanvasLayouts();
  EXPECT_NEAR(content->rect().height, 5 + 4 * 60 + 3 * 10 + 5, 0.01f);
  // Off, the content keeps the size it was last given.
  content->GetComponent<ContentSizeFitter>()->SetEnabled(false);
  addCard();
  UpdateCanvasLayouts();
  // With the fitter on, the fifth active card would have made this 5 + 5 × 60 + 4 × 10 + 5 = 350.
  EXPECT_NEAR(content->rect().height, 280, 0.01f);
}

TEST_F(AutoLayout, AWrappedLabelIsMeasuredAtTheWidthItsGroupGives) {
  if (!FontsAvailable()) GTEST_SKIP() << FontError();
  auto* column = panel->gameObject()->AddComponent<VerticalLayoutGroup>();
  column->childForceExpandHeight = false;
  column->padding = {50, 250, 0, 0};  // the label gets 300 of the 600
  GameObject* o = GameObject::Create("Label", &panel->transform());
  // Much wider than the group will allow: measured at this width instead of 300, the label would
  // get a different height.
  o->AddComponent<RectTransform>()->sizeDelta = {1000, 10};
  auto* label = o->AddComponent<Text>();
  label->text = "A squad card with a long description that has to wrap over several lines";
  label->style.fontSize = 30;
  UpdateCanvasLayouts();
  const Vec2 measured = MeasureText(label->text, 30, false, 300);
  ASSERT_GT(measured.y, 60) << "the text wraps at this width";
  ExpectPlace(PlaceIn(panel, label->rectTransform()), {50, 0, 300, measured.y});
  // Axis 1 is the height. The column has no vertical padding and one child, so its preferred
  // height is the label's alone.
  EXPECT_NEAR(LayoutPreferredSize(panel, 1), measured.y, 0.01f);
}
