// Camera projection without GL: screen size from Screen, no platform at all.
#include "render/render_fixture.h"

#include "engine/core/json.h"

namespace render_test {
namespace {

// Each axis is checked on its own so a failure shows which one is off, and the text names the
// case, since many calls share these lines.
void ExpectNear(Vec3 a, Vec3 b, float eps, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, eps) << what;
  EXPECT_NEAR(a.y, b.y, eps) << what;
  EXPECT_NEAR(a.z, b.z, eps) << what;
}

// Each test starts with a main camera at the origin looking along +z with a 60 degree vertical
// field of view, on the 1280 x 720 screen set by the base fixture.
struct ProjectionTest : WorldFixture {
  Camera* cam = nullptr;
  void SetUp() override {
    // The base goes first because it loads the empty scene that the camera is then created in.
    WorldFixture::SetUp();
    cam = MakeCamera({0, 0, 0}, {0, 0, 0}, 60)->GetComponent<Camera>();
  }
};

TEST_F(ProjectionTest, PointsInFrontLandWhereExpected) {
  // At depth 10 the view reaches 10 * tan(30°) = 5.77 up from the centre, and that times the
  // aspect to the side.
  const float t = std::tan(30 * math::kDeg2Rad);  // half the vertical field of view
  const float aspect = 1280.0f / 720.0f;
  struct Case {
    const char* what;
    Vec3 world;
    Vec3 screen;  // pixels, origin bottom-left, z distance
  } cases[] = {
      {"centre", {0, 0, 10}, {640, 360, 10}},
      {"top edge", {0, 10 * t, 10}, {640, 720, 10}},
      {"right edge", {10 * t * aspect, 0, 10}, {1280, 360, 10}},
      {"lower left quarter", {-5 * t * aspect, -5 * t, 10}, {320, 180, 10}},
      {"far away keeps the ratio", {0, 100 * t * 0.5f, 100}, {640, 540, 100}},
  };
  // For the lower left quarter, 5t is half of the 10t half height at depth 10, so y = 360 - 180 =
  // 180 and x = 640 - 320 = 320. The far case has the same ratio at depth 100 and gives y = 360 +
  // 180 = 540.
  for (const Case& c : cases) ExpectNear(cam->WorldToScreenPoint(c.world), c.screen, 0.05f, c.what);
}

TEST_F(ProjectionTest, CameraPoseMovesTheProjection) {
  // Looking right (yaw 90) from (5, 2, 0): a point 10 m to the right is dead centre.
  cam->transform().localPosition = {5, 2, 0};
  cam->transform().SetLocalEulerAngles({0, 90, 0});
  ExpectNear(cam->WorldToScreenPoint({15, 2, 0}), {640, 360, 10}, 0.05f, "yawed");
  // Pitch +90 looks straight down; up on the screen is the world's forward.
  cam->transform().localPosition = {0, 20, 0};
  cam->transform().SetLocalEulerAngles({90, 0, 0});
  // The point is 20 m below the camera and 1 m forward, so its depth is 20 and it lands a little
  // above the middle row.
  const Vec3 p = cam->WorldToScreenPoint({0, 0, 1});
  EXPECT_NEAR(p.z, 20, 1e-3f);
  EXPECT_NEAR(p.x, 640, 0.05f);
  EXPECT_GT(p.y, 360);
}

TEST_F(ProjectionTest, BehindTheCameraHasNegativeDepth) {
  EXPECT_LT(cam->WorldToScreenPoint({0, 0, -5}).z, 0);
  EXPECT_LT(cam->WorldToViewportPoint({3, 1, -0.1f}).z, 0);
  // Depth is the signed distance along the view axis in metres, not a value after the perspective
  // divide.
  EXPECT_NEAR(cam->WorldToScreenPoint({0, 0, -5}).z, -5, 1e-4f);
  // On the camera plane nothing divides by zero.
  const Vec3 side = cam->WorldToScreenPoint({1, 0, 0});
  EXPECT_TRUE(std::isfinite(side.x) && std::isfinite(side.y));
}

TEST_F(ProjectionTest, ViewportIsScreenOverTheCameraRect) {
  // The rect is in fractions of the screen, so this camera covers pixels 640 to 1280 across and
  // the full height.
  cam->rect = {0.5f, 0, 0.5f, 1};  // right half: aspect 640/720
  const Vec3 world{1, 2, 12};
  const Vec3 v = cam->WorldToViewportPoint(world);
  const Vec3 s = cam->WorldToScreenPoint(world);
  // Viewport coordinates run from 0 to 1 inside the camera's rect, while screen pixels count from
  // the window's left edge. A viewport x of 0.5 is pixel 640 + 320 = 960 here.
  EXPECT_NEAR(s.x, 640 + v.x * 640, 1e-3f);
  EXPECT_NEAR(s.y, v.y * 720, 1e-3f);
  ExpectNear(cam->WorldToViewportPoint({0, 0, 7}), {0.5f, 0.5f, 7}, 1e-4f, "centre of the half");
  // Going back must remove the rect's offset and scale and leave the depth as it was.
  ExpectNear(cam->ScreenToViewportPoint(s), v, 1e-4f, "round trip");
  EXPECT_FLOAT_EQ(cam->aspect(), 640.0f / 720.0f);
}

TEST_F(ProjectionTest, ScreenRaysPassThroughWhatProjectsThere) {
  // The poses cover no rotation, pitch with yaw, added roll, and an orthographic camera.
  const struct Pose {
    Vec3 pos, euler;
    bool ortho;
  } poses[] = {{{0, 0, 0}, {0, 0, 0}, false}, {{-20, 30, -40}, {35, 30, 0}, false}, {{3, 8, 1}, {20, 200, 10}, false},
               {{0, 10, 0}, {30, 0, 0}, true}};
  const Vec3 points[] = {{0, 0, 20}, {5, -3, 40}, {-12, 4, 25}, {1, 1, 80}};
  for (const Pose& pose : poses) {
    cam->transform().localPosition = pose.pos;
    cam->transform().SetLocalEulerAngles(pose.euler);
    cam->orthographic = pose.ortho;
    cam->orthographicSize = 30;
    for (Vec3 local : points) {
      // The points are given in the camera's own space, so their positive z puts them in front of
      // it in each pose.
      const Vec3 world = cam->transform().TransformPoint(local);
      const Vec3 s = cam->WorldToScreenPoint(world);
      const Ray ray = cam->ScreenPointToRay({s.x, s.y});
      EXPECT_NEAR(glm::length(ray.direction), 1, 1e-4f);
      // Projecting onto the unit direction gives the distance along the ray without assuming where
      // the ray starts.
      const float along = glm::dot(world - ray.origin, ray.direction);
      EXPECT_GT(along, 0);
      // The tolerance grows with distance, from about 0.04 at 20 m, because a small angle error
      // moves the point farther the longer the ray is.
      ExpectNear(ray.GetPoint(along), world, 2e-3f * along, pose.ortho ? "orthographic ray" : "perspective ray");
      ExpectNear(cam->ScreenToWorldPoint(s), world, 2e-3f * s.z, "screen to world");
    }
  }
}

TEST_F(ProjectionTest, ScreenSizeDrivesPixels) {
  // The size is given in pixels and the window width is that over the density, 720 / 2 = 360.
  // Projection works in pixels, so the centre is (360, 640).
  Screen::SetSize(720, 1280, 2);  // a portrait phone at twice the density
  EXPECT_EQ(Screen::windowWidth(), 360);
  ExpectNear(cam->WorldToScreenPoint({0, 0, 5}), {360, 640, 5}, 0.05f, "portrait centre");
  EXPECT_FLOAT_EQ(cam->aspect(), 720.0f / 1280.0f);
}

TEST_F(ProjectionTest, MainCameraIsTheEnabledTaggedOne) {
  GameObject* other = MakeCamera({0, 0, 0}, {0, 0, 0}, 60, "Untagged");
  EXPECT_EQ(Camera::main(), cam);
  cam->SetEnabled(false);
  // With the tagged camera disabled there is no fallback to the untagged one, even though that one
  // is enabled.
  EXPECT_EQ(Camera::main(), nullptr);
  other->tag = "MainCamera";
  EXPECT_EQ(Camera::main(), other->GetComponent<Camera>());
  cam->SetEnabled(true);
  // The depths run against the order of creation, so the list can come out right just by sorting
  // on depth.
  cam->depth = 5;
  other->GetComponent<Camera>()->depth = -1;
  const auto all = Camera::allCameras();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0], other->GetComponent<Camera>());  // lower depth draws first
}

