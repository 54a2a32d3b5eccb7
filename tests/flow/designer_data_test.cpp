/*
 * Checks the shipped designer data in process, by loading the folder into the shared asset store,
 * and from outside, by running the longshot binary headless and reading its exit code and output
 * streams. The helpers search the shipped scene JSON and return JSON pointers, which the tests use
 * both to place an edit and to spell the error they expect. Shipped files are only read; every
 * edit goes to a copy in a temporary folder. The in-process tests clear the shared assets before
 * loading and again at their end, so one test's records do not reach the next.
 */
#include "support/paths.h"
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/json.h"
#include "game/data/game_data.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

using namespace game;
namespace fs = std::filesystem;

namespace {
const std::string kData = DataDir();

Json ReadJson(const std::string& path) {
  Json j;
  std::ifstream(path) >> j;
  return j;
}

// One change to one file: `file` is relative to the data root, and `edit` alters the parsed
// document in place.
struct Edit {
  const char* file;
  std::function<void(Json&)> edit;
};

// A copy of the shipped designer data with some files' JSON changed.
std::string BrokenCopy(const TempDir& dir, const std::vector<Edit>& edits) {
  // A subfolder of `dir`, so the profile and cache folders the tests put beside it never become
  // part of the data.
  const std::string root = dir / "data";
  fs::copy(kData, root, fs::copy_options::recursive);
  for (const Edit& e : edits) {
    // Reads from the copy, not from the shipped folder, so two edits naming the same file add up.
    Json j = ReadJson(root + "/" + e.file);
    e.edit(j);
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the next edit or the binary reads it.
    std::ofstream(root + "/" + e.file) << j.dump(2);
  }
  return root;
}

// JSON pointer of the first object (scene or template) matching `match`, depth first.
std::string FindObject(const Json& node, const std::string& ptr, const std::function<bool(const Json&)>& match) {
  // The node is tested before its children, so an outer object wins over one nested in it.
  if (match(node)) return ptr;
  if (node.contains("children"))
    for (size_t i = 0; i < node["children"].size(); ++i) {
      // The pointer grows with the descent: the first child of "/objects/2" is searched as
      // "/objects/2/children/0".
      const std::string found = FindObject(node["children"][i], ptr + "/children/" + std::to_string(i), match);
      if (!found.empty()) return found;
    }
  // Empty means no match. It cannot be mistaken for a result, because ObjectIn starts every search
  // at "/objects/N".
  return "";
}

// Searches the root objects in file order, each with its whole subtree, and returns the first
// match or an empty string.
std::string ObjectIn(const std::string& scene, const std::function<bool(const Json&)>& match) {
  const Json j = ReadJson(kData + "/scenes/" + scene + ".json");
  for (size_t i = 0; i < j["objects"].size(); ++i) {
    const std::string found = FindObject(j["objects"][i], "/objects/" + std::to_string(i), match);
    if (!found.empty()) return found;
  }
  return "";
}

// Pointer of the first component of `type` in a shipped scene.
std::string ComponentIn(const std::string& scene, const std::string& type) {
  // Set by the predicate below as a side effect. The search stops at the first true, so the index
  // belongs to the object whose pointer comes back.
  int index = -1;
  const std::string object = ObjectIn(scene, [&](const Json& o) {
    // Indexing a const Json by a key it lacks is not allowed, so the key is checked first.
    if (!o.contains("components")) return false;
    for (size_t i = 0; i < o["components"].size(); ++i)
      if (o["components"][i].value("type", "") == type) {
        index = int(i);
        return true;
      }
    return false;
  });
  // With no match the index is still -1, so the empty string is passed on instead of a pointer
  // ending in "/components/-1".
  return object.empty() ? "" : object + "/components/" + std::to_string(index);
}

// Returns a reference into `j`, so assigning through it edits the document. An empty pointer names
// the whole document, so a failed lookup would edit its root.
Json& At(Json& j, const std::string& pointer) { return j[Json::json_pointer(pointer)]; }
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
    // A part without TurnInto ends its chain. Levels count from 0, so the fifth level is 4.
    if (!part->TurnInto) {
      ++tops;
      EXPECT_EQ(part->Level, 4);
      continue;
    }
    EXPECT_EQ(part->TurnInto->Type, part->Type);
    EXPECT_EQ(part->TurnInto->Level, part->Level + 1);
  }
  EXPECT_EQ(tops, 4);
  // One entry for each level from 0 to 4.
  for (size_t n : {data->AmmoAmounts.size(), data->FireRates.size(), data->Damages.size(),
                   data->DamageMultipliers.size(), data->HeadshotMultiplierDamages.size()})
    EXPECT_EQ(n, 5u);
  EXPECT_EQ(data->bulletCost.size(), 2u);
  Assets().Clear();
}

