// Every input the fuzzers found a fault with, kept under fuzz/regressions/<target>/, replayed
// through the same entry point: each must now be read (or refused) without a crash, a hang or
// a sanitizer report.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "targets.h"

namespace fs = std::filesystem;

TEST(FuzzRegressions, EveryTargetReadsItsSavedInputs) {
  const fs::path root = LONGSHOT_FUZZ_REGRESSIONS;
  for (const auto& entry : fs::directory_iterator(root)) {
    if (!entry.is_directory()) continue;
    const fuzz::Target* target = fuzz::FindTarget(entry.path().filename().string());
    ASSERT_NE(target, nullptr) << entry.path() << " names no fuzz target";
    std::vector<fs::path> inputs;
    for (const auto& f : fs::directory_iterator(entry.path()))
      if (f.is_regular_file()) inputs.push_back(f.path());
    std::sort(inputs.begin(), inputs.end());
    for (const fs::path& input : inputs) {
      SCOPED_TRACE(input.string());
      std::ifstream in(input, std::ios::binary);
      const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      // In a child process, so a crash fails this input by name and the others still run.
      EXPECT_EXIT(
          {
            target->read(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
            std::_Exit(0);
          },
          testing::ExitedWithCode(0), "")
          << input << " crashed the " << target->name << " target";
    }
  }
}

// The shipped files are accepted by each target: a harness that refused everything would fuzz
// nothing past its first check.
TEST(FuzzRegressions, ShippedSeedsRead) {
  const fs::path data = LONGSHOT_FUZZ_DATA;
  const std::pair<const char*, fs::path> seeds[] = {
      {"scene", data / "scenes" / "Level1.json"},
      {"template", data / "templates" / "Barrel.json"},
      {"game_data", data / "assets" / "game_data.json"},
      {"cards", data / "assets" / "unit_cards.json"},
      {"sound", data / "assets" / "sounds" / "ui.json"},
  };
  for (const auto& [name, file] : seeds) {
    SCOPED_TRACE(name);
    const fuzz::Target* target = fuzz::FindTarget(name);
    ASSERT_NE(target, nullptr);
    std::ifstream in(file, std::ios::binary);
    ASSERT_TRUE(in) << file;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(target->read(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  }
}
