#pragma once
// The squad card screen and the card panel built in code on a portrait overlay canvas: four cards
// with their own prices, four listed cards in a row (each two levels below the list's rectangle),
// three shown squad slots inside the squad area, the six tutorial objects, and the panel (hidden)
// with one ModelPreview per preview index showing a fixture Preview template whose Entity holds
// the base values. No level controller: the screens read the stored stage themselves. The sound
// pack "Buy" plays a clip named after it, so a test counts what played.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/json.h"
#include "engine/platform/platform.h"
#include "engine/storage/storage.h"
#include "engine/ui/ui.h"
#include "game/data/cards.h"
#include "game/data/game_data.h"
#include "game/data/lvl_data.h"
#include "game/data/progress.h"
#include "game/names.h"
#include "game/progression/unit_card_info_panel.h"
#include "game/progression/unit_upgrade_screen.h"
#include "game/services/sound_holder.h"
#include "support/game_data.h"
#include "progression/screen_world.h"
#include "support/finger.h"
#include "support/input_pump.h"
#include "support/temp_dir.h"

namespace squad {

using namespace game;

inline constexpr int kCards = 4;
inline constexpr int kShownSlots = 3;
inline constexpr float kDt = 1.0f / 60;
// The panel's layout: where it rests open and hidden, and its button's resting scale.
inline constexpr float kPanelOpenY = 235.72f, kPanelHiddenY = -1000, kPanelButtonScale = 2;

/// The fixture's cards: card i shows Preview template "PreviewFixture<i>" at preview index i.
struct CardValues {
  int price, upgradePrice, upgradePriceRaise, damageRaise, hpRaise;
};
inline constexpr CardValues kCardValues[kCards] = {
    {0, 150, 75, 5, 20}, {600, 250, 100, 3, 15}, {1200, 350, 150, 8, 45}, {2000, 500, 200, 5, 70}};

/// The base values of each preview (hp, damage, attackDelay, attackDelayLong, delayLongEvery).
struct BaseValues {
  int hp, damage;
  float attackDelay, attackDelayLong;
  int delayLongEvery;
};
inline constexpr BaseValues kBase[kCards] = {{100, 10, 0.5f, 0, 0}, {90, 12, 0.2f, 1.4f, 3}, {200, 30, 1, 2, 1}, {300, 8, 0.25f, 0, 0}};

inline std::string CardPath(int i) { return "Squad/List/Row/Card " + std::to_string(i); }
inline std::string SlotPath(int s) { return "Squad/Main/Slots/Slot " + std::to_string(s); }
inline const std::string kPanel = "Squad/Card Panel";

class Squad : public ScreenWorld, public FingerTouches<Squad> {
 public:
  Squad() {
    data = AddGameData();
    for (int i = 0; i < kCards; ++i) AddCard(i);
    AddSounds();
  }

  /// Builds the scene and opens the screen, as the main menu does. `previewIndex` is the level's
  /// LvlData PreviewIndex (-1: no level). `panelFields` override fields of the panel.
  void Load(int previewIndex = 0, const Json& panelFields = Json::object()) {
    world->RegisterSceneJson("Squad", SceneJson(previewIndex, Json::object(), panelFields));
    ASSERT_TRUE(world->LoadSceneNow("Squad")) << Errors();
    screen = UnitUpgradeScreen::Instance();
    ASSERT_NE(screen, nullptr);
    panel = FindObjectOfType<UnitCardInfoPanel>(true);
    ASSERT_NE(panel, nullptr);
    screen->Open();
    Frames(1);
  }

  /// Builds the scene with fields of the screen and the panel overridden; whether it was
  /// accepted (the log says why not).
  bool TryLoad(const Json& screenFields, const Json& panelFields = Json::object()) {
    world->RegisterSceneJson("Squad", SceneJson(0, screenFields, panelFields));
    return world->LoadSceneNow("Squad");
  }

  /// The error lines logged so far, one a line.
  static std::string Errors() {
    std::string out;
    for (const LogLine& line : Log::Lines())
      if (line.level >= LogLevel::Warning) out += line.text + "\n";
    return out;
  }

  // ---- the state ----

