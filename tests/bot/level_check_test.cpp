// longshot --check-levels: the shipped level list passes, and a copy of the data with one fault
// laid into a level fails naming that level and the object.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/json.h"
#include "support/paths.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using eng::Json;

namespace {

std::vector<std::string> Lines(const std::string& s) { return OutputLines(s); }

std::vector<Json> JsonLines(const std::string& s) {
  std::vector<Json> out;
  for (const std::string& line : Lines(s))
    if (Json j = Json::parse(line, nullptr, false); !j.is_discarded() && j.is_object()) out.push_back(j);
  return out;
}

std::string ReadText(const std::string& file) {
  std::ifstream in(file);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool HasLine(const std::vector<std::string>& lines, const std::string& prefix, const std::string& part) {
  for (const std::string& l : lines)
    if (l.rfind(prefix, 0) == 0 && l.find(part) != std::string::npos) return true;
  return false;
}

// A copy of the shipped data to lay a fault into.
struct DataCopy {
  TempDir dir;
  fs::path root = fs::path(dir.path()) / "data";
  DataCopy() { fs::copy(DataDir(), root, fs::copy_options::recursive); }

  fs::path Scene(const std::string& name) const { return root / "scenes" / (name + ".json"); }
  Json Read(const std::string& scene) const { return Json::parse(std::ifstream(Scene(scene))); }
  void Write(const std::string& scene, const Json& j) const { std::ofstream(Scene(scene)) << j.dump(2); }
  /// Edits the object at `path` ("Groups/G1 Street"; `nth` among children of that name) of a scene.
  void Edit(const std::string& scene, const std::string& path, int nth, const std::function<void(Json&)>& edit) const {
    Json j = Read(scene);
    Json* list = &j["objects"];
    Json* found = nullptr;
    std::istringstream parts(path);
    std::vector<std::string> names;
    for (std::string p; std::getline(parts, p, '/');) names.push_back(p);
    for (size_t i = 0; i < names.size(); ++i) {
      found = nullptr;
      int seen = 0;
      for (Json& o : *list)
        if (o["name"] == names[i] && (i + 1 < names.size() || ++seen == nth)) {
          found = &o;
          break;
        }
      ASSERT_NE(found, nullptr) << scene << ": " << path;
      if (i + 1 < names.size()) list = &(*found)["children"];
    }
    edit(*found);
    Write(scene, j);
  }
};

}  // namespace

// The shipped list: every level passes its checks and the bot wins it from the progress it has
// there; one line per level and a summary, and the table and the picture are written.
TEST(CheckLevels, TheShippedLevelsPass) {
  TempDir out;
  const RunResult r = RunLongshot({"--check-levels", "--seeds", "1", "--out", out.path()});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const std::vector<Json> lines = JsonLines(r.out);
  ASSERT_GE(lines.size(), 2u) << r.out;
  const Json& summary = lines.back();
  // The main scene's level list, in its order.
  std::vector<std::string> list;
  const Json main = Json::parse(std::ifstream(DataDir() + "/scenes/Main.json"));
  for (const Json& o : main["objects"])
    if (o["name"] == "LevelManager")
      for (const Json& l : o["components"][0]["Levels"]) list.push_back(l["LevelScene"]);
  ASSERT_FALSE(list.empty());
  ASSERT_EQ(lines.size(), list.size() + 1) << r.out;
  EXPECT_EQ(summary["levels"], list.size());
  EXPECT_EQ(summary["problems"], 0);
  EXPECT_EQ(summary["runs"], summary["levels"]);
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    const Json& l = lines[i];
    SCOPED_TRACE(l.dump());
    EXPECT_EQ(l["level"], list[i]);
    EXPECT_EQ(l["index"], i);
    EXPECT_EQ(l["seeds"], 1);
    EXPECT_EQ(l["wins"], 1);
    EXPECT_GE(l["stars"].get<double>(), 2);  // a win with no hostage lost
    EXPECT_GT(l["seconds"].get<double>(), 0);
    EXPECT_GT(l["shots_per_kill"].get<double>(), 0);
  }
  // The table has a row per level under its header; the picture is an SVG with a title, axes
  // and a legend entry for each line.
  const std::vector<std::string> csv = Lines(ReadText(out / "levels.csv"));
  ASSERT_EQ(csv.size(), lines.size());
  EXPECT_EQ(csv[0], "level,index,seeds,wins,win_rate,shots_per_kill,units_lost,hostages_lost,seconds,stars");
  EXPECT_EQ(csv[1].rfind(list[0] + ",0,1,1,1.000,", 0), 0u) << csv[1];
  const std::string svg = ReadText(out / "levels.svg");
  EXPECT_EQ(svg.rfind("<svg ", 0), 0u);
  for (const char* text : {"Win rate (% of seeds)", "Game time (s per attempt)", "Squad units lost (per attempt)", ">level<", "polyline"})
    EXPECT_NE(svg.find(text), std::string::npos) << text;
  for (const std::string& level : list) EXPECT_NE(svg.find(">" + level + "<"), std::string::npos) << level;
}

