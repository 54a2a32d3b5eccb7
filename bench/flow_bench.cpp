// The main-scene reload that every level attempt, retry and level change goes through: the
// work from the moment the clouds cover the screen (the scene loader runs) to the new main
// scene's first frame, headless, with the game's own data. Target: under 50 ms.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/storage/storage.h"
#include "game/flow/game_manager.h"
#include "game/flow/scene_loader.h"

using namespace eng;

namespace {

struct Game {
  Game() {
    folder = (std::filesystem::temp_directory_path() / "longshot-flow-bench").string();
    std::filesystem::remove_all(folder);
    Log::SetPrint(false);
    OpenPrefs(folder);
    std::vector<std::string> errors;
    ok = Assets().LoadFolder(world.dataRoot, errors);
    for (const std::string& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
    ok = ok && world.LoadSceneNow("Main");
    for (int i = 0; i < 3; ++i) world.Step(1.0f / 60);  // the level is up, time stands still
  }
  ~Game() {
    world.Shutdown();
    Assets().Clear();
    ClosePrefs();
    std::filesystem::remove_all(folder);
  }
  std::string folder;
  World world;
  bool ok = false;
};

Game& TheGame() {
  static Game game;
  return game;
}

void BM_MainSceneReload(benchmark::State& state) {
  Game& g = TheGame();
  if (!g.ok) {
    state.SkipWithError("the main scene could not be loaded");
    return;
  }
  for (auto _ : state) {
    game::LoadMainScene();  // what the clouds run when they close
    g.world.Step(1.0f / 60);
    state.PauseTiming();
    g.world.Step(1.0f / 60);  // the level scene arrives before the next round
    benchmark::DoNotOptimize(game::GameManager::Instance());
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MainSceneReload)->Unit(benchmark::kMillisecond);

// The same up to the frame in which the level scene has come up beside the new main scene.
void BM_MainSceneReloadWithLevel(benchmark::State& state) {
  Game& g = TheGame();
  if (!g.ok) {
    state.SkipWithError("the main scene could not be loaded");
    return;
  }
  for (auto _ : state) {
    game::LoadMainScene();
    g.world.Step(1.0f / 60);
    g.world.Step(1.0f / 60);
    benchmark::DoNotOptimize(game::GameManager::Instance());
  }
}
BENCHMARK(BM_MainSceneReloadWithLevel)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
