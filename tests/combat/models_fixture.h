/*
 * Gives each test a World with the asset store freshly reloaded and an empty scene entered; a
 * failed assertion in SetUp keeps the test body from running. TearDown shuts the world down before
 * it clears the assets.
 */
#pragma once
// A world with the shipped designer data loaded and one empty scene to put models in.
#include "engine/core/json.h"
#include "support/paths.h"
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "game/common.h"

namespace models_test {

using namespace game;

struct ModelsTest : testing::Test {
  World world;

  void SetUp() override {
    std::vector<std::string> errors;
    Assets().Clear();
    const bool loaded = Assets().LoadFolder(DataDir(), errors);
    std::string all;
    for (const auto& e : errors) all += e + "\n";
    ASSERT_TRUE(loaded) << all;
    world.dataRoot = DataDir();
    world.RegisterSceneJson("Test", Json::parse(R"({"objects": []})"));
    ASSERT_TRUE(world.LoadSceneNow("Test"));
    Log::Clear();
  }
  void TearDown() override {
    world.Shutdown();
    Assets().Clear();
  }

  // Adding 0.5 rounds to the nearest whole frame, so 0.3 s is 18 steps even if the float product
  // falls just short.
  void Run(float seconds) {
    for (int i = 0; i < int(seconds * 60 + 0.5f); ++i) world.Step(1 / 60.0f);
  }

  static GameObject* Find(GameObject* root, const std::string& path) {
    Transform* t = root->transform.Find(path);
    return t ? t->gameObject() : nullptr;
  }
};

}  // namespace models_test
