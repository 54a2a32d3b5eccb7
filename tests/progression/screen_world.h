#pragma once
// The world a progression screen fixture builds its scene in: a portrait screen, an empty store
// in a scratch folder, no assets, the input pump and the UI's event system.
#include <memory>

#include "engine/core/core.h"
#include "engine/platform/platform.h"
#include "engine/storage/storage.h"
#include "engine/ui/ui.h"
#include "support/input_pump.h"
#include "support/temp_dir.h"

struct ScreenWorld {
  ScreenWorld() {
    eng::Log::Clear();
    eng::Input::Reset();
    eng::Screen::SetSize(720, 1280);
    eng::OpenPrefs(dir.path());
    eng::Assets().Clear();
    world = std::make_unique<eng::World>();
    world->AddSystem(&pump);
    events = std::make_unique<eng::EventSystem>();
  }
  ~ScreenWorld() {
    world->Shutdown();
    events.reset();
    world.reset();
    eng::Input::Reset();
    eng::Assets().Clear();
    eng::ClosePrefs();
  }
  ScreenWorld(const ScreenWorld&) = delete;
  ScreenWorld& operator=(const ScreenWorld&) = delete;

  TempDir dir;
  InputPump pump;
  std::unique_ptr<eng::World> world;
  std::unique_ptr<eng::EventSystem> events;
};
