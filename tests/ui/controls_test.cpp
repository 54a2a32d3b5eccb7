// Slider value and fill, button feedback, canvas group alpha, tween shortcuts and batching.
#include "ui/ui_fixture.h"

using namespace ui_test;

namespace {
// Where an element placed at {0, 0} is hit; the presses below are offsets from it.
const Vec2 kCentre{960, 540};
}

struct Controls : UiFixture {
  void SetUp() override {
    UiFixture::SetUp();
    canvas = MakeCanvas();
  }

  // A 400×40 bar with a stretched fill and a handle, like the game's volume and zoom sliders.
  Slider* MakeSlider(SliderDirection dir = SliderDirection::LeftToRight) {
    Image* back = MakeImage(canvas, "Slider", {0, 0}, {400, 40});
    GameObject* area = GameObject::Create("Fill Area", &back->transform());
    area->AddComponent<RectTransform>()->Stretch();
    RectTransform* fill = MakeImage(area->GetComponent<RectTransform>(), "Fill", {0, 0}, {0, 0})->rectTransform();
    // The fill has a zero size of its own, so its anchors alone decide how large it is. With the
    // anchors at 0 and 0.25 along x, it is a quarter of the 400 wide area, 100.
    fill->anchorMin = {0, 0};
    fill->anchorMax = {1, 1};
    RectTransform* handle = MakeImage(area->GetComponent<RectTransform>(), "Handle", {0, 0}, {40, 40})->rectTransform();
    auto* s = back->gameObject()->AddComponent<Slider>();
    s->direction = dir;
    s->fillRect = fill;
    s->handleRect = handle;
    // Comes last so that the direction and both rects are already in place when the value is set.
    s->SetValueWithoutNotify(0);
    return s;
  }

  Canvas* canvas = nullptr;
};

// One slider runs through all the rows, so each row also starts from the range and value the row
// before left. For 10..30 set to 15, normalized is (15 - 10) / (30 - 10) = 0.25 and the fill is
// 100 wide. For 0..5 in whole numbers, 2.6 rounds to 3, which gives 3 / 5 = 0.6 and a width of
// 240.
TEST_F(Controls, SliderClampsRoundsAndMovesItsFill) {
  struct Case {
    float min, max;
    bool whole;
    float set;
    float value, normalized;
  };
  const std::vector<Case> cases = {
      {0, 1, false, 0.25f, 0.25f, 0.25f},
      {0, 1, false, 1.5f, 1, 1},
      {0, 1, false, -3, 0, 0},
      {10, 30, false, 15, 15, 0.25f},
      {0, 5, true, 2.6f, 3, 0.6f},
      {2, 2, false, 7, 2, 0},  // an empty range never divides by zero
  };
  Slider* s = MakeSlider();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " set " << c.set);
    s->minValue = c.min;
    s->maxValue = c.max;
    s->wholeNumbers = c.whole;
    // The range and the rounding flag must be set before this call, since the expected value
    // depends on them.
    s->SetValue(c.set);
    EXPECT_FLOAT_EQ(s->value(), c.value);
    EXPECT_FLOAT_EQ(s->normalizedValue(), c.normalized);
    EXPECT_FLOAT_EQ(s->fillRect->anchorMax.x, c.normalized);
    EXPECT_NEAR(s->fillRect->rect().width, 400 * c.normalized, 1e-3f);
    EXPECT_FLOAT_EQ(s->handleRect->anchorMin.x, c.normalized);
  }
}

// In the two reversed directions the fill hangs on the far edge, so at 0.3 it runs from 1 - 0.3 =
// 0.7 to 1. The other axis isn't checked.
TEST_F(Controls, SliderDirectionsFillFromTheirStartEdge) {
  struct Case {
    SliderDirection dir;
    // Index into the anchor vectors: 0 for x, 1 for y.
    int axis;
    float anchorMin, anchorMax;  // of the fill along the axis at 0.3
  };
  for (Case c : std::vector<Case>{{SliderDirection::LeftToRight, 0, 0, 0.3f},
                                  {SliderDirection::RightToLeft, 0, 0.7f, 1},
                                  {SliderDirection::BottomToTop, 1, 0, 0.3f},
                                  {SliderDirection::TopToBottom, 1, 0.7f, 1}}) {
    SCOPED_TRACE(EnumNames<SliderDirection>::names[int(c.dir)]);
    Slider* s = MakeSlider(c.dir);
    s->SetValue(0.3f);
    EXPECT_NEAR(s->fillRect->anchorMin[c.axis], c.anchorMin, 1e-6f);
    EXPECT_NEAR(s->fillRect->anchorMax[c.axis], c.anchorMax, 1e-6f);
    Destroy(s->gameObject());
  }
}

