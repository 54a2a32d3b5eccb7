// The merge board with the game's own data, as the player sees it: the main scene and its level
// loaded, a board with every cell holding a part, opened from the start screen.
//
//   BM_OpenBoard   Open(): the board shown, its cells loaded from the store and every visual
//                  refreshed (target: under 2 ms)
//   BM_BoardFrame  one whole frame of the open board (game, UI, previews, the draw submitted),
//                  CPU side, offscreen at 1280x720 (target: under 1 ms with GALLIUM_NOOP=1)
//   BM_OpenSquad   the squad card screen opened from the start screen and its first frame drawn,
//                  every card picture in it, after the first time (target: under 5 ms)
//   BM_CardPanelFrame  one whole frame of the open card panel with its turning unit, CPU side
//                  (target: under 1 ms with GALLIUM_NOOP=1)
//
//   SDL_VIDEODRIVER=offscreen GALLIUM_NOOP=1 build/bench/progression_bench
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/platform/platform.h"
#include "engine/render/render.h"
#include "engine/storage/storage.h"
#include "engine/ui/ui.h"
#include "game/data/cards.h"
#include "game/data/progress.h"
#include "game/flow/game_manager.h"
#include "game/progression/main_screen.h"
#include "game/progression/unit_card_info_panel.h"
#include "game/progression/unit_upgrade_screen.h"
#include "game/progression/weapon_upgrade_menu.h"

using namespace eng;

namespace {

struct Game {
  Game() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    folder = (std::filesystem::temp_directory_path() / "longshot-progression-bench").string();
    std::filesystem::remove_all(folder);
    Log::SetPrint(false);
    OpenPrefs(folder);
    // Every cell holds a part: a mix of types and levels, as a board looks after a few levels.
    for (int i = 0; i < 12; ++i) game::progress::Set(game::Stored::WeaponCell, i, (i * 7) % 20);
    game::progress::Set(game::Stored::Money, 5000);
    PlatformConfig cfg;
    cfg.mode = PlatformMode::Offscreen;
    cfg.width = 1280;
    cfg.height = 720;
    cfg.vsync = false;
    if (!platform.Init(cfg)) return;
    world.AddSystem(&platform);
    events = std::make_unique<EventSystem>();
    renderer.Init();
    world.AddSystem(&renderer);
    UiRenderer::Get().Install();
    std::vector<std::string> errors;
    if (!Assets().LoadFolder(world.dataRoot, errors) || !world.LoadSceneNow("Main")) return;
    for (int i = 0; i < 5; ++i) world.Step(1.0f / 60);  // the level is up, time stands still
    game::MainScreen* screens = game::MainScreen::Instance();
    if (!screens) return;
    screens->OpenWeaponUpgrades();
    if (screens->OpenTab() != game::MainScreen::Tab::WeaponUpgrades) return;
    for (int i = 0; i < 10; ++i) world.Step(1.0f / 60);  // pictures drawn, animations over
    menu = game::WeaponUpgradeMenu::Instance();
    ok = menu && renderer.HasGL();
  }
  ~Game() {
    UiRenderer::Get().Uninstall();
    world.Shutdown();
    events.reset();
    UiRenderer::Get().ReleaseGpu();
    renderer.Shutdown();
    platform.Shutdown();
    Assets().Clear();
    ClosePrefs();
    std::filesystem::remove_all(folder);
  }
  std::string folder;
  World world;
  Platform platform;
  RenderSystem renderer;
  std::unique_ptr<EventSystem> events;
  game::WeaponUpgradeMenu* menu = nullptr;
  bool ok = false;
};

Game& TheGame() {
  static Game game;
  return game;
}

// Whole frames, CPU side: the time of World::Step, with the GPU's share (Present) left out.
void TimeFrames(benchmark::State& state, Game& g) {
  double render = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    g.world.Step(1.0f / 60);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(ms / 1000.0);
    render += g.renderer.stats().cpuMilliseconds;
    state.PauseTiming();
    g.platform.Present();
    state.ResumeTiming();
  }
  const RenderStats& s = g.renderer.stats();
  state.counters["renderMs"] = render / double(state.iterations());
  state.counters["drawCalls"] = s.drawCalls;
  state.counters["previewPasses"] = s.isolatedPasses;
  state.counters["uiDrawCalls"] = UiRenderer::Get().LastStats().drawCalls;
}

void BM_OpenBoard(benchmark::State& state) {
  Game& g = TheGame();
  if (!g.ok) {
    state.SkipWithError("no offscreen GL context or no board in the main scene");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    g.menu->Close();
    state.ResumeTiming();
    g.menu->Open();
    benchmark::DoNotOptimize(g.menu->CellPart(0));
  }
  g.world.Step(1.0f / 60);
}
BENCHMARK(BM_OpenBoard)->Unit(benchmark::kMicrosecond);

void BM_BoardFrame(benchmark::State& state) {
  Game& g = TheGame();
  if (!g.ok) {
    state.SkipWithError("no offscreen GL context or no board in the main scene");
    return;
  }
  TimeFrames(state, g);
}
BENCHMARK(BM_BoardFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_OpenSquad(benchmark::State& state) {
  Game& g = TheGame();
  game::MainScreen* screens = game::MainScreen::Instance();
  if (!g.ok || !screens) {
    state.SkipWithError("no offscreen GL context or no main menu in the main scene");
    return;
  }
  screens->OpenMain();
  for (auto _ : state) {
    screens->OpenUnitUpgrades();
    g.world.Step(1.0f / 60);
    state.PauseTiming();
    g.platform.Present();
    screens->OpenMain();
    g.world.Step(1.0f / 60);
    g.platform.Present();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenSquad)->Unit(benchmark::kMillisecond);

void BM_CardPanelFrame(benchmark::State& state) {
  Game& g = TheGame();
  game::MainScreen* screens = game::MainScreen::Instance();
  game::UnitCard* card = game::cards::At(0);
  if (!g.ok || !screens || !screens->CardPanel || !card) {
    state.SkipWithError("no offscreen GL context or no card panel in the main scene");
    return;
  }
  screens->OpenUnitUpgrades();
  screens->CardPanel->Open(card);
  for (int i = 0; i < 30; ++i) g.world.Step(1.0f / 60);  // slid up
  TimeFrames(state, g);
}
BENCHMARK(BM_CardPanelFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
