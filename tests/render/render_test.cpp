// Pictures drawn offscreen and read back: where the sky and the ground land, shadows, colour
// exactness, batching, image passes, sprite masks, particles, overlays and screenshots.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "render/render_fixture.h"
#include "support/temp_dir.h"

namespace render_test {
namespace {

// World-space probes for the picture tests: At turns a world point into a pixel of the last shot,
// MeanAround averages the colour there, and Unlit makes meshes whose pixels can be compared with
// their given colour. The probes use the main camera as it stands now and the size of the last
// shot, so draw first and don't move the camera before probing.
struct RenderTest : GlFixture {
  // Pixel (column, row from the top) where a world point lands.
  std::pair<int, int> At(Vec3 world) {
    const Vec3 s = Camera::main()->WorldToScreenPoint(world);
    // Screen points count y up from the bottom while pixel rows count down from the top. The extra
    // -1 keeps y = 0 on the last row: in a 180-row shot it lands on row 179, not 180.
    return {int(s.x), shotH - 1 - int(s.y)};
  }
  // The window is 2r + 1 pixels on a side, so the default r = 2 averages 5x5 pixels, which evens
  // out edges and noise. Nothing is clamped here: keep probes at least r pixels away from the
  // picture's border.
  Vec3 MeanAround(Vec3 world, int r = 2) {
    auto [x, y] = At(world);
    return Mean(x - r, y - r, x + r + 1, y + r + 1);
  }
  MeshRenderer* Unlit(MeshPtr m, Vec3 pos, Color c) {
    MeshRenderer* r = MakeMesh(std::move(m), pos, c);
    r->material()->unlit = true;
    return r;
  }
};

// A grey-green ground, a box on it and the sun shining towards the camera, so the box's shadow
// falls on the ground in front of it.
struct ShadowScene : RenderTest {
  // Null until Build runs; kept so that a test can switch the sun's shadows off between two draws.
  Light* sun = nullptr;
  void Build() {
    MakeCamera({0, 5, -12}, {18, 0, 0}, 60);
    MakeMesh(mesh::Plane({200, 200}), {0, 0, 0}, Color{0.6f, 0.7f, 0.5f, 1}, "Ground");
    MakeMesh(mesh::Box({2, 2, 2}), {0, 1, 0}, Color{0.8f, 0.5f, 0.3f, 1}, "Box");
    sun = MakeSun({50, 180, 0}, 1.2f);
  }
};

TEST_F(ShadowScene, SkyAboveLitGroundBelowAndAShadowUnderTheBox) {
  Build();
  Draw();
  MaybeSave("shadow_scene");
  const Vec3 sky = Mean(0, 0, shotW, 10), ground = Mean(0, shotH - 10, shotW, shotH);
  EXPECT_GT(sky.z, sky.x + 0.05f) << "the sky is blue at the top";
  EXPECT_GT(Luma(sky), 0.4f);
  EXPECT_GT(ground.y, ground.z) << "the bottom rows are the green ground";
  EXPECT_GT(Luma(ground), 0.45f) << "the ground is lit";
  EXPECT_GT(glm::length(sky - ground), 0.15f);

  // The sun falls at 50 degrees, so the 2-unit-high box throws a shadow about 2 / tan(50) = 1.7
  // units long from its front face at z = -1, to about z = -2.7. The point at z = -1.8 lies inside
  // it. The point at x = 5 has the same depth but is well clear of the box, so both would be lit
  // alike without the shadow.
  const Vec3 shadowed = MeanAround({0, 0, -1.8f}), lit = MeanAround({5, 0, -1.8f});
  EXPECT_LT(Luma(shadowed), Luma(lit) * 0.75f) << "the box's shadow darkens the ground";
  // Blue over red compares hue apart from brightness, as the shadowed point is darker in every
  // channel. The floor of 0.001 avoids dividing by zero on a black pixel.
  EXPECT_GT(shadowed.z / std::max(shadowed.x, 1e-3f), lit.z / std::max(lit.x, 1e-3f)) << "shadows lean to the sky's blue";

  sun->shadows = false;  // the darkening is the shadow map's doing, not the ambient
  Draw();
  // The same two points as above: with shadows off they must match, which also shows that the
  // earlier gap did not come from their different places on the screen.
  EXPECT_NEAR(Luma(MeanAround({0, 0, -1.8f})), Luma(MeanAround({5, 0, -1.8f})), 0.03f);
}

// The phones' path: the same shaders built as GLSL ES 3.00 in a GLES 3.0 context.
struct GlesShadowScene : ShadowScene {
  void SetUp() override {
    // Has to be set before the base SetUp, which brings up the context the test draws with.
    gles = true;
    ShadowScene::SetUp();
  }
};

TEST_F(GlesShadowScene, SameSceneDrawsThroughGles) {
  // Without this check a desktop context would draw the same picture and the test would pass
  // without having touched the ES path.
  ASSERT_TRUE(platform.IsGLES());
  Build();
  auto* pass = Camera::main()->gameObject()->AddComponent<ImagePass>();
  // The pass sends the picture through an image effect on this path too. Its strength is left at
  // the default, and the colour checks below rely on that default keeping the sky blue and the
  // ground green.
  pass->effect = "desaturate";
  Draw();
  EXPECT_FALSE(Log::Contains("does not compile"));
  const Vec3 sky = Mean(0, 0, shotW, 10), ground = Mean(0, shotH - 10, shotW, shotH);
  EXPECT_GT(sky.z, sky.x + 0.05f);
  EXPECT_GT(ground.y, ground.z);
  EXPECT_LT(Luma(MeanAround({0, 0, -1.8f})), Luma(MeanAround({5, 0, -1.8f})) * 0.75f);
}

TEST_F(ShadowScene, FogPullsFarGroundTowardsTheFogColour) {
  Build();
  Draw();
  // At z = 60 the ground is over 70 units from the camera at z = -12, well past fogEnd = 50, so it
  // should become pure fog colour. The near probe at (-3, 0, -4) is about 10 units away, short of
  // fogStart = 20, and should stay untouched.
  const Vec3 farBefore = MeanAround({0, 0, 60});
  RenderSettings& rs = CurrentRenderSettings();
  rs.fog = true;
  rs.fogStart = 20;
  rs.fogEnd = 50;
  // Magenta is the opposite of the greenish ground: red and blue must rise while green drops, so
  // neither brighter nor darker ground could pass for fog.
  rs.fogColor = Color{1, 0, 1, 1};
  Draw();
  const Vec3 farAfter = MeanAround({0, 0, 60}), nearAfter = MeanAround({-3, 0, -4});
  EXPECT_GT(farAfter.x, 0.9f);
  EXPECT_LT(farAfter.y, 0.15f);
  EXPECT_GT(farAfter.z, 0.9f);
  EXPECT_GT(nearAfter.y, 0.4f) << "near ground keeps its colour";
  EXPECT_GT(glm::length(farAfter - farBefore), 0.3f);
}

TEST_F(RenderTest, UnlitColoursAreDrawnExactlyAsGiven) {
  MakeCamera({0, 0, -5}, {0, 0, 0});
  const Color cases[] = {{0.5f, 0.5f, 0.5f, 1}, {0.2f, 0.6f, 0.9f, 1}, {1, 0.25f, 0, 1}};
  for (const Color& c : cases) {
    MeshRenderer* r = Unlit(mesh::Box({20, 20, 1}), {0, 0, 0}, c);
    Draw();
    const Vec3 px = Pixel(shotW / 2, shotH / 2);
    // The tolerance of 2.5 / 255 leaves room for rounding to 8 bits, about two steps. A missing or
    // doubled gamma conversion would move a mid grey of 0.5 by far more.
    EXPECT_NEAR(px.x, c.r, 2.5f / 255) << "gamma must round-trip";
    EXPECT_NEAR(px.y, c.g, 2.5f / 255);
    EXPECT_NEAR(px.z, c.b, 2.5f / 255);
    // Each colour's box stands in the same place, so the old one has to go before the next is
    // drawn or the two would overlap at the same depth.
    Destroy(r->gameObject());
    Frame();  // freed at the end of this frame
  }
}

TEST_F(RenderTest, IdenticalMeshesDrawInstanced) {
  MakeCamera({0, 30, -30}, {45, 0, 0});
  MakeSun();
  // One mesh shared by all the boxes lets them go into a single draw. Their colours still differ,
  // so colour has to travel per instance and must not split the batch.
  MeshPtr box = mesh::Box({1, 1, 1});
  for (int i = 0; i < 100; ++i) MakeMesh(box, {float(i % 10) * 2 - 9, 0.5f, float(i / 10) * 2 - 9}, Color{0.2f + 0.008f * float(i), 0.5f, 0.5f, 1});
  Draw();
  const RenderStats& s = renderer.stats();
  EXPECT_EQ(s.visibleRenderers, 100);
  EXPECT_EQ(s.shadowDrawCalls, 1);
  EXPECT_EQ(s.drawCalls, 3) << "shadow, one instanced draw for all boxes, sky";
  // A box has 12 triangles and each of the 100 boxes is drawn twice, once into the shadow map and
  // once in colour: 2400. The sky's draw is not part of this count.
  EXPECT_EQ(s.triangles, 2 * 100 * 12);
}

TEST_F(RenderTest, StaticBatchingMergesLevelGeometryWithoutChangingThePicture) {
  MakeCamera({0, 30, -30}, {45, 0, 0});
  MakeSun();
  GameObject* level = GameObject::Create("Level");
  for (int i = 0; i < 60; ++i) {
    // Each box gets a mesh of its own, so these can't share an instanced draw as the boxes in the
    // previous test do; merging is left to CombineStatic.
    MeshRenderer* r = MakeMesh(mesh::Box({1, 1.0f + float(i % 4), 1}), {float(i % 10) * 2 - 9, 1, float(i / 10) * 2 - 5},
                               Color{0.3f + 0.01f * float(i), 0.6f, 0.4f, 1});
    r->transform().SetParent(&level->transform);
  }
  Draw();
  // A copy, because the next Draw replaces pixels.
  const std::vector<uint8_t> before = pixels;
  const int drawsBefore = renderer.stats().drawCalls;
  EXPECT_EQ(CombineStatic(level), 60);
  Draw();
  EXPECT_LE(renderer.stats().drawCalls, 3);
  // Unmerged, 60 boxes cost a shadow and a colour draw each, plus the sky: about 121. Merged, they
  // fit in the same three draws as one object.
  EXPECT_GT(drawsBefore, 100);
  int differ = 0;
  for (size_t i = 0; i < pixels.size(); ++i) differ += std::abs(int(pixels[i]) - int(before[i])) > 6;
  // Compares single colour bytes: a byte counts as changed when it is off by more than 6 of 255,
  // and fewer than 0.5% of them may be. That forgives slight rounding along edges but not a lost
  // or misplaced box.
  EXPECT_LT(differ, int(pixels.size() / 200)) << "the merged level looks the same";
}

TEST_F(RenderTest, CulledObjectsAreNotDrawnAndLayersFollowTheMask) {
  Camera* cam = MakeCamera({0, 0, -10}, {0, 0, 0})->GetComponent<Camera>();
  MakeMesh(mesh::Box({1, 1, 1}), {0, 0, 0}, Color::White());
  MakeMesh(mesh::Box({1, 1, 1}), {0, 0, -30}, Color::White());  // behind the camera
  // Stands in full view of the camera, so the culling mask, which has every bit set except bit 5,
  // is what must keep it out of the count.
  MeshRenderer* hidden = MakeMesh(mesh::Sphere(0.5f), {2, 0, 0}, Color::White());
  hidden->gameObject()->layer = 5;
  cam->cullingMask = ~(1u << 5);
  Draw();
  EXPECT_EQ(renderer.stats().visibleRenderers, 1);
}

TEST_F(RenderTest, CameraViewportsAndClearColours) {
  Camera* left = MakeCamera({0, 0, -5}, {0, 0, 0})->GetComponent<Camera>();
  left->rect = {0, 0, 0.5f, 1};
  left->clearFlags = CameraClear::SolidColor;
  left->backgroundColor = Color{1, 0, 0, 1};
  Camera* right = MakeCamera({0, 0, -5}, {0, 0, 0}, 60, "Untagged")->GetComponent<Camera>();
  right->rect = {0.5f, 0, 0.5f, 1};
  right->clearFlags = CameraClear::SolidColor;
  right->backgroundColor = Color{0, 0, 1, 1};
  Draw();
  // Both cameras clear to a solid colour. If a clear ignored its camera's rect, the later one
  // would paint the whole window and one of these two probes would show the wrong colour.
  EXPECT_GT(Pixel(10, 10).x, 0.95f);
  EXPECT_GT(Pixel(shotW - 10, 10).z, 0.95f);
  EXPECT_LT(Pixel(shotW - 10, 10).x, 0.05f);
}

TEST_F(RenderTest, DesaturatePassTurnsThePictureGrey) {
  GameObject* camObj = MakeCamera({0, 0, -5}, {0, 0, 0});
  Unlit(mesh::Box({20, 20, 1}), {0, 0, 0}, Color{0.9f, 0.2f, 0.1f, 1});
  auto* pass = camObj->AddComponent<ImagePass>();
  pass->effect = "desaturate";
  pass->material()->SetFloat("_Desaturation", 0);
  Draw();
  const Vec3 before = Pixel(shotW / 2, shotH / 2);
  EXPECT_NEAR(before.x, 0.9f, 0.02f) << "at 0 the pass changes nothing";
  // The tween moves the pass's own material value and needs world time to do it, so a frame runs
  // before the shot. At 0.01 seconds it is over by the time the picture is read.
  tween::MaterialFloat(pass, "_Desaturation", 1, 0.01f);
  Frame();
  Draw();
  const Vec3 grey = Pixel(shotW / 2, shotH / 2);
  EXPECT_NEAR(grey.x, grey.y, 0.02f);
  EXPECT_NEAR(grey.y, grey.z, 0.02f);
}

TEST_F(RenderTest, SpiralPassTwistsTheCentreOnly) {
  GameObject* camObj = MakeCamera({0, 0, -5}, {0, 0, 0});
  camObj->GetComponent<Camera>()->orthographic = true;
  camObj->GetComponent<Camera>()->orthographicSize = 5;
  // Each box is 50 wide and centred 25 from the middle, so this one spans x = -50 to 0 and the
  // next 0 to 50. They meet exactly at the screen's centre, which the swap check below depends on.
  Unlit(mesh::Box({50, 20, 1}), {-25, 0, 0}, Color{1, 0, 0, 1});  // left half red
  Unlit(mesh::Box({50, 20, 1}), {25, 0, 0}, Color{0, 0, 1, 1});   // right half blue
  auto* pass = camObj->AddComponent<ImagePass>();
  pass->effect = "spiral";
  pass->material()->SetFloat("_Radius", 0.4f);
  pass->material()->SetFloat("_Strength", 3.14159f);
  Draw();
  // Half a turn at the centre swaps the sides there; the corners stay put.
  const int cx = shotW / 2, cy = shotH / 2;
  EXPECT_GT(Pixel(cx - 3, cy).z, 0.8f);
  EXPECT_GT(Pixel(cx + 3, cy).x, 0.8f);
  EXPECT_GT(Pixel(5, 5).x, 0.9f);
  EXPECT_GT(Pixel(shotW - 5, 5).z, 0.9f);
}

TEST_F(RenderTest, UnknownEffectCopiesThePicture) {
  GameObject* camObj = MakeCamera({0, 0, -5}, {0, 0, 0});
  Unlit(mesh::Box({20, 20, 1}), {0, 0, 0}, Color{0, 1, 0, 1});
  // A pass with an unknown effect must still hand the picture on, or the screen would lose
  // everything the camera drew; the log is where the bad name shows up.
  camObj->AddComponent<ImagePass>()->effect = "doesNotExist";
  Draw();
  EXPECT_GT(Pixel(shotW / 2, shotH / 2).y, 0.95f);
  EXPECT_TRUE(Log::Contains("doesNotExist"));
}

// The curtain transition: a black sheet shown only outside a circular mask whose size closes.
TEST_F(RenderTest, SpriteMaskCutsAHoleThatCloses) {
  GameObject* camObj = MakeCamera({0, 0, -10}, {0, 0, 0});
  Camera* cam = camObj->GetComponent<Camera>();
  cam->orthographic = true;
  cam->orthographicSize = 5;
  cam->clearFlags = CameraClear::SolidColor;
  cam->backgroundColor = Color{1, 1, 1, 1};
  GameObject* sheet = GameObject::Create("Curtain");
  auto* sr = sheet->AddComponent<SpriteRenderer>();
  // Larger than the view, so the corner probe at pixel (5, 5) falls on the sheet and not past its
  // edge.
  sr->size = {40, 20};
  sr->color = Color::Black();
  sr->maskInteraction = MaskInteraction::VisibleOutsideMask;
  GameObject* hole = GameObject::Create("Hole");
  auto* mask = hole->AddComponent<SpriteMask>();
  mask->size = {6, 6};
  Draw();
  MaybeSave("curtain_open");
  EXPECT_GT(Luma(Pixel(shotW / 2, shotH / 2)), 0.95f) << "the hole shows what is behind";
  EXPECT_LT(Luma(Pixel(5, 5)), 0.05f) << "outside the hole the curtain is drawn";
  // The object's scale multiplies the mask's size: 6 * 0.01 = 0.06 units, too small to show at the
  // centre.
  hole->transform.localScale = Vec3{0.01f};
  Draw();
  EXPECT_LT(Luma(Pixel(shotW / 2, shotH / 2)), 0.05f) << "closed";
  // Inside-only sprites show just within the mask.
  hole->transform.localScale = Vec3{1};
  // The same sheet with the rule turned round: black now fills the mask and the white background
  // shows at the corner. The mask must be back at full scale first, or the centre would stay
  // white.
  sr->maskInteraction = MaskInteraction::VisibleInsideMask;
  Draw();
  EXPECT_LT(Luma(Pixel(shotW / 2, shotH / 2)), 0.05f);
  EXPECT_GT(Luma(Pixel(5, 5)), 0.95f);
}

TEST_F(RenderTest, SpritesSortByOrderAndTextureShapes) {
  GameObject* camObj = MakeCamera({0, 0, -10}, {0, 0, 0});
  camObj->GetComponent<Camera>()->orthographic = true;
  camObj->GetComponent<Camera>()->clearFlags = CameraClear::SolidColor;
  camObj->GetComponent<Camera>()->backgroundColor = Color::Black();
  auto make = [](const char* name, Color c, int order, Vec3 pos) {
    GameObject* o = GameObject::Create(name);
    o->transform.localPosition = pos;
    auto* s = o->AddComponent<SpriteRenderer>();
    s->sprite = Texture::Builtin("circle");
    s->size = {6, 6};
    s->color = c;
    s->sortingOrder = order;
    return s;
  };
  // Front is created first and lies farther away, so both creation order and distance would put
  // green on top. A red centre therefore proves that sortingOrder 5 beats 1.
  make("Front", Color{1, 0, 0, 1}, 5, {0, 0, 2});  // farther but drawn later
  make("Back", Color{0, 1, 0, 1}, 1, {0, 0, 0});
  Draw();
  EXPECT_GT(Pixel(shotW / 2, shotH / 2).x, 0.9f);
  EXPECT_LT(Luma(Pixel(2, 2)), 0.02f) << "the circle's corners are transparent";
}

TEST_F(RenderTest, AdditiveParticlesBrightenTheirSpot) {
  MakeCamera({0, 0, -10}, {0, 0, 0})->GetComponent<Camera>()->clearFlags = CameraClear::SolidColor;
  Camera::main()->backgroundColor = Color{0.1f, 0.1f, 0.1f, 1};
  GameObject* fx = GameObject::Create("Flash");
  auto* ps = fx->AddComponent<ParticleSystem>();
  // Zero speed and a zero-sized box pile all four particles on the origin, and the 5-second
  // lifetime keeps them alive for the shot. Their added light then drives red to its limit, where
  // ordinary blending would not show that they add up.
  ps->startSpeed = FloatRange(0);
  ps->startSize = FloatRange(3);
  ps->startLifetime = FloatRange(5);
  ps->startColor = Color{1, 0.8f, 0.3f, 1};
  ps->shape = ParticleShape::Box;
  ps->boxSize = Vec3{0};
  ps->material()->blend = BlendMode::Additive;
  ps->Emit(4);
  Draw();
  EXPECT_EQ(renderer.stats().particles, 4);
  EXPECT_GT(Pixel(shotW / 2, shotH / 2).x, 0.9f);
  EXPECT_LT(Pixel(10, 10).x, 0.15f);
}

TEST_F(RenderTest, TrailsDrawARibbon) {
  MakeCamera({0, 0, -10}, {0, 0, 0})->GetComponent<Camera>()->clearFlags = CameraClear::SolidColor;
  Camera::main()->backgroundColor = Color::Black();
  GameObject* b = GameObject::Create("Tracer");
  auto* tr = b->AddComponent<TrailRenderer>();
  // Long enough that the first points are still alive when the ribbon is read, eleven frames and a
  // draw later.
  tr->time = 10;
  tr->startWidth = tr->endWidth = 1;
  tr->colorGradient = Gradient(Color::White(), Color::White());
  // One frame per step, because the trail has to see each position as time passes. The object ends
  // at x = 5, so the white probed at x = -2 is ribbon left behind. The probe at y = 2 is outside
  // it, as a width of 1 reaches just 0.5 to either side.
  for (int i = 0; i <= 10; ++i) {
    b->transform.localPosition = {-5 + float(i), 0, 0};
    Frame();
  }
  Draw();
  EXPECT_GT(Luma(MeanAround({-2, 0, 0}, 1)), 0.9f);
  EXPECT_LT(Luma(MeanAround({-2, 2, 0}, 1)), 0.05f);
}

TEST_F(RenderTest, OverlaysRunAfterTheCamerasInOrder) {
  MakeCamera({0, 0, -5}, {0, 0, 0});
  std::vector<int> calls;
  int cameras = 0, w = 0;
  // Registered out of order on purpose: the overlay with order -5 must run first although it is
  // added second, and the two with order 10 must keep the order in which they were added.
  renderer.AddOverlay([&](const OverlayContext&) { calls.push_back(2); }, 10);
  const int first = renderer.AddOverlay([&](const OverlayContext& c) {
    calls.push_back(1);
    cameras = int(c.cameras.size());
    w = c.screenWidth;
    EXPECT_TRUE(c.hasGL);
  }, -5);
  renderer.AddOverlay([&](const OverlayContext&) { calls.push_back(3); }, 10);
  Frame();
  EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(cameras, 1);
  // This test has run a frame without taking a shot, so shotW can still be 0; the fixture's width
  // stands in for it.
  EXPECT_EQ(w, shotW == 0 ? width : shotW);
  renderer.RemoveOverlay(first);
  calls.clear();
  Frame();
  EXPECT_EQ(calls, (std::vector<int>{2, 3}));
}

TEST_F(RenderTest, ScreenshotsAreWrittenNowOrAfterTheNextFrame) {
  MakeCamera({0, 0, -5}, {0, 0, 0});
  const std::string dir = testing::TempDir();
  const std::string now = dir + "/longshot_now.png", later = dir + "/longshot_later.png";
  // Files left by an earlier run would satisfy the checks below, or break the one that the later
  // file does not exist yet.
  std::remove(now.c_str());
  std::remove(later.c_str());
  Frame();
  ASSERT_TRUE(SaveScreenshot(now));  // the frame is still in the back buffer
  // A PNG file starts with an 8-byte signature whose bytes 1 to 3 spell "PNG". A missing or
  // shorter file makes the read fail, which leaves the stream false.
  auto isPng = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char sig[8] = {};
    in.read(sig, 8);
    return in && std::string(sig + 1, 3) == "PNG";
  };
  EXPECT_TRUE(isPng(now));
  platform.Present();
  ASSERT_TRUE(SaveScreenshot(later));  // presented: waits for the next frame
  EXPECT_FALSE(std::filesystem::exists(later));
  // The true returned above meant that the screenshot was accepted, not written; this frame draws
  // the picture and writes it.
  Frame();
  EXPECT_TRUE(isPng(later));
  EXPECT_FALSE(renderer.SaveScreenshot("/nonexistent-folder/x.png"));
}

TEST_F(WorldFixture, RenderSystemWithoutGLStillRunsOverlays) {
  RenderSystem headless;
  ASSERT_TRUE(headless.Init());
  EXPECT_FALSE(headless.HasGL());
  world.AddSystem(&headless);
  MakeCamera({0, 0, 0}, {0, 0, 0});
  bool called = false;
  headless.AddOverlay([&](const OverlayContext& c) {
    called = true;
    EXPECT_FALSE(c.hasGL);
    // There is no window to ask here, so overlays get a default width to lay themselves out in.
    EXPECT_EQ(c.screenWidth, 1280);
    EXPECT_EQ(c.cameras.size(), 1u);
  });
  Frame();
  EXPECT_TRUE(called);
  TempDir dir;
  EXPECT_FALSE(headless.SaveScreenshot(dir / "never.png"));
  EXPECT_FALSE(std::filesystem::exists(dir / "never.png"));
  // The world belongs to the fixture and outlives this local system, so it must let go of it
  // before the test returns.
  world.RemoveSystem(&headless);
}

}  // namespace
// A portrait window: the landscape game area (180x135) sits between black bars, and every
// camera pass, a camera's part of the screen and a camera with an image pass, lands inside it.
struct Letterbox : GlFixture {
  void SetUp() override {
    // Set before the base SetUp, which creates the window at this size.
    width = 180, height = 320;
    GlFixture::SetUp();
  }
};

