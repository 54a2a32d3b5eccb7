// CPU time to submit one frame of 500 mesh objects with shadows at 1280x720, offscreen.
// The timed part is RenderSystem::Render (gather, cull, sort, instance upload, draw calls); the
// GPU's work is waited for after each frame, outside the timing.
//
// On llvmpipe the "GPU" is this CPU and it shades vertices inside the draw calls, so plain runs
// time the software rasteriser as well. GALLIUM_NOOP=1 keeps Mesa's whole GL API path but drops
// the rasterising: that isolates what the game itself costs to submit a frame.
//
//   SDL_VIDEODRIVER=offscreen GALLIUM_NOOP=1 build/bench/render_bench
//   SDL_VIDEODRIVER=offscreen build/bench/render_bench            (with llvmpipe's own work)
//
// The argument is the shadow map size (0: shadows off).
//
// BM_LevelFrame/<quality> is a whole frame of the first level as the fight starts (its street,
// enemies and props from the shipped data, the start camera's view) at 1280x720 at each of the
// designer's graphics qualities (0 low, 1 medium, 2 high): the wall time from the start of the
// frame until llvmpipe has finished it, so "fps" is what a window would show. Targets on the
// software rasteriser: low at least 60 fps, high at least 25.
//
//   SDL_VIDEODRIVER=offscreen build/bench/render_bench --benchmark_filter=Level
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdlib>

#include "engine/core/core.h"
#include "engine/core/json.h"
#include "engine/render/render.h"
#include "game/data/graphics.h"

using namespace eng;

namespace {

struct Stage {
  World world;
  Platform platform;
  RenderSystem renderer;
  bool ok = false;

  Stage() {
    Log::SetPrint(false);
    PlatformConfig cfg;
    cfg.mode = PlatformMode::Offscreen;
    cfg.width = 1280;
    cfg.height = 720;
    cfg.vsync = false;
    world.RegisterSceneJson("Bench", Json::parse(R"({"renderSettings": {"fog": true}, "objects": []})"));
    if (!world.LoadSceneNow("Bench") || !platform.Init(cfg) || !renderer.Init() || !renderer.HasGL()) return;
    world.AddSystem(&platform);
    world.AddSystem(&renderer);
    ok = true;
  }
  ~Stage() {
    world.Shutdown();
    renderer.Shutdown();
    platform.Shutdown();
  }

  // 500 objects over a 100 m square seen from the helicopter: boxes, wedges, cylinders,
  // spheres and capsule people, each with its own colour; `unique` gives each its own mesh.
  void Populate(bool unique) {
    Random::Seed(7);
    GameObject* cam = GameObject::Create("Camera");
    cam->tag = "MainCamera";
    cam->transform.localPosition = {-30, 35, -55};
    cam->transform.SetLocalEulerAngles({30, 25, 0});
    cam->AddComponent<Camera>()->fieldOfView = 55;
    GameObject* sun = GameObject::Create("Sun");
    sun->transform.SetLocalEulerAngles({50, -35, 0});
    sun->AddComponent<Light>();
    GameObject* ground = GameObject::Create("Ground");
    ground->AddComponent<MeshRenderer>()->mesh = mesh::Plane({300, 300});
    const char* kinds[] = {"box", "wedge", "cylinder", "sphere", "capsule"};
    std::map<std::string, MeshPtr> shared;
    for (int i = 0; i < 499; ++i) {
      const std::string kind = kinds[i % 5];
      const Vec3 size = kind == "capsule" ? Vec3{0.6f, 1.8f, 0.6f} : Vec3{Random::Range(1.0f, 6.0f), Random::Range(1.0f, 9.0f), Random::Range(1.0f, 6.0f)};
      GameObject* o = GameObject::Create("Thing");
      o->transform.localPosition = {Random::Range(-50.0f, 50.0f), size.y / 2, Random::Range(-50.0f, 50.0f)};
      o->transform.SetLocalEulerAngles({0, Random::Range(0.0f, 360.0f), 0});
      auto* r = o->AddComponent<MeshRenderer>();
      if (unique) {
        r->mesh = mesh::Primitive(kind, size, 12, Color::White());
      } else {
        // What designer JSON does: one unit mesh per kind, scaled per object.
        MeshPtr& m = shared[kind];
        if (!m) m = mesh::Primitive(kind, kind == "capsule" ? size : Vec3{1}, 12, Color::White());
        r->mesh = m;
        if (kind != "capsule") r->meshScale = size;
      }
      r->material()->color = Color{Random::Range(0.3f, 1.0f), Random::Range(0.3f, 1.0f), Random::Range(0.3f, 1.0f), 1};
    }
  }
};

void RunFrames(benchmark::State& state, bool unique) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  Stage stage;
  if (!stage.ok) {
    state.SkipWithError("no offscreen GL context");
    return;
  }
  stage.renderer.SetShadowMapSize(int(state.range(0)));
  stage.Populate(unique);
  for (int i = 0; i < 5; ++i) stage.world.Step(1.0f / 60);  // uploads and first-use compiles
  glFinish();
  double total = 0;
  for (auto _ : state) {
    stage.world.Step(1.0f / 60);
    const double ms = stage.renderer.stats().cpuMilliseconds;
    state.SetIterationTime(ms / 1000.0);
    total += ms;
    glFinish();  // the GPU (llvmpipe here) finishes outside the timing
  }
  const RenderStats& s = stage.renderer.stats();
  state.counters["drawCalls"] = s.drawCalls;
  state.counters["shadowDraws"] = s.shadowDrawCalls;
  state.counters["visible"] = s.visibleRenderers;
  state.counters["casters"] = s.shadowCasters;
  state.counters["triangles"] = s.triangles;
  state.counters["renderMs"] = total / double(state.iterations());
}

