// The program's promotional switch and its menu exit, end to end through the real binary.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/json.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

using eng::Json;

namespace {

// Warning and error lines of a run, but the missing sound device of a test machine.
std::vector<std::string> Problems(const std::string& err) {
  std::vector<std::string> out;
  std::istringstream in(err);
  std::string line;
  while (std::getline(in, line))
    if ((line.rfind("[warning]", 0) == 0 || line.rfind("[error]", 0) == 0) && line.find("Audio: ") == std::string::npos)
      out.push_back(line);
  return out;
}

}  // namespace

TEST(PromoRun, AnAutostartedPromotionalLevelPlaysToAnEndWithNothingUnexpectedLogged) {
  TempDir dir;
  const RunResult r = RunLongshot({"--promo", "--headless", "--autostart", "--level", "0", "--profile", dir.path(), "--seed", "5"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const Json j = LastJsonLine(r.out);
  ASSERT_TRUE(j.is_object()) << r.out;
  EXPECT_EQ(j.value("level_scene", ""), "Level1");
  const std::string result = j.value("result", "");
  EXPECT_TRUE(result == "win" || result == "lose") << j.dump();
  EXPECT_TRUE(Problems(r.err).empty()) << Problems(r.err).front();
}

TEST(PromoRun, ExitAtMenuLeavesAtTheFirstFrameTheMenuCanBePressed) {
  for (const bool promo : {false, true}) {
    SCOPED_TRACE(promo ? "Main AD" : "Main");
    TempDir dir;
    std::vector<std::string> args = {"--exit-at-menu", "--headless", "--profile", dir.path()};
    if (promo) args.push_back("--promo");
    const RunResult r = RunLongshot(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const Json j = LastJsonLine(r.out);
    ASSERT_TRUE(j.is_object()) << r.out;
    EXPECT_GT(j.value("menu_ms", 0.0), 0.0);
    EXPECT_GE(j.value("frames", 0), 1);
    EXPECT_TRUE(Problems(r.err).empty()) << Problems(r.err).front();
  }
}

TEST(PromoRun, ExitAtMenuWithAScreenshotPicturesThatFrame) {
  // The frame is read before it is presented: a request made after the present used to wait
  // for a frame that never came, and the run exited 0 with no picture.
  TempDir dir;
  const std::string png = dir.path() + "/menu.png";
  const RunResult r = RunLongshot({"--exit-at-menu", "--screenshot", png, "--size", "320x180", "--profile", dir.path()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(LastJsonLine(r.out).is_object()) << r.out;
  std::FILE* f = std::fopen(png.c_str(), "rb");
  ASSERT_NE(f, nullptr) << "no picture at " << png;
  unsigned char magic[8] = {};
  EXPECT_EQ(std::fread(magic, 1, 8, f), 8u);
  std::fclose(f);
  EXPECT_EQ(magic[1], 'P');
  EXPECT_EQ(magic[2], 'N');
  EXPECT_EQ(magic[3], 'G');
}

TEST(PromoRun, RunsThatCannotGoTogetherAreRefusedNamingTheFlag) {
  struct Case {
    std::vector<std::string> args;
    const char* named;
  };
  const Case cases[] = {
      {{"--exit-at-menu", "--headless", "--autostart"}, "--exit-at-menu"},
      {{"--exit-at-menu", "--headless", "--autoplay"}, "--exit-at-menu"},
      {{"--exit-at-menu", "--headless", "--frames", "10"}, "--exit-at-menu"},
      {{"--promo", "--headless", "--autoplay"}, "--promo"},
  };
  for (const Case& c : cases) {
    const RunResult r = RunLongshot(c.args);
    EXPECT_EQ(r.exitCode, 2) << c.args.back();
    EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
  }
}
