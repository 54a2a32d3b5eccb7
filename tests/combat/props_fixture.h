#pragma once
// A small level built in code on top of the shipped designer data (so the real barrel, case and
// effect templates are used): the level controller, a floor, one enemy group and extra objects.
#include "engine/core/json.h"
#include "support/paths.h"
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "combat/battle_fixture.h"
#include "engine/physics/physics.h"
#include "engine/storage/storage.h"
#include "game/combat/entity.h"
#include "game/combat/props.h"
#include "game/data/game_data.h"
#include "game/flow/game_manager.h"
#include "support/temp_dir.h"

namespace props_test {

using namespace game;
using battle::EnemyAt;
using battle::EntityTemplate;
using battle::Settings;

inline Json At(const std::string& name, const std::string& tmpl, Vec3 p) {
  return Json{{"name", name}, {"template", tmpl}, {"position", {p.x, p.y, p.z}}};
}

class PropsLevel {
 public:
  PropsLevel() {
    OpenPrefs(dir.path());
    Assets().Clear();
    std::vector<std::string> errors;
    loaded = Assets().LoadFolder(DataDir(), errors);
    for (const auto& e : errors) ADD_FAILURE() << e;
    data = Assets().Find<GameData>("GameData");
    if (data) data->Init();
    // Tough enemies, so that a blast's damage can be read off what is left.
    Assets().AddTemplate("EnemyFixture", EntityTemplate("EnemyFixture", "Human", Settings(1000, 0, 1)));
    Assets().AddTemplate("UnitFixture", EntityTemplate("UnitFixture", "PlayerUnit", Settings(1000, 0, 1)));
    world = std::make_unique<World>();
    world->dataRoot = DataDir();
  }
  ~PropsLevel() {
    world->Shutdown();
    world.reset();
    Assets().Clear();
    ClosePrefs();
  }

  /// One enemy group holding `enemies`, plus `extra` root objects. Time runs (scale 1) after.
  void Load(Json enemies, Json extra = Json::array()) {
    Json objects = {
        {{"name", "GM"}, {"components", {{{"type", "GameManager"}, {"entityLayerMask", 1}}}}},
        {{"name", "Floor"}, {"position", {0, -0.5, 0}}, {"components", {{{"type", "BoxCollider"}, {"size", {400, 1, 400}}}}}},
        {{"name", "Heli"}},
        {{"name", "Level"},
         {"components", {{{"type", "LvlData"}, {"moneyReward", 0}, {"EnemyGroups", {"Groups/G0"}}, {"PlayerUnitParent", "Spawn"}, {"Heli", "Heli"}}}}},
        {{"name", "Spawn"}, {"children", {{{"name", "S0"}}}}},
        {{"name", "Groups"}, {"children", {{{"name", "G0"}, {"components", {{{"type", "EnemyGroup"}}}}, {"children", enemies}}}}}};
    for (auto& e : extra) objects.push_back(e);
    world->RegisterSceneJson("Fixture", Json{{"objects", objects}});
    ASSERT_TRUE(world->LoadSceneNow("Fixture"));
    gm = FindObjectOfType<GameManager>(true);
    ASSERT_NE(gm, nullptr);
    gm->Init();
    Frames(2);  // the level controller's start-up freezes time and hides the group...
    world->timeScale = 1;  // ...and these tests want time running and the enemies out
    Find("Groups/G0")->SetActive(true);
  }

  void Frames(int n, float dt = 1.0f / 60) {
    for (int i = 0; i < n; ++i) world->Step(dt);
  }
  void Seconds(float s) { Frames(int(s * 60 + 0.5f)); }

  GameObject* Find(const std::string& path) const { return world->ActiveScene()->Find(path); }
  template <class T> T* Get(const std::string& path) const {
    GameObject* o = Find(path);
    return o ? o->GetComponent<T>() : nullptr;
  }
  Entity* Enemy(int i) const {
    return Find("Groups/G0")->transform.GetChild(size_t(i))->gameObject()->GetComponent<Entity>();
  }

  TempDir dir;
  bool loaded = false;
  GameData* data = nullptr;
  std::unique_ptr<World> world;
  GameManager* gm = nullptr;
};

}  // namespace props_test
