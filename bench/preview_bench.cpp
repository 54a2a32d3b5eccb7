// CPU time of one frame of a merge board with 3D part previews, offscreen at 1280x720: 20 still
// previews (each drawn once, then only shown) and one spinning preview (one small pass every
// frame). The timed part is RenderSystem::Render, which runs the UI's pre-render hook (layout,
// previews) and its overlay; the GPU's work is waited for outside the timing.
//
//   SDL_VIDEODRIVER=offscreen GALLIUM_NOOP=1 build/bench/preview_bench   (what the game submits)
//   SDL_VIDEODRIVER=offscreen build/bench/preview_bench                  (with llvmpipe's work)
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>

#include "engine/core/core.h"
#include "engine/core/json.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"

using namespace eng;

namespace {

struct Board {
  World world;
  Platform platform;
  RenderSystem renderer;
  bool ok = false;

  Board() {
    Log::SetPrint(false);
    PlatformConfig cfg;
    cfg.mode = PlatformMode::Offscreen;
    cfg.width = 1280;
    cfg.height = 720;
    cfg.vsync = false;
    world.RegisterSceneJson("Bench", Json::parse(R"({"objects": []})"));
    if (!world.LoadSceneNow("Bench") || !platform.Init(cfg) || !renderer.Init() || !renderer.HasGL()) return;
    world.AddSystem(&platform);
    world.AddSystem(&renderer);
    if (!UiRenderer::Get().Install()) return;
    // A rifle part of a few primitives, like the generated rifle templates.
    Assets().AddTemplate("BenchPart", Json::parse(R"({"name": "BenchPart", "components": [
      {"type": "MeshRenderer", "parts": [
        {"primitive": "box", "size": [3, 0.5, 0.5], "color": "#c05020"},
        {"primitive": "cylinder", "size": [0.3, 1.2, 0.3], "position": [2, 0, 0], "rotation": [0, 0, 90], "color": "#202020"},
        {"primitive": "box", "size": [0.4, 0.9, 0.3], "position": [-0.8, -0.5, 0], "rotation": [0, 0, 15], "color": "#603010"},
        {"primitive": "cylinder", "size": [0.35, 1.4, 0.35], "position": [0, 0.5, 0], "rotation": [0, 0, 90], "color": "#303030"}]}]})"));
    GameObject* cam = GameObject::Create("Camera");
    cam->tag = "MainCamera";
    auto* c = cam->AddComponent<Camera>();
    c->clearFlags = CameraClear::SolidColor;
    ok = true;
  }
  ~Board() {
    UiRenderer::Get().ReleaseGpu();
    UiRenderer::Get().Uninstall();
    world.Shutdown();
    renderer.Shutdown();
    platform.Shutdown();
  }

  // A 5x4 board of cells, each a rounded panel with a preview and a level label; the spinning
  // one is the card panel's large model.
  void Populate(int still, bool spinning) {
    GameObject* root = GameObject::Create("Canvas");
    root->AddComponent<RectTransform>();
    root->AddComponent<Canvas>();
    root->AddComponent<CanvasScaler>();
    for (int i = 0; i < still; ++i) {
      GameObject* cell = GameObject::Create("Cell", &root->transform);
      auto* rt = cell->AddComponent<RectTransform>();
      rt->anchoredPosition = {float(i % 5) * 200 - 400, float(i / 5) * 200 - 300};
      rt->sizeDelta = {180, 180};
      cell->AddComponent<Image>()->shape = ImageShape::RoundedRectangle;
      GameObject* pv = GameObject::Create("Preview", &cell->transform);
      pv->AddComponent<RectTransform>()->sizeDelta = {160, 120};
      auto* p = pv->AddComponent<ModelPreview>();
      p->model = "BenchPart";
      p->rotation = {0, float(i * 7), 0};  // every cell its own picture
      GameObject* label = GameObject::Create("Level", &cell->transform);
      label->AddComponent<RectTransform>()->sizeDelta = {160, 40};
      label->AddComponent<Text>()->text = "Lv " + std::to_string(i + 1);
    }
    if (spinning) {
      GameObject* pv = GameObject::Create("Turning", &root->transform);
      pv->AddComponent<RectTransform>()->sizeDelta = {500, 500};
      auto* p = pv->AddComponent<ModelPreview>();
      p->model = "BenchPart";
      p->spin = 30;
    }
  }
};

void RunFrames(benchmark::State& state, int still, bool spinning) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  Board board;
  if (!board.ok) {
    state.SkipWithError("no offscreen GL context");
    return;
  }
  board.Populate(still, spinning);
  for (int i = 0; i < 5; ++i) board.world.Step(1.0f / 60);  // the still pictures, uploads, compiles
  glFinish();
  double total = 0;
  for (auto _ : state) {
    board.world.Step(1.0f / 60);
    const double ms = board.renderer.stats().cpuMilliseconds;
    state.SetIterationTime(ms / 1000.0);
    total += ms;
    glFinish();
  }
  const RenderStats& s = board.renderer.stats();
  state.counters["previewPasses"] = s.isolatedPasses;
  state.counters["drawCalls"] = s.drawCalls;
  state.counters["uiDrawCalls"] = UiRenderer::Get().LastStats().drawCalls;
  state.counters["renderMs"] = total / double(state.iterations());
}

void BM_TwentyStillPreviews(benchmark::State& state) { RunFrames(state, 20, false); }
void BM_OneSpinningPreview(benchmark::State& state) { RunFrames(state, 0, true); }

}  // namespace

BENCHMARK(BM_TwentyStillPreviews)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneSpinningPreview)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
