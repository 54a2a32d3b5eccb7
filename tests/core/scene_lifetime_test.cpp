// Scene loads and unloads meeting objects that move or die while it happens.
#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/core/json.h"

using namespace eng;

namespace {
// A service that keeps itself alive across scene loads, as the ad service does.
class KeepsItselfAcrossLoads : public Component {
 public:
  void Awake() override { DontDestroyOnLoad(gameObject()); }
};
LONGSHOT_COMPONENT(KeepsItselfAcrossLoads);

class Plain : public Component {};
LONGSHOT_COMPONENT(Plain);
}  // namespace

TEST(SceneLifetime, ARootLeavingTheSceneWhileWakingDoesNotSkipTheNextRoot) {
  World world;
  world.RegisterSceneJson("Main", Json::parse(R"({"objects": [
      {"name": "Before"},
      {"name": "Service", "components": [{"type": "KeepsItselfAcrossLoads"}]},
      {"name": "After", "components": [{"type": "Plain"}]},
      {"name": "Last"}]})"));
  ASSERT_TRUE(world.LoadSceneNow("Main"));
  Scene* main = world.GetScene("Main");
  for (const char* name : {"Before", "After", "Last"}) {
    GameObject* o = main->Find(name);
    ASSERT_NE(o, nullptr) << name;
    EXPECT_TRUE(o->activeInHierarchy()) << name;
  }
  GameObject* service = GameObject::Find("Service");
  ASSERT_NE(service, nullptr);
  EXPECT_EQ(service->scene(), world.DontDestroyScene());
  EXPECT_TRUE(service->activeInHierarchy());
  world.Shutdown();
}

TEST(SceneLifetime, AnObjectMarkedForDestructionInASceneUnloadedThatFrameIsForgotten) {
  World world;
  world.RegisterSceneJson("A", Json::parse(R"({"objects": [{"name": "Doomed"}, {"name": "Other", "components": [{"type": "Plain"}]}]})"));
  world.RegisterSceneJson("B", Json::parse(R"({"objects": [{"name": "Next"}]})"));
  ASSERT_TRUE(world.LoadSceneNow("A"));
  Destroy(world.GetScene("A")->Find("Doomed"));
  Destroy(world.GetScene("A")->Find("Other")->GetComponent<Plain>());
  // The single load frees scene A at once; the end-of-frame flush must not touch its objects.
  ASSERT_TRUE(world.LoadSceneNow("B"));
  world.Step(1.0f / 60);
  world.Step(1.0f / 60);
  ASSERT_NE(world.GetScene("B"), nullptr);
  EXPECT_NE(world.GetScene("B")->Find("Next"), nullptr);
  world.Shutdown();
}
