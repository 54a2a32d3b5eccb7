#pragma once
// A level built in code around the set pieces: the level controller, the sniper, a helicopter
// with its two rotors and seat, group stops, and optionally a squad, an elevator and an
// opening camera.
#include "engine/core/json.h"
#include "support/paths.h"
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/physics/physics.h"
#include "engine/storage/storage.h"
#include "game/combat/entity.h"
#include "game/data/game_data.h"
#include "game/flow/game_manager.h"
#include "game/data/lvl_data.h"
#include "game/setpieces/elevator.h"
#include "game/setpieces/heli.h"
#include "game/sniper/player_controller.h"
#include "support/game_data.h"
#include "support/temp_dir.h"

namespace setpieces {

using namespace game;

inline Json Vec(Vec3 v) { return Json{v.x, v.y, v.z}; }

/// An empty object at a pose (a helicopter stop, a walk point, a camera angle).
inline Json Point(const std::string& name, Vec3 position, Vec3 rotation = Vec3{0}, Json components = Json::array()) {
  return Json{{"name", name}, {"position", Vec(position)}, {"rotation", Vec(rotation)}, {"components", components}};
}

/// An object with an EnemyGroup of the given fields.
inline Json Group(const std::string& name, Json fields, Json children = Json::array(), Vec3 position = Vec3{0},
                  Vec3 rotation = Vec3{0}) {
  fields["type"] = "EnemyGroup";
  Json g = Point(name, position, rotation, Json::array({fields}));
  g["children"] = std::move(children);
  return g;
}

/// A squad unit: a kinematic capsule on layer 8 that walks at 4 units per second.
inline Json UnitTemplate() {
  Json settings = {{"speed", 4}, {"hp", 100}, {"damage", 10}, {"attackDelay", 0.2},
                   {"attackRange", 20}, {"detectionRange", 20}};
  return Json{{"name", "Unit"},
              {"layer", 8},
              {"components",
               {{{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}},
                {{"type", "CapsuleCollider"}, {"radius", 0.3}, {"height", 1.8}, {"center", {0, 0.9, 0}}},
                {{"type", "Entity"}, {"entityType", "PlayerUnit"}, {"hpHeight", 2.2}, {"humanSettings", settings}}}}};
}

/// An enemy far off that keeps the level from being won while the squad walks.
inline Json EnemyTemplate() {
  Json e = UnitTemplate();
  e["name"] = "Enemy";
  e["components"][2]["entityType"] = "Human";
  e["components"][2]["humanSettings"]["attackRange"] = 1;
  e["components"][2]["humanSettings"]["detectionRange"] = 1;
  return e;
}

/// Registers a template file of data/templates as the game ships it.
inline void AddShippedTemplate(const std::string& name) {
  const std::string file = SourceDir() + "/data/templates/" + name + ".json";
  std::string text, error;
  ASSERT_TRUE(ReadTextFile(file, text, error)) << error;
  Assets().AddTemplate(name, Json::parse(text), file);
}

/// What a level is made of beyond the common objects.
struct LevelLayout {
  Json groups = Json::array();      // Group(...) objects, in play order, under "Groups"
  Json points = Json::array();      // Point(...) objects under "Points"
  Json extra = Json::array();       // more root objects
  Json lvlData = Json::object();    // more LvlData fields
  Json heli = Json::object();       // Heli field overrides
  std::vector<Vec3> spawn;          // squad spawn points (one unit each)
};

class SetPieceWorld {
 public:
  SetPieceWorld() {
    OpenPrefs(dir.path());
    Assets().Clear();
    data = AddGameData();
    data->entityRotationSpeed = 20;  // squad units turn towards where they walk
    world = std::make_unique<World>();
    Log::Clear();
  }
  ~SetPieceWorld() {
    world->Shutdown();
    world.reset();
    Assets().Clear();
    ClosePrefs();
  }

