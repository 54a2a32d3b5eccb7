#include "game/flow/scene_loader.h"

#include "engine/core/core.h"
#include "game/data/game_data.h"
#include "game/names.h"

namespace game {

std::string MainSceneName() {
  // Also asked before a scene has brought GameData in: then the ordinary main scene.
  const GameData* data = GameData::Default();
  return data && data->usePromoLevels ? scenes::kMainPromo : scenes::kMain;
}

void LoadMainScene() {
  tween::KillAll(true);
  World::Current().LoadScene(MainSceneName(), LoadSceneMode::Single);
}

}  // namespace game
