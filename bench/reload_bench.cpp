// The reload behind the clouds for every shipped level: a retry or the next level starts the main
// scene again, which brings the stored level up beside it. Timed from the scene loader's request
// (the clouds have closed) to the first frame in which the level scene is up and active, headless,
// with the game's own data. One benchmark per entry of the main scene's level list, named after
// its scene; the worst of them is what a player waits for. Target: under 15 ms each.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench_folder.h"
#include "engine/core/core.h"
#include "engine/storage/storage.h"
#include "game/data/lvl_data.h"
#include "game/data/progress.h"
#include "game/flow/level_manager.h"
#include "game/flow/scene_loader.h"

using namespace eng;

namespace {

struct Game {
  Game() {
    Log::SetPrint(false);
    OpenPrefs(folder.Path());
    std::vector<std::string> errors;
    ok = Assets().LoadFolder(world.dataRoot, errors);
    for (const std::string& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
    ok = ok && world.LoadSceneNow("Main");
    for (int i = 0; i < 3; ++i) world.Step(1.0f / 60);
    if (const game::LevelManager* lm = game::LevelManager::Default())
      for (const game::Level& l : lm->Levels) levels.push_back(l.LevelScene.value_or(""));
    ok = ok && !levels.empty();
  }
  ~Game() {
    world.Shutdown();
    Assets().Clear();
    ClosePrefs();
  }
  BenchFolder folder;
  World world;
  bool ok = false;
  std::vector<std::string> levels;  // the level list, in play order
};

// What the clouds run when they close, up to the frame that shows the stored level.
bool Reload(World& world, const std::string& level) {
  game::LoadMainScene();
  for (int frame = 0; frame < 4; ++frame) {
    world.Step(1.0f / 60);
    const Scene* active = world.ActiveScene();
    if (active && active->name == level && game::LvlData::Instance()) return true;
  }
  return false;
}

void BM_ReloadLevel(benchmark::State& state, Game* g, int index) {
  game::progress::Set(game::Stored::LastLevelIndex, index);
  const std::string& level = g->levels[size_t(index)];
  if (!Reload(g->world, level)) {  // the first build of a level is not what a retry waits for
    state.SkipWithError(("the level scene " + level + " did not come up").c_str());
    return;
  }
  for (auto _ : state)
    if (!Reload(g->world, level)) {
      state.SkipWithError(("the level scene " + level + " did not come up").c_str());
      return;
    }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Game game;
  if (!game.ok) {
    std::fprintf(stderr, "the main scene or its level list could not be loaded\n");
    return 1;
  }
  for (size_t i = 0; i < game.levels.size(); ++i)
    benchmark::RegisterBenchmark(("BM_Reload/" + game.levels[i]).c_str(), BM_ReloadLevel, &game, int(i))->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
