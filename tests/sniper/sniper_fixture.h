#pragma once
// A small shooting range built in code: tuning, an enemy template with a head, and a scene holding
// the level controller, the sniper (camera, rifle rig with two body levels), its HUD (touch area,
// stick, the two round counters) and a level whose enemy groups stand in front of the sniper.
// The rifle fires the game's own bullet templates.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/json.h"
#include "engine/physics/physics.h"
#include "engine/platform/platform.h"
#include "engine/storage/storage.h"
#include "engine/ui/ui.h"
#include "game/combat/entity.h"
#include "game/data/game_data.h"
#include "game/flow/game_manager.h"
#include "game/data/lvl_data.h"
#include "game/sniper/camera_controller.h"
#include "game/sniper/player_controller.h"
#include "support/game_data.h"
#include "support/input_pump.h"
#include "support/paths.h"
#include "support/steps.h"
#include "support/temp_dir.h"

namespace sniper {

using namespace game;

/// Registers a template of the shipped game, read from data/templates.
inline void AddShippedTemplate(const std::string& name) {
  const std::string file = DataDir() + "/templates/" + name + ".json";
  std::ifstream in(file);
  ASSERT_TRUE(in) << file;
  Assets().AddTemplate(name, Json::parse(in), file);
}

/// An enemy: a kinematic body with a whole-body capsule, a torso box and a "head" sphere, each
/// with an EntityRef.
inline Json EnemyTemplate(int hp) {
  Json settings = {{"speed", 0}, {"hp", hp}, {"damage", 1}, {"attackDelay", 100}, {"attackRange", 0.1}, {"detectionRange", 0.1}};
  Json ref = {{"type", "EntityRef"}};
  return Json{{"name", "RangeEnemy"},
              {"layer", 10},  // the whole-body capsule's layer, outside the aiming mask
              {"components", {{{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}},
                              // the whole-body collider around the body parts, as the humanoid model has
                              {{"type", "CapsuleCollider"}, {"center", {0, 1.0, 0}}, {"radius", 0.4}, {"height", 2.2}},
                              ref,
                              {{"type", "Entity"}, {"entityType", "Human"}, {"hpHeight", 2.2}, {"humanSettings", settings}}}},
              {"children",
               {{{"name", "Torso"}, {"layer", 8}, {"position", {0, 1.0, 0}},
                 {"components", {{{"type", "BoxCollider"}, {"size", {0.5, 1.2, 0.3}}}, ref}}},
                {{"name", "head"}, {"layer", 8}, {"position", {0, 1.8, 0}},
                 {"components", {{{"type", "SphereCollider"}, {"radius", 0.15}}, ref}}}}}};
}

class Range {
 public:
  /// Where the enemies of the fixture stand: straight ahead of the sniper, 20 units away.
  static constexpr float kDistance = 20;

  Range() {
    OpenPrefs(dir.path());
    Assets().Clear();
    data = AddGameData();
    data->defaultControlSensetive = 0.1f;
    data->aimControlSensetive = 0.05f;
    data->boostSensetive = 1;
    data->smoothSensetive = 10;
    data->aimZoom = 30;
    data->camClamp = {60, 25};
    data->camSnipeClamp = {70, 30};
    data->AmmoAmounts = {3, 5};
    data->FireRates = {2, 4};
    data->Damages = {100, 200};
    data->DamageMultipliers = {1, 1.5f};
    data->HeadshotMultiplierDamages = {2, 3};
    data->bulletSpeed = 200;
    data->bulletCamFirstShot = false;
    data->entityRotationSpeed = 20;
    for (const char* name : {"SniperBullet", "SuperBullet", "HeadshotEffect", "Barrel"}) AddShippedTemplate(name);
    // One squad unit far behind the sniper, out of every fight, so that a kill with enemies
    // left is not a lost level.
    Assets().AddTemplate("RangeUnit", Json::parse(R"({"name": "RangeUnit", "layer": 10, "components": [
        {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
        {"type": "Entity", "entityType": "PlayerUnit", "humanSettings": {"speed": 0, "hp": 100, "damage": 0,
         "attackDelay": 100, "attackRange": 0.1, "detectionRange": 0.1}}]})"));
    auto card = std::make_unique<UnitCard>();
    card->name = "RangeCard";
    card->Template.name = "RangeUnit";
    auto* c = static_cast<UnitCard*>(Assets().Add(std::move(card)));
    data->AllCards.push_back({c, c->name});
    world = std::make_unique<World>();
    Screen::SetSize(1280, 720);
    Input::Reset();
    world->AddSystem(&pump);
    events = std::make_unique<EventSystem>();
  }
  ~Range() {
    world->Shutdown();
    events.reset();
    world.reset();
    Input::Reset();
    Assets().Clear();
    ClosePrefs();
  }