// One fault laid into a copy of the data: the check fails, naming the level and the object.
TEST(CheckLevels, AFaultInALevelIsNamed) {
  struct Case {
    const char* what;
    std::function<void(DataCopy&)> lay;
    const char* prefix;  // the line starts so (the level, then the object)
    const char* part;    // and says this
  };
  auto move = [](const char* scene, const char* path, int nth, Json to) {
    return [=](DataCopy& d) { d.Edit(scene, path, nth, [&](Json& o) { o["position"] = to; }); };
  };
  const std::vector<Case> cases = {
      {"an enemy inside a house", move("Level1", "Groups/G1 Street/Bandit", 1, {-13.0, 0.0, 18.0}),
       "Level1: Groups/G1 Street/Bandit#1: ", "starts inside Scenery/House L1"},
      {"an enemy in the air", move("Level1", "Groups/G1 Street/Bandit", 2, {2.0, 4.0, 30.0}), "Level1: Groups/G1 Street/Bandit#2: ",
       "stands in the air"},
      {"an enemy behind a house", move("Level1", "Groups/G2 Market/Bandit", 1, {-18.5, 0.0, 58.0}),
       "Level1: Groups/G2 Market/Bandit#1: ", "cannot be shot from any helicopter stop (from Heli Points/Heli 2: the sight is cut by Scenery/House L3)"},
      {"a way point inside a house", move("Level1", "Cover/Way Point 0", 1, {13.0, 0.0, 20.0}), "Level1: Cover/Way Point 0: ",
       "cannot be walked to in a straight line from where the squad is before it (nearest Cover/Spot 1 Exit, blocked by Scenery/House R1)"},
      {"a way point in the air", move("Level1", "Cover/Way Point 0", 1, {5.5, 2.0, 26.0}), "Level1: Cover/Way Point 0: ",
       "stands in the air"},
      {"a level scene that does not load", [](DataCopy& d) { d.Edit("Level2", "Level", 1, [](Json& o) { o["components"][0]["moneyReward"] = "lots"; }); },
       "Level2: the data was refused: ", "scenes/Level2.json: /objects/0/components/0/moneyReward"},
      {"a level scene missing from the list", [](DataCopy& d) { fs::remove(d.Scene("Level3")); }, "Level3: the scene file ",
       "scenes/Level3.json does not exist (entry 2 of the level list)"},
  };
  // What the checks say of the shipped data (the other test holds that to nothing), so a case
  // looks only at what its fault adds.
  const RunResult shipped = RunLongshot({"--check-levels", "--seeds", "0"});
  std::vector<std::string> before;
  for (const std::string& line : Lines(shipped.out))
    if (line[0] != '{') before.push_back(line);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DataCopy data;
    c.lay(data);
    // The checks only (no play): what they say does not wait for the bot.
    const RunResult r = RunLongshot({"--check-levels", "--seeds", "0", "--data", data.root.string()});
    EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
    EXPECT_TRUE(HasLine(Lines(r.out), c.prefix, c.part)) << r.out;
    // The other levels of the list have nothing to say (the main scene's list may, of a missing scene).
    const std::string level = std::string(c.prefix).substr(0, std::string(c.prefix).find(':') + 2);
    for (const std::string& line : Lines(r.out)) {
      if (line[0] == '{' || std::find(before.begin(), before.end(), line) != before.end()) continue;
      EXPECT_TRUE(line.rfind(level, 0) == 0 || line.rfind("Main: ", 0) == 0) << line;
    }
  }
}