TEST_F(Letterbox, CamerasDrawInTheGameAreaBetweenBlackBars) {
  // At 4:3 a width of 180 gives 135 rows. The other 320 - 135 = 185 are split between the bars, 92
  // on one side and 93 on the other.
  ASSERT_EQ(Screen::gameArea(), (PixelRect{0, 92, 180, 135}));
  EXPECT_EQ(Screen::width(), 180);
  EXPECT_EQ(Screen::height(), 135);
  auto* full = MakeCamera({0, 0, -10}, {0, 0, 0})->GetComponent<Camera>();
  full->clearFlags = CameraClear::SolidColor;
  full->backgroundColor = {1, 0, 0, 1};
  auto* left = MakeCamera({0, 0, -10}, {0, 0, 0}, 60, "Untagged")->GetComponent<Camera>();
  left->clearFlags = CameraClear::SolidColor;
  left->backgroundColor = {0, 1, 0, 1};
  left->rect = {0, 0, 0.5f, 1};
  // The higher depth makes this camera draw after the full one, so its green covers the left half;
  // drawn first, it would vanish under the red.
  left->depth = 1;
  left->gameObject()->AddComponent<ImagePass>();  // drawn off screen first, then copied into place
  Draw();
  MaybeSave("letterbox");
  ASSERT_EQ(shotW, 180);
  ASSERT_EQ(shotH, 320);  // the picture is the whole window
  struct Case {
    int x, yFromTop;
    Vec3 want;
    const char* where;
  };
  // The game area starts at row 92 or 93 from the top, whichever bar gets the odd row, so row 96
  // is just inside it and row 87 just outside. The left camera ends at x = 90, so x = 45 and x =
  // 135 are the middles of the two halves.
  const Case cases[] = {
      {90, 40, {0, 0, 0}, "the bar above"},
      {90, 300, {0, 0, 0}, "the bar below"},
      {135, 160, {1, 0, 0}, "the right of the game area"},
      {45, 160, {0, 1, 0}, "the left camera's half"},
      {45, 96, {0, 1, 0}, "the top of that half"},
      {45, 87, {0, 0, 0}, "just above the game area"},
  };
  for (const Case& c : cases) {
    const Vec3 p = Pixel(c.x, c.yFromTop);
    EXPECT_NEAR(p.x, c.want.x, 0.02f) << c.where;
    EXPECT_NEAR(p.y, c.want.y, 0.02f) << c.where;
    EXPECT_NEAR(p.z, c.want.z, 0.02f) << c.where;
  }
}

}  // namespace render_test
