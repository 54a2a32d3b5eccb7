/*
 * Builds a complete scene description as JSON with small helper functions, registers it with a
 * private world and then drives that world by fixed time steps. Constructing the fixture only
 * registers the scenes; nothing is loaded until Load runs, and the event system and the three
 * manager pointers stay null until then. After that a test moves time with Frames or Seconds,
 * looks objects up by their path in the scene, and presses buttons directly or through pointer
 * events. The world, the preference folder and the event system belong to one instance, so two
 * instances built one after the other share no scene state.
 */
#pragma once
// A main scene with the whole shell: four panels on one canvas (a button on each, the level
// title on the start panel), a full-screen button behind them, the health bar, one camera rig
// per state with the camera's brain, the curtain transition and a level list of five levels.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/json.h"
#include "engine/render/render.h"
#include "engine/storage/storage.h"
#include "engine/ui/ui.h"
#include "game/flow/level_manager.h"
#include "game/shell/camera_system.h"
#include "game/shell/panels.h"
#include "game/shell/switch_panel_button.h"
#include "game/shell/widgets.h"
#include "game/ui/transitions.h"
#include "support/temp_dir.h"

namespace shell {

using namespace game;

// Width alone picks the layout: a zero width stretches the element over its parent, even if a
// height is given, and any other width keeps the default anchors and uses the size as it is.
inline Json Element(const std::string& name, Json components, Json children = Json::array(), Vec2 size = {0, 0}) {
  Json rect = {{"type", "RectTransform"}};
  if (size.x == 0) {
    rect["anchorMin"] = {0, 0};  // full screen
    rect["anchorMax"] = {1, 1};
  }
  rect["sizeDelta"] = {size.x, size.y};
  components.insert(components.begin(), rect);
  return Json{{"name", name}, {"components", components}, {"children", children}};
}

// The switching component sits on the outer object and the pressable Button on its child "Face". A
// test must therefore press "Play/Face" or search the children of "Play"; the outer object has no
// Button of its own.
inline Json SwitchButton(const std::string& name, const char* state, const char* camera, const char* action) {
  return Element(name,
                 Json::array({{{"type", "Image"}},
                              {{"type", "SwitchPanelButton"}, {"_onClickState", state}, {"_cameraState", camera}, {"_levelManagerAction", action}}}),
                 Json::array({Element("Face", Json::array({{{"type", "Image"}}, {{"type", "Button"}}}))}), {200, 80});
}

// No size is passed on, so the panel and its image cover the whole parent. That is what lets a
// shown panel catch a tap far from its buttons.
inline Json PanelObject(const std::string& name, bool hideOnStart, Json children) {
  return Element(name, Json::array({{{"type", "Image"}, {"color", "#00000080"}}, {{"type", "CanvasGroup"}},
                                    {{"type", "Panel"}, {"_hideOnStart", hideOnStart}}}),
                 children);
}

// A blend time of 0 spares the tests from waiting for the camera to travel between rigs.
inline Json Rig(const std::string& name, int priority, Vec3 position) {
  return Json{{"name", name},
              {"position", {position.x, position.y, position.z}},
              {"components", {{{"type", "CameraRig"}, {"priority", priority}, {"blendTime", 0}}}}};
}

// Works both as a base class of a test fixture and as a local variable when a test needs a new
// scene for each row of a table.
class Shell {
 public:
  static constexpr int kLevels = 5;
  static constexpr float kDt = 1.0f / 60;

