// Materials: designer assets shared by name, per-renderer copies, JSON forms, tweens.
#include "render/render_fixture.h"

#include "engine/core/json.h"

namespace render_test {
namespace {

// Checks when renderers share a material and when they get their own, and how materials are read
// from JSON and animated by tweens. Most tests load one scene in which objects A and B carry the
// same components, change A, and look at B and the named asset for side effects. The fixture puts
// a "Brick" material into the shared asset store before each test and empties the store
// afterwards. A gradient test without the fixture closes the set.
struct MaterialTest : WorldFixture {
  void SetUp() override {
    WorldFixture::SetUp();
    Assets().Clear();
    auto brick = std::make_unique<Material>();
    brick->name = "Brick";
    brick->color = {0.8f, 0.4f, 0.2f, 1};
    brick->SetFloat("_Strength", 2);
    // The store takes ownership and brick is null from here on, so tests fetch the material again
    // by name.
    Assets().Add(std::move(brick));
  }
  void TearDown() override {
    // The world goes first, so its renderers are torn down while the assets still exist.
    WorldFixture::TearDown();
    Assets().Clear();
  }
  void Load(const std::string& components) {
    world.RegisterSceneJson("M", Json::parse(R"({"objects": [{"name": "A", "components": [)" + components +
                                             R"(]}, {"name": "B", "components": [)" + components + "]}]}"));
    // A failed ASSERT returns from Load only; the calling test carries on.
    ASSERT_TRUE(world.LoadSceneNow("M")) << (Log::Lines().empty() ? "" : Log::Lines().back().text);
  }
  // Both results are used unchecked, so the name must belong to an object in the loaded scene that
  // has a MeshRenderer.
  MeshRenderer* R(const char* name) { return GameObject::Find(name)->GetComponent<MeshRenderer>(); }
};

TEST_F(MaterialTest, NamedAssetIsSharedUntilARendererAsksForItsOwn) {
  Load(R"({"type": "MeshRenderer", "primitive": "box", "material": "Brick"})");
  Material* asset = Assets().Find<Material>("Brick");
  EXPECT_EQ(R("A")->sharedMaterial(), asset);
  EXPECT_EQ(R("B")->sharedMaterial(), asset);
  // The first call to material() gives A its own copy, and later calls return that same copy: it
  // keeps the 7 and the red, while the asset stays at 2.
  R("A")->material()->SetFloat("_Strength", 7);
  R("A")->material()->color = Color::Red();
  EXPECT_NE(R("A")->sharedMaterial(), asset);
  EXPECT_FLOAT_EQ(asset->GetFloat("_Strength"), 2);
  EXPECT_EQ(R("B")->sharedMaterial()->color, asset->color);
  EXPECT_FLOAT_EQ(R("A")->material()->GetFloat("_Strength"), 7);
  // Sharing on purpose: both see the same change.
  auto shared = std::make_shared<Material>();
  R("A")->SetSharedMaterial(shared);
  R("B")->SetSharedMaterial(shared);
  shared->color = Color::Green();
  EXPECT_EQ(R("B")->sharedMaterial()->color, Color::Green());
}

TEST_F(MaterialTest, ColourGivesEachRendererItsOwnMaterial) {
  Load(R"({"type": "MeshRenderer", "primitive": "box", "size": [2, 1, 2], "color": "#c8a060", "material": "Brick"})");
  EXPECT_NE(R("A")->sharedMaterial(), R("B")->sharedMaterial());
  // The scene's colour replaces the brick colour: 0xc8 is 200, and 200 / 255 is about 0.784.
  EXPECT_NEAR(R("A")->sharedMaterial()->color.r, 0xc8 / 255.0f, 1e-4f);
  EXPECT_FLOAT_EQ(R("A")->sharedMaterial()->GetFloat("_Strength"), 2);  // the rest comes from the asset
  // Designer primitives of one kind share a mesh; the size goes to meshScale.
  EXPECT_EQ(R("A")->mesh, R("B")->mesh);
  EXPECT_EQ(R("A")->meshScale, Vec3(2, 1, 2));
  EXPECT_NEAR(R("A")->worldBounds().size().x, 2, 1e-4f);
}

TEST_F(MaterialTest, ModelPartsBecomeOneMesh) {
  Load(R"({"type": "MeshRenderer", "parts": [
      {"primitive": "capsule", "size": [0.6, 1.8, 0.6], "position": [0, 0.9, 0], "color": "#3060c0"},
      {"primitive": "sphere", "size": [0.4, 0.4, 0.4], "position": [0, 2, 0], "color": "#f0c0a0"}]})");
  const MeshPtr& m = R("A")->mesh;
  ASSERT_NE(m, nullptr);
  // The sphere's top is 2 + 0.4 / 2 = 2.2, and the capsule's foot is 0.9 - 1.8 / 2 = 0, so the
  // bounds cover both parts.
  EXPECT_NEAR(m->bounds().max.y, 2.2f, 1e-3f);
  EXPECT_NEAR(m->bounds().min.y, 0, 1e-3f);
}

TEST_F(MaterialTest, MaterialAssetsReadFromJson) {
  LoadContext ctx;
  Material m;
  const Json good = Json::parse(R"({"color": "#ff000080", "blend": "Additive", "unlit": true, "doubleSided": true,
      "texture": "softCircle", "floats": {"_Radius": 0.25}, "colors": {"_Tint": "#00ff00"}})");
  Fields f(good, "", ctx);
  m.Read(f);
  // Read can leave work in ctx.pending instead of doing it at once, so the queue is run before the
  // results are checked.
  for (auto& p : ctx.pending) p();
  EXPECT_TRUE(ctx.errors.empty());
  EXPECT_EQ(m.blend, BlendMode::Additive);
  EXPECT_TRUE(m.unlit && m.doubleSided);
  EXPECT_NEAR(m.color.a, 128 / 255.0f, 1e-3f);
  EXPECT_FLOAT_EQ(m.GetFloat("_Radius"), 0.25f);
  EXPECT_EQ(m.GetColor("_Tint"), Color::Green());
  ASSERT_NE(m.texture, nullptr);
  EXPECT_EQ(m.texture->width(), 64);

