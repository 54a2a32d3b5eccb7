/*
 * Drives a World by hand, one Step at a time, and checks when component hooks, destruction, scene
 * loads and engine systems take effect. Recorder and OrderedSystem append to the shared gCalls,
 * which tests compare with an exact sequence, so an extra or missing call fails as surely as a
 * wrong order. SetUp empties that log and loads an empty scene; some tests clear it again after
 * their own preparation, to leave those calls out of the comparison.
 */
#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/core/json.h"

using namespace eng;

namespace {
// One log for all recorders and systems, so that the order between different objects shows and not
// just the order within one.
std::vector<std::string> gCalls;

class Recorder : public Component {
 public:
  // Stays "?" in the log if a hook runs before the id is set.
  std::string id = "?";
  void Read(Fields& f) override { f("id", id); }
  void Awake() override { gCalls.push_back(id + ".Awake"); }
  void OnEnable() override { gCalls.push_back(id + ".OnEnable"); }
  void Start() override { gCalls.push_back(id + ".Start"); }
  void Update() override { if (logUpdates) gCalls.push_back(id + ".Update"); }
  void LateUpdate() override { if (logUpdates) gCalls.push_back(id + ".LateUpdate"); }
  void OnDisable() override { gCalls.push_back(id + ".OnDisable"); }
  void OnDestroy() override { gCalls.push_back(id + ".OnDestroy"); }
  // Switched off where per-frame entries would only clutter the expected list.
  bool logUpdates = true;
};
LONGSHOT_COMPONENT(Recorder);

// Logs nothing; it serves the lookup, reference and counting tests, where only its presence
// matters.
class Probe : public Component {};

struct LifecycleTest : testing::Test {
  void SetUp() override {
    gCalls.clear();
    world.RegisterSceneJson("Empty", Json::object());
    world.LoadSceneNow("Empty");
  }
  World world;
  // Fills in the recorder before attaching it, because on an active object Awake and OnEnable run
  // during the attach and already log the id. The object owns the recorder, so the returned
  // pointer is good only until that object is freed.
  static Recorder* Add(GameObject* o, const std::string& id, bool logUpdates = true) {
    auto* r = new Recorder();
    r->id = id;
    r->logUpdates = logUpdates;
    o->AddComponentInternal(std::unique_ptr<Component>(r));
    return r;
  }
};
}  // namespace

// Destroy only marks the object: the second step still gives it one Update and LateUpdate, and
// OnDisable and OnDestroy follow at the end of that frame.
TEST_F(LifecycleTest, HooksRunInOrderAndDestructionIsDeferred) {
  GameObject* o = GameObject::Create("A");
  Add(o, "a");
  world.Step(1 / 60.f);
  Destroy(o);
  EXPECT_EQ(o->name, "A");  // still there until the end of the frame
  world.Step(1 / 60.f);
  const std::vector<std::string> expected = {"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate",
                                             "a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"};
  EXPECT_EQ(gCalls, expected);
}

// Start runs from parent to child, but teardown runs from child to parent, so a parent's OnDestroy
// comes after its children's. Start still runs although Destroy was called before the first step.
TEST_F(LifecycleTest, ChildrenLeaveBeforeTheirParent) {
  GameObject* parent = GameObject::Create("P");
  GameObject* child = GameObject::Create("C", &parent->transform);
  Add(parent, "p", false);
  Add(child, "c", false);
  gCalls.clear();
  Destroy(parent);
  world.Step(1 / 60.f);
  const std::vector<std::string> expected = {"p.Start", "c.Start", "c.OnDisable", "c.OnDestroy", "p.OnDisable", "p.OnDestroy"};
  EXPECT_EQ(gCalls, expected);
}

TEST_F(LifecycleTest, RefsReadEmptyOnceFreed) {
  GameObject* o = GameObject::Create("A");
  Ref<GameObject> ro = o;
  Ref<Probe> rc = o->AddComponent<Probe>();
  Destroy(o);
  EXPECT_TRUE(ro);
  EXPECT_TRUE(rc);
  world.Step(1 / 60.f);
  EXPECT_FALSE(ro);
  EXPECT_FALSE(rc);
  EXPECT_EQ(rc.Get(), nullptr);
}

