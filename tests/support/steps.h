#pragma once
// Stepping a world in tests at a fixed frame time.
#include "engine/core/core.h"

/// Steps `world` until `done` holds, at most `seconds` of frames of `dt`; true when done.
template <class F> bool StepUntil(eng::World& world, F done, float seconds, float dt = 1.0f / 60) {
  for (float t = 0; t < seconds; t += dt) {
    if (done()) return true;
    world.Step(dt);
  }
  return done();
}
