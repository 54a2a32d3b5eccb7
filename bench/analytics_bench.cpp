// Analytics costs: every level start and end and every ad event appends one line on the main
// thread, so one append must stay far below a frame (target: under 20 µs on average). Runs in a
// fresh folder under $LONGSHOT_BENCH_DIR (default /tmp); the file rotates at 1 MB as it does in
// the game, so the renames are in the average too.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/log.h"
#include "engine/storage/storage.h"
#include "bench_folder.h"
#include "game/services/analytics.h"

namespace {

// A profile as the game has one: the preference store open in the folder the file goes beside.
bool OpenProfile(benchmark::State& state, const BenchFolder& folder) {
  eng::Log::SetPrint(false);
  game::Analytics::Reset();
  if (!eng::OpenPrefs(folder.Path()).IsPersistent()) {
    state.SkipWithError("can't open the preference store");
    return false;
  }
  game::Analytics::Initialize();
  return true;
}

void Finish(benchmark::State& state, const BenchFolder& folder) {
  game::Analytics::Reset();
  eng::ClosePrefs();
  if (!std::filesystem::exists(eng::JoinPath(folder.Path(), game::EventFile::kFileName)))
    state.SkipWithError("no event file was written");
}

// One progression event, as a level start sends it (timestamp, JSON line, one write).
void BM_ProgressionEvent(benchmark::State& state) {
  BenchFolder folder;
  if (!OpenProfile(state, folder)) return;
  double worst = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    game::Analytics::ProgressionEvent(game::ProgressionStatus::Start, "12");
    worst = std::max(worst, std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
  }
  state.counters["worst_us"] = worst;
  Finish(state, folder);
}
BENCHMARK(BM_ProgressionEvent)->Unit(benchmark::kMicrosecond);

// One ad event, the most frequent kind.
void BM_AdEvent(benchmark::State& state) {
  BenchFolder folder;
  if (!OpenProfile(state, folder)) return;
  for (auto _ : state) game::Analytics::AdEvent(game::AdKind::Interstitial, game::AdStatus::Shown);
  Finish(state, folder);
}
BENCHMARK(BM_AdEvent)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
