#include <gtest/gtest.h>

#include "engine/core/core.h"

using namespace eng;

namespace {
class Marker : public Component {
 public:
  int value = 0;
  Ref<GameObject> target;
  std::vector<Ref<Marker>> others;
  void Read(Fields& f) override {
    f("value", value);
    f("target", target);
    f("others", others);
  }
};
LONGSHOT_COMPONENT(Marker);

class Tuning : public Asset {
 public:
  int speed = 0;
  AssetRef<Tuning> next;
  void Read(Fields& f) override {
    f.Required("speed", speed);
    f("next", next);
  }
};
LONGSHOT_ASSET(Tuning);

class UsesTuning : public Component {
 public:
  AssetRef<Tuning> tuning;
  void Read(Fields& f) override { f.Required("tuning", tuning); }
};
LONGSHOT_COMPONENT(UsesTuning);

struct SceneTest : testing::Test {
  void SetUp() override {
    Log::Clear();
    Assets().Clear();
    auto t = std::make_unique<Tuning>();
    t->name = "Fast";
    t->speed = 9;
    Assets().Add(std::move(t));
    Assets().AddTemplate("Crate", Json::parse(R"({"name": "Crate", "components": [{"type": "Marker", "value": 1}],
        "children": [{"name": "Lid", "components": [{"type": "Marker", "value": 2, "target": "."}]}]})"));
    world.RegisterSceneJson("Main", Json::parse(R"({
      "renderSettings": {"ambientSkyColor": "#ff0000", "skybox": {"top": "#0000ff"}},
      "objects": [
        {"name": "A", "position": [1, 2, 3], "components": [{"type": "Marker", "value": 5, "target": "B/Child", "others": ["B/Child"]}]},
        {"name": "B", "children": [{"name": "Child", "components": [{"type": "Marker", "value": 6}]}]},
        {"template": "Crate", "name": "Crate 1", "overrides": {"Marker": {"value": 10}, "Lid:Marker": {"value": 20}}},
        {"name": "T", "components": [{"type": "UsesTuning", "tuning": "Fast"}]}
      ]})"));
    world.RegisterSceneJson("Level", Json::parse(R"({"objects": [{"name": "L", "components": [{"type": "Marker"}]}]})"));
  }
  void TearDown() override { Assets().Clear(); }
  World world;
};
}  // namespace

TEST_F(SceneTest, BuildsObjectsResolvesPathsAndAppliesTemplateOverrides) {
  ASSERT_TRUE(world.LoadSceneNow("Main"));
  Scene* s = world.ActiveScene();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->renderSettings.ambientSkyColor, Color(1, 0, 0, 1));
  EXPECT_EQ(s->renderSettings.skybox.top, Color(0, 0, 1, 1));
  GameObject* a = s->Find("A");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->transform.localPosition, Vec3(1, 2, 3));
  Marker* m = a->GetComponent<Marker>();
  EXPECT_EQ(m->target.Get(), s->Find("B/Child"));
  ASSERT_EQ(m->others.size(), 1u);
  EXPECT_EQ(m->others[0]->value, 6);
  GameObject* crate = s->Find("Crate 1");
  ASSERT_NE(crate, nullptr);
  EXPECT_EQ(crate->GetComponent<Marker>()->value, 10);
  Marker* lid = s->Find("Crate 1/Lid")->GetComponent<Marker>();
  EXPECT_EQ(lid->value, 20);
  EXPECT_EQ(lid->target.Get(), crate);  // template paths are relative to the template root
  EXPECT_EQ(s->Find("T")->GetComponent<UsesTuning>()->tuning->speed, 9);
}

