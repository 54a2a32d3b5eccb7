#include <gtest/gtest.h>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace {
struct Picture {
  int w = 0, h = 0;
  std::vector<unsigned char> rgba;
  // Mean colour of a band of rows, from fraction y0 to y1 of the height (0 = top).
  std::array<float, 3> Band(float y0, float y1) const {
    double sum[3] = {0, 0, 0};
    int n = 0;
    for (int y = int(y0 * h); y < int(y1 * h); ++y)
      for (int x = 0; x < w; x += 4, ++n)
        for (int c = 0; c < 3; ++c) sum[c] += rgba[(size_t(y) * w + x) * 4 + c];
    return {float(sum[0] / n), float(sum[1] / n), float(sum[2] / n)};
  }
};

bool Load(const std::string& path, Picture& p) {
  int channels = 0;
  unsigned char* data = stbi_load(path.c_str(), &p.w, &p.h, &channels, 4);
  if (!data) return false;
  p.rgba.assign(data, data + size_t(p.w) * p.h * 4);
  stbi_image_free(data);
  return true;
}
}  // namespace

// The main scene with its level, rendered offscreen: sky above, lit ground below, not blank.
TEST(Screenshot, MainSceneShowsSkyAboveAndGroundBelow) {
  TempDir dir;
  const std::string png = dir / "main.png";
  const RunResult r = RunLongshot({"--screenshot", png, "--size", "640x360", "--after", "0.5", "--profile", dir / "profile"});
  if (r.err.find("could not open the offscreen") != std::string::npos) GTEST_SKIP() << "no offscreen GL here";
  ASSERT_EQ(r.exitCode, 0) << r.err;
  Picture p;
  ASSERT_TRUE(Load(png, p));
  EXPECT_EQ(p.w, 640);
  EXPECT_EQ(p.h, 360);
  const auto sky = p.Band(0.0f, 0.08f);
  const auto ground = p.Band(0.85f, 1.0f);
  EXPECT_GT(sky[2], sky[0]) << "the top rows are sky: bluer than red";
  EXPECT_GT(sky[0] + sky[1] + sky[2], 300) << "and bright";
  EXPECT_NE(int(ground[0] + ground[1] + ground[2]), int(sky[0] + sky[1] + sky[2]));
  EXPECT_GT(ground[0] + ground[1] + ground[2], 90) << "the ground is lit, not black";
}