// Attempts cut short at two game seconds are never won: each level the bot comes to fails for its
// win rate, the progression stays at the first level, and the rest are named as never reached.
TEST(CheckLevels, ALevelWonTooRarelyFails) {
  TempDir out;
  const RunResult r = RunLongshot({"--check-levels", "--seeds", "2", "--max-seconds", "2", "--out", out.path()});
  EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
  const std::vector<std::string> lines = Lines(r.out);
  EXPECT_TRUE(HasLine(lines, "Level1: ", "won 0 of 2 seeds (0 %), fewer than 60 %")) << r.out;
  EXPECT_TRUE(HasLine(lines, "Level2: ", "the bot never came to it in ")) << r.out;
  const Json level1 = JsonLines(r.out).front();
  EXPECT_EQ(level1["level"], "Level1");
  EXPECT_EQ(level1["wins"], 0);
  EXPECT_EQ(level1["stars"], 0);
}

// A level far harder than the one before it is a spike in the curve even where both are laid out
// soundly: the second level of a two-level list held by heavies the first one's squad cannot beat.
TEST(CheckLevels, ASpikeInTheCurveFails) {
  DataCopy data;
  Json main = data.Read("Main");
  std::function<void(Json&)> shorten = [&](Json& objects) {
    for (Json& o : objects) {
      if (o.contains("components"))
        for (Json& c : o["components"])
          if (c.value("type", "") == "LevelManager") c["Levels"].erase(c["Levels"].begin() + 2, c["Levels"].end());
      if (o.contains("children")) shorten(o["children"]);
    }
  };
  shorten(main["objects"]);
  data.Write("Main", main);
  Json level2 = data.Read("Level2");
  std::function<void(Json&)> heavies = [&](Json& objects) {
    for (Json& o : objects) {
      if (o.value("template", "").rfind("Enemy", 0) == 0) o["template"] = "EnemyHeavy";
      if (o.contains("children")) heavies(o["children"]);
    }
  };
  heavies(level2["objects"]);
  data.Write("Level2", level2);

  TempDir out;
  const RunResult r = RunLongshot({"--check-levels", "--data", data.root.string(), "--seeds", "2", "--out", out.path()});
  EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
  const std::vector<std::string> lines = Lines(r.out);
  EXPECT_TRUE(HasLine(lines, "Level2: ", "points below Level1 (at most 30)")) << r.out;
  EXPECT_FALSE(HasLine(lines, "Level1: ", "points below")) << r.out;
}

TEST(CheckLevels, BadArgumentsAreRefused) {
  const std::vector<std::vector<std::string>> cases = {
      {"--check-levels", "--autoplay"},
      {"--check-levels", "--headless"},
      {"--check-levels", "--profile", "/tmp"},
      {"--check-levels", "--level", "2"},
      {"--check-levels", "--seed", "3"},
      {"--seeds", "-1", "--check-levels"},
      {"--seeds", "x", "--check-levels"},
      {"--seeds", "3"},
      {"--out", "/tmp"},
  };
  for (const auto& args : cases) {
    const RunResult r = RunLongshot(args);
    EXPECT_EQ(r.exitCode, 2) << args[0] << " " << args[1];
    EXPECT_NE(r.err.find(args[0] == "--check-levels" || args[0] == "--out" ? "--" : "--seeds"), std::string::npos) << r.err;
  }
}
