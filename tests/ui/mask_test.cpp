// RectMask2D: what a mask leaves of the graphics below it, to the renderer and to presses.
#include "ui/ui_fixture.h"

#include "engine/ui/ui_internal.h"

using namespace ui_test;

namespace {

// The quads the canvas builds, with their clip (what the UI shader cuts per pixel).
struct Built {
  int quads = 0;
  std::vector<ui_detail::UiVertex> vertices;
};

Built Build(Canvas* canvas) {
  UpdateCanvasLayouts();
  UiMeshBuilder mesh;
  ui_detail::WalkCanvas(canvas, [&](Graphic* g, const ui_detail::GroupState& s, const ui_detail::Placement& at) {
    mesh.toWorld = at.toWorld;
    mesh.rect = &at.rect;
    mesh.groupAlpha = s.alpha;
    mesh.SetClip(at.clip);
    g->Populate(mesh);
  });
  return {mesh.quads, mesh.vertices};
}

}  // namespace

struct Mask : UiFixture {
  // An unscaled canvas (units are pixels) with a 400×300 masked viewport in its centre:
  // x 760..1160, y 390..690 on screen.
  void SetUp() override {
    UiFixture::SetUp();
    canvas = MakeCanvas("Canvas", 0, false);
    viewport = MakeImage(canvas, "Viewport", {0, 0}, {400, 300});
    viewport->gameObject()->AddComponent<RectMask2D>();
  }
  Canvas* canvas = nullptr;
  Image* viewport = nullptr;
  const Vec2 centre{960, 540};
};

TEST_F(Mask, AChildHalfOutsideIsCutAtTheEdgeAndPressesThereMiss) {
  int clicks = 0;
  // Spans x 1060..1260: its right half lies past the mask's right edge at 1160.
  Button* item = MakeButton(viewport, "Item", {200, 0}, {200, 100}, &clicks);
  const Built b = Build(canvas);
  ASSERT_EQ(b.quads, 2) << "the viewport's own quad and the item's";
  // The viewport is not clipped by its own mask; the item's quad carries the mask's rect.
  const auto& own = b.vertices[0];
  EXPECT_LT(own.clipRect.x, -1e8f);
  const auto& cut = b.vertices[4];
  EXPECT_NEAR(cut.clipRect.x, -200, 1e-3f);
  EXPECT_NEAR(cut.clipRect.z, 200, 1e-3f);
  EXPECT_NEAR(cut.clipRect.w, 150, 1e-3f);
  float maxX = -1e9f;
  for (int i = 4; i < 8; ++i) maxX = std::max(maxX, b.vertices[size_t(i)].clipPos.x);
  EXPECT_GT(maxX, 200) << "the quad goes on past the edge; the shader cuts it there";

  Tap(centre + Vec2{150, 0});  // on the visible half
  EXPECT_EQ(clicks, 1);
  Tap(centre + Vec2{250, 0});  // on the cut-off half
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(events->Raycast(centre + Vec2{250, 0}).gameObject, nullptr);
  EXPECT_EQ(events->Raycast(centre + Vec2{150, 0}).gameObject, item->gameObject());
}

// A card lifted out of its list by a finger is drawn and pressed whole until it is put back.
TEST_F(Mask, AGroupThatIgnoresTheMasksAboveIsNeitherCutNorMissed) {
  int clicks = 0;
  Button* item = MakeButton(viewport, "Item", {300, 0}, {100, 100}, &clicks);  // wholly past the right edge
  auto* group = item->gameObject()->AddComponent<CanvasGroup>();
  EXPECT_EQ(Build(canvas).quads, 1) << "clipped away: only the viewport";
  EXPECT_EQ(events->Raycast(centre + Vec2{300, 0}).gameObject, nullptr);
  group->ignoreParentMasks = true;
  const Built b = Build(canvas);
  ASSERT_EQ(b.quads, 2);
  EXPECT_LT(b.vertices[4].clipRect.x, -1e8f) << "no clip on the lifted item";
  Tap(centre + Vec2{300, 0});
  EXPECT_EQ(clicks, 1);
  group->ignoreParentMasks = false;
  EXPECT_EQ(Build(canvas).quads, 1) << "back in the list, clipped again";
}

