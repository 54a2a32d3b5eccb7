// The render scale and dynamic resolution: the scaled scene is drawn into a smaller target and
// still shows the whole view; the controller steps down on late frames, back up once they keep
// time, and settles instead of flickering.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "render/render_fixture.h"

using namespace render_test;

namespace {

DynamicResolution Dynamic() {
  DynamicResolution d;
  d.enabled = true;
  d.minScale = 0.5f;
  d.step = 0.1f;
  d.lateFactor = 1.2f;
  d.lateFrames = 4;
  d.onTimeFrames = 10;
  d.maxWait = 40;
  return d;
}

constexpr float kTarget = 1.0f / 60;
constexpr float kOnTime = kTarget;
constexpr float kLate = kTarget * 2;

struct Frames {
  int frames;
  float seconds;
};

std::vector<Frames> Repeat(const std::vector<Frames>& pattern, int times) {
  std::vector<Frames> out;
  for (int i = 0; i < times; ++i) out.insert(out.end(), pattern.begin(), pattern.end());
  return out;
}

float Drive(ResolutionController& c, const std::vector<Frames>& runs) {
  for (const Frames& r : runs)
    for (int i = 0; i < r.frames; ++i) c.Update(r.seconds, kTarget);
  return c.scale();
}

TEST(ResolutionController, StepsDownOnLateFramesAndUpWhenTheyKeepTime) {
  struct Case {
    const char* what;
    std::vector<Frames> runs;
    float maxScale;
    float scale;
  };
  const Case cases[] = {
      {"frames on time stay at the quality's scale", {{500, kOnTime}}, 1.0f, 1.0f},
      {"a run of late frames lowers one step", {{4, kLate}}, 1.0f, 0.9f},
      {"late frames go on lowering, never below the minimum", {{200, kLate}}, 1.0f, 0.5f},
      {"a lone hitch changes nothing", {{3, kLate}, {1, kOnTime}, {3, kLate}, {100, kOnTime}}, 1.0f, 1.0f},
      {"two late frames in three still lower it", Repeat({{2, kLate}, {1, kOnTime}}, 100), 1.0f, 0.5f},
      {"on time again, it climbs back a step per wait", {{200, kLate}, {10, kOnTime}}, 1.0f, 0.6f},
      {"it climbs back to the quality's scale and no further", {{200, kLate}, {500, kOnTime}}, 1.0f, 1.0f},
      {"the quality's scale is the top", {{4, kLate}, {500, kOnTime}}, 0.75f, 0.75f},
      {"a minimum above the quality's scale gives way to it", {{200, kLate}}, 0.4f, 0.4f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResolutionController rc;
    rc.Configure(Dynamic(), c.maxScale);
    EXPECT_NEAR(Drive(rc, c.runs), c.scale, 1e-4f);
  }
}

TEST(ResolutionController, ARaiseThatMakesFramesLateIsTakenBackAndTheNextWaitsLonger) {
  ResolutionController rc;
  rc.Configure(Dynamic(), 1.0f);
  Drive(rc, {{4, kLate}});  // 0.9
  // The device keeps time at 0.9 but not at 1: each raise is taken back; the waits grow, so the
  // scale changes less and less often instead of flickering every few frames.
  std::vector<int> waits;
  int changes = 0;
  float last = rc.scale();
  for (int frame = 0; frame < 400; ++frame) {
    const bool full = rc.scale() > 0.95f;
    rc.Update(full ? kLate : kOnTime, kTarget);
    if (std::abs(rc.scale() - last) > 1e-4f) {
      ++changes;
      if (rc.scale() < last) waits.push_back(rc.wait());
      last = rc.scale();
    }
  }
  ASSERT_GE(waits.size(), 3u);
  EXPECT_EQ(waits[0], 20);
  EXPECT_EQ(waits[1], 40);
  EXPECT_EQ(waits.back(), 40) << "the wait stops at maxWait";
  EXPECT_LT(changes, 400 / 10) << "fewer changes than a raise every onTimeFrames";
  // A raise that holds brings the wait back to the usual one.
  Drive(rc, {{200, kOnTime}});
  EXPECT_NEAR(rc.scale(), 1.0f, 1e-4f);
  EXPECT_EQ(rc.wait(), 10);
}

TEST(ResolutionController, OffOrWithoutATargetItNeverMoves) {
  ResolutionController off;
  DynamicResolution d = Dynamic();
  d.enabled = false;
  off.Configure(d, 0.8f);
  EXPECT_FLOAT_EQ(Drive(off, {{100, kLate}}), 0.8f);
  ResolutionController noTarget;
  noTarget.Configure(Dynamic(), 1.0f);
  for (int i = 0; i < 100; ++i) noTarget.Update(1.0f, 0.0f);
  EXPECT_FLOAT_EQ(noTarget.scale(), 1.0f);
}

// A street of coloured boxes under the sun, seen from above.
struct ScaleTest : GlFixture {
  void SetUp() override {
    width = 320, height = 180;
    GlFixture::SetUp();
    if (IsSkipped()) return;
    MakeCamera({0, 8, -14}, {28, 0, 0});
    MakeSun();
    MakeMesh(mesh::Plane({60, 60}), {0, 0, 0}, Color{0.5f, 0.7f, 0.4f, 1});
    const Color colors[] = {{0.9f, 0.2f, 0.2f, 1}, {0.2f, 0.4f, 0.9f, 1}, {0.95f, 0.85f, 0.2f, 1}, {0.8f, 0.8f, 0.8f, 1}};
    for (int i = 0; i < 8; ++i)
      MakeMesh(mesh::Box({2, 1 + float(i % 3), 2}), {-7.0f + 2 * float(i), 1, float(i % 2) * 4}, colors[i % 4]);
  }
  // 8x8-pixel block means of the last frame: the picture at a size both scales share.
  std::vector<Vec3> Blocks() const {
    std::vector<Vec3> out;
    for (int y = 0; y + 8 <= shotH; y += 8)
      for (int x = 0; x + 8 <= shotW; x += 8) out.push_back(Mean(x, y, x + 8, y + 8));
    return out;
  }
};

TEST_F(ScaleTest, AScaledSceneDrawsFewerPixelsAndStillShowsTheWholeView) {
  RenderQuality high;
  renderer.SetQuality(high);
  Draw();
  EXPECT_EQ(renderer.stats().sceneWidth, 0) << "at full scale the camera draws straight to the screen";
  MaybeSave("scale_high");
  const std::vector<Vec3> full = Blocks();

  RenderQuality low = high;
  low.renderScale = 0.5f;
  low.shadowMapSize = 512;
  low.smoothShadows = false;
  low.msaaSamples = 0;
  renderer.SetQuality(low);
  Draw();
  EXPECT_EQ(renderer.stats().sceneWidth, 160);
  EXPECT_EQ(renderer.stats().sceneHeight, 90);
  EXPECT_EQ(shotW, 320) << "the picture is still the screen's size";
  MaybeSave("scale_low");
  const std::vector<Vec3> half = Blocks();

  // Block by block the same picture: a shifted, cropped or partly drawn view would differ by far
  // more than the softer edges and shadows do.
  ASSERT_EQ(full.size(), half.size());
  double sum = 0;
  float worst = 0;
  for (size_t i = 0; i < full.size(); ++i) {
    const Vec3 d = glm::abs(full[i] - half[i]);
    const float m = std::max({d.x, d.y, d.z});
    sum += m;
    worst = std::max(worst, m);
  }
  EXPECT_LT(sum / double(full.size()), 0.03);
  EXPECT_LT(worst, 0.35f);
}

TEST_F(ScaleTest, ImagePassesAndKeptCamerasFollowTheScale) {
  RenderQuality q;
  q.renderScale = 0.5f;
  renderer.SetQuality(q);
  Camera* cam = Camera::main();
  // A camera whose pass holds interface drawn in it stays at the screen's resolution.
  const int hook = renderer.AddPreRender([&](bool) { renderer.KeepFullResolution(cam); });
  Draw();
  EXPECT_EQ(renderer.stats().sceneWidth, 0);
  renderer.RemovePreRender(hook);
  // Image passes run on the scaled scene and still cover the whole screen.
  ImagePass* pass = cam->gameObject()->AddComponent<ImagePass>();
  pass->effect = "desaturate";
  pass->material()->SetFloat("_Desaturation", 1);
  Draw();
  EXPECT_EQ(renderer.stats().sceneWidth, 160);
  const Vec3 corner = Mean(300, 2, 318, 20), ground = Mean(150, 160, 170, 178);
  EXPECT_GT(Luma(corner), 0.2f) << "the sky reaches the top-right corner";
  EXPECT_GT(Luma(ground), 0.1f);
  EXPECT_NEAR(ground.x, ground.y, 0.02f) << "desaturated";
}

TEST_F(ScaleTest, LateFramesShrinkTheSceneTargetDownToTheMinimum) {
  renderer.SetQuality(RenderQuality{});
  renderer.SetDynamicResolution(Dynamic());
  world.targetFrameRate = 60;
  for (int i = 0; i < 100; ++i) Frame(1.0f / 20);  // every frame three times too slow
  EXPECT_NEAR(renderer.renderScale(), 0.5f, 1e-4f);
  EXPECT_EQ(renderer.stats().sceneWidth, 160);
  for (int i = 0; i < 300; ++i) Frame(1.0f / 60);
  EXPECT_NEAR(renderer.renderScale(), 1.0f, 1e-4f);
  EXPECT_EQ(renderer.stats().sceneWidth, 0);
  // Applying the same settings again (the settings screen does on every change) keeps the scale.
  for (int i = 0; i < 8; ++i) Frame(1.0f / 20);
  const float now = renderer.renderScale();
  ASSERT_LT(now, 1.0f);
  renderer.SetDynamicResolution(Dynamic());
  renderer.SetQuality(RenderQuality{});
  EXPECT_FLOAT_EQ(renderer.renderScale(), now);
}

}  // namespace
