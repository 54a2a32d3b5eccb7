#pragma once
// A world with one empty scene, and small clips and controllers built in code.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/anim.h"
#include "engine/core/json.h"

namespace anim_test {
using namespace eng;

constexpr float kFrame = 1 / 60.f;

/// Records every animation event it receives, with the state's normalized time at that moment.
class EventLog : public Component, public IAnimationEventReceiver {
 public:
  struct Entry {
    std::string function;
    float normalizedTime;
    AnimationEvent event;
  };
  std::vector<Entry> entries;
  void OnAnimationEvent(const AnimationEvent& e) override {
    entries.push_back({e.functionName, e.animator ? e.animator->NormalizedTime() : -1, e});
  }
  int Count(const std::string& function) const {
    int n = 0;
    for (const auto& e : entries) n += e.function == function;
    return n;
  }
};

struct AnimTest : testing::Test {
  World world;
  std::vector<std::unique_ptr<AnimationClip>> clips;
  std::vector<std::unique_ptr<AnimatorController>> controllers;

  void SetUp() override {
    world.RegisterSceneJson("Empty", Json::object());
    ASSERT_TRUE(world.LoadSceneNow("Empty"));
  }

  /// A clip holding bone `bone` at rotation x = `degrees`.
  AnimationClip* Pose(const std::string& name, float degrees, const std::string& bone = "Arm", float length = 1) {
    return Ramp(name, degrees, degrees, length, true, bone);
  }
  /// A clip turning `bone` about x from `from` to `to` degrees over its length, linearly.
  AnimationClip* Ramp(const std::string& name, float from, float to, float length, bool loop, const std::string& bone = "Arm") {
    auto c = std::make_unique<AnimationClip>();
    c->name = name;
    c->length = length;
    c->loop = loop;
    c->AddCurve(bone, BoneChannel::Rotation, {{0, {from, 0, 0}}, {length, {to, 0, 0}}}, Interpolation::Linear);
    clips.push_back(std::move(c));
    return clips.back().get();
  }
  AnimatorController* Controller() {
    controllers.push_back(std::make_unique<AnimatorController>());
    controllers.back()->name = "Test controller";
    return controllers.back().get();
  }
  /// "Unit" with child "Body" and grandchild "Arm", and an Animator playing `c`.
  Animator* Unit(AnimatorController* c, GameObject** arm = nullptr) {
    GameObject* unit = GameObject::Create("Unit");
    GameObject* body = GameObject::Create("Body", &unit->transform);
    GameObject* a = GameObject::Create("Arm", &body->transform);
    if (arm) *arm = a;
    Animator* animator = unit->AddComponent<Animator>();
    if (c) {
      std::vector<std::string> problems;
      EXPECT_TRUE(c->Build(&problems)) << (problems.empty() ? "" : problems.front());
      animator->SetController(c);
    }
    return animator;
  }
  void Step(int frames = 1, float dt = kFrame) {
    for (int i = 0; i < frames; ++i) world.Step(dt);
  }
  /// Rotation about x of a bone that only turns about x, in -180..180.
  static float PitchOf(const GameObject* o) {
    const Quat q = o->transform.localRotation;
    return 2 * std::atan2(q.x, q.w) * math::kRad2Deg;
  }
};

}  // namespace anim_test
