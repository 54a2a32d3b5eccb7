// Rect-transform layout, canvas scaling for phone shapes, screen ↔ local conversion, the
// localPosition mirror, camera and world canvases, and the JSON a designer writes.
#include "ui/ui_fixture.h"

#include "engine/core/json.h"

using namespace ui_test;

namespace {

// Compares the four fields to within a thousandth of a unit, since layout goes through float
// arithmetic. The checks are non-fatal, so one call can report several wrong fields.
void ExpectRect(const Rect& r, float x, float y, float w, float h) {
  EXPECT_NEAR(r.x, x, 1e-3f);
  EXPECT_NEAR(r.y, y, 1e-3f);
  EXPECT_NEAR(r.width, w, 1e-3f);
  EXPECT_NEAR(r.height, h, 1e-3f);
}

}  // namespace

struct Layout : UiFixture {
  // An unscaled canvas so canvas units are pixels, with an 800×600 panel in its centre.
  void SetUp() override {
    // This override hides the base set-up from the test runner, so it has to call it itself, and
    // before it builds on the fixture.
    UiFixture::SetUp();
    canvas = MakeCanvas("Canvas", 0, false);
    panel = MakeImage(canvas, "Panel", {0, 0}, {800, 600})->rectTransform();
  }
  // Anchors and pivot are written after MakeImage has placed the child, so pos and size are read
  // against the new anchors: pos becomes the offset of the pivot from them, and size is added to
  // the span between them. These are plain field writes; tests read rect() straight afterwards
  // without a layout pass.
  RectTransform* Child(Vec2 amin, Vec2 amax, Vec2 pivot, Vec2 pos, Vec2 size) {
    RectTransform* rt = MakeImage(panel, "Child", pos, size)->rectTransform();
    rt->anchorMin = amin;
    rt->anchorMax = amax;
    rt->pivot = pivot;
    return rt;
  }
  Canvas* canvas = nullptr;
  RectTransform* panel = nullptr;
};

TEST_F(Layout, RectAndCornersFollowAnchorsPivotAndSize) {
  struct Case {
    const char* name;
    // size is the delta on top of the anchor span, not the final size. With anchors 0..1 across
    // the 800 wide panel, -40 gives 760; with both anchors on one point the span is 0 and size is
    // the width itself.
    Vec2 amin, amax, pivot, pos, size;
    Rect local;       // relative to the pivot
    Vec2 worldMin;    // lower-left corner on screen
  };
  // The panel spans x 560..1360, y 240..840 on the 1920×1080 screen.
  const std::vector<Case> cases = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {-50, -25, 100, 50}, {910, 515}},
      {"top-right corner, pivot in its corner", {1, 1}, {1, 1}, {1, 1}, {-20, -10}, {200, 100}, {-200, -100, 200, 100}, {1140, 730}},
      {"bottom-left, pivot bottom-left", {0, 0}, {0, 0}, {0, 0}, {10, 10}, {50, 50}, {0, 0, 50, 50}, {570, 250}},
      {"stretched with 20 insets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}, {-380, -280, 760, 560}, {580, 260}},
      {"stretched across the top, 80 tall", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 80}, {-400, -80, 800, 80}, {560, 760}},
      {"anchors at 25%..75%", {0.25f, 0.25f}, {0.75f, 0.75f}, {0, 0}, {0, 0}, {0, 0}, {0, 0, 400, 300}, {760, 390}},
  };
  // The top-right case in numbers: the anchor is at (1360, 840), the offset (-20, -10) puts the
  // pivot at (1340, 830), and a 200×100 rect hanging left and down from it starts at (1140, 730).
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RectTransform* rt = Child(c.amin, c.amax, c.pivot, c.pos, c.size);
    ExpectRect(rt->rect(), c.local.x, c.local.y, c.local.width, c.local.height);
    const auto corners = rt->GetWorldCorners();
    EXPECT_NEAR(corners[0].x, c.worldMin.x, 1e-2f);
    EXPECT_NEAR(corners[0].y, c.worldMin.y, 1e-2f);
    // Corner 2 is the upper right, opposite corner 0. Its distance in pixels equals the local
    // width only because the canvas is unscaled.
    EXPECT_NEAR(corners[2].x - corners[0].x, c.local.width, 1e-2f);
    Destroy(rt->gameObject());
  }
}