// Awake and Start happen once in a component's life; switching the object off and on again repeats
// only OnDisable and OnEnable. No step follows the last two calls, so those hooks must run inside
// SetActive.
TEST_F(LifecycleTest, InactiveObjectsWaitForActivationToAwake) {
  GameObject* o = GameObject::Create("A");
  o->SetActive(false);
  Add(o, "a", false);
  world.Step(1 / 60.f);
  EXPECT_TRUE(gCalls.empty());
  o->SetActive(true);
  world.Step(1 / 60.f);
  o->SetActive(false);
  o->SetActive(true);
  const std::vector<std::string> expected = {"a.Awake", "a.OnEnable", "a.Start", "a.OnDisable", "a.OnEnable"};
  EXPECT_EQ(gCalls, expected);
}

// Start waits for the first frame in which the component is enabled. It is disabled before the
// first step, so that step logs nothing, and Start comes in the second one, just before Update.
TEST_F(LifecycleTest, DisabledComponentSkipsUpdatesButKeepsLifecycle) {
  GameObject* o = GameObject::Create("A");
  Recorder* r = Add(o, "a");
  r->SetEnabled(false);
  world.Step(1 / 60.f);
  r->SetEnabled(true);
  world.Step(1 / 60.f);
  const std::vector<std::string> expected = {"a.Awake", "a.OnEnable", "a.OnDisable", "a.OnEnable",
                                             "a.Start", "a.Update", "a.LateUpdate"};
  EXPECT_EQ(gCalls, expected);
}

TEST_F(LifecycleTest, LookupsCoverSelfAncestorsAndDescendants) {
  GameObject* root = GameObject::Create("Root");
  GameObject* mid = GameObject::Create("Mid", &root->transform);
  GameObject* leaf = GameObject::Create("Leaf", &mid->transform);
  Probe* onRoot = root->AddComponent<Probe>();
  Probe* onLeaf = leaf->AddComponent<Probe>();
  // The search upwards begins with the object itself, so the leaf finds its own Probe and not the
  // root's.
  EXPECT_EQ(leaf->GetComponentInParent<Probe>(), onLeaf);
  EXPECT_EQ(mid->GetComponentInParent<Probe>(), onRoot);
  EXPECT_EQ(mid->GetComponentInChildren<Probe>(), onLeaf);
  EXPECT_EQ(root->GetComponentsInChildren<Probe>().size(), 2u);
  // An inactive object is skipped by the search unless `true` is passed. Finding a transform by
  // path, further down, still reaches it.
  leaf->SetActive(false);
  EXPECT_EQ(mid->GetComponentInChildren<Probe>(), nullptr);
  EXPECT_EQ(mid->GetComponentInChildren<Probe>(true), onLeaf);
  EXPECT_EQ(root->transform.Find("Mid/Leaf"), &leaf->transform);
}

TEST_F(LifecycleTest, SetParentKeepsWorldPose) {
  GameObject* a = GameObject::Create("A");
  a->transform.localPosition = {10, 0, 0};
  a->transform.localRotation = math::Euler(0, 90, 0);
  GameObject* b = GameObject::Create("B");
  b->transform.localPosition = {10, 0, 5};
  // Reparenting recomputes the local pose to hold the world pose: under a parent at (10, 0, 0)
  // with yaw 90, the local position of b becomes (-5, 0, 0).
  b->transform.SetParent(&a->transform);
  EXPECT_NEAR(glm::length(b->transform.position() - Vec3{10, 0, 5}), 0, 1e-4f);
  EXPECT_EQ(a->transform.childCount(), 1u);
  EXPECT_EQ(world.ActiveScene()->Roots().size(), 1u);
  b->transform.SetParent(nullptr);
  EXPECT_EQ(world.ActiveScene()->Roots().size(), 2u);
}

// The delay runs on scaled time, so 60 steps at scale 0 use up none of it. Then 29 steps make
// 0.483 s, still under 0.5; the 30th reaches the limit, and one more leaves room for float
// rounding.
TEST_F(LifecycleTest, DelayedDestroyUsesGameTime) {
  GameObject* o = GameObject::Create("A");
  Ref<GameObject> r = o;
  Destroy(o, 0.5f);
  world.timeScale = 0;
  for (int i = 0; i < 60; ++i) world.Step(1 / 60.f);
  EXPECT_TRUE(r);
  world.timeScale = 1;
  for (int i = 0; i < 29; ++i) world.Step(1 / 60.f);
  EXPECT_TRUE(r);
  world.Step(1 / 60.f);
  world.Step(1 / 60.f);
  EXPECT_FALSE(r);
}