void BM_LevelFrame(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  Log::SetPrint(false);
  World world;
  std::vector<std::string> errors;
  if (!Assets().LoadFolder(world.dataRoot, errors, false)) {
    state.SkipWithError("the designer data does not load");
    return;
  }
  const game::GraphicsSettings* gs = game::GraphicsSettings::Loaded();
  Platform platform;
  RenderSystem renderer;
  PlatformConfig cfg;
  cfg.mode = PlatformMode::Offscreen;
  cfg.width = 1280;
  cfg.height = 720;
  cfg.vsync = false;
  if (!gs || !platform.Init(cfg) || !renderer.Init() || !renderer.HasGL() || !world.LoadSceneNow("Level1")) {
    state.SkipWithError("no offscreen GL context or no level");
    return;
  }
  world.AddSystem(&platform);
  world.AddSystem(&renderer);
  // The main scene's sun, and the level seen from the helicopter's side of the street.
  GameObject* sun = GameObject::Create("Sun");
  sun->transform.SetLocalEulerAngles({50, -35, 0});
  sun->AddComponent<Light>()->intensity = 1.15f;
  GameObject* cam = GameObject::Create("Camera");
  cam->tag = "MainCamera";
  cam->transform.localPosition = {7, 15, -4};
  cam->transform.SetLocalEulerAngles({22, 0, 0});
  cam->AddComponent<Camera>()->fieldOfView = 55;
  renderer.SetQuality(gs->presets[state.range(0)].render);
  for (int i = 0; i < 10; ++i) world.Step(1.0f / 60);  // uploads, first-use compiles, the level settles
  glFinish();
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    world.Step(1.0f / 60);
    glFinish();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["scale"] = renderer.stats().renderScale;
  state.counters["drawCalls"] = renderer.stats().drawCalls;
  state.SetLabel(game::graphics::QualityName(game::Quality(state.range(0))));
  world.Shutdown();
  renderer.Shutdown();
  platform.Shutdown();
  Assets().Clear();
}

void BM_Submit500SharedMeshes(benchmark::State& state) { RunFrames(state, false); }
void BM_Submit500UniqueMeshes(benchmark::State& state) { RunFrames(state, true); }

}  // namespace

BENCHMARK(BM_Submit500SharedMeshes)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2)->Arg(2048)->Arg(0);
BENCHMARK(BM_Submit500UniqueMeshes)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2)->Arg(2048)->Arg(0);

BENCHMARK(BM_LevelFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3)->Arg(0)->Arg(1)->Arg(2);

BENCHMARK_MAIN();