TEST_F(Layout, OffsetsAndStretchAreAnotherWayToSayTheSame) {
  RectTransform* rt = Child({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  // The arguments are offsets from the lower-left and upper-right anchors, so insets at the far
  // side are negative. The width is 800 - 10 - 30 = 760 and the height 600 - 20 - 40 = 540. The
  // uneven insets don't show in the local rect's origin, because the pivot moves with the rect's
  // centre.
  rt->Stretch({10, 20}, {-30, -40});
  ExpectRect(rt->rect(), -380, -270, 760, 540);
  EXPECT_EQ(rt->offsetMin(), Vec2(10, 20));
  EXPECT_EQ(rt->offsetMax(), Vec2(-30, -40));
  // Takes the wanted final size rather than a delta: across an 800 wide anchor span, a width of
  // 100 means a sizeDelta.x of -700.
  rt->SetSizeWithCurrentAnchors(Axis::Horizontal, 100);
  EXPECT_FLOAT_EQ(rt->rect().width, 100);
}

TEST_F(Layout, CanvasScalerFitsOneReferenceLayoutToEveryPhone) {
  struct Case {
    Vec2 screen;
    ScreenMatchMode mode;
    float match;
    float scale;
  };
  // The width and height ratios against a 1920×1080 reference are what gets blended. For 3840×1080
  // they are 2 and 1: halfway in log space is √2, where a plain average would give 1.5. Expand
  // takes the smaller ratio and Shrink the larger, whatever match says: with match 0 the Shrink
  // row would otherwise give 0.5625.
  const std::vector<Case> cases = {
      {{1920, 1080}, ScreenMatchMode::MatchWidthOrHeight, 0.5f, 1},
      {{3840, 2160}, ScreenMatchMode::MatchWidthOrHeight, 0.5f, 2},
      {{2340, 1080}, ScreenMatchMode::MatchWidthOrHeight, 1, 1},                   // tall phone, landscape, by height
      {{2340, 1080}, ScreenMatchMode::MatchWidthOrHeight, 0, 2340.f / 1920},       // by width
      {{3840, 1080}, ScreenMatchMode::MatchWidthOrHeight, 0.5f, std::sqrt(2.0f)},  // log-space blend
      {{1080, 1920}, ScreenMatchMode::Expand, 0, 1080.f / 1920},                   // portrait: all fits
      {{1080, 1920}, ScreenMatchMode::Shrink, 0, 1920.f / 1080},
  };
  CanvasScaler scaler;
  for (const Case& c : cases) {
    scaler.screenMatchMode = c.mode;
    scaler.matchWidthOrHeight = c.match;
    EXPECT_NEAR(scaler.ComputeScaleFactor(c.screen), c.scale, 1e-4f) << c.screen.x << "x" << c.screen.y;
  }
  // In this mode the screen size plays no part; the fixed factor comes back unchanged.
  scaler.uiScaleMode = ScaleMode::ConstantPixelSize;
  scaler.scaleFactor = 3;
  EXPECT_FLOAT_EQ(scaler.ComputeScaleFactor({100, 100}), 3);
}

TEST_F(Layout, ScreenPointsMeetTheSameRectOnPortraitAndLandscapePhones) {
  // A 200×100 badge 20 units in from the top-right corner of a scaled canvas.
  Canvas* scaled = MakeCanvas("Hud", 1);
  scaled->GetComponent<CanvasScaler>()->matchWidthOrHeight = 0;
  RectTransform* badge = MakeImage(scaled, "Badge", {-20, -20}, {200, 100}, {1, 1})->rectTransform();
  badge->pivot = {1, 1};
  struct Case {
    int w, h;
  };
  for (Case c : std::vector<Case>{{1920, 1080}, {2400, 1080}, {1080, 2340}, {720, 1280}}) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    Screen::SetSize(c.w, c.h);
    // The new screen size reaches the canvas scale and the badge's rect through this layout pass,
    // so it must come before the checks.
    UpdateCanvasLayouts();
    const float s = c.w / 1920.0f;  // matching the width
    EXPECT_NEAR(scaled->scaleFactor(), s, 1e-4f);
    // The badge's corner sits 20·s pixels from the screen's top-right corner.
    const Vec2 corner{c.w - 20 * s, c.h - 20 * s};
    Vec2 local;
    // An overlay canvas has no camera, hence nullptr. The result is relative to the pivot, which
    // is the badge's own top-right corner, so that corner maps to (0, 0) and the opposite one to
    // (-200, -100). At 720×1280 the scale is 0.375 and the badge covers 75×37.5 pixels.
    ASSERT_TRUE(ScreenPointToLocalPointInRectangle(badge, corner, nullptr, local));
    EXPECT_NEAR(local.x, 0, 1e-2f);
    EXPECT_NEAR(local.y, 0, 1e-2f);
    ASSERT_TRUE(ScreenPointToLocalPointInRectangle(badge, corner - Vec2{200 * s, 100 * s}, nullptr, local));
    EXPECT_NEAR(local.x, -200, 1e-2f);
    EXPECT_NEAR(local.y, -100, 1e-2f);
    EXPECT_TRUE(RectangleContainsScreenPoint(badge, corner - Vec2{100 * s, 50 * s}));
    EXPECT_TRUE(RectangleContainsScreenPoint(badge, corner));  // edges count
    EXPECT_FALSE(RectangleContainsScreenPoint(badge, corner + Vec2{1, 0}));
    EXPECT_FALSE(RectangleContainsScreenPoint(badge, corner - Vec2{201 * s, 0}));
  }
}

TEST_F(Layout, RotatedAndScaledElementsConvertThroughTheirOwnAxes) {
  RectTransform* rt = Child({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 0}, {200, 40});
  rt->transform().localRotation = math::Euler(0, 0, 90);
  rt->transform().localScale = Vec3{2};
  // Centre at (1060, 540); local +x now points up the screen and every unit is 2 pixels.
  Vec2 local;
  // 150 pixels up the screen, divided by the scale of 2, is 75 along local x.
  ASSERT_TRUE(ScreenPointToLocalPointInRectangle(rt, {1060, 540 + 150}, nullptr, local));
  EXPECT_NEAR(local.x, 75, 1e-2f);
  EXPECT_NEAR(local.y, 0, 1e-2f);
  // 190 pixels is 95 local units. Upwards that runs along the width and stays inside its half of
  // 100; sideways it runs along the height and passes its half of 20.
  EXPECT_TRUE(RectangleContainsScreenPoint(rt, {1060, 540 + 190}));
  EXPECT_FALSE(RectangleContainsScreenPoint(rt, {1060 + 190, 540}));
  EXPECT_FALSE(RectangleContainsScreenPoint(nullptr, {0, 0}));
}

TEST_F(Layout, LocalPositionMirrorsTheAnchoredPositionBothWays) {
  RectTransform* label = Child({0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -40}, {300, 60});
  label->SyncLayout();
  // The pivot sits 40 below the panel's top edge, relative to the panel's pivot (its centre).
  EXPECT_FLOAT_EQ(label->transform().localPosition.y, 300 - 40);

  // Game code lifts the label by local position and tweens it back to rest.
  const float rest = label->transform().localPosition.y;
  label->transform().localPosition.y = rest + 50;
  // The changed local position is turned back into an anchored one: the anchor lies 300 above the
  // panel's centre, so 310 - 300 = 10.
  label->SyncLayout();
  EXPECT_FLOAT_EQ(label->anchoredPosition.y, 10);
  // The tween moves the local position only, so the anchored value returns to -40 just if the
  // frames carry it across. They must outlast the 0.2 seconds.
  tween::LocalMoveY(label->gameObject(), rest, 0.2f)->SetRealTime();
  Frames(20);
  EXPECT_FLOAT_EQ(label->anchoredPosition.y, -40);

  // The parent grows: the anchored position stays and the mirror follows.
  panel->sizeDelta = {800, 1000};
  UpdateCanvasLayouts();
  EXPECT_FLOAT_EQ(label->anchoredPosition.y, -40);
  EXPECT_FLOAT_EQ(label->transform().localPosition.y, 500 - 40);
  EXPECT_NEAR(label->GetWorldCorners()[1].y, 540 + 500 - 40, 1e-3f);

  // Both written in one frame: the layout field wins.
  label->transform().localPosition.y = 7;
  label->anchoredPosition.y = -100;
  UpdateCanvasLayouts();
  EXPECT_FLOAT_EQ(label->transform().localPosition.y, 400);
}

TEST_F(Layout, CameraCanvasSitsInFrontOfTheCameraAndFillsTheScreen) {
  GameObject* camObj = GameObject::Create("Main Camera");
  camObj->tag = "MainCamera";
  auto* cam = camObj->AddComponent<Camera>();
  // An off-origin, turned camera shows that the canvas plane follows the camera's pose.
  camObj->transform.localPosition = {3, 2, -10};
  camObj->transform.SetEulerAngles({0, 30, 0});
  GameObject* co = GameObject::Create("Camera Canvas");
  co->AddComponent<RectTransform>();
  auto* canvasComp = co->AddComponent<Canvas>();
  canvasComp->renderMode = RenderMode::ScreenSpaceCamera;
  canvasComp->planeDistance = 20;
  co->AddComponent<CanvasScaler>();
  RectTransform* corner = MakeImage(canvasComp, "Corner", {0, 0}, {100, 100}, {0, 0})->rectTransform();
  corner->pivot = {0, 0};
  UpdateCanvasLayouts();

  // No camera was assigned to the canvas; it finds the one tagged MainCamera.
  ASSERT_EQ(canvasComp->EventCamera(), cam);
  const Vec3 world = corner->GetWorldCorners()[2];  // the badge's upper-right corner
  const Vec3 screen = cam->WorldToScreenPoint(world);
  EXPECT_NEAR(screen.x, 100, 0.05f);
  EXPECT_NEAR(screen.y, 100, 0.05f);
  EXPECT_NEAR(screen.z, 20, 1e-3f);
  EXPECT_TRUE(RectangleContainsScreenPoint(corner, {50, 50}, cam));
  EXPECT_FALSE(RectangleContainsScreenPoint(corner, {150, 50}, cam));
  // Events find it through the camera.
  EXPECT_EQ(events->Raycast({50, 50}).gameObject, corner->gameObject());
}

TEST_F(Layout, WorldCanvasesTakePressesOnlyWhenAskedTo) {
  // The fixture's panel covers the middle of the screen, where the bar is projected, and would
  // take the raycast first.
  canvas->gameObject()->SetActive(false);
  GameObject* camObj = GameObject::Create("Main Camera");
  camObj->tag = "MainCamera";
  auto* cam = camObj->AddComponent<Camera>();
  GameObject* bar = GameObject::Create("Health Bar");
  bar->AddComponent<RectTransform>()->sizeDelta = {100, 20};
  auto* wc = bar->AddComponent<Canvas>();
  wc->renderMode = RenderMode::WorldSpace;
  bar->transform.localPosition = {0, 0, 10};
  // Turns 100×20 canvas units into a bar 1×0.2 world units in size.
  bar->transform.localScale = Vec3{0.01f};
  bar->AddComponent<Image>();
  UpdateCanvasLayouts();
  const Vec3 s = cam->WorldToScreenPoint({0, 0, 10});
  EXPECT_FALSE(events->Raycast({s.x, s.y})) << "a health bar must never eat a shot";
  wc->worldEvents = true;
  EXPECT_EQ(events->Raycast({s.x, s.y}).gameObject, bar);
  Vec2 local;
  ASSERT_TRUE(ScreenPointToLocalPointInRectangle(bar->GetComponent<RectTransform>(), {s.x, s.y}, cam, local));
  EXPECT_NEAR(local.x, 0, 1e-2f);
}

// How a designer writes a button with a label, and what a typo costs.
TEST_F(Layout, ButtonWithLabelFromSceneJson) {
  world.RegisterSceneJson("Menu", Json::parse(R"({"objects": [
    {"name": "Canvas", "components": [
      {"type": "RectTransform"},
      {"type": "Canvas", "renderMode": "ScreenSpaceOverlay", "sortOrder": 5},
      {"type": "CanvasScaler", "referenceResolution": [1920, 1080], "matchWidthOrHeight": 1}],
     "children": [
      {"name": "Play", "components": [
        {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
         "anchoredPosition": [0, 80], "sizeDelta": [420, 140]},
        {"type": "Image", "shape": "RoundedRectangle", "cornerRadius": 36, "color": "#ffb627",
         "gradientColor": "#f08a00", "shadowColor": "#00000060", "material": {"_Desaturation": 0}},
        {"type": "Button", "transition": "TintAndScale", "pressedScale": 0.9}],
       "children": [
        {"name": "Label", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
          {"type": "Text", "text": "PLAY", "fontSize": 64, "bold": true, "color": "#ffffff",
           "alignment": "MiddleCenter", "outlineWidth": 3, "outlineColor": "#7a3c00"}]}]}]}]})"));
  ASSERT_TRUE(world.LoadSceneNow("Menu"));
  GameObject* play = GameObject::Find("Play");
  ASSERT_NE(play, nullptr);
  auto* image = play->GetComponent<Image>();
  EXPECT_EQ(image->shape, ImageShape::RoundedRectangle);
  // The JSON never sets gradient itself; giving a gradientColor switches it on.
  EXPECT_TRUE(image->gradient);
  auto* label = play->transform.Find("Label")->gameObject()->GetComponent<Text>();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text, "PLAY");
  EXPECT_TRUE(label->style.bold);
  EXPECT_FALSE(label->raycastTarget) << "labels do not steal presses from their button";
  EXPECT_FLOAT_EQ(label->rectTransform()->rect().width, 420);

  int clicks = 0;
  play->GetComponent<Button>()->onClick.Add([&] { ++clicks; });
  // The button's pivot is at its bottom edge, 80 up, and half its height of 140 is 70. The label
  // covers this point too, so the click also shows that the press passes through it.
  Tap({960, 80 + 70});
  EXPECT_EQ(clicks, 1);

  world.RegisterSceneJson("Broken", Json::parse(R"({"objects": [{"name": "C", "components": [
      {"type": "Canvas", "renderMode": "Floating"},
      {"type": "Image", "material": {"_Glow": 1}, "fillMethod": "Radial90"}]}]})"));
  // One load reports all three mistakes: the bad renderMode does not end the reading before the
  // material and fillMethod are checked.
  EXPECT_FALSE(world.LoadSceneNow("Broken", LoadSceneMode::Additive));
  EXPECT_TRUE(Log::Contains("renderMode"));
  EXPECT_TRUE(Log::Contains("_Glow"));
  EXPECT_TRUE(Log::Contains("fillMethod"));
}