  UnitCard* Card(int i) const { return data->AllCards[size_t(i)].Get(); }
  /// Stores the squad: the card of each of the five slots (-1 empty), missing ones empty.
  void StoreSquad(const std::vector<int>& slots) {
    for (int s = 0; s < kStoredSquadSlots; ++s) progress::Set(Stored::PlayerCard, s, s < int(slots.size()) ? slots[size_t(s)] : -1);
  }
  std::vector<int> Slots() const {
    std::vector<int> out;
    for (int s = 0; s < kStoredSquadSlots; ++s) out.push_back(progress::Get(Stored::PlayerCard, s));
    return out;
  }
  void Own(int i, int level = 0) {
    progress::Set(Stored::UnitUnlocked, i, 1);
    progress::Set(Stored::UnitOwned, i, 1);
    progress::Set(Stored::UnitLevel, i, level);
  }
  void Unlock(int i) { progress::Set(Stored::UnitUnlocked, i, 1); }
  void Money(int amount) { GameData::SetPlayerMoney(amount); }
  int Stage() const { return progress::Get(Stored::TutorialStage); }
  void SetStage(int stage) { progress::Set(Stored::TutorialStage, stage); }
  /// Redraws the screen after the store was changed behind its back.
  void Refresh() {
    screen->UpdateUI();
    if (panel->gameObject()->activeSelf()) panel->UpdateUI();
  }

  // ---- the world ----

  GameObject* Find(const std::string& path) const { return world->ActiveScene()->Find(path); }
  std::string TextOf(const std::string& path) const { return Find(path)->GetComponent<Text>()->text; }
  bool Shown(const std::string& path) const {
    GameObject* o = Find(path);
    return o && o->activeInHierarchy();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world->Step(kDt);
  }
  /// Frames of real time while the game's time stands still, as it does on the menus.
  void Real(float seconds) {
    world->timeScale = 0;
    Frames(int(seconds / kDt + 0.5f));
  }
  /// How many times "Buy" has played since the scene loaded.
  int Buys() const {
    int n = 0;
    for (AudioSource* s : FindObjectsOfType<AudioSource>(true))
      if (s->clip && s->clip->name == sounds::kBuy && !s->gameObject()->IsDestroying()) ++n;
    return n;
  }

  // ---- the finger ----

  Vec2 CenterOf(const std::string& path) const {
    auto corners = Find(path)->GetComponent<RectTransform>()->GetWorldCorners();
    return Vec2{(corners[0] + corners[2]) * 0.5f};
  }
  Vec2 CardPoint(int i) const { return UnitUpgradeScreen::ScreenPointOf(screen->ListCard(i)); }
  Vec2 SlotPoint(int s) const { return UnitUpgradeScreen::ScreenPointOf(screen->SlotCard(s)); }
  Vec2 MainPoint() const { return CenterOf("Squad/Main") + Vec2{0, 100}; }  // inside the area, over no slot
  static constexpr Vec2 kOutside{360, 640};  // between the list and the squad area
  static constexpr int kFinger = 2;

  /// Presses a card's buy / upgrade button with the finger.
  void PressBuy(int i) { Tap(CenterOf(CardPath(i) + "/Button")); }

  GameData* data = nullptr;
  UnitUpgradeScreen* screen = nullptr;
  UnitCardInfoPanel* panel = nullptr;

 private:
  void AddCard(int i) {
    const CardValues& v = kCardValues[i];
    const std::string preview = "PreviewFixture" + std::to_string(i);
    auto c = std::make_unique<UnitCard>();
    c->name = "Card " + std::to_string(i);
    c->Template.name = "UnitFixture";
    c->Icon.name = preview;
    c->PreviewIndex = i;
    c->Name = "Unit " + std::to_string(i);
    c->Description = "About unit " + std::to_string(i);
    c->Price = v.price;
    c->UpgradePrice = v.upgradePrice;
    c->UpgradePriceRaise = v.upgradePriceRaise;
    c->DamageRaise = v.damageRaise;
    c->HPRaise = v.hpRaise;
    auto* card = static_cast<UnitCard*>(Assets().Add(std::move(c)));
    data->AllCards.push_back({card, card->name});
    const BaseValues& b = kBase[i];
    Json settings = {{"hp", b.hp}, {"damage", b.damage}, {"attackDelay", b.attackDelay},
                     {"attackDelayLong", b.attackDelayLong}, {"delayLongEvery", b.delayLongEvery}};
    Assets().AddTemplate(preview, Json{{"name", preview}, {"components", {{{"type", "Entity"}, {"entityType", "Preview"}, {"humanSettings", settings}}}}});
  }

