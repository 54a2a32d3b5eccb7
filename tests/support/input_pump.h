#pragma once
// Worlds without a Platform (tests) apply injected touches with this system, at the start of
// every frame and before the UI routes them, as the platform does in the game.
#include "engine/platform/platform.h"

struct InputPump : eng::EngineSystem {
  eng::SystemOrder Order() const override { return eng::SystemOrder::Input; }
  void BeginFrame() override { eng::Input::Update(); }
};
