// Frame cost of the object model, component lookups, and the cost of loading the main scene
// with its level.
//
//   BM_GetComponent/<kind>   one lookup on an object with eight components, the wanted one
//                            last: 0 exact type, 1 base class, 2 interface, 3 miss.
//   BM_GetComponentsInChildren   every match in a tree of 1 + 8 objects (a combatant's rig).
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

class Filler : public Component {};
template <int N> class FillerN : public Filler {};
class Hittable {
 public:
  virtual ~Hittable() = default;
};
class Base : public Component {};
class Leaf : public Base, public Hittable {};
class Absent : public Component {};

// Seven components of other types ahead of the one the lookup finds.
GameObject* MakeCrowded(const char* name, Transform* parent = nullptr) {
  GameObject* o = GameObject::Create(name, parent);
  o->AddComponent<FillerN<0>>();
  o->AddComponent<FillerN<1>>();
  o->AddComponent<FillerN<2>>();
  o->AddComponent<FillerN<3>>();
  o->AddComponent<FillerN<4>>();
  o->AddComponent<FillerN<5>>();
  o->AddComponent<FillerN<6>>();
  o->AddComponent<Leaf>();
  return o;
}

void BM_GetComponent(benchmark::State& state) {
  World world;
  world.RegisterSceneJson("Empty", Json::object());
  world.LoadSceneNow("Empty");
  GameObject* o = MakeCrowded("O");
  const int kind = int(state.range(0));
  for (auto _ : state) {
    switch (kind) {
      case 0: benchmark::DoNotOptimize(o->GetComponent<Leaf>()); break;
      case 1: benchmark::DoNotOptimize(o->GetComponent<Base>()); break;
      case 2: benchmark::DoNotOptimize(o->GetComponent<Hittable>()); break;
      default: benchmark::DoNotOptimize(o->GetComponent<Absent>()); break;
    }
  }
}
BENCHMARK(BM_GetComponent)->DenseRange(0, 3)->Unit(benchmark::kNanosecond);

void BM_GetComponentsInChildren(benchmark::State& state) {
  World world;
  world.RegisterSceneJson("Empty", Json::object());
  world.LoadSceneNow("Empty");
  GameObject* root = MakeCrowded("Root");
  for (int i = 0; i < 8; ++i) MakeCrowded("Part", &root->transform);
  for (auto _ : state) benchmark::DoNotOptimize(root->GetComponentsInChildren<Hittable>());
}
BENCHMARK(BM_GetComponentsInChildren)->Unit(benchmark::kNanosecond);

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