  void AddSounds() {
    auto holder = std::make_unique<SoundHolder>();
    holder->name = "SoundHolder";
    clip_ = AudioClip::FromSamples(sounds::kBuy, std::vector<float>(44100 * 30, 0.0f));  // never ends within a test
    SoundOption option;
    option.clip.ptr = clip_.get();
    option.clip.name = sounds::kBuy;
    holder->soundPacks.push_back({sounds::kBuy, {option}});
    auto* sounds = static_cast<SoundHolder*>(Assets().Add(std::move(holder)));
    sounds->Init();
  }

  static Json Rect(Vec2 pos, Vec2 size) {
    return Json{{"type", "RectTransform"}, {"anchoredPosition", {pos.x, pos.y}}, {"sizeDelta", {size.x, size.y}}};
  }
  static Json Ui(const std::string& name, Vec2 pos, Vec2 size, Json components = Json::array(), Json children = Json::array(),
                 bool active = true) {
    components.insert(components.begin(), Rect(pos, size));
    return Json{{"name", name}, {"active", active}, {"components", components}, {"children", children}};
  }
  static Json Label(const std::string& name, Vec2 pos = {0, 0}) { return Ui(name, pos, {80, 30}, Json::array({{{"type", "Text"}}})); }
  static Json Preview(const std::string& name, Vec2 size = {120, 120}) {
    return Ui(name, {0, 60}, size, Json::array({{{"type", "ModelPreview"}, {"raycastTarget", false}}}));
  }
  static Json Button(const std::string& name, Vec2 pos) {
    return Ui(name, pos, {140, 50}, Json::array({{{"type", "Image"}}, {{"type", "Button"}, {"transition", "None"}}}));
  }

  static Json ListCardJson(int i) {
    return Ui("Card " + std::to_string(i), {-270.0f + 180.0f * float(i), 0}, {160, 300},
              Json::array({{{"type", "Image"}}, {{"type", "CanvasGroup"}}, {{"type", "UnitUpgradeCard"}, {"BottomCard", false}, {"CardIndex", i}}}),
              Json::array({Preview("Icon"), Label("Name", {0, -20}), Ui("Level Badge", {0, 120}, {40, 30}, Json::array(), Json::array({Label("Level")})),
                           Label("Action", {0, -50}), Json{{"name", "Lock"}}, Button("Button", {0, -110}), Label("Price", {0, -140})}));
  }
  static Json SlotCardJson(int s) {
    return Ui("Slot " + std::to_string(s), {-200.0f + 200.0f * float(s), -40}, {160, 200},
              Json::array({{{"type", "Image"}}, {{"type", "CanvasGroup"}}, {{"type", "UnitUpgradeCard"}, {"BottomCard", true}, {"CardIndex", s}}}),
              Json::array({Preview("Icon", {100, 100}), Label("Name", {0, -40}), Label("Level", {0, -70}), Json{{"name", "Lock"}}}));
  }

  static Json PanelJson(const Json& panelFields) {
    Json previews = Json::array(), previewPaths = Json::array();
    for (int k = 0; k < kCards; ++k) {
      const std::string name = "Preview " + std::to_string(k);
      previews.push_back(Ui(name, {0, 0}, {300, 400},
                            Json::array({{{"type", "ModelPreview"}, {"model", "PreviewFixture" + std::to_string(k)}, {"spin", 40}, {"raycastTarget", false}}})));
      previewPaths.push_back(kPanel + "/Models/" + name);
    }
    const std::string p = kPanel + "/Panel/";
    Json fields = {{"type", "UnitCardInfoPanel"},
                   {"Previews", previewPaths},
                   {"PreviewParent", kPanel + "/Models"},
                   {"Panel", kPanel + "/Panel"},
                   {"Icon", p + "Icon"},
                   {"BG", kPanel + "/BG"},
                   {"Name", p + "Name"},
                   {"Description", p + "Description"},
                   {"Level", p + "Level"},
                   {"DamageOld", p + "DamageOld"},
                   {"DamageNew", p + "DamageNew"},
                   {"HPOld", p + "HPOld"},
                   {"HPNew", p + "HPNew"},
                   {"Action", p + "Action"},
                   {"Price", p + "Price"},
                   {"Button", p + "Button"},
                   {"CloseButton", p + "Close"},
                   {"menuPreviews", "Menu Previews"}};
    for (auto& [k, v] : panelFields.items()) fields[k] = v;
    Json labels = Json::array({Preview("Icon")});
    float y = 200;
    for (const char* name : {"Name", "Description", "Level", "DamageOld", "DamageNew", "HPOld", "HPNew", "Action", "Price"})
      labels.push_back(Label(name, {0, y -= 40}));
    Json button = Button("Button", {0, -250});
    button["scale"] = {kPanelButtonScale, kPanelButtonScale, kPanelButtonScale};
    labels.push_back(button);
    labels.push_back(Button("Close", {250, 300}));
    return Ui("Card Panel", {0, 0}, {720, 1280}, Json::array({fields}),
              Json::array({Ui("BG", {0, 0}, {720, 1280}, Json::array({{{"type", "Image"}, {"color", "#102030ff"}}})),
                           Ui("Models", {0, 250}, {300, 400}, Json::array(), previews),
                           Ui("Panel", {0, kPanelHiddenY}, {680, 700}, Json::array(), labels)}),
              false);
  }

