// The safe area (a canvas laid out clear of notches, backgrounds that still cover the screen),
// the banner's strip below the content area, and the layout check of what is shown: meant and
// unmeant overlaps, texts too long for their box, controls outside the safe area or under the
// banner.
#include <cmath>
#include <set>

#include "ui/ui_fixture.h"

using namespace ui_test;

namespace {

// Where an element's lower-left and upper-right corners are on the screen.
std::pair<Vec2, Vec2> ScreenCorners(RectTransform* rt) {
  const auto c = rt->GetWorldCorners();
  return {Vec2{c[0].x, c[0].y}, Vec2{c[2].x, c[2].y}};
}

void ExpectNear(Vec2 got, Vec2 want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-2f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-2f) << what;
}

}  // namespace

struct SafeArea : UiFixture {
  void TearDown() override {
    Screen::SetSafeInsets({});
    Screen::SetBannerHeight(0);
    UiFixture::TearDown();
  }
  RectTransform* Element(Component* parent, const char* name, Vec2 amin, Vec2 amax, Vec2 pivot, Vec2 size) {
    RectTransform* rt = MakeImage(parent, name, {0, 0}, size)->rectTransform();
    rt->anchorMin = amin, rt->anchorMax = amax, rt->pivot = pivot;
    return rt;
  }
};

// A notch of 100 pixels on the left, 60 on the right, 20 at the top and a home bar of 40.
TEST_F(SafeArea, ChildrenOfTheCanvasAreAnchoredInTheSafeRectangle) {
  struct Case {
    int w, h;  // the screen; the canvas matches a 1920×1080 reference, so units are w/1920 pixels
  };
  for (Case size : {Case{1920, 1080}, Case{960, 540}}) {
    SCOPED_TRACE(testing::Message() << size.w << "x" << size.h);
    Screen::SetSize(size.w, size.h);
    Screen::SetSafeInsets({100, 20, 60, 40});
    Canvas* canvas = MakeCanvas();
    canvas->GetComponent<CanvasScaler>()->safeArea = true;
    RectTransform* topLeft = Element(canvas, "Retry", {0, 1}, {0, 1}, {0, 1}, {100, 100});
    RectTransform* bottomRight = Element(canvas, "Stick", {1, 0}, {1, 0}, {1, 0}, {100, 100});
    RectTransform* stretched = Element(canvas, "Frame", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0});
    RectTransform* inside = Element(stretched, "Corner", {1, 1}, {1, 1}, {1, 1}, {50, 50});
    RectTransform* dim = Element(canvas, "Dim", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0});
    dim->ignoreSafeArea = true;
    RectTransform* onDim = Element(dim, "Panel", {0, 0}, {0, 0}, {0, 0}, {50, 50});
    UpdateCanvasLayouts();
    const float s = float(size.w) / 1920.0f;
    const Vec2 safeMin{100, 40}, safeMax{float(size.w) - 60, float(size.h) - 20};
    ExpectNear(ScreenCorners(topLeft).first, {safeMin.x, safeMax.y - 100 * s}, "a top-left control keeps off the notch");
    ExpectNear(ScreenCorners(bottomRight).second, {safeMax.x, safeMin.y + 100 * s}, "a bottom-right one off the home bar");
    ExpectNear(ScreenCorners(stretched).first, safeMin, "a stretched frame fills the safe area");
    ExpectNear(ScreenCorners(stretched).second, safeMax, "a stretched frame fills the safe area");
    ExpectNear(ScreenCorners(inside).second, safeMax, "what sits in the frame follows it");
    ExpectNear(ScreenCorners(dim).first, {0, 0}, "a dim that ignores the safe area covers the screen");
    ExpectNear(ScreenCorners(dim).second, {float(size.w), float(size.h)}, "a dim that ignores the safe area covers the screen");
    ExpectNear(ScreenCorners(onDim).first, {0, 0}, "and what sits on it is anchored to the whole screen");
    // Presses meet the elements where they are drawn.
    EXPECT_TRUE(RectangleContainsScreenPoint(topLeft, safeMin + Vec2{1, 0} + Vec2{0, safeMax.y - safeMin.y - 1}));
    EXPECT_FALSE(RectangleContainsScreenPoint(topLeft, {1, float(size.h) - 1}));
    // Without the scaler's option the same canvas ignores the notch.
    canvas->GetComponent<CanvasScaler>()->safeArea = false;
    UpdateCanvasLayouts();
    ExpectNear(ScreenCorners(stretched).first, {0, 0}, "no safe area: the whole screen");
    Destroy(canvas->gameObject());
    world.Step(0);
  }
}

