// Later instances of a template, and later loads of a scene, are copied from what the first build
// made: they must come out as a fresh build would, referring to their own objects.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/core/core.h"
#include "engine/core/json.h"
#include "engine/core/log.h"

using namespace eng;

namespace {

// Reads its fields again for every copy (it names objects of its tree).
class CopyProbe : public Component {
 public:
  int value = 0;
  Ref<GameObject> target;
  void Read(Fields& f) override {
    f("value", value);
    f("target", target);
  }
};
LONGSHOT_COMPONENT(CopyProbe);

// Copies its fields from the first build instead of reading them.
class CopiedTint : public Component {
 public:
  float tint = 0;
  void Read(Fields& f) override { f("tint", tint); }
  bool CopiesFields() const override { return true; }
  void CopyFields(const Component& from) override { tint = static_cast<const CopiedTint&>(from).tint; }
};
LONGSHOT_COMPONENT(CopiedTint);

bool Inside(const GameObject* o, const GameObject* root) {
  for (const Transform* t = o ? &o->transform : nullptr; t; t = t->parent())
    if (t->gameObject() == root) return true;
  return false;
}

// Everything a build decides about a tree, references as paths from `root`.
void Describe(const GameObject& o, const GameObject* root, std::ostringstream& out, int depth = 0) {
  const Transform& t = o.transform;
  out << std::string(size_t(depth), ' ') << o.name << " active=" << o.activeSelf() << " layer=" << o.layer << " tag=" << o.tag
      << " pos=" << t.localPosition.x << "," << t.localPosition.y << "," << t.localPosition.z << " rot=" << t.localRotation.w << ","
      << t.localRotation.x << " scale=" << t.localScale.x << "\n";
  for (const auto& c : o.Components()) {
    out << std::string(size_t(depth), ' ') << "  " << c->TypeName() << " enabled=" << c->enabled();
    if (auto* p = dynamic_cast<const CopyProbe*>(c.get())) {
      out << " value=" << p->value << " target=" << (p->target ? p->target->name : "none");
      if (root) {
        EXPECT_TRUE(!p->target || Inside(p->target.Get(), root)) << o.name << " refers outside its own instance";
      }
    }
    if (auto* m = dynamic_cast<const CopiedTint*>(c.get())) out << " tint=" << m->tint;
    out << "\n";
  }
  for (const Transform* child : t.Children()) Describe(*child->gameObject(), root, out, depth + 1);
}

std::string Logged() {
  std::string all;
  for (const LogLine& l : Log::Lines()) all += l.text + "\n";
  return all;
}

// `own`: references must stay inside the tree (a template instance's do).
std::string Tree(const GameObject* o, bool own = true) {
  std::ostringstream out;
  if (o) Describe(*o, own ? o : nullptr, out);
  return out.str();
}

struct Fixture {
  Fixture() {
    Log::Clear();
    Assets().Clear();
    Assets().AddTemplate("Crate", Json::parse(R"({"name": "Crate", "layer": 3, "tag": "box",
      "components": [{"type": "CopyProbe", "value": 1, "target": "Lid"}],
      "children": [{"name": "Lid", "position": [0, 1, 0], "rotation": [0, 90, 0], "active": false,
                    "components": [{"type": "CopiedTint", "tint": 0.5}, {"type": "CopyProbe", "enabled": false, "target": "."}]}]})"));
    // An instance patched by overrides, its own component and child, and a second nested template.
    Assets().AddTemplate("Stack", Json::parse(R"({"template": "Crate", "name": "Stack", "scale": 2,
      "overrides": {"CopyProbe": {"value": 2}, "Lid:CopiedTint": {"tint": 0.25}},
      "components": [{"type": "CopyProbe", "value": 3, "target": "Top/Lid"}],
      "children": [{"template": "Crate", "name": "Top", "position": [0, 2, 0]}]})"));
    world.RegisterSceneJson("Empty", Json::parse(R"({"objects": []})"));
    EXPECT_TRUE(world.LoadSceneNow("Empty"));
  }
  ~Fixture() { Assets().Clear(); }
  World world;
};

}  // namespace