  LoadContext bad;
  Material n;
  const Json wrong = Json::parse(R"({"blend": "Glow", "texture": "nowhere/none.png", "floats": {"_X": "a"}})");
  Fields g(wrong, "/m", bad);
  n.Read(g);
  // Unknown blend, missing texture and text in place of a number are each recorded; reading does
  // not stop at the first error.
  EXPECT_EQ(bad.errors.size(), 3u);
}

TEST_F(MaterialTest, UnknownAssetOrPrimitiveRefusesTheScene) {
  world.RegisterSceneJson("Bad", Json::parse(R"({"objects": [{"name": "A", "components": [
      {"type": "MeshRenderer", "primitive": "blob", "material": "Nope"}]}]})"));
  EXPECT_FALSE(world.LoadSceneNow("Bad"));
  EXPECT_TRUE(Log::Contains("blob"));
  EXPECT_TRUE(Log::Contains("Nope"));
}

TEST_F(MaterialTest, TweensChangeOnlyTheirRendererAndStopWithIt) {
  Load(R"({"type": "MeshRenderer", "primitive": "box", "material": "Brick"})");
  MeshRenderer* a = R("A");
  // Linear easing makes the values halfway through easy to work out.
  tween::MaterialFade(a, 0, 1)->SetEase(Ease::Linear);
  tween::MaterialFloat(a, "_Desaturation", 1, 1)->SetEase(Ease::Linear);
  tween::MaterialColor(a, Color{0, 0, 1, 1}, 1)->SetEase(Ease::Linear);
  Frame(0.5f);
  EXPECT_NEAR(a->material()->GetFloat("_Desaturation"), 0.5f, 0.02f);
  // Brick's blue starts at 0.2 and goes to 1 in one second, so after half a second it is 0.2 + 0.5
  // * 0.8 = 0.6.
  EXPECT_NEAR(a->material()->color.b, 0.6f, 0.03f);
  EXPECT_FLOAT_EQ(R("B")->sharedMaterial()->color.a, 1);
  // The tweens write to A's own copy, so the shared asset never gains the new float.
  EXPECT_FALSE(Assets().Find<Material>("Brick")->HasFloat("_Desaturation"));
  // From here a must not be used. The frames that follow give the tweens time to drop out, and
  // none may be left.
  Destroy(a->gameObject());
  Frame(0.1f);
  Frame(1);
  EXPECT_EQ(world.tweens().Count(), 0u);
}

TEST(Gradient, EvaluatesBetweenKeysAndClamps) {
  Gradient g;
  g.keys = {{0.2f, Color{0, 0, 0, 1}}, {0.6f, Color{1, 1, 1, 0}}};
  EXPECT_EQ(g.Evaluate(0), (Color{0, 0, 0, 1}));
  EXPECT_EQ(g.Evaluate(1), (Color{1, 1, 1, 0}));
  // Between the keys, (0.4 - 0.2) / (0.6 - 0.2) = 0.5. Outside them the nearest key holds, and a
  // gradient without keys gives white.
  EXPECT_NEAR(g.Evaluate(0.4f).r, 0.5f, 1e-5f);
  EXPECT_EQ(Gradient{}.Evaluate(0.5f), Color::White());
}

}  // namespace
}  // namespace render_test
