#pragma once
// A merge board built in code on a portrait overlay canvas: the shipped rifle parts, nine cells in
// a 3 × 3 grid (each with twenty plain preview objects under its icon holder), the rifle area
// with four reactor cells, the labels, the buy button, the six tutorial objects, and plain
// objects as the rifle models per level with their mount anchors on each body model. No sniper
// and no level controller: the board reads the stored levels and stage itself. The sound packs
// Merge1, Merge2, Buy and Click each play a clip named after the pack, so a test counts what played.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/json.h"
#include "engine/platform/platform.h"
#include "engine/storage/storage.h"
#include "engine/ui/ui.h"
#include "game/data/game_data.h"
#include "game/data/progress.h"
#include "game/names.h"
#include "game/progression/weapon_upgrade_menu.h"
#include "game/services/sound_holder.h"
#include "support/game_data.h"
#include "progression/screen_world.h"
#include "support/finger.h"
#include "support/input_pump.h"
#include "support/paths.h"
#include "support/temp_dir.h"

namespace board {

using namespace game;

inline constexpr int kCells = 9;
inline constexpr int kPreviews = 20;
inline constexpr int kLevels = 5;
inline constexpr float kDt = 1.0f / 60;
// The reactor colours of the fixture.
inline constexpr Color kNeutral{0, 0, 1, 1}, kAvailable{0, 1, 0, 1}, kNonAvailable{1, 0, 0, 1};

/// Where preview models sit inside their icon holder, so the apply animation has a tilt and an
/// offset to undo and restore.
inline const Vec3 kPreviewPos{3, 4, 0};
inline const Vec3 kPreviewScale{2, 2, 2};
inline const Vec3 kPreviewTilt{0, 0, 30};

/// Where part model `kind` (0 zoom, 1 suppressor, 2 magazine) mounts on body model `body`.
inline Vec3 MountOf(int kind, int body) { return {10.0f * float(kind + 1), 100.0f + 20.0f * float(body), 0}; }

class Board : public ScreenWorld, public FingerTouches<Board> {
 public:
  Board() {
    data = AddGameData();
    data->PartPrice = 100;
    data->PartPriceRaise = 50;
    data->FireRates = {1.5f, 2, 2.25f, 3, 4};
    data->Damages = {100, 150, 200, 250, 300};
    data->DamageMultipliers = {1, 1.25f, 1.5f, 1.75f, 2};
    data->AmmoAmounts = {3, 4, 5, 6, 8};
    data->HeadshotMultiplierDamages = {2, 2.5f, 3, 3.5f, 4};
    AddShippedParts();
    AddSounds();
  }

  /// Builds the board scene and opens the board, as the main menu does; `menuFields` overrides
  /// fields of the WeaponUpgradeMenu.
  void Load(const Json& menuFields = Json::object()) {
    world->RegisterSceneJson("Board", SceneJson(menuFields));
    ASSERT_TRUE(world->LoadSceneNow("Board"));
    menu = WeaponUpgradeMenu::Instance();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->CellCount(), kCells);
    menu->Open();
    Frames(1);
  }

  /// Builds the board scene and returns whether it was accepted (the log says why not).
  bool TryLoad(const Json& menuFields) {
    world->RegisterSceneJson("Board", SceneJson(menuFields));
    return world->LoadSceneNow("Board");
  }

  // ---- the state ----

  WeaponPart* Part(const std::string& name) const {
    auto* p = Assets().Find<WeaponPart>(name);
    EXPECT_NE(p, nullptr) << name;
    return p;
  }
  int IndexOf(const std::string& name) const {
    for (size_t i = 0; i < data->AllWeaponParts.size(); ++i)
      if (data->AllWeaponParts[i].name == name) return int(i);
    ADD_FAILURE() << "no part " << name;
    return -1;
  }
  /// Stores the cells ("" empty) and the rifle levels, then reloads the board from the store.
  void Setup(const std::vector<std::string>& parts, std::map<PartType, int> levels = {}) {
    for (int i = 0; i < kCells; ++i) {
      const std::string name = i < int(parts.size()) ? parts[size_t(i)] : "";
      progress::Set(Stored::WeaponCell, i, name.empty() ? -1 : IndexOf(name));
    }
    for (int t = 0; t < 4; ++t) WeaponUpgradeMenu::SetRifleLevel(PartType(t), levels.count(PartType(t)) ? levels[PartType(t)] : 0);
    menu->LoadSetup();
  }
  WeaponUpgradeCell* Cell(int i) const { return menu->Cells[size_t(i)].Get(); }
  std::string PartIn(int i) const {
    WeaponPart* p = menu->CellPart(i);
    return p ? p->name : "";
  }
  std::vector<std::string> Layout() const {
    std::vector<std::string> out;
    for (int i = 0; i < kCells; ++i) out.push_back(PartIn(i));
    return out;
  }
  int Stage() const { return progress::Get(Stored::TutorialStage); }
  bool Shown(const std::string& path) const {
    GameObject* o = Find(path);
    return o && o->activeInHierarchy();
  }

