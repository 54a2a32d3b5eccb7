// Start-up cost of the sound packs: every recipe under data/assets/sounds read and synthesised,
// as the designer data load does when the game starts (the budget for all of them is 100 ms).
// The JSON files are read and parsed once beforehand; what is timed is reading the recipe
// fields and rendering the samples. BM_SynthesiseOne/<clip> breaks the total down.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/json.h"

namespace {

struct RecipeJson {
  std::string file, pointer, name;
  eng::Json json;
};

std::vector<RecipeJson> LoadRecipes() {
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(fs::path(LONGSHOT_SOURCE_DIR) / "data/assets/sounds"))
    if (e.path().extension() == ".json") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  std::vector<RecipeJson> out;
  for (const fs::path& path : files) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    const eng::Json j = eng::Json::parse(text.str(), nullptr, false);
    const bool list = j.is_array();
    for (size_t i = 0; i < (list ? j.size() : 1); ++i) {
      const eng::Json& a = list ? j[i] : j;
      if (a.is_object() && a.value("type", "") == "SoundRecipe")
        out.push_back({path.string(), list ? "/" + std::to_string(i) : "", a.value("name", "?"), a});
    }
  }
  return out;
}

const std::vector<RecipeJson>& Recipes() {
  static const std::vector<RecipeJson> recipes = LoadRecipes();
  return recipes;
}

// Returns seconds of sound made, or -1 with the state marked when a recipe is refused.
double Synthesise(const RecipeJson& r, benchmark::State& state) {
  eng::SoundRecipe clip;
  eng::LoadContext ctx;
  ctx.file = r.file;
  eng::Fields f(r.json, r.pointer, ctx);
  clip.Read(f);
  if (!ctx.errors.empty()) {
    state.SkipWithError(ctx.errors.front().c_str());
    return -1;
  }
  benchmark::DoNotOptimize(clip.samples().data());
  return clip.length();
}

void BM_SynthesiseAllPacks(benchmark::State& state) {
  const auto& recipes = Recipes();
  if (recipes.empty()) return state.SkipWithError("no recipe found under data/assets/sounds");
  double seconds = 0;
  for (auto _ : state) {
    seconds = 0;
    for (const RecipeJson& r : recipes) {
      const double s = Synthesise(r, state);
      if (s < 0) return;
      seconds += s;
    }
  }
  state.counters["clips"] = double(recipes.size());
  state.counters["sound_s"] = seconds;  // seconds of sound made per pass
}
BENCHMARK(BM_SynthesiseAllPacks)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_SynthesiseOne(benchmark::State& state, size_t index) {
  const RecipeJson& r = Recipes()[index];
  double seconds = 0;
  for (auto _ : state)
    if ((seconds = Synthesise(r, state)) < 0) return;
  state.counters["sound_s"] = seconds;
}

// One benchmark per shipped recipe, named after its clip.
const bool kPerRecipe = [] {
  for (size_t i = 0; i < Recipes().size(); ++i)
    benchmark::RegisterBenchmark(("BM_SynthesiseOne/" + Recipes()[i].name).c_str(), BM_SynthesiseOne, i)
        ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
