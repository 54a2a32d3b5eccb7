// From the stored squad to units standing in a level: the shipped main scene and first level,
// a squad and card levels put into the store as the squad card screen leaves them, and the start
// button. Each slot's unit is its card's, with hit points and damage raised by the card's level,
// which are the numbers the card panel shows for that level.
#include <gtest/gtest.h>

#include <map>

#include "engine/core/json.h"
#include "engine/storage/storage.h"
#include "engine/ui/ui.h"
#include "game/combat/entity.h"
#include "game/combat/hp.h"
#include "game/data/cards.h"
#include "game/data/game_data.h"
#include "game/data/lvl_data.h"
#include "game/data/progress.h"
#include "game/progression/unit_card_info_panel.h"
#include "game/sniper/player_controller.h"
#include "support/paths.h"
#include "support/temp_dir.h"

namespace {

using namespace game;

// The humanSettings of the Entity on a template's root, as the designer wrote them.
Json HumanSettingsOf(const std::string& templateName) {
  const Json* tree = Assets().FindTemplate(templateName);
  if (!tree) return Json();
  for (const Json& c : tree->value("components", Json::array()))
    if (c.value("type", "") == "Entity") return c.value("humanSettings", Json::object());
  return Json();
}

int ErrorLinesNaming(const std::string& text) {
  int n = 0;
  for (const LogLine& line : Log::Lines())
    if (line.level == LogLevel::Error && line.text.find(text) != std::string::npos) ++n;
  return n;
}

class ShippedSquad : public testing::Test {
 protected:
  void SetUp() override {
    Log::Clear();
    OpenPrefs(dir.path());
    Assets().Clear();
    std::vector<std::string> errors;
    ASSERT_TRUE(Assets().LoadFolder(DataDir(), errors)) << (errors.empty() ? "" : errors.front());
  }
  void TearDown() override {
    Assets().Clear();
    ClosePrefs();
  }
  TempDir dir;
};

TEST_F(ShippedSquad, TheStoredSquadStandsInTheLevelRaisedByTheCardLevels) {
  // Slot 0 the third card at level 3, slot 1 a card the build does not have (an empty slot),
  // slot 2 the first card at level 2.
  const std::map<int, int> levels = {{0, 2}, {2, 3}};
  for (auto [card, level] : levels) {
    progress::Set(Stored::UnitUnlocked, card, 1);
    progress::Set(Stored::UnitOwned, card, 1);
    progress::Set(Stored::UnitLevel, card, level);
  }
  const std::vector<int> stored = {2, 99, 0, -1, -1};
  for (int s = 0; s < kStoredSquadSlots; ++s) progress::Set(Stored::PlayerCard, s, stored[size_t(s)]);

  World world;
  world.dataRoot = DataDir();
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) world.Step(1.0f / 60);
  };
  ASSERT_TRUE(world.LoadSceneNow("Main"));
  frames(30);
  world.GetScene("Main")->Find("HUD/Main Menu/Start Button")->GetComponent<Button>()->Press();
  frames(2);

  LvlData* lvl = LvlData::Instance();
  ASSERT_TRUE(lvl && lvl->PlayerUnitParent);
  Transform& spawn = lvl->PlayerUnitParent->transform;
  ASSERT_GE(spawn.childCount(), 3u) << "the first level spawns at least three slots";
  for (size_t n = 0; n < spawn.childCount(); ++n) {
    SCOPED_TRACE("slot " + std::to_string(n));
    Transform* point = spawn.GetChild(n);
    const int card = n < stored.size() && stored[n] >= 0 && stored[n] < cards::Count() ? stored[n] : -1;
    if (card < 0) {
      EXPECT_EQ(point->childCount(), 0u);
      continue;
    }
    ASSERT_EQ(point->childCount(), 1u);
    const UnitCard* c = cards::At(card);
    Entity* unit = point->GetChild(0)->gameObject()->GetComponentInChildren<Entity>(true);
    ASSERT_NE(unit, nullptr);
    const Json base = HumanSettingsOf(c->Template.name);
    const int level = levels.at(card);
    ASSERT_NE(unit->hp, nullptr);
    EXPECT_EQ(unit->hp->maxHP, base["hp"].get<int>() + level * c->HPRaise);
    EXPECT_EQ(unit->hp->curHP, unit->hp->maxHP);
    EXPECT_EQ(unit->humanSettings.damage, base["damage"].get<int>() + level * c->DamageRaise);
  }
  EXPECT_EQ(ErrorLinesNaming("\"PlayerCard_1\" = 99"), 1);
  world.Shutdown();
}

TEST_F(ShippedSquad, EachCardsPictureCarriesItsUnitsBaseValuesSoThePanelShowsWhatSpawns) {
  const GameData* data = GameData::Loaded();
  ASSERT_NE(data, nullptr);
  for (const AssetRef<UnitCard>& card : data->AllCards) {
    SCOPED_TRACE(card->name);
    const Json unit = HumanSettingsOf(card->Template.name), preview = HumanSettingsOf(card->Icon.name);
    ASSERT_FALSE(preview.is_null()) << card->Icon.name << " carries no Entity";
    for (const char* field : {"hp", "damage", "attackDelay", "attackDelayLong", "delayLongEvery"})
      EXPECT_EQ(preview.value(field, Json()), unit.value(field, Json())) << field;
  }
}

}  // namespace