  Shell() {
    Log::Clear();
    // A fixed size keeps pixel positions, such as the tap at {60, 60}, at the same place in every
    // run.
    Screen::SetSize(1280, 720);
    OpenPrefs(dir.path());
    world = std::make_unique<World>();
    Json levels = Json::array();
    // The list entry and the registered scene must carry the same name, L0 to L4, because the
    // level list refers to its scenes by name.
    for (int i = 0; i < kLevels; ++i) {
      const std::string name = "L" + std::to_string(i);
      levels.push_back({{"LevelScene", name}});
      world->RegisterSceneJson(name, Json::parse(R"({"objects": [{"name": "Level"}]})"));
    }
    // Sibling order matters: "Behind" comes first so that the panels lie over it, and "Health"
    // must stay at index 5 for the scale set below.
    Json ui = Element(
        "UI", Json::array({{{"type", "Canvas"}}}),
        Json::array({Element("Behind", Json::array({{{"type", "Image"}}, {{"type", "Button"}}})),
                     PanelObject("Start", false,
                                 Json::array({SwitchButton("Play", "Process", "Process", "Start"),
                                              Element("Title", Json::array({{{"type", "LevelTitle"}, {"_titleTextBeforeNum", "LEVEL"}}}),
                                                      Json::array({Element("Label", Json::array({{{"type", "Text"}}}))}), {400, 100})})),
                     PanelObject("Process", true, Json::array({SwitchButton("Give Up", "Fail", "Fail", "None")})),
                     PanelObject("Win", true, Json::array({SwitchButton("Next", "Start", "Start", "Next")})),
                     PanelObject("Fail", true, Json::array({SwitchButton("Retry", "Process", "Process", "Restart")})),
                     Element("Health", Json::array({{{"type", "Slider"}}, {{"type", "PlayerHealthBar"}}}), Json::array(), {300, 30})}));
    ui["children"][5]["scale"] = {0, 1, 1};  // the bar grows in with the process state
    // Components refer to each other by path from the scene root, so renaming or moving an object
    // means changing those strings too. The start rig alone has priority 1, which matches the
    // initial camera state.
    Json main = {
        {"objects",
         {{{"name", "LM"}, {"components", {{{"type", "LevelManager"}, {"Levels", levels}}}}},
          {{"name", "Main Camera"}, {"tag", "MainCamera"}, {"components", {{{"type", "Camera"}}, {{"type", "CameraBrain"}}}}},
          {{"name", "Rigs"},
           {"components", {{{"type", "CameraSystem"}, {"_startCamera", "Rigs/Start"}, {"_processCamera", "Rigs/Process"},
                            {"_winCamera", "Rigs/Win"}, {"_failCamera", "Rigs/Fail"}}}},
           {"children", {Rig("Start", 1, {0, 5, -10}), Rig("Process", 0, {0, 20, 0}), Rig("Win", 0, {5, 2, 5}), Rig("Fail", 0, {-5, 2, 5})}}},
          {{"name", "Curtain"},
           {"components", {{{"type", "LevelTransitionEffect"}, {"_back", "Curtain/Back"}, {"_hole", "Curtain/Hole"}}}},
           {"children", {{{"name", "Back"}, {"components", {{{"type", "SpriteRenderer"}}}}},
                         {{"name", "Hole"}, {"components", {{{"type", "SpriteMask"}}}}}}}},
          ui,
          {{"name", "Shell"},
           {"components", {{{"type", "UIManager"}, {"_startPanel", "UI/Start"}, {"_processPanel", "UI/Process"},
                            {"_winPanel", "UI/Win"}, {"_failPanel", "UI/Fail"}}}}}}}};
    world->RegisterSceneJson("Main", main);
  }
  // Tears down in reverse order of set-up: the world goes while the preferences are still open,
  // and they close before the temporary folder, a member, is removed.
  ~Shell() {
    events.reset();
    world->Shutdown();
    world.reset();
    ClosePrefs();
  }

  /// Loads the main scene and runs its first frame (panels set their visibility, the level
  /// scene arrives, the bar subscribes).
  void Load() {
    // A failed ASSERT leaves only this function, not its caller, so the pointers below may still
    // be null when a test calls Load itself.
    ASSERT_TRUE(world->LoadSceneNow("Main"));
    events = std::make_unique<EventSystem>(false);
    Frames(1);
    // These are plain pointers taken once. A test that destroys one of the objects must ask
    // Default() again instead of using the member.
    ui = UIManager::Default();
    cameras = CameraSystem::Default();
    levels = LevelManager::Default();
    ASSERT_NE(ui, nullptr);
    ASSERT_NE(cameras, nullptr);
    ASSERT_NE(levels, nullptr);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world->Step(kDt);
  }
  // Counts unscaled time in whole frames: 0.25 s is 15 steps whatever the time scale. Rounding
  // keeps a quotient just below a whole number from losing a frame.
  void Seconds(float s) { Frames(int(std::lround(s / kDt))); }
  // Needs a loaded main scene, since the result of GetScene is used unchecked.
  GameObject* Find(const std::string& path) const { return world->GetScene("Main")->Find(path); }
  Panel* PanelAt(const std::string& name) const { return Find("UI/" + name)->GetComponent<Panel>(); }
  /// A press and release in a corner of the screen, away from the panels' buttons.
  void TapCorner() {
    const Vec2 p{60, 60};
    // Both events use pointer 0 and the same point, so they form one click and not a drag.
    events->Process({{0, PointerInput::Phase::Down, p}});
    events->Process({{0, PointerInput::Phase::Up, p}});
  }

  TempDir dir;
  std::unique_ptr<World> world;
  std::unique_ptr<EventSystem> events;
  UIManager* ui = nullptr;
  CameraSystem* cameras = nullptr;
  LevelManager* levels = nullptr;
};

}  // namespace shell