// The game's screens: a banner canvas of 138 reference units, and a HUD laid out in the safe
// area with a stick in its bottom-right corner, a tab bar along its bottom edge and a frame
// stretched over it.
TEST_F(SafeArea, AControlLaidOutInTheSafeAreaNeverLiesUnderTheBanner) {
  struct Case {
    int w, h;
    SafeInsets insets;
  };
  const Case cases[] = {{1920, 1080, {}},          {1280, 720, {}}, {1280, 720, {90, 0, 90, 30}},
                        {2400, 1080, {135, 0, 135, 45}}, {1024, 768, {}}, {720, 540, {68, 0, 68, 23}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " insets " << c.insets.left << "," << c.insets.bottom);
    Screen::SetSize(c.w, c.h);
    Screen::SetSafeInsets(c.insets);
    Canvas* banner = MakeCanvas("Banner", 1500);
    auto* bannerScaler = banner->GetComponent<CanvasScaler>();
    bannerScaler->screenMatchMode = ScreenMatchMode::Expand;
    bannerScaler->bannerHeight = 138;
    RectTransform* strip = Element(banner, "Strip", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0});
    Canvas* hud = MakeCanvas("HUD");
    hud->GetComponent<CanvasScaler>()->screenMatchMode = ScreenMatchMode::Expand;
    hud->GetComponent<CanvasScaler>()->safeArea = true;
    RectTransform* stick = Element(hud, "Stick", {1, 0}, {1, 0}, {1, 0}, {300, 300});
    RectTransform* tabs = Element(hud, "Tabs", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {600, 100});
    RectTransform* frame = Element(hud, "Frame", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0});
    RectTransform* dim = Element(hud, "Dim", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0});
    dim->ignoreSafeArea = true;
    UpdateCanvasLayouts();

    const float bannerScale = std::min(float(c.w) / 1920, float(c.h) / 1080);
    EXPECT_EQ(Screen::bannerHeight(), int(std::lround(138 * bannerScale))) << "the banner scales as its canvas does";
    const PixelRect b = Screen::bannerArea(), a = Screen::contentArea(), safe = Screen::safeArea();
    ExpectNear(ScreenCorners(strip).first, {float(b.x), float(b.y)}, "the banner fills its strip");
    ExpectNear(ScreenCorners(strip).second, {float(b.x + b.width), float(b.y + b.height)}, "the banner fills its strip");
    EXPECT_GE(ScreenCorners(stick).first.y, float(b.y + b.height) - 0.01f) << "the stick stands above the banner";
    EXPECT_GE(ScreenCorners(tabs).first.y, float(b.y + b.height) - 0.01f) << "the tabs stand above the banner";
    ExpectNear(ScreenCorners(stick).second, {float(a.x + a.width), ScreenCorners(stick).second.y}, "the stick keeps to the right edge");
    ExpectNear(ScreenCorners(frame).first, {float(a.x), float(a.y)}, "a stretched frame fills the content area");
    ExpectNear(ScreenCorners(frame).second, {float(a.x + a.width), float(a.y + a.height)}, "a stretched frame fills the content area");
    ExpectNear(ScreenCorners(dim).first, {0, 0}, "a dim still covers the whole screen");
    ExpectNear(ScreenCorners(dim).second, {float(c.w), float(c.h)}, "a dim still covers the whole screen");
    if (c.insets == SafeInsets{}) {
      // The HUD is scaled down rather than squeezed: its whole reference layout fits above.
      const Rect r = frame->rect();
      EXPECT_GE(r.width, 1920 - 0.5f);
      EXPECT_GE(r.height, 1080 - 0.5f);
    }

    // Covered (a full-screen page over it), the banner gives its strip back.
    banner->SetEnabled(false);
    UpdateCanvasLayouts();
    EXPECT_EQ(Screen::bannerHeight(), 0);
    EXPECT_NEAR(ScreenCorners(stick).first.y, float(safe.y), 0.01f) << "back on the bottom of the safe area";
    ExpectNear(ScreenCorners(frame).first, {float(safe.x), float(safe.y)}, "the frame fills the safe area again");
    Destroy(banner->gameObject());
    Destroy(hud->gameObject());
    world.Step(0);
  }
}

