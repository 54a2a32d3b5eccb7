/*
 * Builds scenes, templates and assets from JSON text and checks both the resulting objects and the
 * messages given for refused data. The component and asset types exist to be read: their Read
 * methods hand keys and fields to the loader, which fills the fields and refuses keys that nothing
 * asked for. The fixture empties the shared log and asset store, adds one asset and one template,
 * and registers scenes that refer to them by name. Loads run either at once or in the next world
 * step, and a refused scene must leave nothing behind.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "engine/core/core.h"
#include "engine/core/json.h"
#include "support/temp_dir.h"

using namespace eng;

namespace {
// Covers a plain value, a single reference and a list of references. No key is required, so an
// entry with nothing but its type loads and keeps value 0.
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
    // Unlike the plain call on the next line, this makes a missing key an error instead of leaving
    // the default in place.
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

// A nested record, not a component. Door holds one directly and several in an array, so the tests
// can check that error pointers go down to the inner key, as in hinge/angel and hinges/1/ange.
struct Hinge {
  float angle = 0;
  void Read(Fields& f) { f("angle", angle); }
};

class Door : public Component {
 public:
  Hinge hinge;
  std::vector<Hinge> hinges;
  void Read(Fields& f) override {
    f("hinge", hinge);
    f("hinges", hinges);
    f.Accept("paint");  // the designers write it; nothing reads it
  }
};
LONGSHOT_COMPONENT(Door);

// Its keys are names the designers choose.
class Labels : public Component {
 public:
  std::map<std::string, std::string> text;
  void Read(Fields& f) override {
    // Switches off the refusal of unknown keys, so the names are taken from the raw JSON by hand.
    // "type" has to be skipped because it is a string too and would end up among the labels;
    // values that are not strings are passed over.
    f.AcceptAnyKey();
    for (const auto& [key, value] : f.Raw().items())
      if (value.is_string() && key != "type") text[key] = value.get<std::string>();
  }
};
LONGSHOT_COMPONENT(Labels);

// Each stage must be faster than the one before; the stages after the next may live in files
// read later, so the check runs once every reference of the folder is resolved.
class Stage : public Asset {
 public:
  int speed = 0;
  AssetRef<Stage> next;
  void Read(Fields& f) override {
    f.Required("speed", speed);
    f("next", next);
    // The check runs after Read has returned, so it must not hold on to `f`. It keeps the
    // context's address and its own copy of the pointer text instead.
    LoadContext* ctx = &f.Context();
    ctx->checks.push_back([this, ctx, ptr = f.Pointer()] {
      // Follows the chain to its end and reports the first step that does not rise, equal speeds
      // included. With speeds 1, 3, 2 from "One", 3 passes and 2 fails, so the message names
      // "Three" and "Two" but carries the /next pointer of "One", where the walk began. A circular
      // chain ends as well, since speeds cannot rise all the way round.
      for (const Stage* s = this; s->next; s = s->next.Get())
        if (s->next->speed <= s->speed) return ctx->Error(ptr + "/next", "\"" + s->next->name + "\" is not faster than \"" + s->name + "\"");
    });
  }
};
LONGSHOT_ASSET(Stage);

void WriteFile(const std::string& path, const std::string& text) {
  // An ofstream does not create folders, so the parents have to exist first. The unnamed stream
  // closes at the end of its statement, which puts the text on disk before a test reads the
  // folder.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path) << text;
}

struct SceneTest : testing::Test {
  void SetUp() override {
    // The log and the asset store are shared between tests. A message left by an earlier test
    // could otherwise satisfy a Log::Contains check here.
    Log::Clear();
    Assets().Clear();
    auto t = std::make_unique<Tuning>();
    t->name = "Fast";
    t->speed = 9;
    Assets().Add(std::move(t));
    Assets().AddTemplate("Crate", Json::parse(R"({"name": "Crate", "components": [{"type": "Marker", "value": 1}],
        "children": [{"name": "Lid", "components": [{"type": "Marker", "value": 2, "target": "."}]}]})"));
    // "A" refers to "B/Child", which stands later in the list, so paths can be resolved only once
    // the objects exist. Override keys name a component of the template's root, as "Marker" does,
    // or a child path, a colon and a component, as in "Lid:Marker".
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
  // Six hex digits carry no alpha, and the colour comes out opaque.
  EXPECT_EQ(s->renderSettings.ambientSkyColor, Color(1, 0, 0, 1));
  EXPECT_EQ(s->renderSettings.skybox.top, Color(0, 0, 1, 1));
  GameObject* a = s->Find("A");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->transform.localPosition, Vec3(1, 2, 3));
  Marker* m = a->GetComponent<Marker>();
  EXPECT_EQ(m->target.Get(), s->Find("B/Child"));
  ASSERT_EQ(m->others.size(), 1u);
  // The path in the JSON names an object, while the list holds Marker references; the value 6
  // shows that the reference found the Marker on that object.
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
  // Added after "Main" has loaded, so the list records nothing but the arrival of "Level".
  world.sceneLoaded.Add([&](Scene* s, LoadSceneMode) { loaded.push_back(s->name); });
  world.LoadScene("Level", LoadSceneMode::Additive);
  // LoadScene only requests the load. The scene appears during the next step, unlike with
  // LoadSceneNow.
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
  // Held as a Ref because the load destroys the object: the Ref then tests false, where a raw
  // pointer would dangle.
  Ref<GameObject> a = world.ActiveScene()->Find("A");
  world.LoadScene("Level");
  world.Step(1 / 60.f);
  EXPECT_FALSE(a);
  // The one scene counted is "Level". The scene that holds kept objects is not in this list,
  // though GameObject::Find still reaches into it.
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
  // The lid's "." has to lead to the root of its own copy, neither to the template nor to the
  // other instance.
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
  };
  int i = 0;
  for (const Case& c : cases) {
    // A name of its own for each case ties the file name in the log to the scene under test and
    // keeps the registrations apart.
    const std::string name = "Bad" + std::to_string(i++);
    world.RegisterSceneJson(name, Json::parse(c.json));
    Log::Clear();
    EXPECT_FALSE(world.LoadSceneNow(name, LoadSceneMode::Additive)) << c.json;
    EXPECT_TRUE(Log::Contains(name + ".json")) << c.json;
    EXPECT_TRUE(Log::Contains(c.expected)) << c.expected;
    // A refused additive load must not leave a partly built scene in the world.
    EXPECT_EQ(world.GetScene(name), nullptr);
  }
}

TEST_F(SceneTest, MissingSceneFileIsAnError) {
  EXPECT_FALSE(world.LoadSceneNow("NoSuchScene"));
  // No JSON was registered under this name, so the load falls back to a file and reports that it
  // cannot open one.
  EXPECT_TRUE(Log::Contains("NoSuchScene.json: cannot open file"));
}

TEST_F(SceneTest, FieldsNoReadAsksForAreRefusedWithTheNearestKnownName) {
  struct Case {
    const char* json;
    const char* expected;  // after "<file>: "
  };
  // The pointers follow JSON Pointer escaping, where "~" is written ~0 and "/" is written ~1, so
  // the key "a/b~" appears as a~1b~0 in the path but unescaped in the message. "Target" shows that
  // names are case-sensitive, with the lower-case field offered as the nearest.
  const Case cases[] = {
      {R"({"objects": [{"components": [{"type": "Marker", "valeu": 5}]}]})",
       "/objects/0/components/0/valeu: unknown field \"valeu\" (did you mean \"value\"?)"},
      {R"({"objects": [{"components": [{"type": "Marker", "Target": "."}]}]})",
       "/objects/0/components/0/Target: unknown field \"Target\" (did you mean \"target\"?)"},
      {R"({"objects": [{"components": [{"type": "Door", "hinge": {"angel": 3}}]}]})",
       "/objects/0/components/0/hinge/angel: unknown field \"angel\" (did you mean \"angle\"?)"},
      {R"({"objects": [{"components": [{"type": "Door", "hinges": [{"angle": 1}, {"ange": 2}]}]}]})",
       "/objects/0/components/0/hinges/1/ange: unknown field \"ange\" (did you mean \"angle\"?)"},
      {R"({"objects": [{"nmae": "typo"}]})", "/objects/0/nmae: unknown field \"nmae\" (did you mean \"name\"?)"},
      {R"({"objects": [{"name": "X", "children": [{"postion": [0, 1, 0]}]}]})",
       "/objects/0/children/0/postion: unknown field \"postion\" (did you mean \"position\"?)"},
      {R"({"objcts": []})", "/objcts: unknown field \"objcts\" (did you mean \"objects\"?)"},
      {R"({"renderSettings": {"fogg": true}})", "/renderSettings/fogg: unknown field \"fogg\" (did you mean \"fog\"?)"},
      {R"({"objects": [{"components": [{"type": "Marker", "a/b~": 1}]}]})", "/objects/0/components/0/a~1b~0: unknown field \"a/b~\""},
      // An override is the instance's data: its problems name the scene, not the template.
      {R"({"objects": [{"template": "Crate", "overrides": {"Lid:Marker": {"vlaue": 3}}}]})",
       "/objects/0/overrides/Lid:Marker/vlaue: unknown field \"vlaue\" (did you mean \"value\"?)"},
      {R"({"objects": [{"template": "Crate", "overrides": {"Marker": {"value": "ten"}}}]})",
       "/objects/0/overrides/Marker/value: expected an integer"},
  };
  int i = 0;
  for (const Case& c : cases) {
    const std::string name = "Typo" + std::to_string(i++);
    world.RegisterSceneJson(name, Json::parse(c.json));
    Log::Clear();
    EXPECT_FALSE(world.LoadSceneNow(name, LoadSceneMode::Additive)) << c.json;
    // File name and pointer are matched as one string, which pins the problem to this scene's
    // file. For the override cases that rules out a message naming the template.
    EXPECT_TRUE(Log::Contains(name + ".json: " + c.expected)) << "wanted: " << c.expected;
  }
  // Nothing close: no guess.
  world.RegisterSceneJson("Far", Json::parse(R"({"objects": [{"components": [{"type": "Marker", "colour": 1}]}]})"));
  // The last check below searches the whole log for a guess, so the log may hold nothing but this
  // load.
  Log::Clear();
  EXPECT_FALSE(world.LoadSceneNow("Far", LoadSceneMode::Additive));
  EXPECT_TRUE(Log::Contains("/objects/0/components/0/colour: unknown field \"colour\""));
  EXPECT_FALSE(Log::Contains("did you mean"));
}

TEST_F(SceneTest, AcceptedAndFreeFormFieldsLoad) {
  world.RegisterSceneJson("Fine", Json::parse(R"({"objects": [
      {"name": "D", "active": true, "layer": 2, "tag": "t", "position": [0, 0, 0], "rotation": [0, 0, 0], "scale": 2,
       "components": [{"type": "Door", "enabled": false, "paint": "red", "hinge": {"angle": 30}}, {"type": "Labels", "hello": "Hello", "bye": "Bye"}]}]})"));
  ASSERT_TRUE(world.LoadSceneNow("Fine")) << (Log::Lines().empty() ? "" : Log::Lines().back().text);
  GameObject* d = world.ActiveScene()->Find("D");
  EXPECT_EQ(d->GetComponent<Door>()->hinge.angle, 30);
  // Door::Read never asks for "enabled"; it is accepted as a key common to components, like
  // "type".
  EXPECT_FALSE(d->GetComponent<Door>()->enabled());
  EXPECT_EQ(d->GetComponent<Labels>()->text.at("bye"), "Bye");
  // A single number for "scale" applies to all three axes.
  EXPECT_EQ(d->transform.localScale, Vec3{2});
}

TEST_F(SceneTest, CheckingScenesBuildsEachWithoutWakingAnything) {
  TempDir empty;  // only the registered scenes
  world.dataRoot = empty.path();
  world.RegisterSceneJson("Good", Json::parse(R"({"objects": [{"name": "G", "components": [{"type": "Marker", "target": "G"}]}]})"));
  world.RegisterSceneJson("Bad", Json::parse(R"({"objects": [{"name": "B", "components": [{"type": "Marker", "valu": 1}]}]})"));
  std::vector<std::string> errors;
  EXPECT_FALSE(world.CheckScenes(errors));
  // "Good" and the fixture's two scenes pass, which needs the fixture's asset "Fast" and template
  // "Crate" to be in the store. That leaves the single error from "Bad".
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Bad.json: /objects/0/components/0/valu: unknown field"), std::string::npos) << errors[0];
  EXPECT_TRUE(world.Scenes().empty());
  EXPECT_TRUE(FindObjectsOfType<Marker>(true).empty());
}

TEST(AssetFolder, RefusesUnknownFieldsAndChecksTheSetAsAWhole) {
  TempDir dir;
  // "Two" is defined in b.json, so the reference crosses files. That file holds an array, which is
  // why its error pointers begin with an index, such as /1/sped.
  WriteFile(dir / "assets/a.json", R"({"type": "Stage", "name": "One", "speed": 1, "next": "Two"})");
  WriteFile(dir / "assets/b.json", R"([{"type": "Stage", "name": "Two", "speed": 3, "next": "Three"},
                                       {"type": "Stage", "name": "Three", "speed": 2, "sped": 4}])");
  WriteFile(dir / "templates/Crate.json", R"({"name": "Crate", "components": [{"type": "Marker", "valu": 1}]})");
  std::vector<std::string> errors;
  Assets().Clear();
  // One call must report all three problems. It may not stop at the first unknown field, and the
  // speed check has to run even though other entries were refused.
  EXPECT_FALSE(Assets().LoadFolder(dir.path(), errors));
  const auto has = [&](const std::string& needle) {
    return std::any_of(errors.begin(), errors.end(), [&](const std::string& e) { return e.find(needle) != std::string::npos; });
  };
  EXPECT_TRUE(has("b.json: /1/sped: unknown field \"sped\" (did you mean \"speed\"?)"));
  EXPECT_TRUE(has("Crate.json: /components/0/valu: unknown field \"valu\" (did you mean \"value\"?)"));
  EXPECT_TRUE(has("a.json: /next: \"Three\" is not faster than \"Two\""));
  EXPECT_EQ(Assets().FindAsset("One"), nullptr);  // nothing half-loaded is kept

  // Overwrites the same files with valid ones. The speeds are now 1, 3, 4, so the chain rises all
  // the way and the folder loads.
  WriteFile(dir / "assets/b.json", R"([{"type": "Stage", "name": "Two", "speed": 3, "next": "Three"},
                                       {"type": "Stage", "name": "Three", "speed": 4}])");
  WriteFile(dir / "templates/Crate.json", R"({"name": "Crate", "components": [{"type": "Marker", "value": 1}]})");
  errors.clear();
  EXPECT_TRUE(Assets().LoadFolder(dir.path(), errors)) << (errors.empty() ? "" : errors.front());
  Assets().Clear();
}
