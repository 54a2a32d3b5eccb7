/*
 * Starts the real binary twice on one temporary profile and compares the program cache by file
 * name and write time. The first run has to fill the folder, and the second has to leave that
 * listing unchanged.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

// A run on a --profile folder keeps its compiled GL programs in that folder's cache, never in the
// per-user cache folder; the next start finds them good and leaves them as they are.
TEST(ProgramCache, AProfileRunKeepsItsProgramsInTheProfile) {
  TempDir dir;
  const std::string userCache = dir / "user-cache";
  const char* before = std::getenv("XDG_CACHE_HOME");
  // Copied because setenv may invalidate the pointer getenv returned; afterwards that pointer only
  // tells whether the variable was set.
  const std::string saved = before ? before : "";
  setenv("XDG_CACHE_HOME", userCache.c_str(), 1);
  const std::string profile = dir / "profile";
  const auto run = [&] {
    return RunLongshot({"--screenshot", dir / "menu.png", "--size", "320x180", "--after", "0.1", "--profile", profile});
  };
  const auto files = [](const fs::path& folder) {
    std::map<std::string, fs::file_time_type> out;
    // With an error code, a folder that does not exist gives an empty map instead of throwing.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) out[e.path().filename().string()] = e.last_write_time();
    return out;
  };

  const RunResult first = run();
  if (first.err.find("could not open the offscreen") != std::string::npos) GTEST_SKIP() << "no offscreen GL here";
  ASSERT_EQ(first.exitCode, 0) << first.err;
  EXPECT_FALSE(fs::exists(userCache + "/longshot/programs"));
  const auto written = files(profile + "/cache/programs");
  if (written.empty()) GTEST_SKIP() << "the GL driver offers no program binaries";
  for (const auto& [name, time] : written) EXPECT_EQ(fs::path(name).extension(), ".bin") << name << ": no temporaries left";

  const RunResult second = run();
  ASSERT_EQ(second.exitCode, 0) << second.err;
  // Map equality covers names and times, so a file added, removed or rewritten with a new time
  // fails here.
  EXPECT_EQ(files(profile + "/cache/programs"), written) << "good programs are loaded, not written again";

  if (before) setenv("XDG_CACHE_HOME", saved.c_str(), 1);
  else unsetenv("XDG_CACHE_HOME");
}