// The value comes from where the finger is along the bar: a press at x 860 gives (860 - 760) / 400
// = 0.25, and 1060 gives 0.75. At 1860 the finger is past the end, so the value stops at 1. Those
// three changes are the only events expected.
TEST_F(Controls, SliderFollowsTheFingerOnlyWhenInteractable) {
  Slider* s = MakeSlider();
  std::vector<float> changes;
  s->onValueChanged.Add([&](float v) { changes.push_back(v); });
  // The bar spans x 760..1160.
  Down(kCentre + Vec2{-100, 0});
  EXPECT_NEAR(s->value(), 0.25f, 1e-4f);
  MoveTo(kCentre + Vec2{100, 30});  // dragging may leave the bar vertically
  EXPECT_NEAR(s->value(), 0.75f, 1e-4f);
  MoveTo(kCentre + Vec2{900, 0});
  EXPECT_FLOAT_EQ(s->value(), 1);
  MoveTo(kCentre + Vec2{950, 0});  // still past the end: no change, no event
  Up(kCentre + Vec2{950, 0});
  EXPECT_EQ(changes.size(), 3u);

  // The press at x 760 would mean 0 on a working slider, so a value still at 1 shows that it was
  // ignored. The silent set to 0.5 must not add a fourth event either.
  s->interactable = false;
  Down(kCentre + Vec2{-200, 0});
  Up(kCentre + Vec2{-200, 0});
  EXPECT_FLOAT_EQ(s->value(), 1);
  s->SetValueWithoutNotify(0.5f);
  EXPECT_EQ(changes.size(), 3u);
}

// The feedback is read from the transform's scale and from tint(), which is separate from the
// image's color. Frames are run before each look is checked, to give it time to settle.
TEST_F(Controls, ButtonSinksAndTintsWhilePressedAndComesBack) {
  int clicks = 0;
  Button* b = MakeButton(canvas, "Buy", {0, 0}, {300, 120}, &clicks);
  Image* img = b->GetComponent<Image>();
  Down(kCentre);
  Frames(10);
  EXPECT_NEAR(b->transform().localScale.x, b->pressedScale, 1e-3f);
  EXPECT_EQ(img->tint(), b->pressedColor);
  EXPECT_EQ(img->color, Color::White()) << "the designer colour is left alone";
  Up(kCentre);
  Frames(30);
  EXPECT_NEAR(b->transform().localScale.x, 1, 1e-3f);
  EXPECT_EQ(img->tint(), b->normalColor);
  EXPECT_EQ(clicks, 1);
  // Greyed out through a canvas group: the look follows without any call.
  auto* group = b->gameObject()->AddComponent<CanvasGroup>();
  group->interactable = false;
  Frames(30);
  EXPECT_EQ(img->tint(), b->disabledColor);
  group->interactable = true;
  Frames(30);
  EXPECT_EQ(img->tint(), b->normalColor);
}

// Alphas multiply from the panel's group down to the icon: 0.5 * 0.5 = 0.25 for the groups, and
// 0.8 * 0.25 = 0.2 once the icon's own color is included.
TEST_F(Controls, CanvasGroupAlphaMultipliesDownTheTree) {
  GameObject* panel = MakeImage(canvas, "Panel", {0, 0}, {500, 500})->gameObject();
  Image* icon = MakeImage(panel->GetComponent<RectTransform>(), "Icon", {0, 0}, {50, 50});
  icon->color.a = 0.8f;
  panel->AddComponent<CanvasGroup>()->alpha = 0.5f;
  auto* inner = icon->gameObject()->AddComponent<CanvasGroup>();
  inner->alpha = 0.5f;
  EXPECT_FLOAT_EQ(GroupAlpha(icon->gameObject()), 0.25f);
  EXPECT_FLOAT_EQ(icon->DrawColor().a, 0.2f);
  // Cuts the panel's 0.5 out of the product, which leaves the inner group's own 0.5.
  inner->ignoreParentGroups = true;
  EXPECT_FLOAT_EQ(GroupAlpha(icon->gameObject()), 0.5f);
  EXPECT_EQ(UiRenderer::Get().BuildOnly().quads, 2);
  // The icon has to follow its parent again, or its own 0.5 would keep it visible while the panel
  // is at 0.
  inner->ignoreParentGroups = false;
  panel->GetComponent<CanvasGroup>()->alpha = 0;
  const UiDrawStats hidden = UiRenderer::Get().BuildOnly();
  EXPECT_EQ(hidden.quads, 0) << "a fully faded group builds nothing";
}

