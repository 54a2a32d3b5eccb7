/*
 * Builds a small world for flow tests out of JSON made in code. The constructor resets the shared
 * log, preferences, assets and ad state, fills one GameData, and registers the level scenes and
 * Main without loading them. Load, or Play which calls it, then loads Main, steps two frames and
 * sets `gm`; the lookup helpers search Main, so they need that first. Because this state is shared
 * by the whole process, only one Flow may exist at a time.
 */
#pragma once
// A main scene in miniature: the level list, the level controller with the pieces of its end
// window (its rewarded offer too) and upgrade panel, a money counter, one tiny level scene per
// list entry, and on request the ad service with the network's real pages.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "engine/core/json.h"
#include "engine/storage/storage.h"
#include "engine/ui/ui.h"
#include "game/data/game_data.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_manager.h"
#include "game/data/lvl_data.h"
#include "game/services/ad_service.h"
#include "game/services/money.h"
#include "game/sniper/player_controller.h"
#include "game/ui/transitions.h"
#include "support/paths.h"
#include "support/temp_dir.h"

namespace flow {

using namespace game;

// Describes one UI object as scene JSON. `components` must be an array and is taken by value, so
// the insert below does not touch the caller's copy.
inline Json UiObject(const std::string& name, Json components, Json children = Json::array(), bool active = true) {
  // Placed ahead of the caller's components, so an empty list still gives an object with a
  // RectTransform.
  components.insert(components.begin(), Json{{"type", "RectTransform"}});
  return Json{{"name", name}, {"active", active}, {"components", components}, {"children", children}};
}

inline Json Label(const std::string& name, bool active = true) {
  return UiObject(name, Json::array({{{"type", "Text"}}}), Json::array(), active);
}

// The child names here are the last path steps in UpgradeRecord, so rename them in both.
inline Json UpgradeButton(int i) {
  return UiObject("Upgrade " + std::to_string(i), Json::array({{{"type", "Image"}}}),
                  Json::array({UiObject("Icon", Json::array({{{"type", "Image"}}})), Label("Level"), Label("Count"), Label("Cost"),
                               UiObject("Cash", Json::array({{{"type", "Image"}}}))}));
}

// The references that go with UpgradeButton(i): for 1, the root is "HUD/Upgrades/Upgrade 1" and
// the level text is that path plus "/Level". The extra braces make `icon` and `cashIcon` lists of
// one, while the text fields are single paths.
inline Json UpgradeRecord(int i) {
  const std::string b = "HUD/Upgrades/Upgrade " + std::to_string(i);
  return Json{{"root", b}, {"icon", {b + "/Icon"}}, {"lvlTxt", b + "/Level"}, {"countTxt", b + "/Count"},
              {"costTxt", b + "/Cost"}, {"cashIcon", {b + "/Cash"}}};
}

class Flow {
 public:
  /// `levels` level scenes L0.., each paying `moneyReward` on a win.
  explicit Flow(int levels = 10, int moneyReward = 100, bool adService = false) {
    // These resets come before anything is built, since an earlier test may have left records,
    // listeners or actions in state that outlives its world.
    Log::Clear();
    // `dir` is a member with its own constructor, so the folder already exists when this body
    // runs.
    OpenPrefs(dir.path());
    Assets().Clear();
    AdNetwork::Get().Reset();
    AdService::getRewardEvent().Clear();
    AdService::closeEvent().Clear();
    CloudsTransition::CloudsCloseScreenAction().clear();
    auto d = std::make_unique<GameData>();
    d->name = "GameData";
    // The asset store takes ownership. `data` is only a borrowed pointer, valid until
    // Assets().Clear() in the destructor, and tests may change the record through it.
    data = static_cast<GameData*>(Assets().Add(std::move(d)));
    data->HeadshotReward = 10;
    data->FailRewardPercent = 0.5f;
    data->bulletCost = {150, 300};
    data->rewardedEndOffer = true;
    data->rewardedEndMultiplier = 3;
    // Both names must match the templates added just below.
    data->cashUI.name = "CashFixture";
    data->transition.name = "CloudsFixture";
    Assets().AddTemplate("CashFixture", Json::parse(R"({"name": "Cash", "components": [{"type": "RectTransform"}, {"type": "Image"}]})"));
    Assets().AddTemplate("CloudsFixture", Json::parse(R"({"name": "Clouds", "components": [{"type": "CloudsTransition"}]})"));
    world = std::make_unique<World>();

    Json list = Json::array();
    // Each list entry gets a scene of the same name: 10 levels give L0 to L9.
    for (int i = 0; i < levels; ++i) {
      const std::string name = "L" + std::to_string(i);
      list.push_back({{"LevelScene", name}});
      // The doubled braces matter: pairs in braces form an object, and one more pair of braces
      // around it makes a list holding that object.
      Json level = {{"objects", {{{"name", "Level"}, {"components", {{{"type", "LvlData"}, {"moneyReward", moneyReward}, {"EnemyGroups", Json::array()}}}}}}}};
      world->RegisterSceneJson(name, level);
    }
    // The GameManager below finds these objects by path, so a name changed here must change there
    // too. The end window starts inactive, as do its Win, Lose, Reward and Offer children; Finish
    // is active itself and hidden only through its parent.
    Json hud = UiObject(
        "HUD", Json::array({{{"type", "Canvas"}}}),
        Json::array({UiObject("Level Counter", Json::array(), Json::array({Label("Text")})),
                     UiObject("Upgrades", Json::array(), Json::array({UpgradeButton(0), UpgradeButton(1), Label("Description")})),
                     UiObject("Retry", Json::array({{{"type", "Image"}}})),
                     UiObject("End Window", Json::array({{{"type", "Image"}, {"color", "#00000080"}}}),
                              Json::array({Label("Win", false), Label("Lose", false),
                                           UiObject("Reward", Json::array(), Json::array({Label("Amount")}), false),
                                           UiObject("Offer", Json::array({{{"type", "Image"}}, {{"type", "Button"}},
                                                                          {{"type", "FlowButton"}, {"actions", {"TakeRewardOffer"}}}}),
                                                    Json::array({Label("Label")}), false),
                                           UiObject("Finish", Json::array({{{"type", "Image"}}, {{"type", "Button"}},
                                                                           {{"type", "FlowButton"}, {"actions", {"DoFinishButtonAnim", "ReloadScene"}}}}),
                                                    Json::array({Label("Label")}))}),
                              false),
                     UiObject("Money", Json::array({{{"type", "UIMoney"}, {"IsMain", true}, {"txt", "HUD/Money/Amount"}}}),
                              Json::array({Label("Amount")}), true),
                     UiObject("Ammo", Json::array(), Json::array({Label("Count 0"), Label("Count 1")}))}));
    // Object references are written as paths from the scene root, such as "HUD/End Window/Win".
    Json gm = {{"type", "GameManager"},
               {"canvas", "HUD"},
               {"lvlCounter", "HUD/Level Counter"},
               {"lvlCounterTxt", "HUD/Level Counter/Text"},
               {"upgradesUI", "HUD/Upgrades"},
               {"upgradesDiscription", "HUD/Upgrades/Description"},
               {"upgrades", {UpgradeRecord(0), UpgradeRecord(1)}},
               {"retryButton", "HUD/Retry"},
               {"bulletCounterTxt", {"HUD/Ammo/Count 0", "HUD/Ammo/Count 1"}},
               {"endWindow", "HUD/End Window"},
               {"winTxt", "HUD/End Window/Win"},
               {"looseTxt", "HUD/End Window/Lose"},
               {"reward", "HUD/End Window/Reward"},
               {"rewardTxt", "HUD/End Window/Reward/Amount"},
               {"finishButtonText", "HUD/End Window/Finish/Label"},
               {"rewardOffer", "HUD/End Window/Offer"},
               {"rewardOfferTxt", "HUD/End Window/Offer/Label"},
               {"rewardOfferFormat", "x{0} REWARD"},
               {"soldierLvl", 3}};
    // Init refers to the "GameData" asset and the "GM" object by name, so those names have to stay
    // as they are.
    Json main = {{"objects",
                  {{{"name", "LM"}, {"components", {{{"type", "LevelManager"}, {"Levels", list}}}}},
                   hud,
                   {{"name", "GM"}, {"components", {gm}}},
                   {{"name", "Init"}, {"components", {{{"type", "ScriptableInitializer"}, {"dataHolders", {"GameData"}}, {"singletons", {"GM"}}}}}}}}};
    // Extends `main` before it is registered at the end, so the ad service is part of the scene
    // from its first load.
    if (adService) {
      for (const char* page : {"AdInterstitial", "AdRewarded"}) {
        const std::string file = DataDir() + "/templates/" + page + ".json";
        std::ifstream in(file);
        // ASSERT cannot be used in a constructor, so a page that does not open is recorded with
        // EXPECT.
        EXPECT_TRUE(in) << file;
        Assets().AddTemplate(page, Json::parse(in), file);
      }
      AdNetwork::Get().config = {.fill = 1, .delay = 0, .fail = 0};
      main["objects"].push_back({{"name", "Ads"}, {"components", {{{"type", "AdService"}, {"appKey", "4f1c2a9e7"}}}}});
    }
    world->RegisterSceneJson("Main", main);
  }
  // The order matters: the world goes first, while the assets and preferences its components may
  // use still exist. Clearing the assets ends the life of `data`, and the preferences close before
  // `dir`, a member, is destroyed after this body.
  ~Flow() {
    world->Shutdown();
    world.reset();
    CloudsTransition::CloudsCloseScreenAction().clear();
    AdNetwork::Get().Reset();
    AdService::getRewardEvent().Clear();
    AdService::closeEvent().Clear();
    Assets().Clear();
    ClosePrefs();
  }

