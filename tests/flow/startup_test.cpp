/*
 * Checks the choice of target frame rate and the start-up work that loading a scene with a
 * ScriptableInitializer triggers. Small probe components write to a shared list as they are
 * initialised, and scenes given as inline JSON name them in the initializer's lists. The order of
 * entries then shows what ran and when, while a bad list must make the load itself fail.
 */
#include <gtest/gtest.h>

#include "engine/core/json.h"
#include "engine/storage/storage.h"
#include "game/data/game_data.h"
#include "game/flow/scriptable_initializer.h"
#include "support/temp_dir.h"

using namespace game;

namespace {
// Filled by the probes' Init in call order; it outlives a test, so it is cleared before the scene
// loads.
std::vector<std::string> gInits;

class FirstSingleton : public Component, public ISingleton {
 public:
  void Init() override { gInits.push_back("first"); }
};
LONGSHOT_COMPONENT(FirstSingleton);
// Listed among the singletons but lacks ISingleton, so it must be passed over: A, B and C leave
// two entries, not three.
class NotASingleton : public Component {};
LONGSHOT_COMPONENT(NotASingleton);
class LastSingleton : public Component, public ISingleton {
 public:
  // Looks for the data at the moment of the call, which proves that data holders are ready before
  // singletons.
  void Init() override { gInits.push_back(GameData::Default() ? "last sees GameData" : "last without GameData"); }
};
LONGSHOT_COMPONENT(LastSingleton);
}  // namespace

TEST(TargetFrameRate, IsTheLargerOfRefreshRateAnd60) {
  struct Case { int refresh, expected; };
  // Unknown or low rates are raised to 60 (0, -1 and 50 all give 60), while 90 and 120 pass
  // unchanged.
  for (Case c : {Case{0, 60}, Case{-1, 60}, Case{50, 60}, Case{60, 60}, Case{90, 90}, Case{120, 120}})
    EXPECT_EQ(TargetFrameRateFor(c.refresh), c.expected) << c.refresh;
}

TEST(ScriptableInitializer, InitialisesDataThenSingletonsInOrderSkippingOthers) {
  TempDir dir;
  OpenPrefs(dir.path());
  // Stored before the load, because initialising GameData brings the saved amount into curUIMoney.
  Prefs().SetInt("Money", 345);
  Assets().Clear();
  auto data = std::make_unique<GameData>();
  data->name = "GameData";
  Assets().Add(std::move(data));
  World world;
  // Set before the load, which derives the target from it: 90 is above 60, so it stays 90.
  world.displayRefreshRate = 90;
  world.RegisterSceneJson("Main", Json::parse(R"({"objects": [
      {"name": "A", "components": [{"type": "FirstSingleton"}]},
      {"name": "B", "components": [{"type": "NotASingleton"}]},
      {"name": "C", "components": [{"type": "LastSingleton"}]},
      {"name": "Init", "components": [{"type": "ScriptableInitializer", "dataHolders": ["GameData"], "singletons": ["A", "B", "C"]}]}]})"));
  gInits.clear();
  ASSERT_TRUE(world.LoadSceneNow("Main"));
  EXPECT_EQ(gInits, (std::vector<std::string>{"first", "last sees GameData"}));
  EXPECT_EQ(world.targetFrameRate, 90);
  ASSERT_NE(GameData::Default(), nullptr);
  EXPECT_EQ(GameData::Default()->curUIMoney, 345);
  Assets().Clear();
  ClosePrefs();
}

TEST(ScriptableInitializer, AnEmptyDataHolderIsAConfigurationError) {
  World world;
  world.RegisterSceneJson("Main", Json::parse(R"({"objects": [
      {"name": "Init", "components": [{"type": "ScriptableInitializer", "dataHolders": [""]}]}]})"));
  Log::Clear();
  // One bad entry refuses the whole scene, and the logged path points to its place in the JSON.
  EXPECT_FALSE(world.LoadSceneNow("Main"));
  EXPECT_TRUE(Log::Contains("/objects/0/components/0/dataHolders/0: every data holder must be set"));
}
