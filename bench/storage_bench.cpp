// Preference store costs: reads happen several times a frame, saves on every pickup, flushes
// at checkpoints in a mission. Runs in a fresh folder under $LONGSHOT_BENCH_DIR (default /tmp),
// so point it at the storage you care about: fsync cost is all about the device.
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

namespace {

// A store shaped like a real profile: a few hundred keys.
bool Fill(eng::PrefStore& store, benchmark::State& state, const BenchFolder& folder) {
  if (!store.Open(folder.Path())) {
    state.SkipWithError("can't open the store");
    return false;
  }
  for (int i = 0; i < 300; ++i) store.SetInt(eng::Str("Level", i, "Stars"), i % 4);
  store.SetInt("Money", 1000);
  return true;
}

void BM_GetIntExisting(benchmark::State& state) {
  BenchFolder folder;
  eng::PrefStore store;
  if (!Fill(store, state, folder)) return;
  for (auto _ : state) benchmark::DoNotOptimize(store.GetInt("Money"));
}
BENCHMARK(BM_GetIntExisting);

void BM_GetIntMissing(benchmark::State& state) {
  BenchFolder folder;
  eng::PrefStore store;
  if (!Fill(store, state, folder)) return;
  for (auto _ : state) benchmark::DoNotOptimize(store.GetInt("NeverSaved", 5));
}
BENCHMARK(BM_GetIntMissing);

// Each save is a committed transaction that survives the game being killed. The game flushes
// at mission checkpoints; here that happens untimed every 1000 saves, so this is the cost of a
// save itself (BM_SetIntThenFlush has the flush).
void BM_SetIntDurable(benchmark::State& state) {
  BenchFolder folder;
  eng::PrefStore store;
  if (!Fill(store, state, folder)) return;
  int value = 0;
  // The mean hides what costs a dropped frame, so the slowest single save is reported too.
  double worst = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    store.SetInt("Money", ++value);  // a new value every time: no skipped writes
    worst = std::max(worst, std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    if (value % 1000 == 0) {
      state.PauseTiming();
      store.Flush();
      state.ResumeTiming();
    }
  }
  state.counters["worst_us"] = worst;
  if (!store.IsPersistent()) state.SkipWithError("store fell back to memory");
}
BENCHMARK(BM_SetIntDurable);

// One save followed by the flush that makes it survive power loss.
void BM_SetIntThenFlush(benchmark::State& state) {
  BenchFolder folder;
  eng::PrefStore store;
  if (!Fill(store, state, folder)) return;
  int value = 0;
  for (auto _ : state) {
    store.SetInt("Money", ++value);
    if (!store.Flush()) {
      state.SkipWithError("flush failed");
      break;
    }
  }
}
BENCHMARK(BM_SetIntThenFlush)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
