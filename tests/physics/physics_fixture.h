#pragma once
// A world with one empty scene, and helpers to put physics objects in it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/core/json.h"
#include "engine/physics/physics.h"

namespace physics_test {

using namespace eng;

/// Writes down every report its object receives, in order ("enter Gate", "exit Gate", "hit Floor").
class Recorder : public Component {
 public:
  std::vector<std::string> log;
  std::vector<Collision> collisions;
  std::function<void(Collider*)> onEnter;  // runs inside OnTriggerEnter
  void OnTriggerEnter(Collider* other) override {
    log.push_back("enter " + other->name());
    if (onEnter) onEnter(other);
  }
  void OnTriggerExit(Collider* other) override { log.push_back("exit " + other->name()); }
  void OnCollisionEnter(const Collision& c) override {
    log.push_back("hit " + c.collider->name());
    collisions.push_back(c);
  }
  int Count(const std::string& line) const { return int(std::count(log.begin(), log.end(), line)); }
};

struct PhysicsTest : testing::Test {
  World world;

  void SetUp() override {
    world.RegisterSceneJson("Test", Json::parse(R"({"objects": []})"));
    ASSERT_TRUE(world.LoadSceneNow("Test"));
  }

  PhysicsWorld& physics() { return PhysicsWorld::Of(world); }

  GameObject* Object(const std::string& name, Vec3 position, int layer = 0, Transform* parent = nullptr) {
    GameObject* o = GameObject::Create(name, parent);
    o->layer = layer;
    o->transform.SetPosition(position);
    return o;
  }

  BoxCollider* Box(const std::string& name, Vec3 position, Vec3 size, int layer = 0) {
    auto* c = Object(name, position, layer)->AddComponent<BoxCollider>();
    c->size = size;
    return c;
  }

  /// A dynamic sphere body.
  Rigidbody* Ball(const std::string& name, Vec3 position, float radius = 0.5f, int layer = 0) {
    GameObject* o = Object(name, position, layer);
    o->AddComponent<SphereCollider>()->radius = radius;
    return o->AddComponent<Rigidbody>();
  }

  /// Runs frames of 1/60 s; the world takes its 0.02 s fixed steps inside them.
  void Run(float seconds) {
    for (float t = 0; t < seconds; t += 1 / 60.0f) world.Step(1 / 60.0f);
  }
};

}  // namespace physics_test
