// Cameras that draw into a render texture, renderers limited to one camera, and camera rigs
// chosen by priority with a brain blending between them on real time.
#include "render/render_fixture.h"

namespace render_test {
namespace {

// Draws real frames and reads pixels back to check which camera draws what and where, then steps a
// world frame by frame to check which rig a camera follows. The TargetTest cases build cameras and
// unlit boxes, call Draw(), then look at the screen, the texture's bytes and the renderer's
// counters. The Rigs cases use one camera with a brain and three rigs that start disabled. There
// the order of enabling and the frames run in between decide the result, which is read from the
// camera's transform, its field of view and the brain's current rig.
struct TargetTest : GlFixture {
  MeshRenderer* Unlit(MeshPtr m, Vec3 pos, Color c) {
    MeshRenderer* r = MakeMesh(std::move(m), pos, c);
    // Unlit, so a pixel shows the box's own colour and the tests can use tight limits such as 0.95
    // without placing lights.
    r->material()->unlit = true;
    return r;
  }
  static Vec3 TexPixel(const std::vector<uint8_t>& px, int w, int x, int yFromTop) {
    // Four bytes a pixel, rows from the top: at width 64, pixel (32, 16) starts at byte (16 * 64 +
    // 32) * 4 = 4224. Nothing checks the range here, so the caller checks the buffer's size first.
    const size_t i = (size_t(yFromTop) * size_t(w) + size_t(x)) * 4;
    return {px[i] / 255.0f, px[i + 1] / 255.0f, px[i + 2] / 255.0f};
  }
};

TEST_F(TargetTest, TextureCameraDrawsIntoItsTextureBeforeTheScreenAndStaysOffIt) {
  // The screen camera looks away (+z) at a blue box; the texture camera looks back (-z) at a red one.
  Camera* screen = MakeCamera({0, 0, 0}, {0, 0, 0})->GetComponent<Camera>();
  screen->clearFlags = CameraClear::SolidColor;
  screen->backgroundColor = Color::Black();
  Camera* tc = MakeCamera({0, 0, 0}, {0, 180, 0}, 60, "Untagged")->GetComponent<Camera>();
  tc->clearFlags = CameraClear::SolidColor;
  tc->backgroundColor = Color{0, 1, 0, 1};
  tc->depth = 5;  // would draw last (over the screen) if it were a screen camera
  tc->targetTexture = std::make_shared<RenderTexture>(64, 32);
  Unlit(mesh::Box({1, 1, 1}), {0, 0, 5}, Color{0, 0, 1, 1});
  Unlit(mesh::Box({1, 1, 1}), {0, 0, -5}, Color{1, 0, 0, 1});

  Draw();
  const std::vector<Camera*> cams = Camera::allCameras();
  // The list holds screen cameras only, so the texture camera must be absent; the assert also
  // guards the cams[0] below.
  ASSERT_EQ(cams.size(), 1u);
  EXPECT_EQ(cams[0], screen);
  EXPECT_EQ(Camera::textureCameras(), std::vector<Camera*>{tc});
  EXPECT_EQ(renderer.stats().cameras, 1);
  EXPECT_EQ(renderer.stats().textureCameras, 1);
  EXPECT_FLOAT_EQ(tc->aspect(), 2.0f) << "a texture camera takes its texture's shape, not the screen's";

  // The screen shows the blue box, never the texture camera's clear colour or the red box.
  EXPECT_GT(Pixel(width / 2, height / 2).z, 0.95f);
  // Green occurs only in the texture camera's clear colour, so a leak anywhere on the screen would
  // raise this mean.
  EXPECT_LT(Mean(0, 0, width, height).y, 0.01f);

  std::vector<uint8_t> px;
  ASSERT_TRUE(tc->targetTexture->ReadPixels(px));
  ASSERT_EQ(px.size(), size_t(64 * 32 * 4));
  // The red box covers the middle of the view only: the centre pixel lands on it and the pixel
  // near the corner on the background.
  const Vec3 centre = TexPixel(px, 64, 32, 16), corner = TexPixel(px, 64, 1, 1);
  EXPECT_GT(centre.x, 0.95f);
  EXPECT_LT(centre.z, 0.05f);
  EXPECT_GT(corner.y, 0.95f) << "cleared to the texture camera's background";

  // Taking the texture away puts the camera back on the screen, over the other one.
  tc->targetTexture.reset();
  Draw();
  EXPECT_EQ(renderer.stats().cameras, 2);
  EXPECT_GT(Pixel(width / 2, height / 2).x, 0.95f);
}

TEST_F(TargetTest, RestrictedRenderersAreDrawnByTheirCameraAlone) {
  // Two cameras side by side, each in half of the screen, looking at the same red box.
  Camera* left = MakeCamera({0, 0, -5}, {0, 0, 0})->GetComponent<Camera>();
  Camera* right = MakeCamera({0, 0, -5}, {0, 0, 0}, 60, "Untagged")->GetComponent<Camera>();
  // The rects are x, y, width and height as fractions of the screen. The box is in the middle of
  // each half, which is why the checks read at a quarter and at three quarters of the width.
  left->rect = {0, 0, 0.5f, 1};
  right->rect = {0.5f, 0, 0.5f, 1};
  // The comma makes both assignments the body of the loop.
  for (Camera* c : {left, right}) c->clearFlags = CameraClear::SolidColor, c->backgroundColor = Color::Black();
  MeshRenderer* box = Unlit(mesh::Box({1, 1, 1}), {0, 0, 0}, Color{1, 0, 0, 1});
  struct Case {
    const char* name;
    bool restrict;
    // Read only when restrict is set; null then means that no camera draws the box.
    Camera* only;
    bool seenLeft, seenRight;
  };
  for (const Case& c : {Case{"free", false, nullptr, true, true}, Case{"left only", true, left, true, false},
                        Case{"right only", true, right, false, true}, Case{"nobody", true, nullptr, false, false}}) {
    SCOPED_TRACE(c.name);
    // The restriction is made in a pre-render hook, within the frame it applies to. The lambda
    // holds c by reference, so the hook has to be removed before the loop moves on.
    const int hook = renderer.AddPreRender([&](bool) {
      if (c.restrict) renderer.RestrictRenderer(box, c.only);
    });
    Draw();
    renderer.RemovePreRender(hook);
    // The background is black, so comparing the threshold's result with the flag covers both the
    // seen and the hidden case.
    EXPECT_EQ(Pixel(width / 4, height / 2).x > 0.9f, c.seenLeft);
    EXPECT_EQ(Pixel(3 * width / 4, height / 2).x > 0.9f, c.seenRight);
  }
  // A restriction lasts one frame.
  Draw();
  EXPECT_GT(Pixel(width / 4, height / 2).x, 0.9f);
  EXPECT_GT(Pixel(3 * width / 4, height / 2).x, 0.9f);
}

// ---- camera rigs ----

struct Rigs : WorldFixture {
  // Build() fills these, not SetUp(), so a test must call Build() before it touches them.
  Camera* cam = nullptr;
  CameraBrain* brain = nullptr;
  CameraRig *a = nullptr, *b = nullptr, *c = nullptr;

