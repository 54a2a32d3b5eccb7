// The names the game's code asks for (game/names.h) against the shipped data, and the sound packs
// of a run without a window: resolved and reported as in the game, never sent to a device.
#include "support/paths.h"
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/core/core.h"
#include "engine/core/json.h"
#include "game/data/game_data.h"
#include "game/names.h"
#include "game/services/sound_holder.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

using namespace eng;
using game::SoundHolder;
namespace fs = std::filesystem;

namespace {

// The whole shipped data, loaded once for the suite.
class ShippedNames : public testing::Test {
 protected:
  // Runs before the first test of the suite. Load problems are only collected here; SetUp asserts
  // on them, so each test fails with the first message instead of running on half-loaded data.
  static void SetUpTestSuite() {
    // Selects OpenAL Soft's null backend, so sources can play on a machine without sound hardware.
    // It has to be set before a device is opened; the final 1 replaces a value already in the
    // environment.
    setenv("ALSOFT_DRIVERS", "null", 1);
    Assets().Clear();
    errors_ = {};
    Assets().LoadFolder(DataDir(), errors_);
  }
  static void TearDownTestSuite() { Assets().Clear(); }

  void SetUp() override {
    // The streamed message is evaluated only when the assertion fails, so front() is not called on
    // an empty vector.
    ASSERT_TRUE(errors_.empty()) << errors_.front();
    holder = Assets().Find<SoundHolder>("SoundHolder");
    ASSERT_NE(holder, nullptr);
    world.RegisterSceneJson("Field", Json::parse(R"({"objects": [{"name": "Eyes", "tag": "MainCamera"}]})"));
    ASSERT_TRUE(world.LoadSceneNow("Field"));
    // Comes last, so that a test reading the log sees its own lines and not those of loading the
    // scene.
    Log::Clear();
  }

  static inline std::vector<std::string> errors_;
  SoundHolder* holder = nullptr;
  World world;
};

}  // namespace

TEST_F(ShippedNames, EveryPackTheGamePlaysIsShippedWithSoundsToPlay) {
  for (const char* key : game::kSoundPackNames) {
    SCOPED_TRACE(key);
    const game::SoundPack* pack = holder->GetSoundPack(key);
    ASSERT_NE(pack, nullptr);
    ASSERT_FALSE(pack->sounds.empty());
    // Clips are compared by pointer: options using clips A, A and B give a set of two against
    // three options, and the size check below fails.
    std::set<AudioClip*> distinct;
    for (const game::SoundOption& o : pack->sounds) {
      ASSERT_TRUE(o.clip);
      EXPECT_GT(o.volume, 0);
      EXPECT_GT(o.clip->length(), 0.01f) << o.clip->name;
      distinct.insert(o.clip.Get());
    }
    EXPECT_EQ(distinct.size(), pack->sounds.size()) << "an option repeated only weights the draw";
    AudioSource* s = holder->PlayFromSoundPack(key);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->isPlaying());
  }
  // Only errors count here; a warning passes, unlike in the headless run further down.
  for (const LogLine& line : Log::Lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
}

// The reverse of the test above: together they keep the name list and the holder's keys in step,
// so adding or removing a pack means changing both.
TEST_F(ShippedNames, TheHolderHoldsOnlyPacksThatSomethingPlays) {
  // Nothing binds a pack name in a scene, so a pack outside the list is one nobody hears.
  const std::set<std::string> played(std::begin(game::kSoundPackNames), std::end(game::kSoundPackNames));
  std::set<std::string> seen;
  for (const game::SoundPack& p : holder->soundPacks) {
    EXPECT_TRUE(played.count(p.key)) << "\"" << p.key << "\" is never played";
    EXPECT_TRUE(seen.insert(p.key).second) << "\"" << p.key << "\" twice: the second is never reached";
  }
}

