#include "check_layout.h"

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "engine/core/json.h"
#include "engine/storage/storage.h"
#include "game/bot/layout_check.h"
#include "game/data/game_data.h"
#include "game/flow/level_manager.h"
#include "game/flow/scene_loader.h"
#include "game/services/ad_pages.h"
#include "game/services/ad_service.h"
#include "options.h"
#include "runtime.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

// The phone shapes every screen must hold up on: the reference landscape phone, the widest
// phones, a 4:3 tablet and a phone held upright (shown letterboxed).
struct Size {
  int width, height;
};
constexpr Size kSizes[] = {{1280, 720}, {2400, 1080}, {1024, 768}, {720, 1280}};

// A notch at either side and a home bar at the bottom, as on a 720-pixel-high landscape phone,
// scaled to the game area's height.
SafeInsets SimulatedNotch(const PixelRect& area) {
  const float s = float(area.height) / 720.0f;
  const int side = int(std::lround(90 * s)), bottom = int(std::lround(30 * s));
  return {side, 0, side, bottom};
}

struct Shape {
  Size size;
  SafeInsets insets;
  std::string label;  // "2400x1080", "2400x1080 safe 169,0,169,56"
};

std::vector<Shape> Shapes(const Options& opt) {
  std::vector<Shape> out;
  for (Size s : kSizes) {
    const std::string size = std::to_string(s.width) + "x" + std::to_string(s.height);
    std::vector<SafeInsets> insets;
    if (opt.safeArea) insets = {*opt.safeArea};
    else insets = {SafeInsets{}, SimulatedNotch(Screen::FitGameArea(s.width, s.height))};
    for (const SafeInsets& in : insets) {
      std::string label = size;
      if (in != SafeInsets{})
        label += " safe " + std::to_string(in.left) + "," + std::to_string(in.top) + "," + std::to_string(in.right) + "," +
                 std::to_string(in.bottom);
      out.push_back({s, in, label});
    }
  }
  return out;
}

// A profile folder of its own, so every shape sees the game as a fresh player does.
struct FreshProfile {
  fs::path dir;
  FreshProfile() {
    std::string tmpl = (fs::temp_directory_path() / "longshot-layout-XXXXXX").string();
    if (const char* made = mkdtemp(tmpl.data())) dir = made;
    else dir = fs::temp_directory_path() / "longshot-layout", fs::create_directories(dir);
    SetDataFolder(dir.string());
    OpenPrefs(dir.string());
  }
  ~FreshProfile() {
    ClosePrefs();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

std::string FileName(const std::string& screen, const std::string& shape) {
  std::string name = screen + "_" + shape + ".png";
  for (char& c : name)
    if (c == ' ' || c == ',') c = '_';
  return name;
}

}  // namespace

int RunCheckLayout(const Options& opt) {
  Audio::StaySilent();
  game::GameData::SetDevMode(true);  // the tutorial's refusals would hide screens
  std::vector<std::string> problems;
  std::vector<std::string> labels;
  int elements = 0;
  bool dataChecked = false;
  for (const Shape& shape : Shapes(opt)) {
    labels.push_back(shape.label);
    FreshProfile profile;
    if (opt.level >= 0) {  // the level list reads it when the main scene comes up
      Prefs().SetInt(game::LevelManager::PREFS_KEY_LAST_INDEX, opt.level);
      Prefs().SetInt(game::LevelManager::PREFS_KEY_LEVEL_ID, opt.level);
    }
    Random::Seed(opt.seed.value_or(1));
    // The screens as a player sees them between ads: the bottom banner up (every control must
    // keep clear of it), no interstitial (it would hide the screen looked at).
    game::AdNetwork::Get().Reset();
    game::AdNetwork::Get().config = {.fill = 0, .banner = true};
    Screen::SetSafeInsets(shape.insets);
    World world;
    if (!opt.data.empty()) world.dataRoot = opt.data;
    if (!dataChecked) {
      if (!LoadDesignerData(world)) return 1;
      dataChecked = true;
    }
    Runtime runtime;
    if (!runtime.Start(world, PlatformMode::Offscreen, shape.size.width, shape.size.height)) return 1;
    // The way to a screen is stepped without drawing (a drawn frame costs far more than the
    // game's own work there); the screen itself is drawn before it is looked at.
    Platform& platform = runtime.platform();
    RenderSystem& renderer = runtime.renderer();
    const game::LayoutFrame frame = [&] { world.Step(1.0f / 60.0f); };
    world.RemoveSystem(&renderer);
    bool loaded = true;
    for (const std::string& screen : game::LayoutCheckScreens()) {
      // Each screen in a main scene of its own, as a player comes to it from the menu.
      if (!(loaded = world.LoadSceneNow(game::MainSceneName()))) {
        std::fprintf(stderr, "longshot: the main scene could not be loaded\n");
        break;
      }
      std::string why;
      if (!game::ReachLayoutScreen(screen, frame, why)) {
        problems.push_back(screen + " " + shape.label + ": not reached: " + why);
        continue;
      }
      world.AddSystem(&renderer);
      for (int i = 0; i < 2; ++i) {  // the first drawn frame brings up what drawing prepares (model previews)
        world.Step(1.0f / 60.0f);
        if (i == 0) platform.Present();
      }
      if (!opt.screenshot.empty()) {
        fs::create_directories(opt.screenshot);
        renderer.SaveScreenshot((fs::path(opt.screenshot) / FileName(screen, shape.label)).string());
      }
      if (!game::AdBanner::Visible()) problems.push_back(screen + " " + shape.label + ": the banner is not up");
      int checked = 0;
      for (std::string& line : game::CheckShownScreen(screen, shape.label, checked)) problems.push_back(std::move(line));
      elements += checked;
      platform.Present();
      world.RemoveSystem(&renderer);
    }
    world.AddSystem(&renderer);
    world.SendApplicationQuit();
    world.Shutdown();  // the scenes go while the GL context they drew with is still there
    runtime.Stop();
    if (!loaded) return 1;
  }
  Screen::SetSafeInsets({});
  if (!problems.empty()) {
    for (const std::string& p : problems) std::printf("%s\n", p.c_str());
    std::fflush(stdout);
    return 1;
  }
  Json j;
  j["screens"] = game::LayoutCheckScreens();
  j["sizes"] = labels;
  j["elements"] = elements;
  std::printf("%s\n", j.dump().c_str());
  return 0;
}
