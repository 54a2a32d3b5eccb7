/*
 * Runs SaveDataManager and DataHandler against real files in a temporary folder and checks both
 * what lands on disk and what is logged. A manager test first puts the wanted GameData.json in
 * place, or leaves it missing, and then calls Start(), which loads the scene and runs Init. The
 * log and the data folder are global state shared between tests, so SetUp sets both again for
 * every test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <algorithm>
#include <vector>

#include "engine/core/json.h"
#include "engine/storage/storage.h"
#include "game/services/save_data.h"
#include "support/temp_dir.h"

using namespace game;

namespace {
std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

struct SaveFixture : testing::Test {
  void SetUp() override {
    SetDataFolder(dir.path());
    Log::Clear();
    world.RegisterSceneJson("Main", Json::parse(R"({"objects": [{"name": "Save", "components": [{"type": "SaveDataManager"}]}]})"));
  }
  void TearDown() override { SetDataFolder(""); }
  // One main-scene load: the manager's Init runs as the start-up initialiser would run it.
  SaveDataManager* Start() {
    // EXPECT rather than ASSERT, because ASSERT_TRUE returns without a value and so can't be used
    // in a function that returns a pointer.
    EXPECT_TRUE(world.LoadSceneNow("Main"));
    auto* m = FindObjectOfType<SaveDataManager>();
    m->Init();
    return m;
  }
  // Declared before world and so destroyed after it: the folder outlives the scene's components.
  TempDir dir;
  World world;
};
}  // namespace

TEST_F(SaveFixture, MissingFileIsCreatedWithDefaultsAndReadBackQuietly) {
  SaveDataManager* m = Start();
  EXPECT_EQ(SaveDataManager::Instance(), m);
  const std::string text = ReadFile(dir / "GameData.json");
  const Json j = Json::parse(text);
  EXPECT_EQ(j, Json::parse(R"({"storages": [{"objects": []}, {"objects": []}, {"objects": []}, {"objects": []}],
      "carWheelsLvl": [-1, -1, -1, -1], "carGunLvl": -1, "carBumperLvl": -1, "carTeslaLvl": -1})"));
  // Members in declaration order, indented.
  EXPECT_LT(text.find("storages"), text.find("carWheelsLvl"));
  EXPECT_LT(text.find("carGunLvl"), text.find("carBumperLvl"));
  EXPECT_LT(text.find("carBumperLvl"), text.find("carTeslaLvl"));
  // Parsing hides the layout, so the raw text is searched: a newline and exactly four spaces
  // before the key pin the indent of a top-level member.
  EXPECT_NE(text.find("\n    \"carGunLvl\""), std::string::npos);

  // Drops whatever the first start logged, so the empty check below judges the second Init alone.
  Log::Clear();
  world.LoadSceneNow("Main");
  FindObjectOfType<SaveDataManager>()->Init();
  EXPECT_TRUE(Log::Lines().empty());
  EXPECT_EQ(ReadFile(dir / "GameData.json"), text);
}

// The files a bad save file was moved to.
std::vector<std::string> AsideCopies(const TempDir& dir) {
  std::vector<std::string> found;
  // rfind from position 0 can match only at the start of the name, which makes this a prefix test:
  // GameData.json itself is not counted.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    if (entry.path().filename().string().rfind("GameData.json.corrupt-", 0) == 0) found.push_back(entry.path().string());
  return found;
}

TEST_F(SaveFixture, BadFilesAreSetAsideNamedAndReplacedByDefaults) {
  // Text that doesn't parse, an empty file, then valid JSON of the wrong shape: an array at the
  // root, a string for a number, and a string inside a nested list.
  const char* bad[] = {"this is not json", "", "[1, 2, 3]", R"({"carGunLvl": "high"})",
                       R"({"storages": [{"objects": ["a"]}]})"};
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    // The rounds share one folder; without this the second round would find two copies and fail
    // the size check.
    for (const std::string& old : AsideCopies(dir)) std::filesystem::remove(old);
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // Start() reads it.
    std::ofstream(dir / "GameData.json") << text;
    Log::Clear();
    SaveDataManager* m = Start();
    EXPECT_TRUE(Log::Contains("Can't load the save file " + (dir / "GameData.json")));
    EXPECT_EQ(m->saveGameData.carGunLvl, -1);
    EXPECT_EQ(Json::parse(ReadFile(dir / "GameData.json"))["carTeslaLvl"], -1);
    // The player's file is kept, byte for byte, under the name the log gives.
    const std::vector<std::string> aside = AsideCopies(dir);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadFile(aside[0]), text);
    EXPECT_TRUE(Log::Contains("it is kept as " + aside[0]));
  }
}

TEST_F(SaveFixture, ASecondBadFileInTheSameSecondKeepsTheFirstCopy) {
  std::ofstream(dir / "GameData.json") << "first";
  Start();
  std::ofstream(dir / "GameData.json") << "second";
  Start();
  std::vector<std::string> texts;
  for (const std::string& path : AsideCopies(dir)) texts.push_back(ReadFile(path));
  // directory_iterator promises no order, so the texts are sorted before they are compared.
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(texts, (std::vector<std::string>{"first", "second"}));
}

TEST_F(SaveFixture, SavingReplacesTheFileWithoutLeavingATemporaryOne) {
  SaveDataManager* m = Start();
  m->saveGameData.carGunLvl = 4;
  m->SaveGame();
  EXPECT_EQ(Json::parse(ReadFile(dir / "GameData.json"))["carGunLvl"], 4);
  EXPECT_FALSE(std::filesystem::exists(dir / "GameData.json.tmp"));
}

TEST_F(SaveFixture, StoredValuesAndMissingMembersRead) {
  std::ofstream(dir / "GameData.json") << R"({"carGunLvl": 3, "storages": [{"objects": [1, 2]}]})";
  SaveDataManager* m = Start();
  EXPECT_FALSE(Log::Contains("Can't load data"));
  EXPECT_EQ(m->saveGameData.carGunLvl, 3);
  // One stored entry must give a size of 1: the list isn't padded to the four default storages.
  ASSERT_EQ(m->saveGameData.storages.size(), 1u);
  EXPECT_EQ(m->saveGameData.storages[0].objects, (std::vector<int>{1, 2}));
  EXPECT_EQ(m->saveGameData.carWheelsLvl, (std::vector<int>(4, -1)));  // missing member: default
}

TEST_F(SaveFixture, SaveFailureIsLoggedAndKeepsTheRecord) {
  std::ofstream(dir / "blocker") << "a file where a folder should be";
  // The parent of the save path is a regular file, so nothing can be created or opened beneath it.
  DataHandler handler(dir / "blocker", "GameData.json");
  SaveGameData data;
  data.carGunLvl = 5;
  EXPECT_FALSE(handler.Save(data));
  EXPECT_TRUE(Log::Contains("Can't save " + (dir / "blocker/GameData.json")));
  EXPECT_EQ(data.carGunLvl, 5);
  EXPECT_FALSE(handler.Load().has_value());  // nothing there: no line, none returned
}

namespace {
class Saver : public Component, public ISaveData {
 public:
  // Neither the default -1 nor the 9 written below, so a LoadData that was never called shows up
  // as -100.
  int loaded = -100;
  void LoadData(const SaveGameData& d) override { loaded = d.carBumperLvl; }
  void SaveData(SaveGameData& d) override { d.carBumperLvl = 9; }
};
LONGSHOT_COMPONENT(Saver);
}  // namespace

TEST_F(SaveFixture, SaveDataObjectsTakePartInLoadAndSave) {
  // Must come before Start(), which loads whatever "Main" is registered as; here a Saver sits
  // beside the manager.
  world.RegisterSceneJson("Main", Json::parse(R"({"objects": [{"name": "Save", "components": [{"type": "SaveDataManager"}, {"type": "Saver"}]}]})"));
  SaveDataManager* m = Start();
  Saver* s = FindObjectOfType<Saver>();
  EXPECT_EQ(s->loaded, -1);
  m->SaveGame();
  EXPECT_EQ(Json::parse(ReadFile(dir / "GameData.json"))["carBumperLvl"], 9);
}
