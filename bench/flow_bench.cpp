// The main-scene reload that every level attempt, retry and level change goes through: the
// work from the moment the clouds cover the screen (the scene loader runs) to the new main
// scene's first frame, headless, with the game's own data; and the whole return from a played
// level to the menu. Target: under 50 ms.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/storage/storage.h"
#include "engine/ui/ui.h"
#include "game/combat/sniper_link.h"
#include "game/data/lvl_data.h"
#include "game/flow/game_manager.h"
#include "game/flow/scene_loader.h"
#include "game/progression/main_screen.h"
#include "game/ui/transitions.h"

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

// The menu can be pressed: the level waits behind it with its time frozen, and the menu object
// (the main menu, else the start button) is shown.
bool MenuReady() {
  game::GameManager* gm = game::GameManager::Instance();
  if (!gm || !game::LvlData::Instance() || gm->GameStarted() || Time::timeScale() != 0) return false;
  if (game::MainScreen* menu = game::MainScreen::Instance()) return menu->gameObject()->activeInHierarchy();
  return gm->startButton && gm->startButton->activeInHierarchy();
}

template <class F> bool StepUntil(World& world, F done, int frames) {
  for (int i = 0; i < frames && !done(); ++i) world.Step(1.0f / 60);
  return done();
}

// A level played and ended, the finish button pressed, and the return measured from the moment
// the clouds cover the screen (the scene loader's request) to the first frame at which the new
// menu can be pressed. The clouds' closing animation and the attempt itself are not timed.
void BM_ReturnFromLevelToMenu(benchmark::State& state) {
  Game& g = TheGame();
  if (!g.ok) {
    state.SkipWithError("the main scene could not be loaded");
    return;
  }
  int frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    game::GameManager* gm = nullptr;
    if (!StepUntil(g.world, [&] { return MenuReady() && (gm = game::GameManager::Instance()); }, 600)) {
      state.SkipWithError("the menu did not come up");
      return;
    }
    if (game::ISniper* sniper = game::ISniper::Instance()) sniper->StartGame();
    else gm->StartGame();
    g.world.Step(1.0f / 60);
    gm->Lose();
    // The finish button appears with the end window; press it as the player would.
    Button* finish = nullptr;
    StepUntil(g.world, [&] {
      Transform* parent = gm->finishButtonText ? gm->finishButtonText->transform().parent() : nullptr;
      finish = parent ? parent->gameObject()->GetComponent<Button>() : nullptr;
      return finish && finish->gameObject()->activeInHierarchy();
    }, 600);
    bool covered = false;
    if (finish) finish->Press();
    else gm->ReloadScene();
    // After the loader, which the press queued first.
    game::CloudsTransition::CloudsCloseScreenAction().push_back([&covered] { covered = true; });
    if (!StepUntil(g.world, [&] { return covered; }, 600)) {
      game::CloudsTransition::CloudsCloseScreenAction().clear();  // it holds `covered`
      state.SkipWithError("the clouds never covered the screen");
      return;
    }
    state.ResumeTiming();
    int n = 0;
    while (!MenuReady() && n < 600) {
      g.world.Step(1.0f / 60);
      ++n;
    }
    frames = n;
  }
  state.counters["frames"] = frames;  // from the request to the first frame the menu can be pressed
}
BENCHMARK(BM_ReturnFromLevelToMenu)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