TEST(DesignerData, MalformedFilesAreRefusedNamingFileAndField) {
  // The pointers come from the shipped scenes, so moving an object there shifts the edit and the
  // expected message together.
  const std::string camera = ComponentIn("Main", "Camera");
  const std::string player = ComponentIn("Main", "PlayerController");
  const std::string levels = ComponentIn("Main", "LevelManager");
  const std::string lvlData = ComponentIn("Level1", "LvlData");
  const std::string levelSun = ComponentIn("Level6", "Light");
  const std::string sniper = ObjectIn("Level1", [](const Json& o) { return o.contains("overrides") && o["overrides"].contains("Entity"); });
  // Stops here if a lookup found nothing, before an empty pointer is used for an edit or in an
  // expected message.
  ASSERT_FALSE(camera.empty() || player.empty() || levels.empty() || lvlData.empty() || levelSun.empty() || sniper.empty());
  // Makes an edit that moves a value to a misspelt key and drops the right one. The inner lambda
  // captures by value because it is stored in the table and outlives this call's arguments.
  const auto rename = [](const std::string& ptr, const std::string& from, const std::string& to) {
    return [=](Json& j) {
      Json& o = At(j, ptr);
      o[to] = o[from];
      o.erase(from);
    };
  };
  // `expected` is only a part of the error output, so other lines around it do not matter.
  struct Case {
    std::vector<Edit> edits;
    std::string expected;
  };
  // The reported place is not always the edited one. Erasing entry 4 of AllWeaponParts takes out
  // "Magazine 5", and the message points at entry 3, "Magazine 4", whose TurnInto now leads
  // outside the list. Likewise, changing TurnInto in weapon_parts.json is reported against the
  // list in game_data.json.
  const Case cases[] = {
      {{{"assets/game_data.json", [](Json& j) { j.erase("bulletSpeed"); }}}, "game_data.json: /bulletSpeed: missing field"},
      {{{"assets/game_data.json", [](Json& j) { j["HeadshotReward"] = "ten"; }}}, "game_data.json: /HeadshotReward: expected an integer"},
      {{{"assets/game_data.json", [](Json& j) { j["AllCards"][1] = "Card Nobody"; }}}, "game_data.json: /AllCards/1: no asset named \"Card Nobody\""},
      {{{"assets/weapon_parts.json", [](Json& j) { j[3]["Type"] = "Barrel"; }}}, "weapon_parts.json: /3/Type: unknown value"},
      {{{"assets/unit_cards.json", [](Json& j) { j[0]["Template"] = "No Such Unit"; }}}, "unit_cards.json: /0/Template: no template named"},
      // A card's picture is rendered from a template: a sprite name is no longer one.
      {{{"assets/unit_cards.json", [](Json& j) { j[1]["Icon"] = "gunner"; }}}, "unit_cards.json: /1/Icon: no template named \"gunner\""},
      {{{"assets/unit_cards.json", [](Json& j) { j[1]["Icon"] = nullptr; }}}, "unit_cards.json: /1/Icon: must name the template"},
      // Fields nothing reads: on a component of the main scene and of a level, in an override,
      // on an asset, in a record of an asset and in a part of a template's model.
      {{{"scenes/Main.json", rename(camera, "fieldOfView", "fieldOfVeiw")}},
       "Main.json: " + camera + "/fieldOfVeiw: unknown field \"fieldOfVeiw\" (did you mean \"fieldOfView\"?)"},
      {{{"scenes/Level1.json", rename(lvlData, "ForceBulletTime", "ForceBuletTime")}},
       "Level1.json: " + lvlData + "/ForceBuletTime: unknown field \"ForceBuletTime\" (did you mean \"ForceBulletTime\"?)"},
      {{{"scenes/Level1.json", [&](Json& j) { At(j, sniper)["overrides"]["Entity"]["humanSettings"] = {{"unreachabel", true}}; }}},
       "Level1.json: " + sniper + "/overrides/Entity/humanSettings/unreachabel: unknown field \"unreachabel\" (did you mean \"unreachable\"?)"},
      {{{"assets/weapon_parts.json", rename("/2", "PreviewIndex", "PreviewIndx")}},
       "weapon_parts.json: /2/PreviewIndx: unknown field \"PreviewIndx\" (did you mean \"PreviewIndex\"?)"},
      {{{"assets/upgrades.json", rename("/0/upgrades/1", "cost", "cots")}},
       "upgrades.json: /0/upgrades/1/cots: unknown field \"cots\" (did you mean \"cost\"?)"},
      {{{"templates/Barrel.json", rename("/components/0/parts/0", "segments", "segmets")}},
       "Barrel.json: /components/0/parts/0/segmets: unknown field \"segmets\" (did you mean \"segments\"?)"},
      // Lists the part levels or card indices index.
      {{{"assets/game_data.json", [](Json& j) { j["Damages"].erase(4); }}},
       "game_data.json: /Damages: expected an entry for each of the 5 body levels the part list offers, got 4"},
      {{{"assets/game_data.json", [](Json& j) { j["FireRates"][2] = 0; }}}, "game_data.json: /FireRates/2: must be above 0"},
      {{{"assets/game_data.json", [](Json& j) { j["rewardedEndMultiplier"] = 0; }}},
       "game_data.json: /rewardedEndMultiplier: expected a whole number of at least 1"},
      {{{"scenes/Main.json", [&](Json& j) { At(j, player)["magazins"].erase(4); }}},
       "Main.json: " + player + "/magazins: expected an entry for each of the 5 magazine levels the part list offers, got 4"},
      {{{"assets/game_data.json", [](Json& j) { j["AllWeaponParts"].erase(4); }}},
       "game_data.json: /AllWeaponParts/3: \"Magazine 4\" turns into \"Magazine 5\", which the list leaves out"},
      {{{"assets/weapon_parts.json", [](Json& j) { j[0]["TurnInto"] = "Magazine 3"; }}},
       "game_data.json: /AllWeaponParts/0: \"Magazine 1\" turns into \"Magazine 3\", expected a magazine part with Level 1"},
      {{{"assets/game_data.json", [](Json& j) { j["AllCards"][2] = "Card Rifleman"; }}},
       "game_data.json: /AllCards/2: \"Card Rifleman\" is already in the list"},
      // A card asset the card list leaves out (the squad screen lists every card of AllCards).
      {{{"assets/unit_cards.json", [](Json& j) { Json spare = j[0]; spare["name"] = "Card Spare"; j.push_back(spare); }},
        {"scenes/Level1.json", [&](Json& j) { At(j, lvlData)["UnlockUnit"] = "Card Spare"; }}},
       "Level1.json: " + lvlData + "/UnlockUnit: the card \"Card Spare\" is not in GameData's AllCards"},
      {{{"scenes/Main.json", [&](Json& j) { At(j, levels)["Levels"][1]["LevelScene"] = "Level99"; }}},
       "Main.json: " + levels + "/Levels/1/LevelScene: no scene named \"Level99\""},
      // A level's own look: its render settings and its Sun.
      {{{"scenes/Level6.json", rename("/renderSettings", "fogColor", "fogColour")}},
       "Level6.json: /renderSettings/fogColour: unknown field \"fogColour\" (did you mean \"fogColor\"?)"},
      {{{"scenes/Level6.json", rename(levelSun, "intensity", "intensty")}},
       "Level6.json: " + levelSun + "/intensty: unknown field \"intensty\" (did you mean \"intensity\"?)"},
  };
  for (const Case& c : cases) {
    // A new folder for each case, so neither an edit nor a profile carries over to the next one.
    TempDir dir;
    const std::string root = BrokenCopy(dir, c.edits);
    const RunResult r = RunLongshot({"--headless", "--frames", "1", "--data", root, "--profile", dir / "profile"});
    // EXPECT rather than ASSERT, so one failing case does not hide the results of those after it.
    EXPECT_EQ(r.exitCode, 1) << c.expected;
    EXPECT_NE(r.err.find(c.expected), std::string::npos) << "wanted: " << c.expected << "\ngot: " << r.err;
    // An accepted headless run prints a JSON report to standard output; a refused one must print
    // nothing there.
    EXPECT_TRUE(r.out.empty()) << "nothing half-loaded runs";
  }
}

