#pragma once
// The engine systems of one run, in frame order: platform (input), physics, UI events, renderer.
#include <memory>

#include "engine/platform/platform.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"

struct Options;

/// Reads the designer data of world.dataRoot and checks it as a whole (every asset, template and
/// scene); false after printing every problem.
bool LoadDesignerData(eng::World& world);

class Runtime {
 public:
  /// Opens what the mode needs; false (with a message) when the window or context cannot be had.
  /// `gles`: an OpenGL ES 3.0 context only, the phones' GL, on a desktop too.
  bool Start(eng::World& world, eng::PlatformMode mode, int width, int height, bool gles = false);
  void Stop();
  ~Runtime() { Stop(); }
  eng::Platform& platform() { return platform_; }
  eng::RenderSystem& renderer() { return renderer_; }

 private:
  eng::World* world_ = nullptr;
  eng::Platform platform_;
  eng::RenderSystem renderer_;
  std::unique_ptr<eng::EventSystem> events_;
  int pauseHandler_ = 0;
  int fullscreenHandler_ = 0;
  bool started_ = false;
};