TEST_F(Mask, GraphicsWhollyOutsideCostNoQuads) {
  MakeImage(viewport, "Beyond the right edge", {400, 0}, {100, 100});
  MakeImage(viewport, "Below", {0, -300}, {100, 100});
  auto* label = MakeImage(viewport, "Holder", {0, 400}, {300, 80})->gameObject()->AddComponent<Text>();
  label->text = "out of sight";
  label->GetComponent<Image>()->SetEnabled(false);
  EXPECT_EQ(Build(canvas).quads, 1) << "only the viewport";
  EXPECT_EQ(UiRenderer::Get().BuildOnly().quads, 1);
  // Scrolled into view, the label's glyphs are there again.
  label->rectTransform()->SetAnchoredPosition({0, 0});
  EXPECT_GT(Build(canvas).quads, 1);
  // Switching the mask off shows everything.
  viewport->GetComponent<RectMask2D>()->SetEnabled(false);
  EXPECT_GT(Build(canvas).quads, 3);
}

TEST_F(Mask, NestedMasksIntersect) {
  // An inner mask overlapping the outer one's right part: x 1010..1310 on screen, only
  // 1010..1160 of it inside the outer mask.
  Image* inner = MakeImage(viewport, "Inner", {200, 0}, {300, 300});
  inner->gameObject()->AddComponent<RectMask2D>();
  int clicks = 0;
  MakeButton(inner, "Wide", {0, 0}, {1000, 100}, &clicks);
  const Built b = Build(canvas);
  ASSERT_EQ(b.quads, 3);
  const auto& v = b.vertices[8];  // the button's first vertex, clipped in the outer mask's space
  EXPECT_NEAR(v.clipRect.x, 50, 1e-3f);
  EXPECT_NEAR(v.clipRect.z, 200, 1e-3f);
  EXPECT_NEAR(v.clipRect.y, -150, 1e-3f);
  EXPECT_NEAR(v.clipRect.w, 150, 1e-3f);

  struct Case {
    float x;
    bool hits;
  };
  for (Case c : {Case{1100, true}, Case{1000, false}, Case{1200, false}, Case{800, false}}) {
    SCOPED_TRACE(c.x);
    clicks = 0;
    Tap({c.x, 540});
    EXPECT_EQ(clicks, c.hits ? 1 : 0);
  }
  // Masks that do not meet leave nothing to draw, though the wide button still crosses the outer one.
  inner->rectTransform()->SetAnchoredPosition({400, 0});
  EXPECT_EQ(Build(canvas).quads, 1) << "the viewport alone";
  Tap({1100, 540});
  EXPECT_EQ(clicks, 0);
}

TEST_F(Mask, CameraCanvasClipsInTheMasksPlane) {
  GameObject* camObj = GameObject::Create("Camera");
  auto* cam = camObj->AddComponent<Camera>();
  camObj->tag = "MainCamera";
  camObj->transform.localPosition = {3, 2, -10};
  camObj->transform.SetEulerAngles({0, 30, 0});
  canvas->renderMode = RenderMode::ScreenSpaceCamera;
  canvas->worldCamera = cam;
  canvas->planeDistance = 10;
  int clicks = 0;
  MakeButton(viewport, "Item", {200, 0}, {200, 100}, &clicks);
  const Built b = Build(canvas);
  ASSERT_EQ(b.quads, 2);
  EXPECT_NEAR(b.vertices[4].clipRect.z, 200, 1e-2f) << "in the mask's own units, not the world's";
  // The canvas fills the camera's view as the overlay filled the screen, so the same points hit.
  Tap(centre + Vec2{150, 0});
  Tap(centre + Vec2{250, 0});
  EXPECT_EQ(clicks, 1);
}