  /// Loads the range. `groups` lists, per enemy group, where its enemies stand relative to the
  /// spot kDistance ahead of the sniper with the head at eye height (hit points `hp` each);
  /// `groupFlags` sets fields of the groups, `lvlFlags` of the level; `extra` adds root objects.
  void Load(const std::vector<std::vector<Vec3>>& groups, int hp = 100, Json groupFlags = Json::array(),
            Json lvlFlags = Json::object(), Json extra = Json::array()) {
    Assets().AddTemplate("RangeEnemy", EnemyTemplate(hp));
    Json groupObjects = Json::array(), groupRefs = Json::array();
    for (size_t i = 0; i < groups.size(); ++i) {
      Json eg = {{"type", "EnemyGroup"}};
      if (i < groupFlags.size())
        for (auto& [k, v] : groupFlags[i].items()) eg[k] = v;
      Json members = Json::array();
      for (Vec3 at : groups[i])
        members.push_back({{"name", "Enemy"}, {"template", "RangeEnemy"}, {"position", {at.x, at.y - 1.8f, at.z + kDistance}}});
      groupObjects.push_back({{"name", "G" + std::to_string(i)}, {"components", {eg}}, {"children", members}});
      groupRefs.push_back("Groups/G" + std::to_string(i));
    }
    Json lvl = {{"type", "LvlData"}, {"moneyReward", 0}, {"playerPos", "Player Pos"}, {"EnemyGroups", groupRefs}, {"PlayerUnitParent", "Spawn"}};
    for (auto& [k, v] : lvlFlags.items()) lvl[k] = v;
    auto rt = [](Json anchor, Json pos, Json size) {
      return Json{{"type", "RectTransform"}, {"anchorMin", anchor}, {"anchorMax", anchor}, {"anchoredPosition", pos}, {"sizeDelta", size}};
    };
    Json body = [&](int k) {
      return Json{{"name", "Body " + std::to_string(k)},
                  {"children",
                   {{{"name", "Muzzle"}, {"position", {0, 0, 0.8}}},
                    {{"name", "Zoom " + std::to_string(k)}, {"position", {0, 0.05f + 0.01f * k, 0}}},
                    {{"name", "Suppressor " + std::to_string(k)}, {"position", {0, 0, 0.8f + 0.1f * k}}},
                    {{"name", "Magazine " + std::to_string(k)}, {"position", {0, -0.05f - 0.01f * k, 0.1}}}}}};
    }(0);
    Json body1 = body;
    body1["name"] = "Body 1";
    body1["children"][1]["name"] = "Zoom 1";
    body1["children"][1]["position"] = {0, 0.06, 0.02};
    body1["children"][2]["name"] = "Suppressor 1";
    body1["children"][2]["position"] = {0, 0, 0.9};
    body1["children"][3]["name"] = "Magazine 1";
    body1["children"][3]["position"] = {0, -0.06, 0.12};
    auto paths = [](const std::string& part) {
      return Json{"Sniper/Rig/Holder/Body 0/" + part + " 0", "Sniper/Rig/Holder/Body 1/" + part + " 1"};
    };
    Json objects = {
        {{"name", "GM"},
         {"components",
          {{{"type", "GameManager"}, {"entityLayerMask", 1}, {"stick", "HUD/Stick"}, {"aim", "HUD/Aim"}, {"sniperAim", "HUD/Scope"},
            {"bulletCounter", {"HUD/Counter", "HUD/Super Counter"}},
            {"bulletCounterTxt", {"HUD/Counter#Text", "HUD/Super Counter#Text"}}}}}},
        {{"name", "Player Pos"}, {"position", {0, 0, 0}}},
        {{"name", "Spawn"}, {"children", {{{"name", "S0"}, {"position", {0, -1.8, -40}}}}}},
        {{"name", "Level"}, {"components", {lvl}}},
        {{"name", "Groups"}, {"children", groupObjects}},
        {{"name", "Sniper"},
         {"components",
          {{{"type", "PlayerController"},
            {"bulletOriginTransform", {"Sniper/Rig/Holder/Body 0/Muzzle", "Sniper/Rig/Holder/Body 1/Muzzle"}},
            {"bullets", {"SniperBullet", "SuperBullet"}},
            {"sniperGun", {"Sniper/Rig/Holder/Body 0", "Sniper/Rig/Holder/Body 1"}},
            {"zooms", paths("Zoom")},
            {"suppressors", paths("Suppressor")},
            {"magazins", paths("Magazine")},
            {"layerMask", 1 | (1 << 8)},
            {"HitMarker", "HUD/Hit"},
            {"HeadshotText", "HUD/Headshot"},
            {"MoneyCaseText", "HUD/Case Text"},
            {"MoneyCaseText2", "HUD/Case Reward#Text"}},
           {{"type", "CameraController"}}}},
         {"children",
          {{{"name", "Cam"}, {"tag", "MainCamera"}, {"components", {{{"type", "Camera"}, {"fieldOfView", 60}}}}},
           {{"name", "Rig"}, {"children", {{{"name", "Holder"}, {"position", {0.2, -0.2, 0.4}}, {"children", {body, body1}}}}}}}}},
        {{"name", "HUD"},
         {"components", {{{"type", "RectTransform"}}, {{"type", "Canvas"}}}},
         {"children",
          {{{"name", "Touch"},
            {"components",
             {{{"type", "RectTransform"}, {"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}},
              {{"type", "Image"}, {"color", "#00000000"}},
              {{"type", "SniperTouch"}, {"press", "Default"}}}}},
           {{"name", "Stick"}, {"active", false},
            {"components", {rt({1, 0}, {-150, 150}, {200, 200}), {{"type", "Image"}}, {{"type", "SniperTouch"}, {"press", "Stick"}}}}},
           {{"name", "Scope"}, {"active", false}, {"components", {rt({0.5, 0.5}, {0, 0}, {10, 10})}}},
           {{"name", "Aim"}, {"active", false}, {"components", {rt({0.5, 0.5}, {0, 0}, {10, 10})}}},
           {{"name", "Hit"}, {"active", false}, {"components", {rt({0.5, 0.5}, {0, 0}, {10, 10})}}},
           {{"name", "Headshot"}, {"active", false},
            {"components", {rt({0.5, 0.5}, {0, 0}, {300, 80}), {{"type", "Text"}, {"text", "HEADSHOT"}}}}},
           {{"name", "Case Text"}, {"active", false}, {"components", {rt({0.5, 1}, {0, -100}, {300, 80}), {{"type", "CanvasGroup"}}}}},
           {{"name", "Case Reward"}, {"active", false}, {"components", {rt({0.5, 0.5}, {0, 0}, {300, 80}), {{"type", "Text"}}}}},
           {{"name", "Counter"}, {"active", false}, {"components", {rt({0, 0}, {100, 100}, {100, 100}), {{"type", "Text"}}}}},
           {{"name", "Super Counter"}, {"active", false}, {"components", {rt({0, 0}, {220, 100}, {100, 100}), {{"type", "Text"}}}}}}}}};
    for (auto& e : extra) objects.push_back(e);
    world->RegisterSceneJson("Range", Json{{"objects", objects}});
    ASSERT_TRUE(world->LoadSceneNow("Range"));
    gm = FindObjectOfType<GameManager>(true);
    cc = FindObjectOfType<CameraController>(true);
    pc = FindObjectOfType<PlayerController>(true);
    ASSERT_TRUE(gm && cc && pc);
    gm->Init();
    cc->Init();
    pc->Init();
    cam = Camera::main();
    ASSERT_NE(cam, nullptr);
  }

  /// Start-up frames, then the start button.
  void Start() {
    Frames(2);
    pc->StartGame();
    Frames(1);
  }

  void Frames(int n, float dt = 1.0f / 60) {
    for (int i = 0; i < n; ++i) world->Step(dt);
  }
  template <class F> bool RunUntil(F done, float seconds, float dt = 1.0f / 60) {
    return StepUntil(*world, done, seconds, dt);
  }

  // Touches through the HUD, one frame each.
  Vec2 StickCentre() const { return {float(Screen::width()) - 150, 150}; }
  void Press(Vec2 p) {
    Input::InjectTouch(0, TouchPhase::Began, p);
    Frames(1);
  }
  void Drag(Vec2 p) {
    Input::InjectTouch(0, TouchPhase::Moved, p);
    Frames(1);
  }
  void Release(Vec2 p) {
    Input::InjectTouch(0, TouchPhase::Ended, p);
    Frames(1);
  }

  /// Raises the scope on the stick, turns the camera straight at `point` and releases.
  void ShootAt(Vec3 point) {
    Press(StickCentre());
    AimAt(point);
    Release(StickCentre());
  }
  /// Points the camera (and the aim) exactly at a world point.
  void AimAt(Vec3 point) {
    Transform& t = cam->transform();
    const Quat look = math::LookRotation(point - t.position());
    t.SetRotation(look);
    pc->targetRotation = t.localRotation;
  }
  bool Shown(const char* hudPath) const {
    GameObject* o = world->ActiveScene()->Find(std::string("HUD/") + hudPath);
    return o && o->activeSelf();
  }
  std::vector<Entity*> Enemies() const {
    std::vector<Entity*> out;
    for (Entity* e : FindObjectsOfType<Entity>(true))
      if (e->type == EntityType::Human) out.push_back(e);
    return out;
  }
  /// World points on an enemy placed at `at` (as given to Load).
  static Vec3 HeadOf(Vec3 at) { return at + Vec3{0, 0, kDistance}; }
  static Vec3 ChestOf(Vec3 at) { return at + Vec3{0, -0.6f, kDistance}; }

  TempDir dir;
  GameData* data = nullptr;
  InputPump pump;
  std::unique_ptr<World> world;
  std::unique_ptr<EventSystem> events;
  GameManager* gm = nullptr;
  CameraController* cc = nullptr;
  PlayerController* pc = nullptr;
  Camera* cam = nullptr;
};

}  // namespace sniper