// The whole check is remembered for data that passed it with this build: a stale memory must
// never let changed data through, and a broken cache file must only cost the check.
TEST(DesignerData, APassedCheckIsRememberedOnlyForTheSameData) {
  TempDir dir;
  const std::string cache = dir / "cache";
  const char* before = std::getenv("XDG_CACHE_HOME");
  // Copied because the setenv below may invalidate the text getenv returned. After that, `before`
  // serves only to tell whether the variable was set.
  const std::string saved = before ? before : "";
  // Points the cache into the temporary folder, so the test starts with no remembered check and
  // leaves the user's own cache alone.
  setenv("XDG_CACHE_HOME", cache.c_str(), 1);
  // No edits: a plain copy that the steps below change between runs, while its path stays the
  // same.
  const std::string root = BrokenCopy(dir, {});
  const auto run = [&] { return RunLongshot({"--headless", "--frames", "1", "--data", root, "--profile", dir / "profile"}); };
  const std::string remembered = cache + "/longshot/checked-data";

  // The first run has to do the check and leave its memory on disk; the second starts with that
  // file present and must pass as well.
  EXPECT_EQ(run().exitCode, 0);
  ASSERT_TRUE(fs::exists(remembered));
  EXPECT_EQ(run().exitCode, 0);

  // A field only the scene builds catch, in a level the start-up does not load.
  Json level = ReadJson(root + "/scenes/Level3.json");
  // Looked up in the shipped scene, but valid for the copy too, since the two are still the same
  // here.
  const std::string lvl3 = ComponentIn("Level3", "LvlData");
  At(level, lvl3)["ForceBuletTime"] = true;
  std::ofstream(root + "/scenes/Level3.json") << level.dump(2);
  RunResult r = run();
  EXPECT_EQ(r.exitCode, 1) << "changed data went through on the memory of the old";
  EXPECT_NE(r.err.find("Level3.json: " + lvl3 + "/ForceBuletTime: unknown field"), std::string::npos) << r.err;

  // The level is valid again, so the damaged cache written next is the only thing left that could
  // stop the run.
  At(level, lvl3).erase("ForceBuletTime");
  std::ofstream(root + "/scenes/Level3.json") << level.dump(2);
  std::ofstream(remembered) << "\x01garbage\n\n" << std::string(300, 'f');
  EXPECT_EQ(run().exitCode, 0) << "a broken cache file is only a slower start";
  // A new file in the folder is new data too.
  std::ofstream(root + "/scenes/Extra.json") << R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})";
  // The last run passed, so only the added file can cause this refusal. The test does not mention
  // Extra.json in any other data file, yet its unknown component type must be found.
  r = run();
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("Extra.json"), std::string::npos) << r.err;

  // Tests `before`, not `saved`: an empty `saved` could mean either an empty variable or none at
  // all.
  if (before) setenv("XDG_CACHE_HOME", saved.c_str(), 1);
  else unsetenv("XDG_CACHE_HOME");
}

