// Start-up cost of the sound packs. BM_LoadSoundFolder loads the shipped recipe files through the
// asset database as the game's start does: the recipes are read and checked, their sound is made
// on first use. BM_LoadSoundFolderEager also makes every sound at once, as loading used to.
// BM_SynthesiseAllPacks times reading and rendering every recipe from JSON parsed beforehand (the
// budget for all of them is 100 ms); BM_SynthesiseOne/<clip> breaks that total down.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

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

// A data folder holding only the shipped recipe files (the sound holder is game data), removed
// when the program ends.
std::filesystem::path SoundFolderPath() {
  return std::filesystem::temp_directory_path() / ("longshot-audio-bench-" + std::to_string(::getpid()));
}
void RemoveSoundFolder() {
  std::error_code ec;
  std::filesystem::remove_all(SoundFolderPath(), ec);
}
const std::string& SoundFolder() {
  static const std::string root = [] {
    namespace fs = std::filesystem;
    const fs::path dir = SoundFolderPath();
    std::atexit(RemoveSoundFolder);
    fs::create_directories(dir / "assets/sounds");
    for (const RecipeJson& r : Recipes()) {
      const fs::path to = dir / "assets/sounds" / fs::path(r.file).filename();
      if (!fs::exists(to)) fs::copy_file(r.file, to);
    }
    return dir.string();
  }();
  return root;
}

void LoadSoundFolder(benchmark::State& state, bool eager) {
  if (Recipes().empty()) return state.SkipWithError("no recipe found under data/assets/sounds");
  size_t clips = 0;
  for (auto _ : state) {
    eng::AssetDatabase db;
    std::vector<std::string> errors;
    if (!db.LoadFolder(SoundFolder(), errors)) return state.SkipWithError(errors.front().c_str());
    const std::vector<eng::SoundRecipe*> recipes = db.All<eng::SoundRecipe>();
    if (eager)
      for (const eng::SoundRecipe* r : recipes) r->Synthesise();
    clips = recipes.size();
  }
  state.counters["clips"] = double(clips);
}
void BM_LoadSoundFolder(benchmark::State& state) { LoadSoundFolder(state, false); }
void BM_LoadSoundFolderEager(benchmark::State& state) { LoadSoundFolder(state, true); }
BENCHMARK(BM_LoadSoundFolder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadSoundFolderEager)->Unit(benchmark::kMillisecond);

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
