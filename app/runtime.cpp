#include "runtime.h"

#include <cstdio>
#include <string>
#include <vector>

#include "data_check.h"

#include "engine/storage/storage.h"
#include "game/data/progress.h"

using namespace eng;

bool LoadDesignerData(World& world) {
  std::vector<std::string> errors;
  // The data is checked as a whole before anything runs: every asset and template, and every
  // scene built once without waking it, so a problem in a later level cannot wait for its turn.
  // The builds of templates and scenes are skipped for data this build has passed before (see
  // data_check.h).
  if (app::CheckDesignerData(world, errors)) return true;
  for (const std::string& e : errors) std::fprintf(stderr, "longshot: %s\n", e.c_str());
  std::fprintf(stderr, "longshot: the designer data in %s was refused (%zu problem(s))\n", world.dataRoot.c_str(), errors.size());
  return false;
}

bool Runtime::Start(World& world, PlatformMode mode, int width, int height, bool gles) {
  world_ = &world;
  PlatformConfig config;
  config.mode = mode;
  config.width = width;
  config.height = height;
  config.forceGLES = gles;
  if (!platform_.Init(config)) {
    std::fprintf(stderr, "longshot: could not open the %s (see the lines above)\n",
                 mode == PlatformMode::Window ? "window" : "offscreen GL context");
    return false;
  }
  world.displayRefreshRate = platform_.DisplayRefreshRate();
  // A phone may kill a game in the background without warning: make progress durable first.
  pauseHandler_ = platform_.pauseChanged.Add([](bool paused) {
    if (paused) Prefs().Flush();
  });
  // The desktop window comes back the way it was left: fullscreen or not.
  if (mode == PlatformMode::Window) {
    if (game::progress::Get(game::Stored::Fullscreen)) platform_.SetFullscreen(true);
    fullscreenHandler_ = platform_.fullscreenChanged.Add([](bool on) { game::progress::Set(game::Stored::Fullscreen, on ? 1 : 0); });
  }
  world.AddSystem(&platform_);
  events_ = std::make_unique<EventSystem>();
  renderer_.Init();  // without GL it still runs overlays (UI layout) and counts nothing
  world.AddSystem(&renderer_);
  UiRenderer::Get().Install();
  started_ = true;
  return true;
}

void Runtime::Stop() {
  if (!started_) return;
  started_ = false;
  platform_.pauseChanged.Remove(pauseHandler_);
  if (fullscreenHandler_) platform_.fullscreenChanged.Remove(fullscreenHandler_);
  UiRenderer::Get().Uninstall();
  if (world_) {
    world_->RemoveSystem(&renderer_);
    world_->RemoveSystem(&platform_);
  }
  events_.reset();
  UiRenderer::Get().ReleaseGpu();
  renderer_.Shutdown();
  platform_.Shutdown();
}