// A tiny menu: each element is laid out to hit one rule, or to be let off it.
struct LayoutRules : UiFixture {
  void SetUp() override {
    UiFixture::SetUp();
    canvas = MakeCanvas("Menu", 0, false);  // unscaled: canvas units are pixels
  }
  Button* ButtonAt(Component* parent, const char* name, Vec2 pos, Vec2 size) { return MakeButton(parent, name, pos, size, nullptr); }
  Text* TextAt(Component* parent, const char* name, Vec2 pos, Vec2 size, const char* says, float fontSize = 30) {
    GameObject* o = GameObject::Create(name, &parent->transform());
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    auto* t = o->AddComponent<Text>();
    t->text = says;
    t->style.fontSize = fontSize;
    return t;
  }
  std::set<std::string> Problems(const PixelRect& safe) {
    std::set<std::string> out;
    const char* kinds[] = {"overlap", "too long", "outside", "under banner"};
    const std::vector<ShownElement> shown = ShownElements();
    for (const LayoutProblem& p : CheckShownLayout(shown, safe, Screen::bannerArea())) {  // the layout pass set it
      std::string line = kinds[int(p.kind)];
      for (const std::string& path : p.paths) line += " " + path;
      out.insert(line);
    }
    return out;
  }
  Canvas* canvas = nullptr;
};

TEST_F(LayoutRules, FlagsUnmeantOverlapsLongTextsAndTheNotch) {
  ASSERT_TRUE(FontsAvailable()) << FontError();
  // A button and its own label: meant.
  Button* play = ButtonAt(canvas, "Play", {0, 0}, {400, 120});
  TextAt(play, "Label", {0, 0}, {380, 100}, "PLAY");
  // A sibling button laid over the play button's corner: not meant.
  ButtonAt(canvas, "Shop", {250, 80}, {200, 100});
  // A badge over the shop button, marked as meant.
  TextAt(canvas, "Badge", {330, 120}, {60, 40}, "!")->rectTransform()->overlapAllowed = true;
  // A title longer than its box.
  TextAt(canvas, "Title", {0, 350}, {200, 50}, "A TITLE FAR TOO LONG FOR ITS BOX");
  // A control in the corner a notch would cover.
  ButtonAt(canvas, "Back", {-900, 480}, {100, 100});
  // Not shown, so let off: a faded button, a button under a solid panel, a text scrolled out of
  // its list's mask.
  Button* faded = ButtonAt(canvas, "Faded", {0, -20}, {300, 100});
  faded->gameObject()->AddComponent<CanvasGroup>()->alpha = 0;
  ButtonAt(canvas, "Covered", {-500, -300}, {100, 100});
  MakeImage(canvas, "Sheet", {-500, -300}, {300, 300})->color = {0.1f, 0.1f, 0.1f, 1};
  Image* list = MakeImage(canvas, "List", {500, -300}, {300, 100});
  list->gameObject()->AddComponent<RectMask2D>();
  TextAt(list, "Scrolled Away", {0, 300}, {200, 60}, "GONE");
  TextAt(list, "Visible", {0, 0}, {200, 60}, "HERE");

  EXPECT_EQ(Problems({0, 0, 1920, 1080}), (std::set<std::string>{
                                              "overlap Menu/Play Menu/Shop",
                                              "too long Menu/Title",
                                          }));
  // With a notch the corner control is outside; the rest keeps clear of it.
  EXPECT_EQ(Problems({100, 40, 1760, 1020}), (std::set<std::string>{
                                                "overlap Menu/Play Menu/Shop",
                                                "too long Menu/Title",
                                                "outside Menu/Back",
                                            }));

  // What was let off really was not shown: no path of it appears among the shown elements.
  std::set<std::string> shown;
  for (const ShownElement& e : ShownElements()) shown.insert(e.path);
  for (const char* hidden : {"Menu/Faded", "Menu/Covered", "Menu/List/Scrolled Away"}) EXPECT_FALSE(shown.count(hidden)) << hidden;
  for (const char* seen : {"Menu/Play", "Menu/Play/Label", "Menu/List/Visible", "Menu/Badge"}) EXPECT_TRUE(shown.count(seen)) << seen;
}

