// Cost of the sniper's late step in aim mode: the drag, the aim limits, the camera smoothing, the
// rifle sway and the money-case targeting over ten cases in view. Target: under 0.05 ms.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/core/json.h"
#include "engine/platform/platform.h"
#include "engine/render/render.h"
#include "engine/storage/storage.h"
#include "game/combat/props.h"
#include "game/data/game_data.h"
#include "game/flow/game_manager.h"
#include "game/sniper/player_controller.h"

using namespace game;

namespace {

// Builds its game data and a small scene in code, starts the manager and the player by hand, and
// puts one finger down to begin aiming. Each timed round then moves that finger, lets Input take
// the move in and calls LateUpdate directly, so no whole world step is in the figure, though the
// input handling is.
void BM_SniperLateStepAimingOverTenCases(benchmark::State& state) {
  const std::string dir = (std::filesystem::temp_directory_path() / "longshot_sniper_bench").string();
  std::filesystem::create_directories(dir);
  OpenPrefs(dir);
  Assets().Clear();
  auto d = std::make_unique<GameData>();
  d->name = "GameData";
  auto* data = static_cast<GameData*>(Assets().Add(std::move(d)));
  data->Init();
  // Set after Init, so these values stand whatever Init writes.
  data->aimControlSensetive = 0.05f;
  data->boostSensetive = 1.5f;
  data->smoothSensetive = 14;
  data->camSnipeClamp = {70, 30};
  data->AmmoAmounts = {5};
  {
    // The inner scope destroys the world before the assets are cleared and the preferences closed.
    World world;
    Screen::SetSize(1280, 720);
    Json cases = Json::array();
    // Two rows of five, 15 units ahead: case 7 lands at x = 7 % 5 - 2 = 0, y = 1 - 0.5 = 0.5.
    for (int i = 0; i < 10; ++i)
      cases.push_back({{"name", "Case"}, {"position", {float(i % 5) - 2, float(i / 5) - 0.5f, 15}}, {"components", {{{"type", "MoneyCase"}}}}});
    Json objects = Json::parse(R"([
        {"name": "GM", "components": [{"type": "GameManager"}]},
        {"name": "Sniper", "components": [{"type": "PlayerController", "sniperGun": ["Sniper/Rig/Holder/Body"]}],
         "children": [{"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera"}]},
                      {"name": "Rig", "children": [{"name": "Holder", "children": [{"name": "Body"}]}]}]}])");
    objects.push_back({{"name", "Cases"}, {"children", cases}});
    world.RegisterSceneJson("Bench", Json{{"objects", objects}});
    if (!world.LoadSceneNow("Bench")) {
      state.SkipWithError("the bench scene did not load");
      return;
    }
    FindObjectOfType<GameManager>()->Init();
    PlayerController* pc = FindObjectOfType<PlayerController>();
    pc->Init();
    pc->gameStart = true;
    world.Step(1 / 60.f);  // cases register
    Input::Reset();
    Input::InjectTouch(0, TouchPhase::Began, {1100, 150});
    Input::Update();
    // Follows Input::Update, so the touch has already been taken in.
    pc->StickDown();
    float x = 1100;
    for (auto _ : state) {
      // The finger is somewhere new each round, 1100.5 then 1101, so there is a drag to process.
      x += 0.5f;
      Input::InjectTouch(0, TouchPhase::Moved, {x, 150});
      Input::Update();
      pc->LateUpdate();
      benchmark::DoNotOptimize(pc->targetRotation);
    }
    // With fewer cases the targeting would have less to do and the time would mislead.
    if (MoneyCase::AllCases().size() != 10) state.SkipWithError("the cases did not register");
    Input::Reset();
    world.Shutdown();
  }
  Assets().Clear();
  ClosePrefs();
}
BENCHMARK(BM_SniperLateStepAimingOverTenCases)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
