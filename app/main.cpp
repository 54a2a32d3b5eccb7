// longshot: the game, its headless runner and its screenshot tool.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "engine/core/json.h"
#include "engine/storage/storage.h"
#include "game/data/game_data.h"
#include "game/data/graphics.h"
#include "game/data/progress.h"
#include "game/flow/level_manager.h"
#include "game/flow/game_manager.h"
#include "game/flow/scene_loader.h"
#include "game/data/lvl_data.h"
#include "game/progression/main_screen.h"
#include "game/progression/menu_button.h"
#include "autorun.h"
#include "data_check.h"
#include "check_layout.h"
#include "check_levels.h"
#include "monkey.h"
#include "options.h"
#include "runtime.h"

using namespace eng;

namespace {

// As near the process start as the program can see: static initialisation, before main.
const auto kProcessStart = std::chrono::steady_clock::now();

// The menu can be pressed: the level is up behind it, waiting with its time frozen, and the
// menu object (the main menu, else the start button) is shown.
bool MenuReady(const World& world) {
  game::GameManager* gm = game::GameManager::Instance();
  if (!gm || !game::LvlData::Instance() || gm->GameStarted() || world.timeScale != 0) return false;
  if (game::MainScreen* menu = game::MainScreen::Instance()) return menu->gameObject()->activeInHierarchy();
  return gm->startButton && gm->startButton->activeInHierarchy();
}

// --exit-at-menu: fixed frames (drawn offscreen unless headless) until the first one at which
// the menu can be pressed; one JSON line with the milliseconds since the process started.
int RunUntilMenu(const Options& opt, World& world, Runtime* runtime) {
  for (int frames = 1; frames <= 600 && world.RefusedScenes().empty(); ++frames) {
    world.Step(1.0f / 60.0f);
    const bool ready = MenuReady(world);
    // The picture is read while the frame is still in the back buffer (after the present it is
    // gone and the request would wait for a frame that never comes); its time is not counted.
    std::chrono::steady_clock::duration saving{};
    if (ready && runtime && !opt.screenshot.empty()) {
      const auto t0 = std::chrono::steady_clock::now();
      if (!runtime->renderer().SaveScreenshot(opt.screenshot)) {
        std::fprintf(stderr, "longshot: could not write the screenshot %s\n", opt.screenshot.c_str());
        return 1;
      }
      saving = std::chrono::steady_clock::now() - t0;
    }
    if (runtime) runtime->Present();
    if (!ready) continue;
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - kProcessStart - saving).count();
    Json j;
    j["menu_ms"] = std::round(ms * 10) / 10;
    j["frames"] = frames;
    std::printf("%s\n", j.dump().c_str());
    std::fflush(stdout);
    return 0;
  }
  std::fprintf(stderr, "longshot: the menu did not come up in 600 frames\n");
  return 1;
}

std::string JsonSummary(const World& world, int frames) {
  Json j;
  std::vector<std::string> scenes;
  for (Scene* s : world.Scenes()) scenes.push_back(s->name);
  j["scenes"] = scenes;
  j["active_scene"] = world.ActiveScene() ? world.ActiveScene()->name : "";
  game::LevelManager* lm = game::LevelManager::Default();
  j["level_index"] = lm ? lm->CurrentLevelIndex : -1;
  j["time_scale"] = world.timeScale;
  j["frames"] = frames;
  j["game_seconds"] = world.time();
  return j.dump();
}

int RunHeadless(const Options& opt, World& world) {
  const int frames = opt.frames < 0 ? 60 : opt.frames;
  for (int i = 0; i < frames && world.RefusedScenes().empty(); ++i) world.Step(1.0f / 60.0f);
  world.SendApplicationQuit();
  Prefs().Flush();
  std::printf("%s\n", JsonSummary(world, frames).c_str());
  return 0;
}

// Steps fixed frames offscreen for `after` game seconds (at least one frame), then writes the PNG.
int RunScreenshot(const Options& opt, World& world, Runtime& runtime) {
  const float dt = 1.0f / 60.0f;
  int frames = 0;
  do {
    world.Step(dt);
    ++frames;
    // Game seconds, or real ones while the game time stands still (the level waits for its
    // start with the time scale at 0).
    const bool frozen = world.timeScale == 0 && world.realtime() >= opt.after - 1e-4;
    if (world.time() >= opt.after - 1e-4 || frozen || frames > 60 * 600) break;
    runtime.Present();
  } while (true);
  if (!runtime.renderer().SaveScreenshot(opt.screenshot)) {
    std::fprintf(stderr, "longshot: could not write the screenshot %s\n", opt.screenshot.c_str());
    return 1;
  }
  world.SendApplicationQuit();
  Prefs().Flush();
  std::fprintf(stderr, "longshot: wrote %s after %d frames (%.2f game seconds)\n", opt.screenshot.c_str(), frames, world.time());
  return 0;
}

