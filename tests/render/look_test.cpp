// The look of a typical level: a street of boxes with a few capsule people, described in scene
// JSON the way designers write it. Set LONGSHOT_SHOT_DIR to keep the pictures.
#include <set>

#include "engine/core/json.h"
#include "render/render_fixture.h"

namespace render_test {
namespace {

// Builds a whole street as scene JSON, loads it through the world and draws it from several camera
// positions. Small helpers make the JSON for objects, primitives and people, and StreetScene puts
// them together from fixed formulas, so each run describes the same street. The test then loads a
// second scene with effects on top, moves the camera down for close pictures, and takes both
// changes back before it judges the final image and the render statistics.
Json Obj(const std::string& name, Vec3 pos, Json components, Vec3 rot = {0, 0, 0}) {
  return {{"name", name}, {"position", {pos.x, pos.y, pos.z}}, {"rotation", {rot.x, rot.y, rot.z}}, {"components", components}};
}
Json Prim(const std::string& kind, Vec3 size, const std::string& color) {
  return {{"type", "MeshRenderer"}, {"primitive", kind}, {"size", {size.x, size.y, size.z}}, {"color", color}};
}
Json Person(const std::string& body) {
  // A capsule body, a head and a rifle: one model, one draw.
  return Json{{"type", "MeshRenderer"}, {"parts", Json::array({
      {{"primitive", "capsule"}, {"size", {0.55, 1.25, 0.45}}, {"position", {0, 0.63, 0}}, {"color", body}},
      {{"primitive", "sphere"}, {"size", {0.42, 0.42, 0.42}}, {"position", {0, 1.45, 0}}, {"color", "#f2c9a0"}, {"segments", 10}},
      {{"primitive", "box"}, {"size", {0.08, 0.1, 0.9}}, {"position", {0.22, 0.95, 0.35}}, {"color", "#3a3a40"}}})}};
}

Json StreetScene() {
  Json objects = Json::array();
  objects.push_back(Obj("Ground", {0, 0, 0}, {Prim("plane", {400, 0, 400}, "#b9c98a")}));
  // The box is centred at half its thickness, so its top lies at 0.04, clear of the ground plane;
  // people are placed at that height.
  objects.push_back(Obj("Road", {0, 0.02f, 0}, {Prim("box", {9, 0.04f, 160}, "#8d919c")}));
  // The road ends at x = 4.5 and a walk spans 6.2 ± 1.7, from 4.5 to 7.9, so they meet without a
  // gap.
  objects.push_back(Obj("Walk L", {-6.2f, 0.1f, 0}, {Prim("box", {3.4f, 0.2f, 160}, "#d8cfbd")}));
  objects.push_back(Obj("Walk R", {6.2f, 0.1f, 0}, {Prim("box", {3.4f, 0.2f, 160}, "#d8cfbd")}));
  const char* walls[] = {"#f0c987", "#e48f6f", "#a9cce3", "#f3e6c8", "#c7a3c9", "#9fd3b0", "#f2b880"};
  const char* roofs[] = {"#b5523b", "#6f7f99", "#8a5a44"};
  int n = 0;
  for (int side = -1; side <= 1; side += 2)
    for (int i = 0; i < 9; ++i) {
      // The right row is shifted by 5 so that the houses do not stand in exact pairs.
      const float z = -60 + float(i) * 14 + (side > 0 ? 5 : 0);
      // Heights run from 4 to 12.8 in steps of 2.2. The 11 keeps the operand of % positive: for i
      // = 0 on the left it is 8, 8 % 5 = 3, giving 10.6.
      const float h = 4 + float((i * 7 + side * 3 + 11) % 5) * 2.2f;
      const float w = 8 + float((i * 5) % 3) * 1.5f, d = 10;
      // Half the width is added, so the wall facing the street is at 9 whatever the house width: a
      // width of 8 gives a centre of 13.
      const float x = float(side) * (8 + w / 2 + 1);
      // Adding 7 keeps the index in range: i = 0 with side -1 gives 6, not -1. The number raised
      // here is reused by both roof halves.
      objects.push_back(Obj("House " + std::to_string(++n), {x, h / 2, z}, {Prim("box", {w, h, d}, walls[(i + side + 7) % 7])}));
      // A gable: two ramps meeting at a ridge along z.
      objects.push_back(Obj("Roof " + std::to_string(n), {x - w / 4, h + 1.1f, z}, {Prim("wedge", {d, 2.2f, w / 2}, roofs[i % 3])}, {0, 90, 0}));
      // The opposite turn makes this half rise towards the ridge from the other side. After a
      // quarter turn the wedge's local x, of length d, runs along the street, and w / 2 spans half
      // the house. Its centre is 1.1 above the wall, half the roof height.
      objects.push_back(Obj("Roof b" + std::to_string(n), {x + w / 4, h + 1.1f, z}, {Prim("wedge", {d, 2.2f, w / 2}, roofs[i % 3])}, {0, -90, 0}));
    }
  for (int i = 0; i < 8; ++i) {
    const float z = -50 + float(i) * 13;
    const float x = (i % 2 ? 6.5f : -6.5f);
    objects.push_back(Obj("Trunk " + std::to_string(i), {x, 1.2f, z}, {Prim("cylinder", {0.35f, 2.4f, 0.35f}, "#7a5a3a")}));
    // The crown's lowest point is 3.4 - 1.3 = 2.1, below the trunk's top at 2.4, so the two
    // overlap.
    objects.push_back(Obj("Crown " + std::to_string(i), {x, 3.4f, z}, {Prim("sphere", {2.6f, 2.6f, 2.6f}, "#6fb552")}));
  }
  for (int i = 0; i < 4; ++i) objects.push_back(Obj("Ally " + std::to_string(i), {-2.5f + float(i) * 1.3f, 0.04f, -8 - float(i % 2) * 1.5f}, {Person("#3d6fd6")}, {0, 10, 0}));
  // A yaw of 190 is the allies' 10 plus a half turn, so the two squads face each other along the
  // street.
  for (int i = 0; i < 4; ++i) objects.push_back(Obj("Enemy " + std::to_string(i), {-1.5f + float(i) * 1.4f, 0.04f, 10 + float(i % 2) * 1.8f}, {Person("#d8493a")}, {0, 190, 0}));
  objects.push_back(Obj("Crate A", {3.2f, 0.6f, 2}, {Prim("box", {1.2f, 1.2f, 1.2f}, "#c79a5b")}, {0, 20, 0}));
  objects.push_back(Obj("Crate B", {-3.0f, 0.5f, -1}, {Prim("box", {1, 1, 1}, "#c79a5b")}, {0, -15, 0}));
  objects.push_back(Obj("Barrel", {2.4f, 0.6f, 4.5f}, {Prim("cylinder", {0.8f, 1.2f, 0.8f}, "#4f8a5b")}));
  objects.push_back(Obj("Cone", {-1.0f, 0.4f, 1}, {Prim("cone", {0.5f, 0.8f, 0.5f}, "#f08a2c")}));
  objects.push_back(Obj("Sun", {0, 0, 0}, Json::array({{{"type", "Light"}, {"intensity", 1.15}, {"color", "#fff1dc"}}}), {48, -40, 0}));
  // The far plane at 600 lies well beyond fogEnd at 320.
  Json cam = Obj("Camera", {-22, 26, -38}, Json::array({{{"type", "Camera"}, {"fieldOfView", 50}, {"far", 600}}}), {32, 28, 0});
  cam["tag"] = "MainCamera";
  objects.push_back(cam);
  return {{"renderSettings", {{"fog", true}, {"fogStart", 70}, {"fogEnd", 320}}}, {"objects", objects}};
}

struct LookTest : GlFixture {
  void SetUp() override {
    // Set ahead of the base SetUp, so the size is already in place when that runs.
    width = 1280, height = 720;
    GlFixture::SetUp();
  }
};

TEST_F(LookTest, StreetSceneDrawsFromDesignerJson) {
  world.RegisterSceneJson("Street", StreetScene());
  // Shows the last log line when loading fails; the empty check is needed because back() on an
  // empty list is undefined.
  ASSERT_TRUE(world.LoadSceneNow("Street")) << (Log::Lines().empty() ? "" : Log::Lines().back().text);
  Draw();
  MaybeSave("street");
  // From the helicopter's height, and from a soldier's: sky, fog and horizon.
  Camera* cam = Camera::main();
  ASSERT_NE(cam, nullptr);
  // Kept as copies because the camera is moved twice below, and the final checks need the first
  // view again.
  const Vec3 heli = cam->transform().localPosition;
  const Quat heliRot = cam->transform().localRotation;
  cam->transform().localPosition = {-3, 2.2f, -30};
  cam->transform().SetLocalEulerAngles({4, 8, 0});
  // A fire fight: smoke, a muzzle flash and a tracer between the squads.
  world.RegisterSceneJson("Effects", Json::parse(R"({"objects": [
    {"name": "Smoke", "position": [2.5, 0.5, 4], "rotation": [-90, 0, 0], "components": [{"type": "ParticleSystem",
      "looping": true, "duration": 2, "rateOverTime": 30, "startLifetime": [1.5, 2.5], "startSpeed": [0.8, 1.6],
      "startSize": [0.8, 1.6], "startColor": "#c8c8c8", "angle": 20, "sizeOverLifetime": [[0, 0.5], [1, 2]],
      "colorOverLifetime": [[0, "#ffffff00"], [0.15, "#ffffffa0"], [1, "#ffffff00"]]}]},
    {"name": "Flash", "position": [-0.5, 1.0, 9.6], "rotation": [0, 180, 0], "components": [{"type": "ParticleSystem",
      "blend": "Additive", "bursts": [{"time": 0, "count": 12}], "startLifetime": 5, "startSpeed": [0.5, 2],
      "startSize": [0.2, 0.5], "startColor": "#ffd27a", "angle": 15}]},
    {"name": "Tracer", "position": [-0.5, 1.0, 9.6], "components": [{"type": "TrailRenderer", "time": 5,
      "startWidth": 0.06, "endWidth": 0.02, "blend": "Additive",
      "colorGradient": [[0, "#fff2b0ff"], [1, "#ffb04000"]]}]}]})"));
  // Additive loading keeps the street in place, along with the camera that cam points to.
  ASSERT_TRUE(world.LoadSceneNow("Effects", LoadSceneMode::Additive));
  GameObject* tracer = GameObject::Find("Tracer");
  for (int i = 0; i < 60; ++i) {
    // Dividing by 59 rather than 60 makes the last of the 60 steps land exactly on the end point.
    // The move is spread over frames so that the trail has a path to follow.
    tracer->transform.localPosition = math::Lerp(Vec3{-0.5f, 1.0f, 9.6f}, Vec3{-1.2f, 1.0f, -8}, float(i) / 59.0f);
    Frame();
  }
  Draw();
  MaybeSave("street_low");
  cam->transform().localPosition = {0.5f, 1.7f, -3.5f};
  cam->transform().SetLocalEulerAngles({4, 6, 0});
  Draw();
  MaybeSave("street_fx");
  // Must be read before the effects are unloaded. The flash emits 12 particles in total, so
  // passing 20 needs smoke as well.
  EXPECT_GT(renderer.stats().particles, 20);
  world.UnloadScene("Effects");
  cam->transform().localPosition = heli;
  cam->transform().localRotation = heliRot;
  Draw();
  // Many distinct colours: a picture, not a clear colour.
  std::set<uint32_t> colours;
  // Takes every 97th pixel at 4 bytes each, about 9500 samples in a 1280 by 720 picture. As 1280
  // is not a multiple of 97, the samples fall in different columns from row to row. Alpha is left
  // out of the packed value.
  for (size_t i = 0; i < pixels.size(); i += 4 * 97) colours.insert(uint32_t(pixels[i]) << 16 | uint32_t(pixels[i + 1]) << 8 | pixels[i + 2]);
  EXPECT_GT(colours.size(), 200u);
  // The 18 houses with two roof halves each already make 54 objects.
  EXPECT_GT(renderer.stats().shadowCasters, 50);
  // One model per person is one mesh; identical primitives share draws.
  EXPECT_LT(renderer.stats().drawCalls, renderer.stats().visibleRenderers);
}

}  // namespace
}  // namespace render_test
