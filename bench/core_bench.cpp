// Frame cost of the object model and the cost of loading the main scene with its level.
#include <benchmark/benchmark.h>

#include "engine/core/core.h"
#include "engine/core/json.h"
#include "engine/storage/storage.h"
#include "game/flow/level_manager.h"

using namespace eng;

namespace {
// Two benchmarks, each stepping its own World by hand at 1/60 s: one holds a thousand objects
// whose Update does nothing, so the engine's own per-object work is what gets timed, the other
// loads Main afresh on every round.
class Empty : public Component {
 public:
  void Update() override {}
};

void BM_FrameOf1000ActiveObjects(benchmark::State& state) {
  World world;
  world.RegisterSceneJson("Empty", Json::object());
  world.LoadSceneNow("Empty");
  for (int i = 0; i < 1000; ++i) GameObject::Create("O")->AddComponent<Empty>();
  // The first frame of the new objects runs here, ahead of the timed loop.
  world.Step(1 / 60.f);
  for (auto _ : state) world.Step(1 / 60.f);
}
BENCHMARK(BM_FrameOf1000ActiveObjects)->Unit(benchmark::kMicrosecond);

void BM_LoadMainAndLevel(benchmark::State& state) {
  std::vector<std::string> errors;
  Assets().LoadFolder(std::string(LONGSHOT_SOURCE_DIR) + "/data", errors);
  World world;
  for (auto _ : state) {
    world.LoadSceneNow("Main");
    world.Step(1 / 60.f);  // the level scene arrives
    benchmark::DoNotOptimize(world.Scenes().size());
  }
  // Checked once after the loop, so it judges the last round's scenes.
  if (world.Scenes().size() != 2) state.SkipWithError("the level scene did not load");
}
BENCHMARK(BM_LoadMainAndLevel)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
