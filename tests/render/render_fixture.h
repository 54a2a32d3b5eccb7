/*
 * Lets render tests step a game world by hand and fill its scene with a camera, meshes and a sun.
 * Frame advances the world once; Draw does the same and then copies the picture into pixels, which
 * Pixel and Mean read, so a Draw must come before either. Derived fixtures call the base SetUp
 * first, because the helpers need a loaded scene. Teardown runs in the opposite direction, with
 * the world shut down before the systems it was using.
 */
#pragma once
// A world with an empty scene; GlFixture adds an offscreen platform and the render system and
// skips (with the reason) when no GL context can be had.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/json.h"
#include "engine/render/render.h"

namespace render_test {
using namespace eng;

// The default tag makes this the camera that Camera::main finds, so a second camera in a test
// should pass another tag.
inline GameObject* MakeCamera(Vec3 pos, Vec3 euler, float fov = 60, const std::string& tag = "MainCamera") {
  GameObject* o = GameObject::Create("Camera");
  o->tag = tag;
  o->transform.localPosition = pos;
  o->transform.SetLocalEulerAngles(euler);
  auto* c = o->AddComponent<Camera>();
  c->fieldOfView = fov;
  return o;
}

inline MeshRenderer* MakeMesh(MeshPtr mesh, Vec3 pos, Color color, const std::string& name = "Mesh") {
  GameObject* o = GameObject::Create(name);
  o->transform.localPosition = pos;
  auto* r = o->AddComponent<MeshRenderer>();
  r->mesh = std::move(mesh);
  r->material()->color = color;
  return r;
}

inline Light* MakeSun(Vec3 euler = {50, 30, 0}, float intensity = 1.1f) {
  GameObject* o = GameObject::Create("Sun");
  o->transform.SetLocalEulerAngles(euler);
  auto* l = o->AddComponent<Light>();
  l->intensity = intensity;
  return l;
}

struct WorldFixture : testing::Test {
  void SetUp() override {
    // The log, input and screen size are shared by all tests in the process, so leftovers could
    // make a later Log::Contains pass wrongly.
    Log::Clear();
    Input::Reset();
    Screen::SetSize(1280, 720);
    world.RegisterSceneJson("Empty", Json::parse(R"({"objects": []})"));
    ASSERT_TRUE(world.LoadSceneNow("Empty"));
  }
  void TearDown() override {
    world.Shutdown();
    // Undoes any size a test has set, such as the portrait one.
    Screen::SetSize(1280, 720);
  }
  void Frame(float dt = 1.0f / 60) { world.Step(dt); }
  World world;
};

struct GlFixture : WorldFixture {
  void SetUp() override {
    WorldFixture::SetUp();
    PlatformConfig cfg;
    cfg.mode = PlatformMode::Offscreen;
    cfg.width = width;
    cfg.height = height;
    cfg.vsync = false;
    cfg.forceGLES = gles;
    // A skip leaves SetUp and the test body does not run, but TearDown still does, so it also
    // meets systems that were never started or added.
    if (!platform.Init(cfg)) GTEST_SKIP() << "no GL context could be created offscreen; GL tests skipped";
    world.AddSystem(&platform);
    // The platform has to be up first, since it creates the GL context that the renderer looks
    // for.
    ASSERT_TRUE(renderer.Init());
    if (!renderer.HasGL()) GTEST_SKIP() << "the render system found no GL context; GL tests skipped";
    world.AddSystem(&renderer);
  }
  void TearDown() override {
    // The renderer is shut down before the platform, while the GL context still exists. The base
    // TearDown calls world.Shutdown again, so that call must bear repeating.
    world.Shutdown();
    world.RemoveSystem(&renderer);
    world.RemoveSystem(&platform);
    renderer.Shutdown();
    platform.Shutdown();
    WorldFixture::TearDown();
  }
  /// Runs a frame and reads it back (row 0 = top).
  void Draw() {
    Frame();
    ASSERT_TRUE(renderer.ReadPixels(pixels, shotW, shotH));
  }
  Vec3 Pixel(int x, int yFromTop) const {
    // Pixels are stored row by row with four bytes each, and alpha is dropped. At a width of 320,
    // pixel (10, 2) starts at (640 + 10) * 4 = 2600. The coordinates must lie inside the picture.
    const size_t i = (size_t(yFromTop) * size_t(shotW) + size_t(x)) * 4;
    return {pixels[i] / 255.0f, pixels[i + 1] / 255.0f, pixels[i + 2] / 255.0f};
  }
  /// Mean colour of a pixel rectangle (top-left origin).
  Vec3 Mean(int x0, int y0, int x1, int y1) const {
    // x1 and y1 are exclusive, and the rectangle must not be empty because its area is the
    // divisor.
    Vec3 sum{0};
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) sum += Pixel(x, y);
    return sum / float((x1 - x0) * (y1 - y0));
  }
  static float Luma(Vec3 c) { return 0.299f * c.x + 0.587f * c.y + 0.114f * c.z; }
  /// Saves the last frame when LONGSHOT_SHOT_DIR is set (for looking at the picture).
  void MaybeSave(const std::string& name) {
    if (const char* dir = std::getenv("LONGSHOT_SHOT_DIR")) {
      EXPECT_TRUE(renderer.SaveScreenshot(std::string(dir) + "/" + name + ".png"));
    }
  }

  int width = 320, height = 180;
  // Read once during SetUp, so a derived fixture has to set it before calling this one's.
  bool gles = false;
  Platform platform;
  RenderSystem renderer;
  std::vector<uint8_t> pixels;
  // Both stay 0 until the first Draw fills them in.
  int shotW = 0, shotH = 0;
};

}  // namespace render_test
