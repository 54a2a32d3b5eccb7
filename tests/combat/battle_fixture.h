#pragma once
// A small battlefield built in code: game data, a unit card, entity templates and a level scene
// holding the level controller, a floor, the squad spawn points and the enemy groups.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/json.h"
#include "engine/physics/physics.h"
#include "engine/storage/storage.h"
#include "game/combat/entity.h"
#include "game/data/game_data.h"
#include "game/flow/game_manager.h"
#include "game/data/lvl_data.h"
#include "game/sniper/player_controller.h"
#include "support/game_data.h"
#include "support/paths.h"
#include "support/steps.h"
#include "support/temp_dir.h"

namespace battle {

using namespace game;

/// An entity template: a kinematic capsule body on layer 8 (outside the sight mask).
inline Json EntityTemplate(const std::string& name, const std::string& entityType, Json settings) {
  return Json{{"name", name},
              {"layer", 8},
              {"components",
               {{{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}},
                {{"type", "CapsuleCollider"}, {"radius", 0.3}, {"height", 1.8}, {"center", {0, 0.9, 0}}},
                {{"type", "Entity"}, {"entityType", entityType}, {"hpHeight", 2.2}, {"humanSettings", settings}}}}};
}

inline Json Settings(int hp, int damage, float range, float speed = 4, float delay = 0.2f) {
  return Json{{"speed", speed}, {"hp", hp}, {"damage", damage}, {"attackDelay", delay},
              {"attackRange", range}, {"detectionRange", range}};
}

class Battle {
 public:
  Battle() {
    OpenPrefs(dir.path());
    Assets().Clear();
    Tune();
    world = std::make_unique<World>();
  }
  ~Battle() {
    world->Shutdown();
    world.reset();
    Assets().Clear();
    ClosePrefs();
  }

  /// Loads the shipped animation controllers and clips ("Combatant", ...) for templates that
  /// carry an Animator. The tuning record is made anew; call it before adding cards.
  void LoadShippedAnimation() {
    const std::string root = dir / "data";
    std::filesystem::create_directories(root + "/assets");
    std::filesystem::copy(DataDir() + "/assets/anim", root + "/assets/anim", std::filesystem::copy_options::recursive);
    std::vector<std::string> errors;
    ASSERT_TRUE(Assets().LoadFolder(root, errors)) << (errors.empty() ? "" : errors.front());
    Tune();
  }

  /// Adds a unit card whose template is `templateName`.
  UnitCard* AddCard(const std::string& templateName, int hpRaise = 0, int damageRaise = 0) {
    auto c = std::make_unique<UnitCard>();
    c->name = "Card" + std::to_string(data->AllCards.size());
    c->Template.name = templateName;
    c->HPRaise = hpRaise;
    c->DamageRaise = damageRaise;
    auto* card = static_cast<UnitCard*>(Assets().Add(std::move(c)));
    data->AllCards.push_back({card, card->name});
    return card;
  }

  /// Loads a level whose groups are the given JSON children lists (one per group, each entry an
  /// object of the group), with `slots` squad spawn points, plus any extra root objects.
  void LoadLevel(const std::vector<Json>& groups, int slots = 1, Json groupFlags = Json::array(), Json extra = Json::array()) {
    Json groupObjects = Json::array();
    Json groupRefs = Json::array();
    for (size_t i = 0; i < groups.size(); ++i) {
      Json eg = {{"type", "EnemyGroup"}};
      if (i < groupFlags.size())
        for (auto& [k, v] : groupFlags[i].items()) eg[k] = v;
      groupObjects.push_back({{"name", "G" + std::to_string(i)}, {"components", {eg}}, {"children", groups[i]}});
      groupRefs.push_back("Groups/G" + std::to_string(i));
    }
    Json spawn = Json::array();
    for (int i = 0; i < slots; ++i) spawn.push_back({{"name", "S" + std::to_string(i)}, {"position", {float(i) * 1.5f, 0, 0}}});
    Json objects = {
        {{"name", "GM"}, {"components", {{{"type", "GameManager"}, {"entityLayerMask", 1}}}}},
        {{"name", "Floor"}, {"position", {0, -0.5, 0}}, {"components", {{{"type", "BoxCollider"}, {"size", {400, 1, 400}}}}}},
        {{"name", "Heli"}},
        {{"name", "Level"},
         {"components", {{{"type", "LvlData"}, {"moneyReward", 0}, {"EnemyGroups", groupRefs}, {"PlayerUnitParent", "Spawn"}, {"Heli", "Heli"}}}}},
        {{"name", "Spawn"}, {"children", spawn}},
        {{"name", "Groups"}, {"children", groupObjects}}};
    for (auto& e : extra) objects.push_back(e);
    world->RegisterSceneJson("Fixture", Json{{"objects", objects}});
    ASSERT_TRUE(world->LoadSceneNow("Fixture"));
    gm = FindObjectOfType<GameManager>(true);
    ASSERT_NE(gm, nullptr);
    gm->Init();
  }

  /// Runs the two start-up frames, then presses start.
  void Start() {
    Frames(2);
    PlayerController* sniper = PlayerController::Instance();
    if (!sniper) {  // a level without its own sniper
      sniper = world->ActiveScene()->Find("GM")->AddComponent<PlayerController>();
      sniper->Init();
    }
    sniper->StartGame();  // the sniper's start starts the level controller
  }

  void Frames(int n, float dt = 1.0f / 60) {
    for (int i = 0; i < n; ++i) world->Step(dt);
  }
  /// Steps until `done` or `seconds` of real frames have passed; true when done.
  template <class F> bool RunUntil(F done, float seconds, float dt = 1.0f / 60) {
    return StepUntil(*world, done, seconds, dt);
  }

  void Tune() {
    data = AddGameData();
    data->entityRotationSpeed = 20;
    data->deductibleHPTime = 0.5f;
    data->deductibleHPScale = 1;
    data->deductibleHPDist = 1;
  }

  GameObject* Group(int i) const { return world->ActiveScene()->Find("Groups/G" + std::to_string(i)); }

  TempDir dir;
  GameData* data = nullptr;
  std::unique_ptr<World> world;
  GameManager* gm = nullptr;
};

inline Json EnemyAt(Vec3 p, const std::string& tmpl = "EnemyFixture") {
  return Json{{"name", "Enemy"}, {"template", tmpl}, {"position", {p.x, p.y, p.z}}};
}

}  // namespace battle