TEST_F(LayoutRules, TwoTextsCollideByTheirLettersNotTheirBoxes) {
  ASSERT_TRUE(FontsAvailable()) << FontError();
  // Two generous boxes that overlap by half, holding short words at opposite ends: apart.
  TextAt(canvas, "Left", {0, 0}, {400, 60}, "LEFT")->style.alignment = TextAnchor::MiddleLeft;
  TextAt(canvas, "Right", {100, 0}, {400, 60}, "RIGHT")->style.alignment = TextAnchor::MiddleRight;
  EXPECT_TRUE(Problems({0, 0, 1920, 1080}).empty());
  // Longer words reach into each other.
  GameObject::Find("Left")->GetComponent<Text>()->text = "LEFT SIDE WORDS";
  GameObject::Find("Right")->GetComponent<Text>()->text = "RIGHT SIDE WORDS";
  EXPECT_EQ(Problems({0, 0, 1920, 1080}), (std::set<std::string>{"overlap Menu/Left Menu/Right"}));
}

// A screen that does not keep clear of the banner (its canvas is not laid out in the safe area):
// the check finds what lies under the banner, even what the banner hides entirely.
TEST_F(LayoutRules, FlagsWhatLiesUnderTheBanner) {
  ASSERT_TRUE(FontsAvailable()) << FontError();
  Canvas* banner = MakeCanvas("Banner", 10);  // reference size: units are pixels
  banner->GetComponent<CanvasScaler>()->bannerHeight = 100;
  Image* strip = MakeImage(banner, "Strip", {0, 0}, {0, 0});
  strip->rectTransform()->anchorMin = {0, 0}, strip->rectTransform()->anchorMax = {1, 1};
  strip->color = {0.1f, 0.1f, 0.2f, 1};
  TextAt(strip, "Line", {-700, 0}, {400, 80}, "HOUSE AD");  // the banner's own text is let be
  ButtonAt(canvas, "Buy", {0, -480}, {200, 100});     // half over the banner's top edge
  ButtonAt(canvas, "Sell", {600, -490}, {100, 60});   // wholly under it, hidden by its strip
  TextAt(canvas, "Hint", {0, -380}, {400, 60}, "TAP TO BUY");  // above it
  EXPECT_EQ(Problems({0, 0, 1920, 1080}), (std::set<std::string>{"under banner Menu/Buy", "under banner Menu/Sell"}));
  EXPECT_EQ(Screen::bannerArea(), (PixelRect{0, 0, 1920, 100}));

  // With the banner off the screen the same menu passes.
  banner->SetEnabled(false);
  EXPECT_TRUE(Problems({0, 0, 1920, 1080}).empty());
  EXPECT_EQ(Screen::bannerHeight(), 0);
}
