// Cold start to the first frame of the interactive main menu: the whole longshot process, run
// with --exit-at-menu in a fresh temporary profile, offscreen (SDL's offscreen driver, GL on the
// machine's renderer), in a window (on the offscreen video driver) and headless. Each repetition
// is one process; the figures are medians.
//   wall time   fork to exit, as the benchmark's own time
//   menu_ms     what the program reports: from its start to that frame (no PNG write, no exit)
// Target: under 300 ms offscreen.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Run {
  bool ok = false;
  double menuMs = 0;
};

// The cache folder kept across all the runs of this program (repetitions included): the first run
// fills it, so the median is of starts that find it. Removed when the program ends.
void RemoveKeptCache();
std::filesystem::path KeptCache() {
  // Never destroyed: the exit handler still needs it.
  static const std::filesystem::path* path = [] {
    std::atexit(RemoveKeptCache);
    return new std::filesystem::path(std::filesystem::temp_directory_path() /
                                     ("longshot-startup-bench-cache-" + std::to_string(getpid())));
  }();
  return *path;
}
void RemoveKeptCache() {
  std::error_code ec;
  std::filesystem::remove_all(KeptCache(), ec);
}

// Runs the program with `args` and reads the "menu_ms" of its JSON line. A non-empty `cache`
// is the child's cache folder (XDG_CACHE_HOME).
Run RunLongshot(const std::vector<std::string>& args, const std::string& cache) {
  int out[2];
  Run r;
  if (pipe(out) != 0) return r;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    close(out[0]);
    if (FILE* devnull = std::fopen("/dev/null", "w")) dup2(fileno(devnull), 2);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    if (!cache.empty()) setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    // The GL driver keeps its compiled shaders under the cache folder too; they stay warm in
    // every run, so the figures compare the game's own work.
    setenv("MESA_SHADER_CACHE_DIR", (KeptCache() / "mesa").c_str(), 1);
    std::vector<char*> argv{const_cast<char*>(LONGSHOT_BINARY)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(LONGSHOT_BINARY, argv.data());
    _exit(127);
  }
  close(out[1]);
  std::string text;
  char buf[1024];
  ssize_t n;
  while ((n = read(out[0], buf, sizeof buf)) > 0) text.append(buf, size_t(n));
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  const size_t at = text.find("\"menu_ms\":");
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || at == std::string::npos) return r;
  r.menuMs = std::strtod(text.c_str() + at + 10, nullptr);
  r.ok = true;
  return r;
}

// `firstEver`: a new cache folder each run too, so the whole data check runs (the first start
// after an install or an update); otherwise the cache folder is kept between the runs, as on a
// player's machine from the second start on.
void ColdStart(benchmark::State& state, bool headless, bool firstEver) {
  const auto scratch = std::filesystem::temp_directory_path() / ("longshot-startup-bench-" + std::to_string(getpid()));
  const std::filesystem::path kept = KeptCache();
  double menuMs = 0;
  for (auto _ : state) {
    std::filesystem::remove_all(scratch);  // a first start: no store, no save file
    std::vector<std::string> args = {"--exit-at-menu", "--profile", (scratch / "profile").string()};
    if (headless) args.push_back("--headless");
    else args.insert(args.end(), {"--screenshot", (scratch / "menu.png").string()});
    const auto t0 = std::chrono::steady_clock::now();
    const Run r = RunLongshot(args, (firstEver ? scratch / "cache" : kept).string());
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    if (!r.ok) {
      state.SkipWithError("longshot --exit-at-menu failed");
      break;
    }
    menuMs = r.menuMs;
  }
  state.counters["menu_ms"] = menuMs;
  std::filesystem::remove_all(scratch);
}

// A start in a window (PlatformMode::Window, on SDL's offscreen video driver: the same window,
// GL context and swap as on a desktop, with nothing shown), as a player's second start sees it:
// the progress is new each run, but the profile's cache folder (compiled GL programs) and the
// data check's memory are kept from the runs before.
void WindowedStart(benchmark::State& state) {
  const std::filesystem::path profile = KeptCache() / "window-profile";
  double menuMs = 0;
  for (auto _ : state) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(profile, ec))
      if (entry.path().filename() != "cache") std::filesystem::remove_all(entry.path(), ec);
    const auto t0 = std::chrono::steady_clock::now();
    const Run r = RunLongshot({"--exit-at-menu", "--profile", profile.string()}, KeptCache().string());
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    if (!r.ok) {
      state.SkipWithError("longshot --exit-at-menu (window) failed");
      break;
    }
    menuMs = r.menuMs;
  }
  state.counters["menu_ms"] = menuMs;
}
void BM_ColdStartToMenuWindow(benchmark::State& state) { WindowedStart(state); }
BENCHMARK(BM_ColdStartToMenuWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_ColdStartToMenuOffscreen(benchmark::State& state) { ColdStart(state, false, false); }
void BM_ColdStartToMenuHeadless(benchmark::State& state) { ColdStart(state, true, false); }
void BM_FirstEverStartToMenuOffscreen(benchmark::State& state) { ColdStart(state, false, true); }
void BM_FirstEverStartToMenuHeadless(benchmark::State& state) { ColdStart(state, true, true); }
BENCHMARK(BM_ColdStartToMenuOffscreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_ColdStartToMenuHeadless)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_FirstEverStartToMenuOffscreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_FirstEverStartToMenuHeadless)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
