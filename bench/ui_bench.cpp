// UI costs per frame on a menu shaped like the merge board: layout of every canvas, building the
// batched vertices (what drawing does before GL), a raycast per press, laying out text, and a
// masked card list under layout groups.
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

// The squad card list on a canvas of its own: 40 cards (a portrait, a name, a level badge) in a
// column under a fitter, in a masked scroll view. Laid out (groups, fitter and mirror) and
// built (with the clipped-away cards dropped).
struct CardList {
  CardList() {
    TheBoard();
    GameObject* c = GameObject::Create("Cards");
    c->AddComponent<RectTransform>();
    canvas = c->AddComponent<Canvas>();
    canvas->sortOrder = 1;
    GameObject* view = GameObject::Create("List", &c->transform);
    auto* vrt = view->AddComponent<RectTransform>();
    vrt->sizeDelta = {700, 900};
    view->AddComponent<RectMask2D>();
    GameObject* content = GameObject::Create("Content", &view->transform);
    auto* crt = content->AddComponent<RectTransform>();
    crt->anchorMin = {0, 1};
    crt->anchorMax = {1, 1};
    crt->pivot = {0.5f, 1};
    crt->sizeDelta = {0, 0};
    auto* column = content->AddComponent<VerticalLayoutGroup>();
    column->spacing = 12;
    column->childForceExpandHeight = false;
    content->AddComponent<ContentSizeFitter>()->verticalFit = FitMode::PreferredSize;
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->content = crt;
    for (int i = 0; i < 40; ++i) {
      GameObject* card = GameObject::Create("Card", &content->transform);
      card->AddComponent<RectTransform>();
      card->AddComponent<Image>()->shape = ImageShape::RoundedRectangle;
      card->AddComponent<LayoutElement>()->preferredHeight = 160;
      card->AddComponent<HorizontalLayoutGroup>()->childForceExpandWidth = false;
      for (int k = 0; k < 3; ++k) {
        GameObject* part = GameObject::Create("Part", &card->transform);
        part->AddComponent<RectTransform>();
        if (k == 1) {
          auto* t = part->AddComponent<Text>();
          t->text = "Sniper " + std::to_string(i + 1);
        } else {
          part->AddComponent<Image>()->shape = ImageShape::Circle;
          part->AddComponent<LayoutElement>()->preferredWidth = 140;
        }
      }
    }
    canvas->UpdateLayout();
  }
  Canvas* canvas = nullptr;
};

void BM_ScrollListLayoutAndBuild(benchmark::State& state) {
  static CardList list;
  list.canvas->gameObject()->SetActive(true);
  const bool build = state.range(0) != 0;
  UiDrawStats stats;
  for (auto _ : state) {
    if (build) stats = UiRenderer::Get().BuildOnly();
    else list.canvas->UpdateLayout();
  }
  if (build) state.counters["quads"] = stats.quads;
  list.canvas->gameObject()->SetActive(false);
}
BENCHMARK(BM_ScrollListLayoutAndBuild)->Arg(0)->Arg(1)->ArgName("build");

}  // namespace

BENCHMARK_MAIN();
