/*
 * Reads one level entry; only an explicit null LevelScene becomes nullopt, while a missing key
 * goes through Required.
 */
#include "game/data/level.h"

#include "engine/core/json.h"

namespace game {

void Level::Read(Fields& f) {
  if (f.Has("LevelScene") && f.Raw()["LevelScene"].is_null()) {
    LevelScene.reset();
  } else {
    std::string name;
    f.Required("LevelScene", name);
    LevelScene = name;
  }
  f("SkyboxMaterial", SkyboxMaterial);
}

}  // namespace game