// Runs the scene check in process, so every refused scene shows up as its own failure instead of
// one exit code.
TEST(DesignerData, EveryShippedSceneBuildsWithNothingRefused) {
  std::vector<std::string> errors;
  Assets().Clear();
  ASSERT_TRUE(Assets().LoadFolder(kData, errors)) << (errors.empty() ? "" : errors.front());
  World world;
  // Set before CheckScenes, so the world has the folder its scenes belong to.
  world.dataRoot = kData;
  EXPECT_TRUE(world.CheckScenes(errors));
  for (const std::string& e : errors) ADD_FAILURE() << e;
  // The check must leave no scene loaded in the world.
  EXPECT_TRUE(world.Scenes().empty());
  Assets().Clear();
}

// Runs without --data on an empty profile, so the binary uses its own data folder and the first
// level.
TEST(DesignerData, HeadlessStartUpLoadsMainAndTheStoredLevel) {
  TempDir dir;
  const RunResult r = RunLongshot({"--headless", "--frames", "5", "--profile", dir.path(), "--seed", "7"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const Json j = Json::parse(r.out);
  // Arrays compare in order, so Main must be listed before the level.
  EXPECT_EQ(j["scenes"], Json::parse(R"(["Main", "Level1"])"));
  EXPECT_EQ(j["level_index"], 0);
  EXPECT_TRUE(j.contains("time_scale"));
  // The run must also have written its stored state into the profile folder.
  EXPECT_TRUE(fs::exists(dir / "GameData.json"));
}

// A bad command line exits with 2, which keeps it apart from refused data, which exits with 1.
TEST(DesignerData, CommandLineErrorsAndHelp) {
  EXPECT_EQ(RunLongshot({"--frames", "many"}).exitCode, 2);
  EXPECT_EQ(RunLongshot({"--nope"}).exitCode, 2);
  const RunResult help = RunLongshot({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("--headless"), std::string::npos);
  // Searching backwards from position 0 can only match at the very start, so this tests for a
  // prefix.
  EXPECT_EQ(RunLongshot({"--version"}).out.rfind("longshot ", 0), 0u);
}
