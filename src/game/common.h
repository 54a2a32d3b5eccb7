#pragma once
// What every game file stands on: the engine core, seen from the game's namespace.
#include "engine/core/core.h"

namespace game {
using namespace eng;
}  // namespace game