  void Load(const LevelLayout& layout) {
    Json groupRefs = Json::array();
    for (const Json& g : layout.groups) groupRefs.push_back("Groups/" + g["name"].get<std::string>());
    Json spawn = Json::array();
    for (size_t i = 0; i < layout.spawn.size(); ++i) spawn.push_back(Point("S" + std::to_string(i), layout.spawn[i]));
    if (!layout.spawn.empty()) {
      Assets().AddTemplate("Unit", UnitTemplate());
      Assets().AddTemplate("Enemy", EnemyTemplate());
      auto c = std::make_unique<UnitCard>();
      c->name = "Card0";
      c->Template.name = "Unit";
      auto* card = static_cast<UnitCard*>(Assets().Add(std::move(c)));
      data->AllCards.push_back({card, card->name});
      for (size_t i = 1; i < layout.spawn.size(); ++i) Prefs().SetInt("PlayerCard_" + std::to_string(i), 0);
    }
    Json heli = {{"type", "Heli"}, {"Spinner", "Helicopter/Rotor Top"}, {"Spinner2", "Helicopter/Rotor Tail"},
                 {"Follower", "Helicopter"}, {"Speed", 1}, {"SpinnerSpeed", 90}};
    for (auto& [k, v] : layout.heli.items()) heli[k] = v;
    Json lvl = {{"type", "LvlData"}, {"moneyReward", 0}, {"EnemyGroups", groupRefs}, {"Heli", "Helicopter"},
                {"playerPos", "Helicopter/Player Pos"}, {"PlayerUnitParent", "Spawn"}};
    for (auto& [k, v] : layout.lvlData.items()) lvl[k] = v;
    Json objects = {
        {{"name", "GM"}, {"components", {{{"type", "GameManager"}, {"stick", "UI/Controls/Stick"}}}}},
        {{"name", "UI"}, {"children", {{{"name", "Controls"}, {"children", {{{"name", "Stick"}}}}}}}},
        {{"name", "Sniper"}, {"components", {{{"type", "PlayerController"}}}}},
        {{"name", "Floor"}, {"position", {0, -0.5, 0}}, {"components", {{{"type", "BoxCollider"}, {"size", {200, 1, 200}}}}}},
        {{"name", "Helicopter"},
         {"components", {heli, {{"type", "PathFollower"}, {"orient", false}}}},
         {"children", {{{"name", "Rotor Top"}}, {{"name", "Rotor Tail"}}, Point("Player Pos", {1, 1, 0}, {0, 90, 0})}}},
        {{"name", "Level"}, {"components", {lvl}}},
        {{"name", "Spawn"}, {"children", spawn}},
        {{"name", "Points"}, {"children", layout.points}},
        {{"name", "Groups"}, {"children", layout.groups}}};
    for (const Json& e : layout.extra) objects.push_back(e);
    world->RegisterSceneJson("Fixture", Json{{"objects", objects}});
    ASSERT_TRUE(world->LoadSceneNow("Fixture"));
    gm = FindObjectOfType<GameManager>(true);
    sniper = FindObjectOfType<PlayerController>(true);
    this->heli = FindObjectOfType<Heli>(true);
    ASSERT_TRUE(gm && sniper && this->heli);
    gm->Init();
    sniper->Init();
  }

  /// The start-up frames (time stands still), then the start button.
  void Start() {
    Frames(2);
    sniper->StartGame();
  }

  void Frames(int n, float dt = kDt) {
    for (int i = 0; i < n; ++i) Step(dt);
  }
  void Seconds(float s, float dt = kDt) { Frames(int(s / dt + 0.5f), dt); }
  /// Steps until `done`; the real seconds it took, or -1 when it did not happen in `limit`.
  float RunUntil(const std::function<bool()>& done, float limit, float dt = kDt) {
    for (float t = 0; t <= limit; t += dt) {
      if (done()) return t;
      Step(dt);
    }
    return -1;
  }

  GameObject* Find(const std::string& path) const { return world->ActiveScene()->Find(path); }
  Vec3 Pos(const std::string& path) const { return Find(path)->transform.position(); }

  /// Log lines written since the level loaded, with the real time of the frame that wrote them.
  struct Line {
    float time;
    std::string text;
  };
  std::vector<Line> lines;
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const Line& l : lines) out.push_back(l.text);
    return out;
  }
  /// Time of the first line equal to `text` at or after index `from`, or -1.
  float TimeOf(const std::string& text, size_t from = 0) const {
    for (size_t i = from; i < lines.size(); ++i)
      if (lines[i].text == text) return lines[i].time;
    return -1;
  }

  static constexpr float kDt = 1.0f / 60;
  TempDir dir;
  GameData* data = nullptr;
  std::unique_ptr<World> world;
  GameManager* gm = nullptr;
  PlayerController* sniper = nullptr;
  Heli* heli = nullptr;
  float clock = 0;

 private:
  void Step(float dt) {
    world->Step(dt);
    clock += dt;
    const std::vector<LogLine> all = Log::Lines();
    for (size_t i = seen_; i < all.size(); ++i) lines.push_back({clock, all[i].text});
    seen_ = all.size();
  }
  size_t seen_ = 0;
};

}  // namespace setpieces