  static Json SceneJson(int previewIndex, const Json& screenFields, const Json& panelFields) {
    Json list = Json::array(), slots = Json::array();
    for (int i = 0; i < kCards; ++i) list.push_back(ListCardJson(i));
    for (int s = 0; s < kShownSlots; ++s) slots.push_back(SlotCardJson(s));
    auto perCard = [](const std::string& leaf) {
      Json out = Json::array();
      for (int i = 0; i < kCards; ++i) out.push_back(CardPath(i) + leaf);
      return out;
    };
    auto perSlot = [](const std::string& leaf) {
      Json out = Json::array();
      for (int s = 0; s < kShownSlots; ++s) out.push_back(SlotPath(s) + leaf);
      return out;
    };
    Json fields = {{"type", "UnitUpgradeScreen"},
                   {"CardGroups", perCard("")},
                   {"Cards", perCard("")},
                   {"Cards2", perSlot("")},
                   {"CardImages", perCard("/Icon")},
                   {"CardTexts", perCard("/Name")},
                   {"CardLevels", perCard("/Level Badge/Level")},
                   {"CardPrices", perCard("/Price")},
                   {"CardAction", perCard("/Action")},
                   {"Locks", perCard("/Lock")},
                   {"Buttons", perCard("/Button")},
                   {"Levels", perCard("/Level Badge")},
                   {"CardGroups2", perSlot("")},
                   {"CardImages2", perSlot("/Icon")},
                   {"CardTexts2", perSlot("/Name")},
                   {"CardLevels2", perSlot("/Level")},
                   {"Locks2", perSlot("/Lock")},
                   {"Main", "Squad/Main"},
                   {"TutorialBlack1", "Squad/Tutorial/Black1"},
                   {"TutorialHand1", "Squad/Tutorial/Hand1"},
                   {"TutorialBlack2", "Squad/Tutorial/Black2"},
                   {"TutorialHand2", "Squad/Tutorial/Hand2"},
                   {"TutorialBlack3", "Squad/Tutorial/Black3"},
                   {"TutorialHand3", "Squad/Tutorial/Hand3"}};
    for (auto& [k, v] : screenFields.items()) fields[k] = v;
    Json tutorial = Json::array();
    for (const char* name : {"Black1", "Hand1", "Black2", "Hand2", "Black3", "Hand3"}) tutorial.push_back(Json{{"name", name}, {"active", false}});
    // The screen starts hidden, as the main menu keeps it until its tab is pressed.
    Json squad = {{"name", "Squad"},
                  {"active", false},
                  {"components", {{{"type", "RectTransform"}}, {{"type", "Canvas"}, {"renderMode", "ScreenSpaceOverlay"}}, fields}},
                  {"children",
                   {Ui("List", {0, 300}, {720, 400}, Json::array(), Json::array({Ui("Row", {0, 0}, {720, 400}, Json::array(), list)})),
                    Ui("Main", {0, -400}, {720, 400}, Json::array({{{"type", "Image"}, {"raycastTarget", false}}}),
                       Json::array({Ui("Slots", {0, 0}, {720, 400}, Json::array(), slots)})),
                    Json{{"name", "Tutorial"}, {"children", tutorial}},
                    PanelJson(panelFields)}}};
    Json objects = {squad, Json{{"name", "Menu Previews"}}};
    if (previewIndex >= 0)
      objects.push_back(Json{{"name", "Level"}, {"components", {{{"type", "LvlData"}, {"moneyReward", 0}, {"EnemyGroups", Json::array()}, {"PreviewIndex", previewIndex}}}}});
    return Json{{"objects", objects}};
  }

  std::unique_ptr<AudioClip> clip_;  // outlives the world's sources
};

}  // namespace squad
