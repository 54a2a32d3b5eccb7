#include "support/paths.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "game/flow/game_data.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

using namespace game;
namespace fs = std::filesystem;

namespace {
const std::string kData = DataDir();

// A copy of the shipped designer data with one file's JSON changed by `edit`.
std::string BrokenCopy(const TempDir& dir, const std::string& file, const std::function<void(Json&)>& edit) {
  const std::string root = dir / "data";
  fs::copy(kData, root, fs::copy_options::recursive);
  Json j;
  std::ifstream(root + "/" + file) >> j;
  edit(j);
  std::ofstream(root + "/" + file) << j.dump(2);
  return root;
}
}  // namespace

TEST(DesignerData, ShippedDataLoadsAndHoldsTheRecords) {
  std::vector<std::string> errors;
  Assets().Clear();
  ASSERT_TRUE(Assets().LoadFolder(kData, errors)) << (errors.empty() ? "" : errors.front());
  GameData* data = Assets().Find<GameData>("GameData");
  ASSERT_NE(data, nullptr);
  EXPECT_GE(data->AllCards.size(), 3u);
  ASSERT_EQ(data->AllWeaponParts.size(), 20u);
  // Four chains of five levels, each link one level up of the same type; per-level arrays cover them.
  int tops = 0;
  for (auto& part : data->AllWeaponParts) {
    ASSERT_TRUE(part);
    if (!part->TurnInto) {
      ++tops;
      EXPECT_EQ(part->Level, 4);
      continue;
    }
    EXPECT_EQ(part->TurnInto->Type, part->Type);
    EXPECT_EQ(part->TurnInto->Level, part->Level + 1);
  }
  EXPECT_EQ(tops, 4);
  for (size_t n : {data->AmmoAmounts.size(), data->FireRates.size(), data->Damages.size(),
                   data->DamageMultipliers.size(), data->HeadshotMultiplierDamages.size()})
    EXPECT_EQ(n, 5u);
  EXPECT_EQ(data->bulletCost.size(), 2u);
  Assets().Clear();
}

TEST(DesignerData, MalformedFilesAreRefusedNamingFileAndField) {
  struct Case {
    const char* file;
    std::function<void(Json&)> edit;
    const char* expected;
  };
  const Case cases[] = {
      {"assets/game_data.json", [](Json& j) { j.erase("bulletSpeed"); }, "game_data.json: /bulletSpeed: missing field"},
      {"assets/game_data.json", [](Json& j) { j["HeadshotReward"] = "ten"; }, "game_data.json: /HeadshotReward: expected an integer"},
      {"assets/game_data.json", [](Json& j) { j["AllCards"][1] = "Card Nobody"; }, "game_data.json: /AllCards/1: no asset named \"Card Nobody\""},
      {"assets/weapon_parts.json", [](Json& j) { j[3]["Type"] = "Barrel"; }, "weapon_parts.json: /3/Type: unknown value"},
      {"assets/unit_cards.json", [](Json& j) { j[0]["Template"] = "No Such Unit"; }, "unit_cards.json: /0/Template: no template named"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string root = BrokenCopy(dir, c.file, c.edit);
    const RunResult r = RunLongshot({"--headless", "--frames", "1", "--data", root, "--profile", dir / "profile"});
    EXPECT_NE(r.exitCode, 0) << c.expected;
    EXPECT_NE(r.err.find(c.expected), std::string::npos) << "wanted: " << c.expected << "\ngot: " << r.err;
    EXPECT_TRUE(r.out.empty()) << "nothing half-loaded runs";
  }
}

TEST(DesignerData, HeadlessStartUpLoadsMainAndTheStoredLevel) {
  TempDir dir;
  const RunResult r = RunLongshot({"--headless", "--frames", "5", "--profile", dir.path(), "--seed", "7"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const Json j = Json::parse(r.out);
  EXPECT_EQ(j["scenes"], Json::parse(R"(["Main", "Level1"])"));
  EXPECT_EQ(j["level_index"], 0);
  EXPECT_TRUE(j.contains("time_scale"));
  EXPECT_TRUE(fs::exists(dir / "GameData.json"));
}

TEST(DesignerData, CommandLineErrorsAndHelp) {
  EXPECT_EQ(RunLongshot({"--frames", "many"}).exitCode, 2);
  EXPECT_EQ(RunLongshot({"--nope"}).exitCode, 2);
  const RunResult help = RunLongshot({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("--headless"), std::string::npos);
  EXPECT_EQ(RunLongshot({"--version"}).out.rfind("longshot ", 0), 0u);
}