// The window loop: real frame times, paced to the target frame rate (the runtime flushes the
// store whenever the game goes to the background).
int RunWindow(World& world, Runtime& runtime) {
  Platform& platform = runtime.platform();
  while (!platform.QuitRequested()) {
    world.Step(platform.WaitForNextFrame());
    runtime.Present();
  }
  world.SendApplicationQuit();
  Prefs().Flush();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  std::string error;
  if (!ParseOptions(argc, argv, opt, error)) {
    std::fprintf(stderr, "longshot: %s\n\n%s", error.c_str(), UsageText());
    return 2;
  }
  if (opt.help) {
    std::printf("Longshot %s — a sniper supporting a squad from a helicopter.\n\n%s", LONGSHOT_VERSION, UsageText());
    return 0;
  }
  if (opt.version) {
    std::printf("longshot %s\n", LONGSHOT_VERSION);
    return 0;
  }

  if (opt.monkey > 0 && !opt.seed) opt.seed = std::random_device{}();  // its report names the seed to repeat it
  Random::Seed(opt.seed.value_or(std::random_device{}()));
  game::AdNetwork::Get().config = opt.ads;
  game::GameData::SetDevMode(opt.dev);
  if (opt.checkLevels) return RunCheckLevels(opt);  // profiles of its own, in a scratch folder
  if (!opt.profile.empty()) SetDataFolder(opt.profile);
  OpenPrefs(DataFolder());
  if (opt.level >= 0) {
    // The level list reads the stored index when the main scene comes up (and clamps it).
    Prefs().SetInt(game::LevelManager::PREFS_KEY_LAST_INDEX, opt.level);
    Prefs().SetInt(game::LevelManager::PREFS_KEY_LEVEL_ID, opt.level);
  }

  if (opt.quality >= 0) game::progress::Set(game::Stored::GraphicsQuality, opt.quality);  // applied by the settings screen

  if (opt.checkLayout) return RunCheckLayout(opt);  // its own world and profile for each window shape

  // A run without a window is for observing the game: its sounds are resolved and timed, never played.
  if (opt.headless) Audio::StaySilent();
  World world;
  if (!opt.data.empty()) world.dataRoot = opt.data;
  const PlatformMode mode = opt.headless ? PlatformMode::Headless
                            : !opt.screenshot.empty() ? PlatformMode::Offscreen : PlatformMode::Window;
  // Compiled GL programs are kept with what else can be rebuilt: the profile's own cache when
  // one is given (so a run on a scratch profile leaves the player's folders alone).
  const std::string cache = opt.profile.empty() ? CacheFolder() : JoinPath(opt.profile, "cache");
  if (!cache.empty()) gl::SetProgramCacheFolder(JoinPath(cache, "programs"));
  if (!cache.empty()) SetGlyphCacheFolder(JoinPath(cache, "glyphs"));
  Runtime runtime;
  runtime.RememberWindowPlacement(mode == PlatformMode::Window && !opt.sizeGiven);
  if (opt.safeArea) Screen::SetSafeInsets(*opt.safeArea);
  // The window opens while the data folder is read: the two largest parts of a start overlap.
  if (!runtime.StartWithDesignerData(world, mode, opt.width, opt.height, opt.gles)) return 1;
  // What an older build, a crash or a hand edit left in the store, put back in range first.
  game::progress::CheckStored(game::progress::LimitsOf(game::GameData::Loaded()));
  if (opt.promo) {
    // As if the tuning said so; the main scene is then the promotional one.
    for (game::GameData* data : Assets().All<game::GameData>()) data->usePromoLevels = data->showPromoCursor = true;
    if (opt.scene == game::scenes::kMain) opt.scene = game::scenes::kMainPromo;
    // Footage for the store page shows the game, not our own banner under it.
    game::AdNetwork::Get().config.banner = false;
  }
  FrameProfile frameProfile;
  if (opt.profileFrames) world.SetFrameProfile(&frameProfile);
  // The game's own main scene ("Main AD" in promotional-level mode) unless another was asked for.
  if ((opt.autostart || opt.autoplay) && opt.scene == game::scenes::kMain) opt.scene = game::MainSceneName();
  if (!world.LoadSceneNow(opt.scene)) {
    std::fprintf(stderr, "longshot: the scene \"%s\" could not be loaded\n", opt.scene.c_str());
    return 1;
  }
  if (!opt.screen.empty()) game::OpenScreenWhenReady(opt.screen);
  int rc = 0;
  if (opt.exitAtMenu) rc = RunUntilMenu(opt, world, opt.headless ? nullptr : &runtime);
  else if (opt.autostart) rc = RunAutostart(opt, world, opt.headless ? nullptr : &runtime);
  else if (opt.autoplay) rc = RunAutoplay(opt, world, opt.headless ? nullptr : &runtime);
  else if (opt.monkey > 0) rc = RunMonkey(opt, world, runtime);
  else if (opt.headless) rc = RunHeadless(opt, world);
  else if (!opt.screenshot.empty()) rc = RunScreenshot(opt, world, runtime);
  else rc = RunWindow(world, runtime);
  if (opt.autostart || opt.autoplay || opt.monkey > 0) {
    world.SendApplicationQuit();
    Prefs().Flush();
  }
  if (opt.headless && !world.RefusedScenes().empty()) {
    // The problems are logged above; the run did not play what it was asked to.
    std::fprintf(stderr, "longshot: the scene \"%s\" could not be loaded\n", world.RefusedScenes().front().c_str());
    rc = 1;
  }
  world.Shutdown();
  if (opt.profileFrames) {
    // On stderr: stdout's JSON lines stay the run's own.
    frameProfile.EndFrame();
    world.SetFrameProfile(nullptr);
    std::fprintf(stderr, "%s\n", frameProfile.Json().c_str());
  }
  return rc;
}
