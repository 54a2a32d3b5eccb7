// longshot --monkey: a short seeded run over the screens ends with the game still answering and
// its progress in range, repeats exactly with its seed, and a store left out of range fails it.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/json.h"
#include "engine/storage/storage.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

using eng::Json;

namespace {

RunResult Monkey(const TempDir& profile, int events, int seed) {
  return RunLongshot({"--monkey", std::to_string(events), "--seed", std::to_string(seed), "--headless", "--profile", profile.path()});
}

}  // namespace

TEST(Monkey, AShortRunLeavesTheGameAnsweringAndRepeatsWithItsSeed) {
  TempDir first, second;
  const RunResult a = Monkey(first, 3000, 7);
  ASSERT_EQ(a.exitCode, 0) << a.err;
  const Json j = LastJsonLine(a.out);
  ASSERT_TRUE(j.is_object()) << a.out;
  EXPECT_GE(j["monkey"].get<long>(), 3000);
  EXPECT_TRUE(j["recovered"].get<bool>());
  EXPECT_EQ(j["errors"], 0);
  EXPECT_EQ(j["progress_problems"], 0);
  EXPECT_GT(j["frames"].get<int>(), 0);
  // Its bias towards controls gets it past the menu into the other screens and a level.
  std::set<std::string> seen;
  for (const auto& [name, count] : j["screens"].items()) seen.insert(name);
  for (const char* screen : {"menu", "squad", "board", "level"}) EXPECT_TRUE(seen.count(screen)) << screen << " in " << j["screens"].dump();
  EXPECT_GE(j["levels_started"].get<int>(), 1);

  const RunResult b = Monkey(second, 3000, 7);
  ASSERT_EQ(b.exitCode, 0) << b.err;
  EXPECT_EQ(LastJsonLine(b.out), j);
}

TEST(Monkey, StoredProgressOutOfRangeIsRepairedBeforeThePlayStarts) {
  TempDir profile;
  {
    eng::PrefStore& store = eng::OpenPrefs(profile.path());
    store.SetInt("PlayerCard_2", 99);  // no such card
    store.Flush();
    eng::ClosePrefs();
  }
  // The start puts the slot back with a warning naming the key; the monkey's own check of the
  // stored values after its events then finds them valid.
  const RunResult r = Monkey(profile, 200, 3);
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.err.find("\"PlayerCard_2\" = 99"), std::string::npos) << r.err;
  eng::PrefStore& store = eng::OpenPrefs(profile.path());
  EXPECT_EQ(store.GetInt("PlayerCard_2", -1), -1);
  eng::ClosePrefs();
}

TEST(Monkey, BadArgumentsAreRefused) {
  const std::vector<std::vector<std::string>> cases = {
      {"--monkey", "0"}, {"--monkey", "many"}, {"--monkey"}, {"--monkey", "10", "--autoplay"}, {"--monkey", "10", "--frames", "5"}};
  for (const auto& args : cases) {
    const RunResult r = RunLongshot(args);
    EXPECT_EQ(r.exitCode, 2) << args.back();
  }
}
