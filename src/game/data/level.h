#pragma once
// One entry of the main scene's level list.
#include <optional>
#include <string>

#include "game/common.h"

namespace game {

/// One entry of the level list.
struct Level {
  /// Scene name; nullopt marks an entry that must not be played, "" keeps the current level.
  std::optional<std::string> LevelScene;
  std::string SkyboxMaterial;  // read by nothing
  void Read(Fields& f);
};

}  // namespace game
