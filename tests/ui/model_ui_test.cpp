// 3D in the interface, drawn offscreen and read back: models under a camera canvas sorted in
// depth with its panels, the switch between camera and overlay at run time, render textures in
// a RawImage, and model previews (drawn once when still, shared, every frame when spinning).
#include <cstdlib>

#include "engine/core/json.h"
#include "ui/ui_fixture.h"

using namespace eng;

namespace {

const Color kBlue{0, 0, 1, 1}, kGreen{0, 1, 0, 1}, kRed{1, 0, 0, 1}, kGrey{0.3f, 0.3f, 0.3f, 1};

// An offscreen window with the renderer, the UI hooked into it and an event system fed by hand.
struct UiGl : testing::Test {
  void SetUp() override {
    Log::Clear();
    Input::Reset();
    if (!getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    world.RegisterSceneJson("Ui", Json::object());
    ASSERT_TRUE(world.LoadSceneNow("Ui"));
    PlatformConfig cfg;
    cfg.mode = PlatformMode::Offscreen;
    cfg.width = kW;
    cfg.height = kH;
    cfg.vsync = false;
    if (!platform.Init(cfg)) GTEST_SKIP() << "no GL context could be created offscreen";
    world.AddSystem(&platform);
    ASSERT_TRUE(render.Init());
    if (!render.HasGL()) GTEST_SKIP() << "the render system found no GL context";
    world.AddSystem(&render);
    ASSERT_TRUE(UiRenderer::Get().Install());
    events = std::make_unique<EventSystem>(false);
  }
  void TearDown() override {
    events.reset();
    UiRenderer::Get().ReleaseGpu();
    UiRenderer::Get().Uninstall();
    world.Shutdown();
    world.RemoveSystem(&render);
    world.RemoveSystem(&platform);
    render.Shutdown();
    platform.Shutdown();
    Screen::SetSize(1280, 720);
  }
  void Draw(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.Step(1 / 60.f);
    ASSERT_TRUE(render.ReadPixels(px, shotW, shotH));
    if (const char* dir = std::getenv("LONGSHOT_SHOT_DIR")) render.SaveScreenshot(std::string(dir) + "/" + testing::UnitTest::GetInstance()->current_test_info()->name() + ".png");
  }
  // At a screen point (origin bottom-left).
  Vec3 At(int x, int y) const {
    const size_t i = (size_t(shotH - 1 - y) * size_t(shotW) + size_t(x)) * 4;
    return {px[i] / 255.f, px[i + 1] / 255.f, px[i + 2] / 255.f};
  }
  static bool Near(Vec3 got, Color want, float tol = 0.08f) {
    return std::abs(got.x - want.r) < tol && std::abs(got.y - want.g) < tol && std::abs(got.z - want.b) < tol;
  }
  Camera* MakeCamera() {
    GameObject* o = GameObject::Create("Camera");
    o->tag = "MainCamera";
    auto* c = o->AddComponent<Camera>();
    c->clearFlags = CameraClear::SolidColor;
    c->backgroundColor = Color::Black();
    return c;
  }
  Canvas* MakeCanvas(RenderMode mode, Camera* cam, float plane) {
    GameObject* o = GameObject::Create("Canvas");
    o->AddComponent<RectTransform>();
    auto* c = o->AddComponent<Canvas>();
    c->renderMode = mode;
    c->worldCamera = cam;
    c->planeDistance = plane;
    return c;
  }
  template <typename G = Image>
  G* Element(Component* parent, const std::string& n, Vec2 pos, Vec2 size, float z = 0) {
    GameObject* o = GameObject::Create(n, &parent->transform());
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    o->transform.localPosition.z = z;
    return o->AddComponent<G>();
  }
  // An unlit box of `size` canvas units centred at local z under an element.
  MeshRenderer* Model(Component* parent, float z, float size, Color c) {
    GameObject* o = GameObject::Create("Model", &parent->transform());
    o->transform.localPosition = {0, 0, z};
    o->transform.localScale = Vec3{size};
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = mesh::Box({1, 1, 1});
    r->material()->color = c;
    r->material()->unlit = true;
    return r;
  }

  static constexpr int kW = 320, kH = 180;
  World world;
  Platform platform;
  RenderSystem render;
  std::unique_ptr<EventSystem> events;
  std::vector<uint8_t> px;
  int shotW = 0, shotH = 0;
};

// The menu's set-up: a blue panel filling the canvas, a red box standing 10 to 30 units in
// front of it, and a green button 30 units in front, over the box's left half.
struct MenuCanvas : UiGl {
  void Build() {
    cam = MakeCamera();
    canvas = MakeCanvas(RenderMode::ScreenSpaceCamera, cam, 1);
    back = Element(canvas, "Back", {0, 0}, {0, 0});
    back->rectTransform()->Stretch();
    back->color = kBlue;
    box = Model(back, -10, 20, kRed);
    front = Element(canvas, "Front", {-12, 0}, {16, 16}, -30);
    front->color = kGreen;
    button = front->gameObject()->AddComponent<Button>();
    button->transition = ButtonTransition::None;
    button->onClick.Add([this] { ++clicks; });
  }
  void Tap(Vec2 p) {
    events->Process({{0, PointerInput::Phase::Down, p}});
    events->Process({{0, PointerInput::Phase::Up, p}});
  }
  Camera* cam = nullptr;
  Canvas* canvas = nullptr;
  Image *back = nullptr, *front = nullptr;
  MeshRenderer* box = nullptr;
  Button* button = nullptr;
  int clicks = 0;
};

TEST_F(MenuCanvas, ModelsAndPanelsOfACameraCanvasSortInDepth) {
  Build();
  Draw(2);
  EXPECT_TRUE(Near(At(166, 90), kRed)) << "the box shows over the panel behind it";
  EXPECT_TRUE(Near(At(146, 90), kGreen)) << "the button in front of the box hides it";
  EXPECT_TRUE(Near(At(220, 90), kBlue));
  EXPECT_TRUE(Near(At(160, 40), kBlue)) << "the box is small: the panel shows around it";
  EXPECT_EQ(render.stats().visibleRenderers, 1);
}

// Effects under a menu (a burst over a cell) blend over its panels, which write no depth; the
// same effect in the world stays behind them.
TEST_F(MenuCanvas, TransparentEffectsUnderTheCanvasShowOverItsPanels) {
  Build();
  GameObject* fx = GameObject::Create("Burst", &back->transform());
  fx->transform.localPosition = {40, 0, -40};
  auto* ps = fx->AddComponent<ParticleSystem>();
  ps->playOnAwake = false;
  ps->simulationSpace = SimulationSpace::Local;
  ps->startSpeed = FloatRange(0);
  ps->startLifetime = FloatRange(100);
  ps->startSize = FloatRange(0.02f);  // world units: a few pixels at plane distance 1
  ps->startColor = Color::White();
  ps->texture = Texture::Builtin("square");
  ps->shape = ParticleShape::Sphere;
  ps->radius = 0;
  ps->Emit(1);
  Draw(2);
  // The particle sits 40 canvas units right of the middle (clear of the red box), in front of
  // the blue panel: somewhere near there a pixel is white.
  int white = 0;
  for (int y = 80; y < 100; ++y)
    for (int x = 180; x < 240; ++x)
      if (std::min({At(x, y).x, At(x, y).y, At(x, y).z}) > 0.8f) ++white;
  EXPECT_GT(white, 0) << "the white particle is drawn over the blue panel";
}

TEST_F(MenuCanvas, SwitchingModesAtRunTimeTakesEffectTheNextFrame) {
  Build();
  Draw(2);
  struct Case {
    const char* name;
    RenderMode mode;
    float plane;
    Vec3 cameraAt, cameraEuler;
    bool boxSeen;
  };
  const Case cases[] = {
      {"camera at 1", RenderMode::ScreenSpaceCamera, 1, {0, 0, 0}, {0, 0, 0}, true},
      {"overlay: the box is nobody's", RenderMode::ScreenSpaceOverlay, 1, {0, 0, 0}, {0, 0, 0}, false},
      {"camera at 3", RenderMode::ScreenSpaceCamera, 3, {0, 0, 0}, {0, 0, 0}, true},
      {"camera moved and turned: the canvas follows the same frame", RenderMode::ScreenSpaceCamera, 1, {5, 2, -3}, {10, 40, 0}, true},
      {"back to overlay", RenderMode::ScreenSpaceOverlay, 1, {5, 2, -3}, {10, 40, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    canvas->renderMode = c.mode;
    canvas->planeDistance = c.plane;
    cam->transform().localPosition = c.cameraAt;
    cam->transform().SetLocalEulerAngles(c.cameraEuler);
    Draw();
    EXPECT_EQ(Near(At(166, 90), kRed), c.boxSeen);
    EXPECT_TRUE(Near(At(166, 90), c.boxSeen ? kRed : kBlue));
    EXPECT_TRUE(Near(At(146, 90), kGreen));
    EXPECT_TRUE(Near(At(220, 90), kBlue));
    EXPECT_EQ(canvas->EventCamera(), c.mode == RenderMode::ScreenSpaceCamera ? cam : nullptr);
    const int before = clicks;
    Tap({146, 90});
    EXPECT_EQ(clicks, before + 1) << "presses reach the button where it is drawn";
    Tap({250, 150});
    EXPECT_EQ(clicks, before + 1);
  }
}

TEST_F(MenuCanvas, OnlyTheCanvasCameraDrawsItsModels) {
  Build();
  // A second camera over the right half, looking at the same place, depth after the canvas's.
  cam->rect = {0, 0, 0.5f, 1};
  GameObject* o = GameObject::Create("Other");
  auto* other = o->AddComponent<Camera>();
  other->rect = {0.5f, 0, 0.5f, 1};
  other->depth = 1;
  other->clearFlags = CameraClear::SolidColor;
  other->backgroundColor = Color::Black();
  o->transform.localPosition = {0, 0, 0.5f};  // between the camera and the canvas's plane
  Draw(2);
  EXPECT_TRUE(Near(At(83, 90), kRed)) << "in the canvas's camera";
  for (int x = 170; x < 320; x += 10)
    for (int y = 10; y < 180; y += 10) ASSERT_TRUE(Near(At(x, y), Color::Black())) << x << "," << y;

  // Handed to the other camera, the canvas and its box move to that half the next frame, and
  // so do the presses.
  canvas->worldCamera = other;
  Draw();
  EXPECT_TRUE(Near(At(160 + 83, 90), kRed));
  EXPECT_TRUE(Near(At(160 + 60, 90), kGreen));
  for (int x = 10; x < 150; x += 10)
    for (int y = 10; y < 180; y += 10) ASSERT_TRUE(Near(At(x, y), Color::Black())) << x << "," << y;
  Tap({160 + 66, 90});
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiGl, RawImageShowsATextureCameraPicture) {
  Camera* screen = MakeCamera();
  GameObject* t = GameObject::Create("TextureCamera");
  t->transform.localPosition = {0, 0, -5};
  auto* tc = t->AddComponent<Camera>();
  tc->clearFlags = CameraClear::SolidColor;
  tc->backgroundColor = kGreen;
  tc->targetTexture = std::make_shared<RenderTexture>(64, 64);
  // A red box the texture camera sees in its lower half; the screen camera looks away.
  GameObject* b = GameObject::Create("Box");
  b->transform.localPosition = {0, -1.2f, 0};
  auto* r = b->AddComponent<MeshRenderer>();
  r->mesh = mesh::Box({1.5f, 1.5f, 1.5f});
  r->material()->color = kRed;
  r->material()->unlit = true;
  screen->transform().localPosition = {0, 0, -20};  // looking away from everything
  screen->transform().SetLocalEulerAngles({0, 180, 0});
  Canvas* canvas = MakeCanvas(RenderMode::ScreenSpaceOverlay, nullptr, 100);
  auto* raw = Element<RawImage>(canvas, "Picture", {0, 0}, {128, 128});
  raw->texture = tc->targetTexture;
  Draw(2);
  EXPECT_TRUE(Near(At(160, 90 + 50), kGreen)) << "the texture's top is the picture's top";
  EXPECT_TRUE(Near(At(160, 90 - 30), kRed)) << "the box below the middle stays below";
  EXPECT_TRUE(Near(At(20, 20), Color::Black()));
}

// ---- model previews ----

struct Previews : UiGl {
  void SetUp() override {
    UiGl::SetUp();
    if (IsSkipped()) return;
    Assets().AddTemplate("PreviewRifle", Json::parse(R"({"name": "PreviewRifle", "components": [
      {"type": "MeshRenderer", "color": "#ffffff", "parts": [
        {"primitive": "box", "size": [3, 0.5, 0.5], "color": "#c05020"},
        {"primitive": "cylinder", "size": [0.3, 1, 0.3], "position": [1.8, 0, 0], "rotation": [0, 0, 90], "color": "#202020"}]}]})"));
    MakeCamera();
    canvas = MakeCanvas(RenderMode::ScreenSpaceOverlay, nullptr, 100);
    panel = Element(canvas, "Panel", {0, 0}, {0, 0});
    panel->rectTransform()->Stretch();
    panel->color = kGrey;
  }
  ModelPreview* Preview(Vec2 pos, Vec2 size, float spin = 0) {
    auto* p = Element<ModelPreview>(panel, "Preview", pos, size);
    p->model = "PreviewRifle";
    p->rotation = {0, 0, 0};
    p->spin = spin;
    p->padding = 0.1f;
    return p;
  }
  Canvas* canvas = nullptr;
  Image* panel = nullptr;
};

TEST_F(Previews, AStillPreviewDrawsItsModelInItsRectOnce) {
  ModelPreview* p = Preview({-60, 0}, {160, 80});
  Draw(1);
  EXPECT_EQ(render.stats().isolatedPasses, 1);
  ASSERT_NE(p->texture(), nullptr);
  EXPECT_EQ(p->texture()->width(), 160);
  EXPECT_EQ(p->texture()->height(), 80);
  // The rifle's body, lit: orange-brown in the middle of the rect, the panel around it.
  const Vec3 mid = At(100 - 8, 90);
  EXPECT_GT(mid.x, mid.z + 0.2f) << "the body's warm colour";
  EXPECT_FALSE(Near(mid, kGrey));
  EXPECT_TRUE(Near(At(100 - 78, 90 + 38), kGrey)) << "the padding shows what is behind";
  EXPECT_TRUE(Near(At(100, 90 + 35), kGrey)) << "the thin rifle leaves the frame's top free";
  EXPECT_TRUE(Near(At(250, 90), kGrey));
  // The model lives privately: inactive, never woken, under the preview.
  ASSERT_NE(p->instance(), nullptr);
  EXPECT_FALSE(p->instance()->activeInHierarchy());
  EXPECT_EQ(render.stats().visibleRenderers, 0) << "no camera draws it";

  Draw(5);
  EXPECT_EQ(p->passesDrawn(), 1) << "a still picture is reused";
  EXPECT_EQ(render.stats().isolatedPasses, 0);
  EXPECT_FALSE(Near(At(100 - 8, 90), kGrey)) << "and still shown";

  p->rotation = {0, 90, 0};  // end on: a small square now
  Draw(3);
  EXPECT_EQ(p->passesDrawn(), 2) << "drawn again once when it changes";
  p->rectTransform()->sizeDelta = {80, 80};
  Draw(1);
  EXPECT_EQ(p->texture()->width(), 80) << "the picture follows the rect's pixels";
  EXPECT_EQ(p->passesDrawn(), 3);
}

// A part that pops in (its holder grown from nothing by an animation) is first drawn while
// its scale is still tiny: the picture must not depend on how the interface scales the preview.
TEST_F(Previews, APreviewFirstDrawnWhileShrunkShowsItsModelOnceGrown) {
  GameObject* holder = GameObject::Create("Holder", &panel->transform());
  holder->AddComponent<RectTransform>()->sizeDelta = {160, 80};
  auto* p = Element<ModelPreview>(holder->GetComponent<RectTransform>(), "Preview", {-60, 0}, {160, 80});
  p->model = "PreviewRifle";
  p->padding = 0.1f;
  holder->transform.localScale = Vec3{0};
  Draw(1);
  holder->transform.localScale = Vec3{1};
  Draw(2);
  EXPECT_EQ(p->passesDrawn(), 1) << "the still picture was drawn once, shrunk";
  EXPECT_FALSE(Near(At(100 - 8, 90), kGrey)) << "and shows the rifle at full size";
}

TEST_F(Previews, IdenticalStillPreviewsShareOnePictureAndSpinningOnesDrawEveryFrame) {
  ModelPreview* a = Preview({-100, 40}, {100, 60});
  ModelPreview* b = Preview({100, 40}, {100, 60});
  ModelPreview* spinning = Preview({0, -50}, {100, 60}, 90);
  Draw(4);
  EXPECT_EQ(a->texture(), b->texture());
  EXPECT_EQ(a->passesDrawn() + b->passesDrawn(), 1);
  EXPECT_TRUE((a->instance() == nullptr) != (b->instance() == nullptr)) << "only the one that drew instantiated";
  EXPECT_EQ(spinning->passesDrawn(), 4);
  EXPECT_NE(spinning->texture(), a->texture());
  EXPECT_EQ(render.stats().isolatedPasses, 1);
  // Both still ones show the picture.
  EXPECT_FALSE(Near(At(160 - 100, 90 + 40), kGrey));
  EXPECT_FALSE(Near(At(160 + 100, 90 + 40), kGrey));

  // The spinning one changes over real time.
  const std::vector<uint8_t> first = px;
  Draw(20);
  EXPECT_NE(first, px);

  b->rotation = {0, 45, 0};
  Draw(2);
  EXPECT_NE(a->texture(), b->texture());
  EXPECT_EQ(b->passesDrawn() + a->passesDrawn(), 2);
}

TEST_F(Previews, AMissingTemplateIsSaidOnceAndDrawsNothing) {
  ModelPreview* p = Preview({0, 0}, {100, 60});
  p->model = "NoSuchModel";
  Draw(3);
  EXPECT_EQ(p->passesDrawn(), 0);
  EXPECT_TRUE(Log::Contains("NoSuchModel"));
  EXPECT_EQ(render.stats().isolatedPasses, 0);
}

}  // namespace

namespace ui_test {

TEST_F(UiFixture, HeadlessPreviewsDoNothingAndTheirFieldsAreChecked) {
  Assets().AddTemplate("PreviewCube", Json::parse(R"({"name": "PreviewCube", "components": [
    {"type": "MeshRenderer", "primitive": "box"}]})"));
  world.RegisterSceneJson("Board", Json::parse(R"({"objects": [{"name": "Canvas", "components": [
      {"type": "RectTransform"}, {"type": "Canvas"}], "children": [
      {"name": "Cell", "components": [{"type": "RectTransform", "sizeDelta": [120, 120]},
        {"type": "ModelPreview", "model": "PreviewCube", "rotation": [10, 30, 0], "spin": 20, "padding": 0.2,
         "fieldOfView": 25, "resolution": 128, "background": "#10203040"}]}]}]})"));
  ASSERT_TRUE(world.LoadSceneNow("Board", LoadSceneMode::Additive));
  auto* p = GameObject::Find("Canvas")->transform.Find("Cell")->gameObject()->GetComponent<ModelPreview>();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->model, "PreviewCube");
  EXPECT_EQ(p->rotation, (Vec3{10, 30, 0}));
  EXPECT_FLOAT_EQ(p->spin, 20);
  EXPECT_FLOAT_EQ(p->padding, 0.2f);
  EXPECT_EQ(p->resolution, 128);
  EXPECT_NEAR(p->background.a, 0x40 / 255.0f, 1e-3f);
  Frames(3);
  UiRenderer::Get().BuildOnly();
  EXPECT_EQ(p->instance(), nullptr) << "headless, nothing is instantiated";
  EXPECT_EQ(p->texture(), nullptr);
  EXPECT_EQ(p->transform().childCount(), 0u);

  world.RegisterSceneJson("BadBoard", Json::parse(R"({"objects": [{"name": "C", "components": [
      {"type": "ModelPreview", "model": "NoSuchModel", "padding": 0.7, "resolution": -4}]}]})"));
  EXPECT_FALSE(world.LoadSceneNow("BadBoard", LoadSceneMode::Additive));
  EXPECT_TRUE(Log::Contains("NoSuchModel"));
  EXPECT_TRUE(Log::Contains("padding"));
  EXPECT_TRUE(Log::Contains("resolution"));
}

}  // namespace ui_test
