// Combat cost, headless with physics, on the shipped combatant templates:
//
//   BM_BattleFrame     one frame of 40 combatants fighting (20 squad units, 20 enemies of the
//                      current group; target search, attack decisions, bullets, walking,
//                      animation and the physics step). Target: under 1 ms per frame.
//   BM_MoveAvoidable   the avoidance walk of 10 units in a level with 20 cover exits (16 way
//                      points, 4 doorway gates) and the walls they stand for. Target: under
//                      0.1 ms per frame for all 10.
//
//   build/bench/battle_bench --benchmark_min_time=2
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/core/json.h"
#include "engine/physics/physics.h"
#include "engine/storage/storage.h"
#include "game/combat/cover.h"
#include "game/combat/entity.h"
#include "game/data/game_data.h"
#include "game/flow/game_manager.h"
#include "game/data/lvl_data.h"

using namespace eng;
using namespace game;

namespace {

constexpr float kFrame = 1.0f / 60;

Json Box(const std::string& name, Vec3 at, Vec3 size, int layer = 0, Json extra = Json::array()) {
  Json components = {{{"type", "BoxCollider"}, {"size", {size.x, size.y, size.z}}}};
  for (auto& c : extra) components.push_back(c);
  return Json{{"name", name}, {"layer", layer}, {"position", {at.x, at.y, at.z}}, {"components", components}};
}

Json Placed(const std::string& tmpl, const std::string& name, Vec3 at, float yaw) {
  return Json{{"template", tmpl}, {"name", name}, {"position", {at.x, at.y, at.z}}, {"rotation", {0, yaw, 0}}};
}

/// A world with the game's data, and a level built in code around the given objects.
struct Arena {
  explicit Arena(Json groupChildren, Json extra) {
    folder = (std::filesystem::temp_directory_path() / "longshot-battle-bench").string();
    std::filesystem::remove_all(folder);
    Log::SetPrint(false);
    OpenPrefs(folder);
    std::vector<std::string> errors;
    ok = Assets().LoadFolder(world.dataRoot, errors);
    for (const std::string& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
    if (!ok) return;
    if (auto* data = Assets().Find<GameData>("GameData")) data->Init();
    Json objects = {
        {{"name", "GM"}, {"components", {{{"type", "GameManager"}, {"entityLayerMask", 1}}}}},
        Box("Floor", {0, -0.5f, 0}, {300, 1, 300}),
        {{"name", "Level"},
         {"components", {{{"type", "LvlData"}, {"moneyReward", 0}, {"EnemyGroups", {"G0"}}, {"PlayerUnitParent", "Spawn"}}}}},
        {{"name", "Spawn"}},
        {{"name", "G0"}, {"components", {{{"type", "EnemyGroup"}}}}, {"children", groupChildren}}};
    for (auto& e : extra) objects.push_back(e);
    world.RegisterSceneJson("BattleBench", Json{{"objects", objects}});
    ok = world.LoadSceneNow("BattleBench");
    if (!ok) {
      for (const LogLine& l : Log::Lines())
        if (l.level >= LogLevel::Warning) std::fprintf(stderr, "%s\n", l.text.c_str());
      return;
    }
    gm = FindObjectOfType<GameManager>(true);
    gm->Init();
    world.Step(kFrame);
    world.Step(kFrame);
    gm->StartGame();
    gm->RunGameplay();
    world.Step(kFrame);
  }
  ~Arena() {
    world.Shutdown();
    Assets().Clear();
    ClosePrefs();
    std::filesystem::remove_all(folder);
  }
  std::vector<Entity*> Entities() const {
    std::vector<Entity*> all;
    for (Entity* e : FindObjectsOfType<Entity>(false)) all.push_back(e);
    return all;
  }

  std::string folder;
  World world;
  GameManager* gm = nullptr;
  bool ok = false;
};

void BM_BattleFrame(benchmark::State& state) {
  // Two lines 24 units apart: the squad on mixed weapons, the enemies in several outfits.
  const char* units[] = {"UnitRifleman", "UnitGunner", "UnitBruiser", "UnitGuardian"};
  const char* enemies[] = {"EnemyBandit", "EnemyMafia", "EnemyThug", "EnemyBrute"};
  Json group = Json::array(), extra = Json::array();
  for (int i = 0; i < 20; ++i) {
    const float x = float(i % 10) * 2 - 9, row = float(i / 10) * 2;
    extra.push_back(Placed(units[i % 4], "Unit " + std::to_string(i), {x, 0, -row}, 0));
    group.push_back(Placed(enemies[i % 4], "Enemy " + std::to_string(i), {x, 0, 24 + row}, 180));
  }
  Arena arena(group, extra);
  if (!arena.ok) {
    state.SkipWithError("the arena could not be built");
    return;
  }
  // Nobody falls: the fight goes on as long as the benchmark runs.
  for (Entity* e : arena.Entities()) {
    e->hp->maxHP = 1 << 30;
    e->hp->curHP = 1 << 30;
  }
  for (int i = 0; i < 120; ++i) arena.world.Step(kFrame);  // the lines close in and open fire
  int attacking = 0;
  for (auto _ : state) {
    arena.world.Step(kFrame);
    state.PauseTiming();
    attacking = 0;
    for (Entity* e : arena.Entities()) attacking += e->state == Entity::State::Attack ? 1 : 0;
    state.ResumeTiming();
  }
  state.counters["combatants"] = double(arena.Entities().size());
  state.counters["attacking"] = attacking;
}
BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMicrosecond);

void BM_MoveAvoidable(benchmark::State& state) {
  // Four walls across the way, each with a doorway gate; four way points at the end of each wall.
  Json extra = Json::array();
  int exits = 0;
  for (int w = 0; w < 4; ++w) {
    const float z = 8 + float(w) * 10;
    const float door = w % 2 ? 6.0f : -6.0f;
    extra.push_back(Box("Wall L" + std::to_string(w), {door - 11.5f, 1.5f, z}, {20, 3, 0.4f}));
    extra.push_back(Box("Wall R" + std::to_string(w), {door + 11.5f, 1.5f, z}, {20, 3, 0.4f}));
    Json gate = Box("Gate " + std::to_string(w), {door, 0, z}, {60, 3, 1}, 9,
                    Json{{{"type", "EntityCoverExit"}, {"MinGroup", 0}}});
    gate["components"][0]["isTrigger"] = true;
    gate["components"][0]["center"] = {-door, 1.5f, 0};
    extra.push_back(gate);
    ++exits;
    for (float side : {-1.0f, 1.0f})
      for (float dz : {-1.2f, 1.2f}) {
        extra.push_back(Json{{"name", "Way " + std::to_string(exits)},
                             {"position", {door + side * 22.5f, 0, z + dz}},
                             {"components", {{{"type", "EntityCoverExit"}, {"MinGroup", 0}}}}});
        ++exits;
      }
  }
  for (int i = 0; i < 10; ++i)
    extra.push_back(Placed("UnitRifleman", "Walker " + std::to_string(i), {float(i) * 1.5f - 7, 0, 0}, 0));
  Arena arena(Json::array(), extra);
  if (!arena.ok) {
    state.SkipWithError("the arena could not be built");
    return;
  }
  std::vector<Entity*> walkers = arena.Entities();
  std::vector<Vec3> starts;
  for (Entity* e : walkers) starts.push_back(e->position());
  const Vec3 goal{0, 0, 50};
  int frames = 0;
  for (auto _ : state) {
    for (Entity* e : walkers) e->MoveAvoidable(goal, nullptr, 0);
    if (++frames == 600) {  // ten seconds of walking: back to the start with every exit fresh
      state.PauseTiming();
      for (size_t i = 0; i < walkers.size(); ++i) walkers[i]->transform().SetPosition(starts[i]);
      for (EntityCoverExit* x : EntityCoverExit::AllExits()) x->UsedBy.clear();
      frames = 0;
      state.ResumeTiming();
    }
  }
  state.counters["exits"] = double(EntityCoverExit::AllExits().size());
  state.counters["walkers"] = double(walkers.size());
}
BENCHMARK(BM_MoveAvoidable)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