  // ---- the world ----

  GameObject* Find(const std::string& path) const { return world->ActiveScene()->Find(path); }
  Text* TextAt(const std::string& path) const { return Find(path)->GetComponent<Text>(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world->Step(kDt);
  }
  /// Frames of real time while the game's time stands still, as it does on the menus.
  void Real(float seconds) {
    world->timeScale = 0;
    Frames(int(seconds / kDt + 0.5f));
  }
  /// How many times a sound pack has played since the last Forget().
  int Played(const char* pack) const {
    int n = 0;
    for (AudioSource* s : FindObjectsOfType<AudioSource>(true))
      if (s->clip && s->clip->name == pack && !s->gameObject()->IsDestroying()) ++n;
    return n - forgotten_.count(pack);
  }
  void Forget() {
    forgotten_.clear();
    for (AudioSource* s : FindObjectsOfType<AudioSource>(true))
      if (s->clip) forgotten_.insert(s->clip->name);
  }

  // ---- the finger ----

  /// Screen point of the centre of a UI element (overlay canvas: world space is screen pixels).
  Vec2 CenterOf(const std::string& path) const {
    auto corners = Find(path)->GetComponent<RectTransform>()->GetWorldCorners();
    return Vec2{(corners[0] + corners[2]) * 0.5f};
  }
  Vec2 CellPoint(int i) const { return CenterOf("Board/Grid/Cell " + std::to_string(i)); }
  Vec2 RiflePoint() const { return CenterOf("Board/Rifle"); }
  static constexpr Vec2 kNowhere{20, 20};  // on the canvas, over no cell and not the rifle
  static constexpr int kFinger = 3;

  static Vec2 Mix(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }

  GameData* data = nullptr;
  WeaponUpgradeMenu* menu = nullptr;

 private:
  // The shipped parts and their order in the shipped part list, so stored indices mean what
  // they mean in the game.
  void AddShippedParts() {
    std::ifstream partsFile(DataDir() + "/assets/weapon_parts.json");
    ASSERT_TRUE(partsFile);
    const Json parts = Json::parse(partsFile);
    for (const Json& j : parts) {
      auto p = std::make_unique<WeaponPart>();
      p->name = j["name"];
      const std::string type = j["Type"];
      for (int t = 0; t < 4; ++t)
        if (type == EnumNames<PartType>::names[t]) p->Type = PartType(t);
      p->Level = j["Level"];
      p->PreviewIndex = j["PreviewIndex"];
      if (j.contains("TurnInto") && j["TurnInto"].is_string()) p->TurnInto.name = j["TurnInto"];
      Assets().Add(std::move(p));
    }
    for (WeaponPart* p : Assets().All<WeaponPart>())
      if (!p->TurnInto.name.empty()) p->TurnInto.ptr = Assets().Find<WeaponPart>(p->TurnInto.name);
    std::ifstream tuning(DataDir() + "/assets/game_data.json");
    ASSERT_TRUE(tuning);
    const Json gameData = Json::parse(tuning);
    for (const Json& name : gameData["AllWeaponParts"]) {
      WeaponPart* p = Assets().Find<WeaponPart>(name.get<std::string>());
      ASSERT_NE(p, nullptr) << name;
      data->AllWeaponParts.push_back({p, p->name});
    }
  }

  void AddSounds() {
    auto holder = std::make_unique<SoundHolder>();
    holder->name = "SoundHolder";
    for (const char* pack : {sounds::kMerge1, sounds::kMerge2, sounds::kBuy, sounds::kClick}) {
      // Long enough never to end within a test.
      clips_.push_back(AudioClip::FromSamples(pack, std::vector<float>(44100 * 30, 0.0f)));
      SoundOption option;
      option.clip.ptr = clips_.back().get();
      option.clip.name = pack;
      holder->soundPacks.push_back({pack, {option}});
    }
    sounds_ = static_cast<SoundHolder*>(Assets().Add(std::move(holder)));
    sounds_->Init();
  }

  static Json Rect(Vec2 pos, Vec2 size) {
    return Json{{"type", "RectTransform"}, {"anchoredPosition", {pos.x, pos.y}}, {"sizeDelta", {size.x, size.y}}};
  }
  static Json Ui(const std::string& name, Vec2 pos, Vec2 size, Json components = Json::array(), Json children = Json::array()) {
    components.insert(components.begin(), Rect(pos, size));
    return Json{{"name", name}, {"components", components}, {"children", children}};
  }
  static Json Label(const std::string& name) { return Ui(name, {0, 0}, {80, 40}, Json::array({{{"type", "Text"}}})); }
  static Json Plain(const std::string& name, Vec3 pos = Vec3{0}, Json children = Json::array()) {
    return Json{{"name", name}, {"position", {pos.x, pos.y, pos.z}}, {"children", children}};
  }

  static Json CellJson(int i) {
    const std::string path = "Board/Grid/Cell " + std::to_string(i);
    Json previews = Json::array(), previewPaths = Json::array();
    for (int k = 0; k < kPreviews; ++k) {
      const std::string name = "Preview " + std::to_string(k);
      previews.push_back({{"name", name},
                          {"position", {kPreviewPos.x, kPreviewPos.y, kPreviewPos.z}},
                          {"rotation", {kPreviewTilt.x, kPreviewTilt.y, kPreviewTilt.z}},
                          {"scale", {kPreviewScale.x, kPreviewScale.y, kPreviewScale.z}}});
      previewPaths.push_back(path + "/Offset/" + name);
    }
    const Vec2 pos{-200.0f + 200.0f * float(i % 3), -100.0f - 200.0f * float(i / 3)};
    Json cell = {{"type", "WeaponUpgradeCell"},
                 {"Previews", previewPaths},
                 {"Level", path + "/Level"},
                 {"LevelBG", path + "/LevelBG"},
                 {"Offset", path + "/Offset"},
                 {"TadaEmitter", path + "/Tada"}};
    return Ui("Cell " + std::to_string(i), pos, {160, 160}, Json::array({{{"type", "Image"}}, cell}),
              Json::array({Label("Level"), Plain("LevelBG"), Json{{"name", "Offset"}, {"children", previews}},
                           Json{{"name", "Tada"}, {"components", {{{"type", "ParticleSystem"}, {"playOnAwake", false}}}}}}));
  }

 protected:
  /// The board scene: the object "Board" (the menu's canvas) and the rifle models.
  static Json SceneJson(const Json& menuFields) {
    Json cells = Json::array(), cellPaths = Json::array();
    for (int i = 0; i < kCells; ++i) {
      cells.push_back(CellJson(i));
      cellPaths.push_back("Board/Grid/Cell " + std::to_string(i));
    }
    // The rifle area, with a plate over each level label (the plates go with promotional merging).
    Json rifleChildren = Json::array();
    for (const char* name : {"Gun", "Zoom", "Suppressor", "Magazin"})
      rifleChildren.push_back(Ui(std::string("Plate ") + name, {0, 0}, {80, 40}, Json::array(), Json::array({Label("Level")})));
    Json reactors = Json::array();
    for (const char* type : {"Body", "Zoom", "Suppressor", "Magazin"}) {
      rifleChildren.push_back(Ui(std::string("Reactor ") + type, {0, 0}, {40, 40}, Json::array({{{"type", "Image"}, {"raycastTarget", false}}})));
      reactors.push_back({{"Icon", std::string("Board/Rifle/Reactor ") + type}, {"Type", type}});
    }
    auto hex = [](Color c) {
      char buf[16];
      snprintf(buf, sizeof buf, "#%02x%02x%02xff", int(c.r * 255 + 0.5f), int(c.g * 255 + 0.5f), int(c.b * 255 + 0.5f));
      return std::string(buf);
    };
    Json main = {{"type", "WeaponUpgradeMainArea"},
                 {"LevelGun", "Board/Rifle/Plate Gun/Level"},
                 {"LevelZoom", "Board/Rifle/Plate Zoom/Level"},
                 {"LevelSuppressor", "Board/Rifle/Plate Suppressor/Level"},
                 {"LevelMagazin", "Board/Rifle/Plate Magazin/Level"},
                 {"ReactorNeutral", hex(kNeutral)},
                 {"ReactorAvailable", hex(kAvailable)},
                 {"ReactorNonAvailable", hex(kNonAvailable)},
                 {"ReactorCells", reactors}};

    // The rifle: body model k carries the mount anchors of the other parts.
    Json models = Json::array();
    Json bodies = Json::array(), zooms = Json::array(), supps = Json::array(), mags = Json::array();
    Json zoomPos = Json::array(), suppPos = Json::array(), magPos = Json::array();
    for (int k = 0; k < kLevels; ++k) {
      const std::string body = "Body " + std::to_string(k);
      models.push_back(Plain(body, Vec3{0}, Json::array({Plain("ZoomPos", MountOf(0, k)), Plain("SuppPos", MountOf(1, k)),
                                                          Plain("MagPos", MountOf(2, k))})));
      bodies.push_back("Models/" + body);
      zoomPos.push_back("Models/" + body + "/ZoomPos");
      suppPos.push_back("Models/" + body + "/SuppPos");
      magPos.push_back("Models/" + body + "/MagPos");
    }
    for (int k = 0; k < kLevels; ++k) {
      for (auto [name, list] : {std::pair{"Zoom ", &zooms}, std::pair{"Suppressor ", &supps}, std::pair{"Magazine ", &mags}}) {
        models.push_back(Json{{"name", name + std::to_string(k)}, {"scale", {1.5, 1.5, 1.5}}});
        list->push_back("Models/" + std::string(name) + std::to_string(k));
      }
    }

    Json fields = {{"type", "WeaponUpgradeMenu"},
                   {"Cells", cellPaths},
                   {"Main", "Board/Rifle"},
                   {"BuyableParts", {"Body 1", "Magazine 1", "Suppressor 1", "Scope 1"}},
                   {"FireRate", "Board/Stats/FireRate"},
                   {"Damage", "Board/Stats/Damage"},
                   {"Magazine", "Board/Stats/Magazine"},
                   {"PartPrice", "Board/Buy/Price"},
                   {"Headshot", "Board/Stats/Headshot"},
                   {"BuyButton", "Board/Buy"},
                   {"TutorialBlack1", "Board/Tutorial/Black1"},
                   {"TutorialHand1", "Board/Tutorial/Hand1"},
                   {"TutorialHand2", "Board/Tutorial/Hand2"},
                   {"TutorialHand3", "Board/Tutorial/Hand3"},
                   {"TutorialBlack4", "Board/Tutorial/Black4"},
                   {"TutorialHand4", "Board/Tutorial/Hand4"},
                   {"sniperGun", bodies},
                   {"zooms", zooms},
                   {"suppressors", supps},
                   {"magazins", mags},
                   {"zoomPos", zoomPos},
                   {"suppPos", suppPos},
                   {"magPos", magPos}};
    for (auto& [k, v] : menuFields.items()) fields[k] = v;

    Json tutorial = Json::array();
    for (const char* name : {"Black1", "Hand1", "Hand2", "Hand3", "Black4", "Hand4"})
      tutorial.push_back(Json{{"name", name}, {"active", false}});
    Json board = {{"name", "Board"},
                  {"components", {{{"type", "RectTransform"}}, {{"type", "Canvas"}, {"renderMode", "ScreenSpaceOverlay"}}, fields}},
                  {"children",
                   {Ui("Grid", {0, 0}, {720, 1280}, Json::array(), cells),
                    Ui("Rifle", {0, 350}, {600, 300}, Json::array({{{"type", "Image"}}, main}), rifleChildren),
                    Ui("Stats", {0, 0}, {100, 100}, Json::array(),
                       Json::array({Label("FireRate"), Label("Damage"), Label("Magazine"), Label("Headshot")})),
                    Ui("Buy", {0, 580}, {200, 80}, Json::array({{{"type", "Image"}}, {{"type", "Button"}, {"transition", "None"}}}),
                       Json::array({Label("Price")})),
                    Json{{"name", "Tutorial"}, {"children", tutorial}}}}};
    return Json{{"objects", {board, {{"name", "Models"}, {"children", models}}}}};
  }

 private:
  std::vector<std::unique_ptr<AudioClip>> clips_;  // outlive the world's sources
  SoundHolder* sounds_ = nullptr;
  std::multiset<std::string> forgotten_;
};

}  // namespace board
