#include "runtime.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "data_check.h"

#include "engine/storage/storage.h"
#include "game/data/progress.h"

using namespace eng;

namespace {

void PrintRefusal(const World& world, const std::vector<std::string>& errors) {
  for (const std::string& e : errors) std::fprintf(stderr, "longshot: %s\n", e.c_str());
  std::fprintf(stderr, "longshot: the designer data in %s was refused (%zu problem(s))\n", world.dataRoot.c_str(), errors.size());
}

}  // namespace

bool LoadDesignerData(World& world) {
  std::vector<std::string> errors;
  // The data is checked as a whole before anything runs: every asset and template, and every
  // scene built once without waking it, so a problem in a later level cannot wait for its turn.
  // The builds of templates and scenes are skipped for data this build has passed before (see
  // data_check.h).
  if (app::CheckDesignerData(world, errors)) return true;
  PrintRefusal(world, errors);
  return false;
}

bool Runtime::OpenPlatform(PlatformMode mode, int width, int height, bool gles) {
  PlatformConfig config;
  config.mode = mode;
  config.width = width;
  config.height = height;
  config.forceGLES = gles;
  using game::Stored;
  if (mode == PlatformMode::Window && rememberWindow_ && game::progress::Get(Stored::WindowWidth) > 0) {
    config.width = game::progress::Get(Stored::WindowWidth);
    config.height = std::max(1, game::progress::Get(Stored::WindowHeight));
    config.positioned = true;
    config.x = game::progress::Get(Stored::WindowX);
    config.y = game::progress::Get(Stored::WindowY);
  }
  if (platform_.Init(config)) return true;
  std::fprintf(stderr, "longshot: could not open the %s (see the lines above)\n",
               mode == PlatformMode::Window ? "window" : "offscreen GL context");
  return false;
}

void Runtime::StartSystems(World& world, PlatformMode mode) {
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
}

bool Runtime::Start(World& world, PlatformMode mode, int width, int height, bool gles) {
  world_ = &world;
  if (!OpenPlatform(mode, width, height, gles)) return false;
  StartSystems(world, mode);
  return true;
}

bool Runtime::StartWithDesignerData(World& world, PlatformMode mode, int width, int height, bool gles) {
  // Without a window there is nothing to wait for: no thread either.
  if (mode == PlatformMode::Headless) return LoadDesignerData(world) && Start(world, mode, width, height, gles);
  world_ = &world;
  // The worker touches the asset database and the log alone (the log takes a lock); opening the
  // window touches SDL, GL and the screen state alone. The worker's part is the fingerprint of
  // the folder and, for data that passed the whole check before, the reading of its assets and
  // templates: no object is built off this thread.
  std::string fingerprint;
  bool passed = false, readOk = false;
  std::vector<std::string> errors;
  std::thread reader([&] {
    fingerprint = app::DataFingerprint(world.dataRoot);
    passed = app::PassedBefore(fingerprint);
    if (passed) readOk = Assets().LoadFolder(world.dataRoot, errors, false);
  });
  const bool opened = OpenPlatform(mode, width, height, gles);
  reader.join();
  // New data (or a new build) is checked as a whole here: its templates and scenes are built.
  const bool dataOk = passed ? readOk : app::CheckDesignerData(world, errors, fingerprint);
  if (!dataOk) PrintRefusal(world, errors);
  if (!dataOk || !opened) {
    platform_.Shutdown();
    return false;
  }
  StartSystems(world, mode);
  return true;
}

void Runtime::Present() {
  PhaseTimer timer(world_ ? world_->frameProfile() : nullptr);
  platform_.Present();
  timer.Lap("present");
}

void Runtime::Stop() {
  if (!started_) return;
  started_ = false;
  PixelRect place;
  if (rememberWindow_ && platform_.WindowPlacement(place) && place.width > 0 && place.height > 0) {
    using game::Stored;
    game::progress::Set(Stored::WindowX, place.x);
    game::progress::Set(Stored::WindowY, place.y);
    game::progress::Set(Stored::WindowWidth, place.width);
    game::progress::Set(Stored::WindowHeight, place.height);
  }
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