  CameraRig* MakeRig(const std::string& name, Vec3 pos, float yaw, int priority, float fov) {
    GameObject* o = GameObject::Create(name);
    o->transform.localPosition = pos;
    o->transform.SetLocalEulerAngles({0, yaw, 0});
    auto* r = o->AddComponent<CameraRig>();
    r->priority = priority;
    r->fieldOfView = fov;
    r->blendTime = 1;
    // Rigs start disabled because the order of enabling breaks ties, and that order belongs to the
    // test.
    r->SetEnabled(false);
    return r;
  }
  void Build() {
    GameObject* o = MakeCamera({0, 0, 0}, {0, 0, 0});
    cam = o->GetComponent<Camera>();
    brain = o->AddComponent<CameraBrain>();
    // A and C share priority 10 for the tie cases, while B's 20 beats both. Positions and fields
    // of view all differ, so the camera's state tells which rig it follows.
    a = MakeRig("A", {10, 0, 0}, 90, 10, 40);
    b = MakeRig("B", {0, 10, 0}, 0, 20, 80);
    c = MakeRig("C", {0, 0, 10}, 180, 10, 50);
  }
  /// Real seconds in frames of 0.1 s.
  void Run(float seconds) {
    // Rounded, not truncated: 0.1 has no exact float, and a quotient just under a whole number
    // would lose a frame.
    for (int i = 0; i < int(std::lround(seconds / 0.1f)); ++i) Frame(0.1f);
  }
};

TEST_F(Rigs, TheBrainFollowsTheLiveRigAndBlendsOnRealTime) {
  struct Case {
    const char* name;
    // Takes the fixture as an argument so that the rigs are looked up when the step runs, after
    // Build() has made them for that row.
    std::function<void(Rigs&)> act;
    Vec3 position;
    float fieldOfView;
    const char* rig;  // the brain's current rig, "" for none
  };
  // In the blend rows A is at (10, 0, 0) with 40 degrees and B at (0, 10, 0) with 80, so halfway
  // gives (5, 5, 0) and 60. The single Frame before Run(0.5f) is the one that starts the blend and
  // adds no progress. In the last row B moves after it is disabled, which shows that the camera no
  // longer follows it.
  const Case cases[] = {
      {"no rig leaves the camera alone", [](Rigs&) {}, {0, 0, 0}, 60, ""},
      {"the first rig is taken at once", [](Rigs& r) { r.a->SetEnabled(true); r.Run(0.1f); }, {10, 0, 0}, 40, "A"},
      {"a higher rig blends in over its blend time",
       [](Rigs& r) { r.a->SetEnabled(true); r.Run(0.1f); r.b->SetEnabled(true); r.Frame(0.1f); r.Run(0.5f); },
       {5, 5, 0}, 60, "B"},
      {"the blend runs on real time when the game is paused",
       [](Rigs& r) { r.a->SetEnabled(true); r.Run(0.1f); r.world.timeScale = 0; r.b->SetEnabled(true); r.Frame(0.1f); r.Run(0.5f); },
       {5, 5, 0}, 60, "B"},
      {"the blend ends on the rig",
       [](Rigs& r) { r.a->SetEnabled(true); r.Run(0.1f); r.b->SetEnabled(true); r.Run(1.5f); }, {0, 10, 0}, 80, "B"},
      {"disabling the winner goes back to the next",
       [](Rigs& r) { r.a->SetEnabled(true); r.b->SetEnabled(true); r.Run(0.1f); r.b->SetEnabled(false); r.Run(1.5f); },
       {10, 0, 0}, 40, "A"},
      {"a tie goes to the rig enabled last",
       [](Rigs& r) { r.a->SetEnabled(true); r.Run(0.1f); r.c->SetEnabled(true); r.Run(1.5f); }, {0, 0, 10}, 50, "C"},
      {"enabling again counts as last",
       [](Rigs& r) { r.a->SetEnabled(true); r.c->SetEnabled(true); r.Run(0.1f); r.a->SetEnabled(false); r.a->SetEnabled(true); r.Run(1.5f); },
       {10, 0, 0}, 40, "A"},
      {"raising a priority to a tie wins it",
       [](Rigs& r) { r.a->priority = 5; r.a->SetEnabled(true); r.c->SetEnabled(true); r.Run(0.1f); r.a->priority = 10; r.Run(1.5f); },
       {10, 0, 0}, 40, "A"},
      {"lowering the winner's priority switches",
       [](Rigs& r) { r.a->SetEnabled(true); r.b->SetEnabled(true); r.Run(0.1f); r.b->priority = 0; r.Run(1.5f); }, {10, 0, 0}, 40, "A"},
      {"a zero blend time cuts",
       [](Rigs& r) { r.a->SetEnabled(true); r.Run(0.1f); r.b->blendTime = 0; r.b->SetEnabled(true); r.Frame(0.1f); }, {0, 10, 0}, 80, "B"},
      {"with every rig off the camera stays where it was",
       [](Rigs& r) { r.b->SetEnabled(true); r.Run(0.1f); r.b->SetEnabled(false); r.b->transform().localPosition = {7, 7, 7}; r.Run(0.5f); },
       {0, 10, 0}, 80, ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // SetUp() has already run once for the test, so the world is shut down before each row sets it
    // up again.
    world.Shutdown();
    SetUp();
    Build();
    k.act(*this);
    const Vec3 p = cam->transform().position();
    EXPECT_NEAR(p.x, k.position.x, 1e-3f);
    EXPECT_NEAR(p.y, k.position.y, 1e-3f);
    EXPECT_NEAR(p.z, k.position.z, 1e-3f);
    EXPECT_NEAR(cam->fieldOfView, k.fieldOfView, 1e-3f);
    EXPECT_EQ(brain->current() ? brain->current()->name() : std::string(), k.rig);
  }
}

TEST_F(Rigs, TheCameraTakesTheRigsRotationAndBlendsItSmoothly) {
  Build();
  a->SetEnabled(true);
  Run(0.1f);
  EXPECT_NEAR(cam->transform().eulerAngles().y, 90, 1e-2f);
  b->SetEnabled(true);
  Frame(0.1f);
  // InOutCubic: slow at both ends, so a quarter of the time covers less than a quarter.
  Run(0.3f);
  // Three frames after the starting one the blend is at 0.3, and the curve gives 4 * 0.3^3 =
  // 0.108, so y is near 1.08 of 10. A straight line would give 3 and break the upper limit.
  const Vec3 p = cam->transform().position();
  EXPECT_GT(p.y, 0.2f);
  EXPECT_LT(p.y, 2.5f);
  EXPECT_TRUE(brain->isBlending());
  Run(1);
  EXPECT_FALSE(brain->isBlending());
  // B has no yaw, so the camera must end up looking along kForward; a dot product of 1 means the
  // same direction.
  EXPECT_NEAR(glm::dot(cam->transform().forward(), math::kForward), 1, 1e-4f);
}

TEST_F(Rigs, RigFieldsComeFromJsonAndBadOnesAreRefused) {
  world.RegisterSceneJson("RigScene", Json::parse(R"({"objects": [
    {"name": "Cam", "components": [{"type": "Camera"}, {"type": "CameraBrain"}]},
    {"name": "Close", "position": [1, 2, 3], "components": [
      {"type": "CameraRig", "priority": 3, "fieldOfView": 45, "blendTime": 0.5}]}]})"));
  ASSERT_TRUE(world.LoadSceneNow("RigScene", LoadSceneMode::Additive));
  auto* rig = GameObject::Find("Close")->GetComponent<CameraRig>();
  EXPECT_EQ(rig->priority, 3);
  EXPECT_FLOAT_EQ(rig->fieldOfView, 45);
  EXPECT_FLOAT_EQ(rig->blendTime, 0.5f);
  // One frame is enough in spite of the 0.5 s blend time, because the first rig is taken without a
  // blend.
  Frame();
  EXPECT_EQ(GameObject::Find("Cam")->transform.position(), (Vec3{1, 2, 3}));

  // One component with two faults, a negative time and an unknown key: both must be logged, so
  // loading may not stop at the first.
  world.RegisterSceneJson("BadRig", Json::parse(R"({"objects": [{"name": "R", "components": [
    {"type": "CameraRig", "blendTime": -1, "fieldOfVeiw": 30}]}]})"));
  EXPECT_FALSE(world.LoadSceneNow("BadRig", LoadSceneMode::Additive));
  EXPECT_TRUE(Log::Contains("blendTime"));
  EXPECT_TRUE(Log::Contains("fieldOfVeiw"));
}

}  // namespace
}  // namespace render_test
