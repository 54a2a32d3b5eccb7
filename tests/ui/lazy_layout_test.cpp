// The layout pass leaves inactive branches alone and brings them in line as they come back:
// after every kind of change, what is shown stands exactly where a full layout of every element
// (each one synced from its ancestors down, nothing skipped) puts it.
#include "ui/ui_fixture.h"

#include <functional>
#include <map>

using namespace ui_test;

namespace {

struct LazyLayout : UiFixture {
  // A scaled canvas: a panel with insets, a shown badge, a hidden page with a corner button and
  // a stretched bar, and a column of labels in a vertical group.
  void SetUp() override {
    UiFixture::SetUp();
    labels.clear();
    canvas = MakeCanvas();
    panel = MakeImage(canvas, "Panel", {0, 0}, {-80, -60})->rectTransform();
    panel->anchorMin = {0, 0};
    panel->anchorMax = {1, 1};
    badge = MakeImage(panel, "Badge", {-30, -30}, {60, 60}, {1, 1})->rectTransform();
    page = MakeImage(panel, "Page", {0, 0}, {-100, -100})->rectTransform();
    page->anchorMin = {0, 0};
    page->anchorMax = {1, 1};
    corner = MakeImage(page, "Corner", {40, 40}, {80, 80}, {0, 0})->rectTransform();
    bar = MakeImage(page, "Bar", {0, -20}, {-20, 40}, {0, 1})->rectTransform();
    bar->anchorMax = {1, 1};
    page->gameObject()->SetActive(false);
    GameObject* column = GameObject::Create("Column", &panel->transform());
    auto* crt = column->AddComponent<RectTransform>();
    crt->anchorMin = crt->anchorMax = {0, 0.5f};
    crt->pivot = {0, 0.5f};
    crt->anchoredPosition = {20, 0};
    crt->sizeDelta = {300, 400};
    auto* group = column->AddComponent<VerticalLayoutGroup>();
    group->childForceExpandHeight = false;
    for (int i = 0; i < 3; ++i) {
      GameObject* o = GameObject::Create("Label " + std::to_string(i), &column->transform);
      o->AddComponent<RectTransform>();
      auto* t = o->AddComponent<Text>();
      t->text = "line";
      labels.push_back(t);
    }
    Frames(2);
  }

  // Every shown element's local position after a frame, against a full layout of each.
  void ExpectAsFullLayout() {
    Frames(1);
    std::vector<RectTransform*> shown;
    std::map<RectTransform*, Vec3> lazy;
    for (RectTransform* rt : canvas->GetComponentsInChildren<RectTransform>(true))
      if (rt->gameObject()->activeInHierarchy()) {
        shown.push_back(rt);
        lazy[rt] = rt->transform().localPosition;
      }
    UpdateCanvasLayouts();  // the groups once more: a pass already left them where they belong
    for (RectTransform* rt : shown) rt->SyncLayout();
    for (RectTransform* rt : shown) {
      SCOPED_TRACE(rt->name());
      const Vec3 full = rt->transform().localPosition;
      EXPECT_NEAR(lazy[rt].x, full.x, 1e-3f);
      EXPECT_NEAR(lazy[rt].y, full.y, 1e-3f);
    }
  }

  Canvas* canvas = nullptr;
  RectTransform *panel = nullptr, *badge = nullptr, *page = nullptr, *corner = nullptr, *bar = nullptr;
  std::vector<Text*> labels;
};

TEST_F(LazyLayout, ShownElementsStandWhereAFullLayoutPutsThem) {
  struct Case {
    const char* name;
    std::function<void(LazyLayout&)> change;
  };
  const std::vector<Case> cases = {
      {"the screen turns to portrait while the page is hidden, then the page shows",
       [](LazyLayout& f) {
         Screen::SetSize(1080, 1920);
         f.Frames(1);
         f.page->gameObject()->SetActive(true);
       }},
      {"the screen shrinks while the page shows", [](LazyLayout& f) {
         f.page->gameObject()->SetActive(true);
         f.Frames(1);
         Screen::SetSize(1280, 720);
       }},
      {"a label's text grows in the column", [](LazyLayout& f) { f.labels[1]->text = "a much longer line\nover two rows"; }},
      {"a label comes back after hiding", [](LazyLayout& f) {
         f.labels[0]->gameObject()->SetActive(false);
         f.Frames(1);
         f.labels[0]->gameObject()->SetActive(true);
       }},
      {"the hidden page's anchors change, then it shows", [](LazyLayout& f) {
         f.page->anchorMin = {0.5f, 0};
         f.bar->anchoredPosition = {0, -50};
         f.Frames(1);
         f.page->gameObject()->SetActive(true);
       }},
      {"a shown element's anchors change", [](LazyLayout& f) {
         f.badge->anchorMin = f.badge->anchorMax = {0, 1};
         f.badge->anchoredPosition = {30, -30};
       }},
      {"the page is shown while its parent is hidden, then the parent shows", [](LazyLayout& f) {
         f.panel->gameObject()->SetActive(false);
         f.page->gameObject()->SetActive(true);
         Screen::SetSize(2400, 1080);
         f.Frames(1);
         f.panel->gameObject()->SetActive(true);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    c.change(*this);
    ExpectAsFullLayout();
  }
}

TEST_F(LazyLayout, ABranchShownInTheFrameIsInPlaceBeforeItsOwnCodeRuns) {
  // A hidden page comes back where the screen is now, already as it is shown: code shown with it
  // reads its elements' world positions before the next pass.
  struct Case {
    const char* name;
    GameObject* hidden;  // hidden while the screen turns, then shown again
  };
  const std::vector<Case> cases = {{"the page itself", page->gameObject()}, {"the panel above the page", panel->gameObject()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    page->gameObject()->SetActive(c.hidden != page->gameObject());
    Frames(1);
    c.hidden->SetActive(false);
    Screen::SetSize(1080 + 200 * int(&c - cases.data()), 1920);
    Frames(1);
    c.hidden->SetActive(true);
    const Vec3 seen = corner->transform().position(), barSeen = bar->transform().position();
    UpdateCanvasLayouts();
    EXPECT_NEAR(seen.x, corner->transform().position().x, 1e-3f);
    EXPECT_NEAR(seen.y, corner->transform().position().y, 1e-3f);
    EXPECT_NEAR(barSeen.x, bar->transform().position().x, 1e-3f);
    EXPECT_NEAR(barSeen.y, bar->transform().position().y, 1e-3f);
  }
}

}  // namespace
