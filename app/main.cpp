// longshot: the game, its headless runner and its screenshot tool.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/storage/storage.h"
#include "game/flow/level_manager.h"
#include "options.h"

using namespace eng;

namespace {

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
  for (int i = 0; i < frames; ++i) world.Step(1.0f / 60.0f);
  world.SendApplicationQuit();
  Prefs().Flush();
  std::printf("%s\n", JsonSummary(world, frames).c_str());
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

  Random::Seed(opt.seed.value_or(std::random_device{}()));
  if (!opt.profile.empty()) SetDataFolder(opt.profile);
  OpenPrefs(DataFolder());

  World world;
  if (!opt.data.empty()) world.dataRoot = opt.data;
  std::vector<std::string> errors;
  if (!Assets().LoadFolder(world.dataRoot, errors)) {
    for (const std::string& e : errors) std::fprintf(stderr, "longshot: %s\n", e.c_str());
    std::fprintf(stderr, "longshot: the designer data in %s was refused (%zu problem(s))\n", world.dataRoot.c_str(), errors.size());
    return 1;
  }
  if (!world.LoadSceneNow(opt.scene)) {
    std::fprintf(stderr, "longshot: the scene \"%s\" could not be loaded\n", opt.scene.c_str());
    return 1;
  }
  if (opt.headless) return RunHeadless(opt, world);

  std::fprintf(stderr, "longshot: the window is not available in this build yet; use --headless\n");
  return 1;
}
