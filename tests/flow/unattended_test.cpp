// The program's unattended runs, end to end through the real binary: --autostart lets the squad
// fight a level alone, --autoplay plays it through touches and keeps the progress it earns.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/core/json.h"
#include "engine/storage/storage.h"
#include "support/picture.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

using eng::Json;

namespace {

std::vector<Json> JsonLines(const std::string& out) {
  std::vector<Json> lines;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    Json j = Json::parse(line, nullptr, false);
    if (j.is_object()) lines.push_back(j);
  }
  return lines;
}

}  // namespace

TEST(Autostart, ABattleLevelEndsInAWinOrALoss) {
  TempDir dir;
  const RunResult r = RunLongshot({"--autostart", "--headless", "--level", "0", "--profile", dir.path(), "--seed", "3",
                                   "--max-seconds", "400"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const Json j = LastJsonLine(r.out);
  ASSERT_TRUE(j.is_object()) << r.out;
  EXPECT_EQ(j.value("level", -1), 0);
  EXPECT_EQ(j.value("level_scene", ""), "Level1");
  const std::string result = j.value("result", "");
  ASSERT_TRUE(result == "win" || result == "lose") << j.dump();
  EXPECT_GT(j.value("seconds", 0.0), 0.0);
  // the line agrees with itself: a win leaves no enemy, a loss no unit
  if (result == "win") EXPECT_EQ(j.value("enemies_alive", -1), 0) << j.dump();
  else EXPECT_EQ(j.value("units_alive", -1), 0) << j.dump();
}

TEST(Autostart, AStandOffThatNobodyBreaksTimesOut) {
  // Level 2 opens with a stand-off (nobody fires until the sniper does): without the sniper the
  // attempt can only run out of time.
  TempDir dir;
  const RunResult r = RunLongshot({"--autostart", "--headless", "--level", "1", "--profile", dir.path(), "--seed", "3",
                                   "--max-seconds", "20"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const Json j = LastJsonLine(r.out);
  ASSERT_TRUE(j.is_object()) << r.out;
  EXPECT_EQ(j.value("level", -1), 1);
  EXPECT_EQ(j.value("result", ""), "timeout");
  EXPECT_NEAR(j.value("seconds", 0.0), 20.0, 0.1);
  EXPECT_GT(j.value("units_alive", 0), 0);
}

TEST(Autostart, WithAScreenshotItDrawsTheFightOffscreen) {
  TempDir dir;
  const std::string png = dir.path() + "/fight.png";
  const RunResult r = RunLongshot({"--autostart", "--level", "0", "--profile", dir.path(), "--seed", "3", "--screenshot",
                                   png, "--after", "0.3", "--max-seconds", "0.5", "--size", "160x90"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const Json j = LastJsonLine(r.out);
  ASSERT_TRUE(j.is_object()) << r.out;
  EXPECT_EQ(j.value("result", ""), "timeout");
  EXPECT_GT(std::filesystem::file_size(png), 100u) << r.err;
  // The picture is of the fight: the size asked for, sky above the lit level, not one flat colour.
  Picture p;
  ASSERT_TRUE(LoadPicture(png, p));
  EXPECT_EQ(p.w, 160);
  EXPECT_EQ(p.h, 90);
  const auto sky = p.Band(0.0f, 0.08f), ground = p.Band(0.85f, 1.0f);
  EXPECT_GT(sky[2], sky[0]) << "the top rows are sky: bluer than red";
  EXPECT_GT(ground[0] + ground[1] + ground[2], 90) << "the level is lit, not black";
  EXPECT_NE(int(ground[0] + ground[1] + ground[2]), int(sky[0] + sky[1] + sky[2]));
}

// An attempt that ends before --after still leaves the picture asked for: of its end, said so.
TEST(Autostart, AFightOverBeforeTheScreenshotIsPicturedAtItsEnd) {
  TempDir dir;
  const std::string png = dir.path() + "/fight.png";
  const RunResult r = RunLongshot({"--autostart", "--level", "0", "--profile", dir.path(), "--seed", "3", "--screenshot",
                                   png, "--after", "5", "--max-seconds", "0.5", "--size", "160x90"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(LastJsonLine(r.out).value("result", ""), "timeout") << r.out;
  ASSERT_TRUE(std::filesystem::exists(png)) << r.err;
  EXPECT_GT(std::filesystem::file_size(png), 100u);
  EXPECT_NE(r.err.find("before --after"), std::string::npos) << r.err;
}

// The bot plays offscreen and the picture is of its scope raised on a head: the lens fills the
// middle, the tube blacks out the corners (a picture taken after the release would show the
// open view there).
TEST(Autoplay, TheScopeMomentIsPicturedWithTheScopeUp) {
  TempDir dir;
  const std::string png = dir.path() + "/scope.png";
  const RunResult r = RunLongshot({"--autoplay", "--screenshot-at", "scope", "--screenshot", png, "--profile", dir.path(),
                                   "--seed", "1", "--ads", "banner=0", "--size", "160x90"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("at the scope moment"), std::string::npos) << r.err;
  Picture p;
  ASSERT_TRUE(LoadPicture(png, p)) << r.err;
  for (const auto& corner : {p.At(0.03f, 0.5f), p.At(0.97f, 0.5f), p.At(0.1f, 0.95f), p.At(0.9f, 0.95f)})
    EXPECT_LT(corner[0] + corner[1] + corner[2], 30) << "outside the lens is black";
  const auto lens = p.At(0.4f, 0.7f);
  EXPECT_GT(lens[0] + lens[1] + lens[2], 150) << "the lens shows the lit level";
}

TEST(UnattendedFlags, BadCombinationsAndValuesAreRefused) {
  TempDir dir;
  const std::string png = dir / "x.png";
  const std::vector<std::vector<std::string>> bad = {
      {"--autostart", "--autoplay"},
      {"--autoplay", "--screenshot", png},
      {"--screenshot-at", "scope", "--screenshot", png},
      {"--autoplay", "--screenshot-at", "scope"},
      {"--autoplay", "--headless", "--screenshot-at", "scope", "--screenshot", png},
      {"--autoplay", "--screenshot-at", "reload", "--screenshot", png},
      {"--autostart", "--headless", "--screenshot", png},
      {"--autoplay", "--frames", "10"},
      {"--level", "-1"},
      {"--level", "two"},
      {"--attempts", "0"},
      {"--max-seconds", "0"},
      {"--max-seconds", "nan"},
      {"--ads", "fill=2"},
      {"--ads", "delay=soon"},
      {"--ads", "volume=1"},
      {"--ads"},
  };
  for (const auto& args : bad) {
    const RunResult r = RunLongshot(args);
    EXPECT_EQ(r.exitCode, 2) << args.front() << " " << args.back();
  }
  EXPECT_FALSE(std::filesystem::exists(png)) << "a refused command line draws nothing";
}

TEST(Autoplay, TheBotWinsTheFirstLevelAndTheProgressMovesOn) {
  TempDir dir;
  const RunResult r = RunLongshot({"--autoplay", "--headless", "--profile", dir.path(), "--seed", "1", "--max-seconds", "240"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::vector<Json> lines = JsonLines(r.out);
  ASSERT_EQ(lines.size(), 1u) << r.out;
  const Json& a = lines[0];
  EXPECT_EQ(a.value("attempt", 0), 1);
  EXPECT_EQ(a.value("level", -1), 0);
  ASSERT_EQ(a.value("result", ""), "win") << a.dump();
  EXPECT_GE(a.value("shots", 0), 1);
  EXPECT_GT(a.value("reward", 0), 0);
  EXPECT_EQ(a.value("money", -1), a.value("reward", -2)) << "a fresh profile starts with no money";

  // what the game stored: the next level, the money the attempt paid and the card the level unlocks
  eng::OpenPrefs(dir.path());
  EXPECT_EQ(eng::Prefs().GetInt("LastLevelIndex", -1), 1);
  EXPECT_EQ(eng::Prefs().GetInt("Money", -1), a.value("money", -2));
  EXPECT_EQ(eng::Prefs().GetInt("Unit_Unlocked_1", 0), 1);
  eng::ClosePrefs();
}

// Interstitials come at main-scene loads once half a minute has passed: the bot closes each by
// tapping its close control when it shows, and plays on without a warning. (A network that
// always fills has a rewarded video at every end window too: the bot takes that offer.)
TEST(Autoplay, TheBotClosesInterstitialsAndCountsThem) {
  TempDir dir;
  const RunResult r = RunLongshot({"--autoplay", "--headless", "--attempts", "2", "--profile", dir.path(), "--seed", "1",
                                   "--ads", "fill=1,delay=0.5,fail=0"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::vector<Json> lines = JsonLines(r.out);
  ASSERT_EQ(lines.size(), 2u) << r.out;
  int ads = 0;
  for (const Json& a : lines) {
    ASSERT_TRUE(a.contains("ads") && a.contains("rewarded")) << a.dump();
    ads += a.value("ads", 0);
    EXPECT_TRUE(a.value("rewarded", false));
  }
  EXPECT_EQ(ads, 1);
  EXPECT_EQ(r.err.find("[warn"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("[error"), std::string::npos) << r.err;
}

// The end window's offer: the bot taps it, the video runs out and the attempt pays the
// multiplier (3 in the shipped data) times the reward, stored; with reward=0, or no video in
// stock, it presses finish past it. The fight before is the same seeded fight either way.
TEST(Autoplay, TheBotTakesTheRewardedOfferWhenAllowed) {
  struct Case {
    const char* ads;
    bool rewarded;
  };
  // The offer refused first: its reward is what the same fight pays with the offer taken, / 3.
  const Case cases[] = {{"fill=1,fail=0,reward=0", false}, {"fill=0", false}, {"fill=1,fail=0", true}};
  int plain = -1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ads);
    TempDir dir;
    const RunResult r = RunLongshot({"--autoplay", "--headless", "--profile", dir.path(), "--seed", "1", "--ads", c.ads});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<Json> lines = JsonLines(r.out);
    ASSERT_EQ(lines.size(), 1u) << r.out;
    const Json& a = lines[0];
    ASSERT_EQ(a.value("result", ""), "win") << a.dump();
    EXPECT_EQ(a.value("rewarded", !c.rewarded), c.rewarded);
    EXPECT_EQ(r.err.find("Reward offer") != std::string::npos, c.rewarded) << r.err;
    EXPECT_EQ(a.value("money", -1), a.value("reward", -2)) << "a fresh profile starts with no money";
    if (plain < 0) plain = a.value("reward", 0);
    if (c.rewarded) {
      EXPECT_EQ(a.value("reward", 0), 3 * plain);
    }
    eng::OpenPrefs(dir.path());
    EXPECT_EQ(eng::Prefs().GetInt("Money", -1), a.value("money", -2));
    eng::ClosePrefs();
    EXPECT_EQ(r.err.find("[warn"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("[error"), std::string::npos) << r.err;
  }
}

TEST(Autoplay, ASeededRunRepeatsExactly) {
  // The trace folds every combatant's position and hit points in each second of the fight:
  // the same seed must give the same fight, attempt by attempt.
  auto run = [] {
    TempDir dir;
    const RunResult r = RunLongshot({"--autoplay", "--headless", "--attempts", "2", "--profile", dir.path(), "--seed", "7"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return JsonLines(r.out);
  };
  const std::vector<Json> first = run(), second = run();
  ASSERT_EQ(first.size(), 2u);
  ASSERT_EQ(second.size(), 2u);
  for (size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(first[i].value("trace", ""), second[i].value("trace", "")) << "attempt " << i + 1;
    EXPECT_EQ(first[i].dump(), second[i].dump());
  }
  EXPECT_NE(first[0].value("trace", ""), first[1].value("trace", "")) << "two different fights";
}

TEST(Autoplay, TenAttemptsOnTheShippedDataLogNothingUnexpected) {
  // Every warning or error of a bot run is a fault in code or data: a name the data lacks, a
  // reference that did not resolve, a routine that found its object missing.
  TempDir dir;
  const RunResult r = RunLongshot({"--autoplay", "--headless", "--attempts", "10", "--profile", dir.path(), "--seed", "1"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(JsonLines(r.out).size(), 10u) << r.out;
  std::istringstream err(r.err);
  std::vector<std::string> unexpected;
  for (std::string line; std::getline(err, line);) {
    const bool bad = line.rfind("[warning]", 0) == 0 || line.rfind("[error]", 0) == 0;
    if (bad && line.find("runs without sound") == std::string::npos) unexpected.push_back(line);
  }
  EXPECT_EQ(unexpected, std::vector<std::string>{});
}