// All the tweens run side by side on different properties; the two fades on the bar don't clash
// because one drives the image's color.a and the other the group's alpha.
TEST_F(Controls, TweenShortcutsReachTheirEndsAndDieWithTheirTargets) {
  Image* img = MakeImage(canvas, "Bar", {0, 0}, {300, 30});
  img->fillMethod = FillMethod::Horizontal;
  auto* group = img->gameObject()->AddComponent<CanvasGroup>();
  Slider* slider = MakeSlider();
  GameObject* textObj = GameObject::Create("Label", &canvas->transform());
  auto* text = textObj->AddComponent<Text>();
  RectTransform* rt = img->rectTransform();

  tween::ColorTo(text, Color::Red(), 0.2f);
  tween::Fade(img, 0.25f, 0.2f);
  tween::Fade(group, 0, 0.2f);
  tween::FillAmount(img, 0.4f, 0.2f);
  tween::SliderValue(slider, 0.9f, 0.2f);
  // From replaces the starting point, so the bar travels from y -50 to 50 whatever its position
  // was.
  tween::AnchorPos(rt, {0, 50}, 0.2f)->From({0, -50});
  tween::SizeDelta(rt, {100, 10}, 0.2f)->SetRealTime();
  // These frames must outlast the 0.2 second tweens, because the checks below expect exact end
  // values.
  Frames(20);
  EXPECT_EQ(text->color, Color::Red());
  EXPECT_FLOAT_EQ(img->color.a, 0.25f);
  EXPECT_FLOAT_EQ(group->alpha, 0);
  EXPECT_FLOAT_EQ(img->fillAmount, 0.4f);
  EXPECT_FLOAT_EQ(slider->value(), 0.9f);
  EXPECT_FLOAT_EQ(slider->fillRect->anchorMax.x, 0.9f);
  EXPECT_EQ(rt->anchoredPosition, Vec2(0, 50));
  EXPECT_FLOAT_EQ(rt->transform().localPosition.y, 50);
  EXPECT_EQ(rt->sizeDelta, Vec2(100, 10));

  // A label fading out as its object is destroyed: the tween just stops.
  bool completed = false;
  tween::Fade(text, 0, 0.5f)->OnComplete([&] { completed = true; });
  // Five frames leave the 0.5 second fade unfinished, so the label is destroyed in the middle of
  // it. The 60 frames after that would be enough to complete it if it were still running.
  Frames(5);
  Destroy(textObj);
  Frames(60);
  EXPECT_FALSE(completed);
  // Covers the finished tweens as well as the interrupted one: none may stay registered in the
  // world.
  EXPECT_EQ(world.tweens().Count(), 0u);
}

// Lays out 8 columns and 5 rows, 110 apart, so the 100 wide cells don't overlap. Cell 39 is in
// column 7 and row 4, at x 370 and y 190.
TEST_F(Controls, ACanvasOfShapesAndTextIsOneDrawCall) {
  ASSERT_TRUE(FontsAvailable()) << FontError();
  for (int i = 0; i < 40; ++i) {
    Image* cell = MakeImage(canvas, "Cell", {float(i % 8) * 110 - 400, float(i / 8) * 110 - 250}, {100, 100});
    // Mixing two shapes, shadows and text means that a batch break between any of them would show
    // up as an extra draw call.
    cell->shape = i % 2 ? ImageShape::RoundedRectangle : ImageShape::Icon;
    cell->shadowColor = {0, 0, 0, 0.4f};
    GameObject* label = GameObject::Create("Level", &cell->transform());
    label->AddComponent<RectTransform>()->Stretch();
    label->AddComponent<Text>()->text = std::to_string(i + 1);
  }
  const UiDrawStats one = UiRenderer::Get().BuildOnly();
  EXPECT_EQ(one.canvases, 1);
  EXPECT_EQ(one.drawCalls, 1);
  // The labels 1 to 40 have 9 + 31 * 2 = 71 digits. At one quad per digit, shape and shadow that
  // makes 151, above the 120 asked for here.
  EXPECT_GT(one.quads, 40 * 3);
  // A sprite texture between shapes needs its own batch, and one more to come back.
  Image* photo = MakeImage(canvas, "Photo", {0, 0}, {64, 64});
  photo->sprite = "circle";
  // Lies right over the photo, so it can't be drawn early with the cells without ending up
  // underneath.
  MakeImage(canvas, "After", {0, 0}, {64, 64});
  EXPECT_EQ(UiRenderer::Get().BuildOnly().drawCalls, 3);
}