TEST(TemplateCopy, LaterInstancesComeOutAsTheFirstAndReferToTheirOwnObjects) {
  Fixture fx;
  for (const char* name : {"Crate", "Stack"}) {
    GameObject* first = fx.world.Instantiate(name);
    GameObject* second = fx.world.Instantiate(name);
    GameObject* third = fx.world.Instantiate(name);
    ASSERT_TRUE(first && second && third) << name << "\n" << Logged();
    EXPECT_EQ(Tree(first), Tree(second)) << name;
    EXPECT_EQ(Tree(first), Tree(third)) << name;
  }
  const std::string stack = Tree(fx.world.Instantiate("Stack"));
  EXPECT_NE(stack.find("Stack active=1 layer=3 tag=box"), std::string::npos) << stack;
  EXPECT_NE(stack.find("CopyProbe enabled=1 value=2 target=Lid"), std::string::npos) << stack;  // the override
  EXPECT_NE(stack.find("CopyProbe enabled=1 value=3 target=Lid"), std::string::npos) << stack;  // the instance's own
  EXPECT_NE(stack.find("CopiedTint enabled=1 tint=0.25"), std::string::npos) << stack;
  EXPECT_NE(stack.find("CopiedTint enabled=1 tint=0.5"), std::string::npos) << stack;  // Top's lid, not patched
  EXPECT_NE(stack.find("CopyProbe enabled=0 value=0 target=Stack"), std::string::npos) << stack;
}

TEST(TemplateCopy, AChangedTemplateIsBuiltAgain) {
  Fixture fx;
  ASSERT_TRUE(fx.world.Instantiate("Stack"));
  Assets().AddTemplate("Crate", Json::parse(R"({"name": "Crate", "components": [{"type": "CopyProbe", "value": 9}],
    "children": [{"name": "Lid", "components": [{"type": "CopiedTint", "tint": 4}]}]})"));
  const std::string stack = Tree(fx.world.Instantiate("Stack"));
  EXPECT_NE(stack.find("Top active=1 layer=0"), std::string::npos) << stack;
  EXPECT_NE(stack.find("value=9"), std::string::npos) << stack;
  EXPECT_NE(stack.find("tint=4"), std::string::npos) << stack;
}

TEST(TemplateCopy, RefusedDataIsRefusedEveryTime) {
  Fixture fx;
  Assets().AddTemplate("Broken", Json::parse(R"({"name": "Broken", "components": [{"type": "CopiedTint", "tnit": 1}]})"));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(fx.world.Instantiate("Broken"), nullptr) << "attempt " << i;
  // Overrides that miss are the instance's problem: the scene is refused at every load.
  fx.world.RegisterSceneJson("Patched", Json::parse(R"({"objects": [{"template": "Crate", "overrides": {"Lid:Nothing": {}}}]})"));
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(fx.world.LoadSceneNow("Patched")) << "load " << i;
}

TEST(TemplateCopy, ASceneLoadedAgainIsTheSameSceneWithItsOwnReferences) {
  Fixture fx;
  fx.world.RegisterSceneJson("Yard", Json::parse(R"({"objects": [
    {"name": "Post", "components": [{"type": "CopyProbe", "value": 5, "target": "Heap/Top/Lid"}]},
    {"template": "Stack", "name": "Heap", "position": [4, 0, 0]}]})"));
  auto load = [&] {
    EXPECT_TRUE(fx.world.LoadSceneNow("Yard"));
    Scene* s = fx.world.ActiveScene();
    std::string all;
    for (GameObject* r : s->RootObjects()) all += Tree(r, false);
    if (GameObject* post = s->Find("Post")) {
      EXPECT_EQ(post->GetComponent<CopyProbe>()->target.Get(), s->Find("Heap/Top/Lid"));
    }
    return all;
  };
  const std::string first = load();
  EXPECT_EQ(load(), first);
  EXPECT_EQ(load(), first);
  // Data given again under the same name is what the next load builds.
  fx.world.RegisterSceneJson("Yard", Json::parse(R"({"objects": [{"name": "Only"}]})"));
  EXPECT_EQ(load().substr(0, 4), "Only");
}
