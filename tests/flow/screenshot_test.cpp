#include <gtest/gtest.h>

#include "support/picture.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

// The main scene with its level, rendered offscreen: sky above, lit ground below, not blank, and
// the menu over it.
TEST(Screenshot, MainSceneShowsSkyAboveAndGroundBelow) {
  TempDir dir;
  const std::string png = dir / "main.png";
  // Without the ad banner: the menu where its reference layout puts it (the banner scales it down).
  const RunResult r = RunLongshot(
      {"--screenshot", png, "--size", "640x360", "--after", "0.5", "--profile", dir / "profile", "--ads", "banner=0"});
  if (r.err.find("could not open the offscreen") != std::string::npos) GTEST_SKIP() << "no offscreen GL here";
  ASSERT_EQ(r.exitCode, 0) << r.err;
  Picture p;
  ASSERT_TRUE(LoadPicture(png, p));
  EXPECT_EQ(p.w, 640);
  EXPECT_EQ(p.h, 360);
  const auto sky = p.Band(0.0f, 0.08f);
  const auto ground = p.Band(0.85f, 1.0f);
  EXPECT_GT(sky[2], sky[0]) << "the top rows are sky: bluer than red";
  EXPECT_GT(sky[0] + sky[1] + sky[2], 300) << "and bright";
  EXPECT_NE(int(ground[0] + ground[1] + ground[2]), int(sky[0] + sky[1] + sky[2]));
  EXPECT_GT(ground[0] + ground[1] + ground[2], 90) << "the ground is lit, not black";

  // The menu is drawn over the level where it belongs: the green start button low in the middle
  // (left of its label), the gold coin of the money counter top right, the dark level pill at the
  // top in the middle (left of its text).
  const auto start = p.At(0.42f, 0.77f);
  EXPECT_GT(start[1], 150) << "start button";
  EXPECT_GT(start[1], start[0] + 60) << "start button";
  EXPECT_GT(start[1], start[2] + 60) << "start button";
  const auto coin = p.At(0.84f, 0.072f);
  EXPECT_GT(coin[0], 200) << "coin";
  EXPECT_GT(coin[1], 150) << "coin";
  EXPECT_LT(coin[2], 100) << "coin";
  const auto pill = p.At(0.41f, 0.072f);
  EXPECT_LT(pill[0] + pill[1] + pill[2], 360) << "level pill";
  EXPECT_LT(pill[0] + pill[1] + pill[2] + 150, sky[0] + sky[1] + sky[2]) << "the level pill is darker than the sky behind it";
}
