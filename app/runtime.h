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
  /// LoadDesignerData and Start in one, overlapped: the window and its GL context open on this
  /// thread while a worker reads and parses the data folder; what builds objects (the templates
  /// and scenes of data not passed before) runs here afterwards, before the renderer starts.
  /// False when either failed (the data's problems printed first).
  bool StartWithDesignerData(eng::World& world, eng::PlatformMode mode, int width, int height, bool gles = false);
  /// Desktop: the window opens where and as large as it was left (the store's Window_* keys),
  /// and its place is stored when it closes. Off for a size asked for on the command line.
  void RememberWindowPlacement(bool on) { rememberWindow_ = on; }
  void Stop();
  ~Runtime() { Stop(); }
  eng::Platform& platform() { return platform_; }
  /// Shows the frame (the buffer swap, where the GPU is waited for), timed as the frame's
  /// "present" phase when the world records a frame profile.
  void Present();
  eng::RenderSystem& renderer() { return renderer_; }

 private:
  bool OpenPlatform(eng::PlatformMode mode, int width, int height, bool gles);
  void StartSystems(eng::World& world, eng::PlatformMode mode);
  eng::World* world_ = nullptr;
  eng::Platform platform_;
  eng::RenderSystem renderer_;
  std::unique_ptr<eng::EventSystem> events_;
  int pauseHandler_ = 0;
  int fullscreenHandler_ = 0;
  bool rememberWindow_ = false;
  bool started_ = false;
};