TEST_F(ProjectionTest, CameraFieldsReadFromJson) {
  world.RegisterSceneJson("Cams", Json::parse(R"({"objects": [{"name": "C", "tag": "MainCamera", "components": [
      {"type": "Camera", "depth": 2, "fieldOfView": 35, "near": 0.5, "far": 800, "clear": "SolidColor",
       "background": "#102030", "rect": {"x": 0, "y": 0, "width": 0.5, "height": 1}, "orthographic": false}]}]})"));
  // The new camera carries the same tag as the fixture's, but the values checked below, such as 35
  // degrees instead of 60, tell the two apart.
  ASSERT_TRUE(world.LoadSceneNow("Cams"));
  Camera* c = Camera::main();
  ASSERT_NE(c, nullptr);
  EXPECT_FLOAT_EQ(c->fieldOfView, 35);
  EXPECT_FLOAT_EQ(c->farClip, 800);
  EXPECT_EQ(c->clearFlags, CameraClear::SolidColor);
  EXPECT_FLOAT_EQ(c->rect.width, 0.5f);
  // The colour reads as red, green, blue, so blue is the last pair: 0x30 is 48, or about 0.188.
  EXPECT_NEAR(c->backgroundColor.b, 0x30 / 255.0f, 1e-4f);
}

TEST_F(ProjectionTest, FieldOfViewTweenEndsWithTheCamera) {
  // A linear tween from 60 to 20 over 1 s is at 40 after half a second.
  tween::FieldOfView(cam, 20, 1)->SetEase(Ease::Linear);
  Frame(0.5f);
  EXPECT_NEAR(cam->fieldOfView, 40, 0.5f);
  // The tween still has half its time to run. Destroy takes effect at the end of a frame, so the
  // short frame frees the camera and the long one then carries the tween past its end.
  Destroy(cam->gameObject());
  Frame(0.1f);
  Frame(1.0f);  // a dead target: the tween ends without touching freed memory
  EXPECT_EQ(world.tweens().Count(), 0u);
}

}  // namespace
}  // namespace render_test