TEST_F(LifecycleTest, ThousandObjectsUpdateAndAllFreeOnSingleLoad) {
  for (int i = 0; i < 1000; ++i) GameObject::Create("O" + std::to_string(i))->AddComponent<Probe>();
  world.Step(1 / 60.f);
  EXPECT_EQ(FindObjectsOfType<Probe>().size(), 1000u);
  world.LoadScene("Empty");
  // LoadScene gets a step before the count is read, unlike LoadSceneNow in SetUp, which is used
  // without one.
  world.Step(1 / 60.f);
  EXPECT_EQ(FindObjectsOfType<Probe>().size(), 0u);
}

namespace {
// A system that writes what it does into gCalls.
struct OrderedSystem : EngineSystem {
  OrderedSystem(std::string id, SystemOrder order) : id(std::move(id)), order(order) {}
  std::string id;
  SystemOrder order;
  SystemOrder Order() const override { return order; }
  void BeginFrame() override { gCalls.push_back(id + ".Begin"); }
  void FixedStep(float) override { gCalls.push_back(id + ".Fixed"); }
  void AfterFixedSteps() override { gCalls.push_back(id + ".After"); }
  void Render() override { gCalls.push_back(id + ".Render"); }
};
}  // namespace

TEST_F(LifecycleTest, SystemsRunInTheirDeclaredOrderWhateverOrderTheyWereAdded) {
  OrderedSystem render("render", SystemOrder::Renderer), physics("physics", SystemOrder::Physics),
      input("input", SystemOrder::Input), ui("ui", SystemOrder::UiEvents);
  for (OrderedSystem* s : {&render, &physics, &input, &ui}) world.AddSystem(s);
  Recorder* r = Add(GameObject::Create("A"), "a");
  world.Step(1 / 60.f);  // 0.0167 s of scaled time: no fixed step yet
  gCalls.clear();
  world.Step(1 / 60.f);  // 0.0333 s: one fixed step
  // Each phase goes through all four systems before the next phase starts, and the components'
  // updates fall between the fixed steps and rendering.
  const std::vector<std::string> expected = {
      "input.Begin", "ui.Begin", "physics.Begin", "render.Begin",
      "input.Fixed", "ui.Fixed", "physics.Fixed", "render.Fixed",
      "input.After", "ui.After", "physics.After", "render.After",
      "a.Update", "a.LateUpdate",
      "input.Render", "ui.Render", "physics.Render", "render.Render"};
  EXPECT_EQ(gCalls, expected);
  // Two steps make 0.0333 s; one fixed step uses 0.02, and the remaining 0.0133 is about 0.667 of
  // the next.
  EXPECT_NEAR(world.fixedStepFraction(), (2 / 60.0 - 0.02) / 0.02, 1e-4);
  (void)r;
  // The systems are locals and the world is a fixture member that outlives them, so they must be
  // removed before the test returns.
  for (OrderedSystem* s : {&render, &physics, &input, &ui}) world.RemoveSystem(s);
}

// Loading or shutting down from inside the frame would free the component while it runs.
class SceneChanger : public Component {
 public:
  // Starts true, so reading false later proves both that Update ran and that the load was refused.
  bool loaded = true;
  void Update() override {
    loaded = World::Current().LoadSceneNow("Empty");
    World::Current().Shutdown();
  }
};

TEST_F(LifecycleTest, LoadSceneNowAndShutdownInsideTheFrameAreRefused) {
  // Both refusals are expected and get logged, so printing is off for the test and turned back on
  // at its end.
  Log::SetPrint(false);
  Log::Clear();
  GameObject* o = GameObject::Create("Changer");
  auto* changer = o->AddComponent<SceneChanger>();
  Ref<GameObject> alive = o;
  world.Step(1 / 60.f);
  EXPECT_FALSE(changer->loaded);
  EXPECT_TRUE(alive);
  EXPECT_TRUE(Log::Contains("LoadSceneNow(\"Empty\") inside the frame is refused"));
  EXPECT_TRUE(Log::Contains("Shutdown inside the frame is refused"));
  EXPECT_EQ(world.phase(), World::Phase::Idle);
  EXPECT_TRUE(world.LoadSceneNow("Empty"));  // between frames it works
  Log::SetPrint(true);
}