  /// Loads the main scene and runs its two start-up frames (the level arrives, time freezes).
  void Load() {
    ASSERT_TRUE(world->LoadSceneNow("Main"));
    Frames(2);
    // Read after the two frames and null until then. Stepping further does not refresh it.
    gm = GameManager::Instance();
    ASSERT_NE(gm, nullptr);
  }
  /// Load, then the level starts (time scale 1).
  void Play() {
    Load();
    gm->StartGame();
  }
  // Steps of fixed length, so 60 frames pass one second to the world.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world->Step(kDt);
  }
  // Main must be loaded: the scene pointer is used without a check.
  GameObject* Find(const std::string& path) const { return world->GetScene("Main")->Find(path); }
  // For paths known to exist, since the found object is used at once.
  Text* TextAt(const std::string& path) const { return Find(path)->GetComponent<Text>(); }
  /// The sniper, with this many headshots so far.
  void Headshots(int n) {
    // Each call adds another PlayerController to GM, so call it once per loaded scene.
    auto* pc = Find("GM")->AddComponent<PlayerController>();
    pc->Init();
    // Written after Init, so nothing Init sets can replace the count.
    pc->HeadshotCount = n;
  }

  static constexpr float kDt = 1.0f / 60;
  // Declared before `world`, so it is destroyed after it.
  TempDir dir;
  GameData* data = nullptr;
  std::unique_ptr<World> world;
  GameManager* gm = nullptr;
};

}  // namespace flow