TEST_F(SceneTest, AdditiveLoadArrivesNextFrameAndRaisesSceneLoaded) {
  ASSERT_TRUE(world.LoadSceneNow("Main"));
  std::vector<std::string> loaded;
  world.sceneLoaded.Add([&](Scene* s, LoadSceneMode) { loaded.push_back(s->name); });
  world.LoadScene("Level", LoadSceneMode::Additive);
  EXPECT_EQ(world.GetScene("Level"), nullptr);
  world.Step(1 / 60.f);
  ASSERT_NE(world.GetScene("Level"), nullptr);
  EXPECT_EQ(world.ActiveScene()->name, "Main");  // an additive load leaves the active scene
  EXPECT_EQ(loaded, std::vector<std::string>{"Level"});
  world.UnloadScene("Level");
  world.Step(1 / 60.f);
  EXPECT_EQ(world.GetScene("Level"), nullptr);
  EXPECT_NE(world.GetScene("Main"), nullptr);
}

TEST_F(SceneTest, SingleLoadReplacesEverythingButKeptObjects) {
  ASSERT_TRUE(world.LoadSceneNow("Main"));
  GameObject* kept = GameObject::Create("Kept");
  DontDestroyOnLoad(kept);
  Ref<GameObject> a = world.ActiveScene()->Find("A");
  world.LoadScene("Level");
  world.Step(1 / 60.f);
  EXPECT_FALSE(a);
  EXPECT_EQ(world.Scenes().size(), 1u);
  EXPECT_EQ(GameObject::Find("Kept"), kept);
}

TEST_F(SceneTest, InstantiateCopiesATemplate) {
  ASSERT_TRUE(world.LoadSceneNow("Main"));
  GameObject* parent = world.ActiveScene()->Find("B");
  GameObject* c1 = world.Instantiate("Crate", &parent->transform);
  GameObject* c2 = world.Instantiate("Crate", Vec3{5, 0, 0}, math::kIdentity);
  ASSERT_TRUE(c1 && c2);
  EXPECT_EQ(c1->transform.parent(), &parent->transform);
  EXPECT_EQ(c2->transform.position(), Vec3(5, 0, 0));
  EXPECT_EQ(c1->GetComponent<Marker>()->value, 1);
  EXPECT_EQ(c2->transform.Find("Lid")->gameObject()->GetComponent<Marker>()->target.Get(), c2);
  EXPECT_EQ(world.Instantiate("Nope"), nullptr);
}

TEST_F(SceneTest, MalformedScenesAreRefusedWithFileAndPointer) {
  struct Case { const char* json; const char* expected; };
  const Case cases[] = {
      {R"({"objects": [{"name": "X", "components": [{"type": "Marker", "value": "five"}]}]})", "/objects/0/components/0/value: expected an integer"},
      {R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})", "/objects/0/components/0/type: unknown component type \"Nope\""},
      {R"({"objects": [{"name": "X", "components": [{"type": "Marker", "target": "Missing"}]}]})", "/objects/0/components/0/target: no object at path \"Missing\""},
      {R"({"objects": [{"name": "X", "components": [{"type": "UsesTuning", "tuning": "Slow"}]}]})", "/objects/0/components/0/tuning: no asset named \"Slow\""},
      {R"({"objects": [{"name": "X", "components": [{"type": "UsesTuning"}]}]})", "/objects/0/components/0/tuning: missing field"},
      {R"({"objects": [{"template": "Crate", "overrides": {"Lid:Nope": {}}}]})", "the template has no component \"Nope\""},
      {R"({"objects": [{"nmae": "typo"}]})", "/objects/0/nmae: unknown object member"},
  };
  int i = 0;
  for (const Case& c : cases) {
    const std::string name = "Bad" + std::to_string(i++);
    world.RegisterSceneJson(name, Json::parse(c.json));
    Log::Clear();
    EXPECT_FALSE(world.LoadSceneNow(name, LoadSceneMode::Additive)) << c.json;
    EXPECT_TRUE(Log::Contains(name + ".json")) << c.json;
    EXPECT_TRUE(Log::Contains(c.expected)) << c.expected;
    EXPECT_EQ(world.GetScene(name), nullptr);
  }
}

TEST_F(SceneTest, MissingSceneFileIsAnError) {
  EXPECT_FALSE(world.LoadSceneNow("NoSuchScene"));
  EXPECT_TRUE(Log::Contains("NoSuchScene.json: cannot open file"));
}
