// Broken designer data run through the real program: every file below is a copy of the shipped
// data with one file broken in a way that once crashed, hung or was taken without a word. Each
// must end the run with exit 1 and a message naming the file and the place. New findings (from
// fuzzing or by hand) go into the table.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <sstream>

#include "engine/core/json.h"
#include "support/paths.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using eng::Json;

namespace {

// Runs the program on damaged copies of its data and checks how it refuses them. Each row of a
// table pairs data files with edits, made either on the parsed JSON or on the raw text, and gives
// a piece of the expected message. The test first writes a separate copy of the data for every
// row, then starts the runs in batches and compares exit code, error output and standard output.
// Rows and commands are matched by index, so both must stay in the same order.
std::string ReadText(const std::string& path) {
  // Binary mode keeps the bytes as they stand. A file that can't be opened gives an empty string,
  // not an error.
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Edits the file's text: some breakage can't be written through the JSON library at all.
using TextEdit = std::function<void(std::string&)>;

// Parses, edits and writes the whole file anew, which can move its lines. Rows that expect a line
// number therefore use Replace. The edit is captured by value because the returned function
// outlives this call.
TextEdit JsonEdit(std::function<void(Json&)> edit) {
  return [edit](std::string& text) {
    Json j = Json::parse(text);
    edit(j);
    text = j.dump(1);
  };
}

// The first `from` in the file becomes `to`.
TextEdit Replace(const std::string& from, const std::string& to) {
  return [from, to](std::string& text) {
    const size_t at = text.find(from);
    // Without a match the text stays as it was, and the row then runs on unbroken data.
    if (at != std::string::npos) text.replace(at, from.size(), to);
  };
}

// The 1-based line of the shipped file on which `text` first stands.
int ShippedLineOf(const std::string& file, const std::string& text) {
  const std::string all = ReadText(DataDir() + "/" + file);
  const size_t at = all.find(text);
  return at == std::string::npos ? 0 : 1 + int(std::count(all.begin(), all.begin() + long(at), '\n'));
}

// Returns a reference into j, so assigning to it edits the document. A member that doesn't exist
// is created, so a wrong pointer may add a field instead of failing.
Json& At(Json& j, const std::string& pointer) { return j[Json::json_pointer(pointer)]; }

// `levels` objects each the only child of the one before.
std::string NestedChildren(int levels) {
  std::string text;
  // Each level opens an object and an array. Seventy levels make 140, and with the leaf and the
  // file's own object and list 143: under the limit of 160 for raw nesting, but over the 64 for
  // objects. One level gives {"name": "N", "children": [{"name": "Leaf"}]}.
  for (int i = 0; i < levels; ++i) text += R"({"name": "N", "children": [)";
  text += R"({"name": "Leaf"})";
  for (int i = 0; i < levels; ++i) text += "]}";
  return text;
}

Json Recipe(const std::string& name, Json layer) {
  return {{"type", "SoundRecipe"}, {"name", name}, {"layers", Json::array({std::move(layer)})}};
}

struct Case {
  const char* what;
  // A list, because templates that contain each other need two files changed in one run.
  std::vector<std::pair<std::string, TextEdit>> edits;  // data file -> its breakage
  std::string expected;                                 // part of the refusal: file, place and problem
  // One frame without a window unless the row gives its own arguments, as the two rows played by
  // the bot do.
  std::vector<std::string> run = {"--headless", "--frames", "1"};
};

// These pointers count positions in the shipped scenes: moving an object or component there means
// changing them here.
const std::string kLevelList = "/objects/2/components/0";  // Main.json's LevelManager
const std::string kLvlData = "/objects/0/components/0";    // Level1.json's LvlData

}  // namespace

TEST(MalformedData, EveryBrokenFileIsRefusedByNameWithExitOne) {
  // Where a Replace adds a number before an existing one, the extra "x" key takes over the old
  // value and keeps the rest of the file valid. 1e400 is beyond a double, whose limit is about
  // 1.8e308, so it has to be written as text. 4294967396 is 2^32 + 100, which would become a
  // believable 100 if it were cut to 32 bits.
  const Case cases[] = {
      // Crashes.
      {"a number too large for a double", {{"assets/game_data.json", Replace("\"bulletSpeed\": ", "\"bulletSpeed\": 1e400, \"x\": ")}},
       "game_data.json: not valid JSON: [json.exception.out_of_range.406] number overflow parsing '1e400'"},
      {"a template that contains itself",
       {{"templates/Barrel.json", JsonEdit([](Json& j) { j["children"].push_back({{"template", "Barrel"}}); })}},
       "the templates contain each other: Barrel -> Barrel"},
      {"templates that contain each other",
       {{"templates/Barrel.json", JsonEdit([](Json& j) { j["children"].push_back({{"template", "MoneyCase"}}); })},
        {"templates/MoneyCase.json", JsonEdit([](Json& j) { j["children"].push_back({{"template", "Barrel"}}); })}},
       "the templates contain each other: Barrel -> MoneyCase -> Barrel"},
      {"thirteen thousand levels of children",
       {{"scenes/Level1.json", Replace("\"objects\": [", "\"objects\": [" + NestedChildren(13000) + ",")}},
       "Level1.json: line 10: arrays and objects nested deeper than 160 levels"},
      {"seventy levels of children, within the file's nesting",
       {{"scenes/Level1.json", Replace("\"objects\": [", "\"objects\": [" + NestedChildren(70) + ",")}},
       "Level1.json: /objects/0" + [] {
         // The nested tree goes in at the front of the list, hence /objects/0. The refused object
         // lies 64 children below it, the first one past the limit.
         std::string p;
         for (int i = 0; i < 64; ++i) p += "/children/0";
         return p;
       }() + ": objects nested deeper than 64 levels"},
      {"seventy thousand nested arrays in a field",
       {{"assets/game_data.json", Replace("\"bulletSpeed\": ", "\"deep\": " + std::string(70000, '[') + std::string(70000, ']') + ", \"bulletSpeed\": ")}},
       "game_data.json: line " + std::to_string(ShippedLineOf("assets/game_data.json", "\"bulletSpeed\": ")) +
           ": arrays and objects nested deeper than 160 levels"},
      {"a note that lasts for ever",
       {{"assets/sounds/impacts.json", JsonEdit([](Json& j) {
          // Appended at the end, and the message expects it at /3: a recipe added to the shipped
          // file would shift that index.
          j.push_back(Recipe("sfx_forever", {{"wave", "sine"}, {"notes", "C4:1e30"}}));
        })}},
       "impacts.json: /3: the recipe renders 4.5e+29 s; at most 60 s"},
      // Hangs and blow-ups.
      {"a primitive of a hundred thousand segments",
       {{"templates/Barrel.json", JsonEdit([](Json& j) { At(j, "/components/0/parts/0")["segments"] = 100000; })}},
       "Barrel.json: /components/0/parts/0/segments: at most 128 segments, got 100000"},
      {"a recipe of in-range fields that renders for hours",
       {{"assets/sounds/impacts.json", JsonEdit([](Json& j) {
          // Each field is within its own range, but together they are not: 255 gaps of 30 s make
          // 7650 s, and the 60 s length brings that to 7710 s.
          j.push_back(Recipe("sfx_hours", {{"wave", "sine"},
                                           {"length", 60},
                                           {"repeat", {{"count", 256}, {"every", 30}, {"gain", 1}, {"pitch", 1}}}}));
        })}},
       "the recipe renders 7710.02 s; at most 60 s"},
      // Accepted without a word.
      {"1e300 into a float", {{"assets/game_data.json", Replace("\"bulletSpeed\": ", "\"bulletSpeed\": 1e300, \"x\": ")}},
       "game_data.json: /bulletSpeed: the number 1e+300 is out of range for this field"},
      {"2^32 + 100 into an int", {{"assets/game_data.json", JsonEdit([](Json& j) { j["HeadshotReward"] = 4294967396ll; })}},
       "game_data.json: /HeadshotReward: the number 4294967396 is out of range for this field"},
      {"a negative round count", {{"assets/game_data.json", JsonEdit([](Json& j) { j["AmmoAmounts"][0] = -3; })}},
       "game_data.json: /AmmoAmounts/0: must be 1 or more, got -3"},
      {"a sound pack defined twice",
       {{"assets/sounds/sound_holder.json", JsonEdit([](Json& j) { j["soundPacks"].push_back(j["soundPacks"][1]); })}},
       "/key: the sound pack \"Heli\" is already defined at /soundPacks/1"},
      {"a texture read from outside the data folder",
       {{"templates/BarrelFire.json", Replace("\"softCircle\"", "\"../../../etc/passwd\"")}},
       "BarrelFire.json: /components/0/texture: the texture name \"../../../etc/passwd\" is refused"},
      {"an audio clip read from outside the data folder",
       {{"assets/sounds/impacts.json", JsonEdit([](Json& j) {
          j.push_back({{"type", "AudioClip"}, {"name", "sfx_outside"}, {"file", "../../scenes/Main.json"}});
        })}},
       "/file: the clip file \"../../scenes/Main.json\" is refused"},
      {"a level scene named by a path",
       {{"scenes/Main.json", JsonEdit([](Json& j) { At(j, kLevelList)["Levels"][1]["LevelScene"] = "../templates/Barrel"; })}},
       "Main.json: " + kLevelList + "/Levels/1/LevelScene: the scene name \"../templates/Barrel\" is refused"},
      {"a long value quoted in a message",
       {{"assets/game_data.json", JsonEdit([](Json& j) { j["HeadshotReward"] = std::string(100000, 'x'); })}},
       "game_data.json: /HeadshotReward: expected an integer, got a string \"xxxx"},
      // Errors that ran on.
      {"a level with a wrong field type, played by the bot",
       {{"scenes/Level1.json", JsonEdit([](Json& j) { At(j, kLvlData)["moneyReward"] = "lots"; })}},
       "Level1.json: " + kLvlData + "/moneyReward: expected an integer, got a string \"lots\" (object \"Level\", component LvlData)",
       {"--headless", "--autoplay"}},
      {"a level naming a missing template, played by the bot",
       {{"scenes/Level1.json", JsonEdit([](Json& j) { j["objects"].push_back({{"template", "NoSuchThing"}}); })}},
       "Level1.json: /objects/",
       {"--headless", "--autoplay"}},
  };
  std::vector<std::vector<std::string>> commands;
  // Kept outside the loop so that the directories last until the runs are over; the commands hold
  // only their paths.
  std::vector<std::unique_ptr<TempDir>> dirs;
  for (const Case& c : cases) {
    dirs.push_back(std::make_unique<TempDir>());
    const TempDir& dir = *dirs.back();
    const std::string root = dir / "data";
    // The whole folder is copied, so the edits leave the shipped data alone and the files around
    // the broken one are intact.
    fs::copy(DataDir(), root, fs::copy_options::recursive);
    for (const auto& [file, edit] : c.edits) {
      std::string text = ReadText(root + "/" + file);
      edit(text);
      // The unnamed stream closes at the end of the statement, so the file is complete before a
      // run reads it.
      std::ofstream(root + "/" + file, std::ios::binary) << text;
    }
    std::vector<std::string> args = c.run;
    // Every run gets its own data and profile folder, so runs side by side don't share files.
    for (const std::string& a : {std::string("--data"), root, std::string("--profile"), dir / "profile"}) args.push_back(a);
    commands.push_back(std::move(args));
  }
  // The runs are independent: four at a time.
  for (size_t first = 0; first < commands.size(); first += 4) {
    // The last batch may hold fewer than four.
    const size_t end = std::min(commands.size(), first + 4);
    std::vector<std::future<RunResult>> batch;
    // The index is captured by value because it changes while the threads start. The commands can
    // be shared by reference, as nothing alters them once the runs begin.
    for (size_t i = first; i < end; ++i) batch.push_back(std::async(std::launch::async, [&commands, i] { return RunLongshot(commands[i]); }));
    for (size_t i = first; i < end; ++i) {
      const Case& c = cases[i];
      // Waits for that run to end. Taking the results by index keeps the reports in table order,
      // whichever run finishes first.
      const RunResult r = batch[i - first].get();
      EXPECT_EQ(r.exitCode, 1) << c.what << "\n" << r.err.substr(0, 2000);
      EXPECT_NE(r.err.find(c.expected), std::string::npos) << c.what << "\nwanted: " << c.expected << "\ngot: " << r.err.substr(0, 2000);
      // Under the sanitizers a fault also exits 1: it must not be what ended the run.
      EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << c.what << "\n" << r.err.substr(0, 2000);
      EXPECT_EQ(r.err.find("runtime error:"), std::string::npos) << c.what << "\n" << r.err.substr(0, 2000);
      EXPECT_TRUE(r.out.empty()) << c.what << ": nothing runs on refused data\n" << r.out.substr(0, 500);
      // A message quotes a short prefix of a value, never the value (a pointer is as long as the nesting allows).
      for (const std::string& line : OutputLines(r.err)) EXPECT_LT(line.size(), 1500u) << c.what << ": " << line.substr(0, 200);
    }
  }
}