TEST_F(ShippedNames, TheScenesTheGameLoadsByNameAreShipped) {
  const game::GameData* data = Assets().Find<game::GameData>("GameData");
  ASSERT_NE(data, nullptr);
  for (const game::SceneName& scene : game::kSceneNames) {
    SCOPED_TRACE(scene.name);
    if (scene.promoOnly && !data->usePromoLevels) continue;  // never asked for with this tuning
    // Checks that the file exists, not that it parses: a scene named "Main" needs scenes/Main.json
    // under the data folder.
    EXPECT_TRUE(fs::is_regular_file(fs::path(DataDir()) / "scenes" / (std::string(scene.name) + ".json")));
  }
}

// ---- runs without a window ----

namespace {

// Gives each matching line once, however often the needle occurs in it. Returning the lines rather
// than a count lets a failed comparison print them.
std::vector<std::string> LinesWith(const std::string& text, const std::string& needle) {
  std::vector<std::string> found;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.find(needle) != std::string::npos) found.push_back(line);
  return found;
}

}  // namespace

TEST(HeadlessSound, APlayedRunResolvesEveryPackAndOpensNoDevice) {
  // A device that would leave a file behind if anything opened it.
  TempDir dir;
  const std::string conf = dir / "alsoft.conf", wav = dir / "heard.wav";
  // The stream is a temporary, closed at the end of the statement, so the configuration is
  // complete on disk before the game starts.
  std::ofstream(conf) << "[general]\ndrivers = wave\n[wave]\nfile = " << wav << "\n";
  setenv("ALSOFT_CONF", conf.c_str(), 1);
  setenv("ALSOFT_DRIVERS", "wave", 1);
  const RunResult r = RunLongshot({"--autoplay", "--headless", "--profile", dir.path(), "--seed", "1"});
  // Put back before the first assertion, which could leave the test early and let later tests
  // inherit the wave driver.
  setenv("ALSOFT_DRIVERS", "null", 1);
  unsetenv("ALSOFT_CONF");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("\"result\":\"win\""), std::string::npos) << r.out;  // shots, hits, screams, a payout
  EXPECT_EQ(LinesWith(r.err, "[error]"), std::vector<std::string>{});
  EXPECT_EQ(LinesWith(r.err, "[warning]"), std::vector<std::string>{});
  EXPECT_EQ(LinesWith(r.err, "Audio: no output device is opened").size(), 1u) << r.err;
  EXPECT_FALSE(fs::exists(wav));
}

TEST(HeadlessSound, APackMissingFromTheDataIsNamedOnce) {
  TempDir dir;
  const std::string root = dir / "data";
  // Works on a copy, because the sound holder's file is rewritten below.
  fs::copy(DataDir(), root, fs::copy_options::recursive);
  const std::string file = root + "/assets/sounds/sound_holder.json";
  Json holder;
  std::ifstream(file) >> holder;
  for (Json& pack : holder["soundPacks"])
    if (pack["key"] == game::sounds::kPlayerShoot) pack["key"] = "Player Shot";
  std::ofstream(file) << holder.dump(2);

  const RunResult r = RunLongshot({"--autoplay", "--headless", "--data", root, "--profile", dir.path(), "--seed", "1"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Finds where the last line starts, stepping over a final newline. For "x\n{}\n", five
  // characters, the search goes back from index 3 and finds the newline at 1, so the line starts
  // at 2. With no earlier newline the whole output is taken.
  const size_t lineStart = r.out.rfind('\n', r.out.size() > 1 ? r.out.size() - 2 : 0);
  // With exceptions off, text that is not JSON gives a discarded value, which the next assertion
  // reports along with the output.
  const Json attempt = Json::parse(r.out.substr(lineStart == std::string::npos ? 0 : lineStart + 1), nullptr, false);
  ASSERT_TRUE(attempt.is_object()) << r.out;
  // Two shots or more are needed for the single error below to prove that repeats are not reported
  // again.
  EXPECT_GE(attempt.value("shots", 0), 2);  // the sniper fired more than once, silently
  const std::vector<std::string> errors = LinesWith(r.err, "[error]");
  ASSERT_EQ(errors.size(), 1u) << r.err;
  EXPECT_NE(errors[0].find("no sound pack \"Player Shoot\""), std::string::npos) << errors[0];
}
