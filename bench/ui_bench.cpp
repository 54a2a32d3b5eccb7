// UI costs per frame on a menu shaped like the merge board: layout of every canvas, building the
// batched vertices (what drawing does before GL), a raycast per press, and laying out text.
// Runs headless: no GL is needed for any of it.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/core.h"
#include "engine/core/json.h"
#include "engine/ui/ui.h"

namespace {
using namespace eng;

// A 6×5 merge board of cells, each with a part icon, a level badge and a label, under a top
// bar of buttons: about 300 graphics on one canvas.
struct Board {
  Board() {
    Log::SetPrint(false);
    Screen::SetSize(2340, 1080);
    world.RegisterSceneJson("Bench", Json::object());
    world.LoadSceneNow("Bench");
    events = std::make_unique<EventSystem>(false);
    GameObject* c = GameObject::Create("Canvas");
    c->AddComponent<RectTransform>();
    c->AddComponent<Canvas>();
    c->AddComponent<CanvasScaler>();
    for (int i = 0; i < 30; ++i) {
      GameObject* cell = GameObject::Create("Cell", &c->transform);
      auto* rt = cell->AddComponent<RectTransform>();
      rt->anchoredPosition = {float(i % 6) * 170 - 425, float(i / 6) * 170 - 340};
      rt->sizeDelta = {150, 150};
      auto* img = cell->AddComponent<Image>();
      img->shape = ImageShape::RoundedRectangle;
      img->shadowColor = {0, 0, 0, 0.3f};
      cell->AddComponent<Button>();
      for (int k = 0; k < 3; ++k) {
        GameObject* part = GameObject::Create("Part", &cell->transform);
        auto* prt = part->AddComponent<RectTransform>();
        prt->sizeDelta = {100.f - k * 30, 100.f - k * 30};
        auto* icon = part->AddComponent<Image>();
        icon->shape = k == 1 ? ImageShape::Circle : ImageShape::Icon;
        icon->icon = UiIcon::Bullet;
      }
      GameObject* label = GameObject::Create("Level", &cell->transform);
      label->AddComponent<RectTransform>()->Stretch();
      auto* t = label->AddComponent<Text>();
      t->text = "Lv " + std::to_string(i + 1);
      t->outlineWidth = 2;
    }
    UpdateCanvasLayouts();
  }
  World world;
  std::unique_ptr<EventSystem> events;
};

Board& TheBoard() {
  static Board board;
  return board;
}

void BM_LayoutAllCanvases(benchmark::State& state) {
  TheBoard();
  for (auto _ : state) UpdateCanvasLayouts();
}
BENCHMARK(BM_LayoutAllCanvases);

void BM_BuildBatchedVertices(benchmark::State& state) {
  TheBoard();
  UiDrawStats stats;
  for (auto _ : state) stats = UiRenderer::Get().BuildOnly();
  state.counters["quads"] = stats.quads;
  state.counters["drawCalls"] = stats.drawCalls;
}
BENCHMARK(BM_BuildBatchedVertices);

void BM_RaycastPress(benchmark::State& state) {
  Board& b = TheBoard();
  for (auto _ : state) benchmark::DoNotOptimize(b.events->Raycast({1170, 540}));
}
BENCHMARK(BM_RaycastPress);

void BM_LayoutParagraph(benchmark::State& state) {
  TextStyle style;
  style.fontSize = 32;
  style.bestFit = state.range(0) != 0;
  const std::string text =
      "Your squad is pinned down by the river. Cover them from the helicopter, take out the "
      "machine gunner first, and watch the wind before every long shot.";
  if (!FontsAvailable()) state.SkipWithError("no font");
  for (auto _ : state) benchmark::DoNotOptimize(LayoutText(text, style, Rect{0, 0, 600, 200}));
}
BENCHMARK(BM_LayoutParagraph)->Arg(0)->Arg(1)->ArgName("bestFit");

}  // namespace

BENCHMARK_MAIN();
