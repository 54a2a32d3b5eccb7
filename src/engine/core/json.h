#pragma once
// The JSON library in full, for code that builds, walks or writes JSON itself: the loaders, the
// save file, tests that build their fixtures with Json::parse. Everything else reads designer
// fields through Fields (engine/core/serialize.h), which only declares the library.
#include <nlohmann/json.hpp>

#include "engine/core/serialize.h"
