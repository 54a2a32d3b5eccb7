// Animation cost of a full squad: 40 humanoids (17 bones each) on the shipped Humanoid
// controller, evaluated once per frame the way LateUpdate does it. The figure to watch is the
// time per iteration = one frame of all 40; the budget is well under 0.3 ms.
//
//   build/bench/anim_bench --benchmark_min_time=2
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/anim/anim.h"
#include "engine/core/json.h"

namespace {
namespace fs = std::filesystem;
using namespace eng;

constexpr int kUnits = 40;
constexpr float kFrame = 1 / 60.f;

// Loads just the animation assets: the rest of data/ belongs to modules this program may not link.
bool LoadAnimAssets(benchmark::State& state) {
  std::string dir = (fs::temp_directory_path() / "longshot-anim-bench-XXXXXX").string();
  if (!mkdtemp(dir.data())) {
    state.SkipWithError("no temporary folder");
    return false;
  }
  std::error_code ec;
  fs::create_directories(dir + "/assets", ec);
  fs::copy(std::string(LONGSHOT_SOURCE_DIR) + "/data/assets/anim", dir + "/assets/anim", fs::copy_options::recursive, ec);
  std::vector<std::string> errors;
  Assets().Clear();
  const bool ok = !ec && Assets().LoadFolder(dir, errors);
  fs::remove_all(dir, ec);
  if (!ok) state.SkipWithError(errors.empty() ? "can't copy data/assets/anim" : errors.front().c_str());
  return ok;
}

// The squad as a fight looks: some run, most shoot (rifle, pistol, kneeling), a few idle,
// every unit at its own phase so no two sample the same key spans.
struct Squad {
  World world;
  std::vector<Animator*> units;
  explicit Squad(AnimatorController* humanoid) {
    world.RegisterSceneJson("Bench", Json::object());
    world.LoadSceneNow("Bench");
    for (int i = 0; i < kUnits; ++i) {
      GameObject* o = GameObject::Create("Unit " + std::to_string(i));
      o->transform.localPosition = {float(i % 8) * 2, 0, float(i / 8) * 2};
      CreateHumanoidBones(o->transform);
      Animator* a = o->AddComponent<Animator>();
      a->SetController(humanoid);
      switch (i % 5) {
        case 0: a->SetBool("Run", true); break;
        case 1: a->SetBool("Shoot", true); break;
        case 2: a->SetBool("Shoot", true); a->SetBool("UsesGun", false); break;
        case 3: a->SetBool("Shoot", true); a->SetBool("Kneeling", true); break;
        default: break;
      }
      a->SetFloat("ShootingSpeed", 0.8f + 0.01f * float(i));
      units.push_back(a);
    }
    for (int f = 0; f < 60; ++f) world.Step(kFrame);  // into their loops, fades done
    for (int i = 0; i < kUnits; ++i) units[i]->Play(units[i]->CurrentStateName(), float(i) / kUnits);
  }
};

// Steady play: every unit in a looping state.
void BM_SquadEvaluate(benchmark::State& state) {
  Log::SetPrint(false);
  if (!LoadAnimAssets(state)) return;
  Squad squad(Assets().Find<AnimatorController>("Humanoid"));
  for (auto _ : state) {
    for (Animator* a : squad.units) a->Evaluate(kFrame);
    benchmark::ClobberMemory();
  }
  state.counters["units"] = kUnits;
  state.counters["per_unit_us"] = benchmark::Counter(double(kUnits) * double(state.iterations()),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  Assets().Clear();
}
BENCHMARK(BM_SquadEvaluate)->Unit(benchmark::kMicrosecond);

// The worst frame: every unit in the middle of a crossfade, so each samples two clips and blends.
void BM_SquadCrossfading(benchmark::State& state) {
  Log::SetPrint(false);
  if (!LoadAnimAssets(state)) return;
  Squad squad(Assets().Find<AnimatorController>("Humanoid"));
  int frame = 0;
  for (auto _ : state) {
    if (frame++ % 30 == 0) {
      state.PauseTiming();
      for (size_t i = 0; i < squad.units.size(); ++i)
        squad.units[i]->CrossFade((frame / 30 + i) % 2 ? "Run" : "ShootRifle", 1.0f);
      state.ResumeTiming();
    }
    for (Animator* a : squad.units) a->Evaluate(kFrame);
    benchmark::ClobberMemory();
  }
  state.counters["units"] = kUnits;
  Assets().Clear();
}
BENCHMARK(BM_SquadCrossfading)->Unit(benchmark::kMicrosecond);

// The same squad through whole frames (Update, LateUpdate and all), orders changing now and then.
void BM_SquadWorldFrame(benchmark::State& state) {
  Log::SetPrint(false);
  if (!LoadAnimAssets(state)) return;
  Squad squad(Assets().Find<AnimatorController>("Humanoid"));
  int frame = 0;
  for (auto _ : state) {
    if (++frame % 45 == 0) {
      Animator* a = squad.units[size_t(frame / 45) % squad.units.size()];
      a->SetBool("Run", !a->GetBool("Run"));
    }
    squad.world.Step(kFrame);
  }
  state.counters["units"] = kUnits;
  Assets().Clear();
}
BENCHMARK(BM_SquadWorldFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
