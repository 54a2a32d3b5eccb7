#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "support/picture.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

// The menu's first frame draws the same with the glyph cache missing, good, or spoiled; a run on a
// --profile folder keeps the cache there, and a spoiled file is written again whole.
TEST(GlyphCache, TheFirstMenuFrameIsTheSameWithAMissingGoodOrSpoiledCache) {
  TempDir dir;
  const std::string userCache = dir / "user-cache";
  const char* before = std::getenv("XDG_CACHE_HOME");
  const std::string saved = before ? before : "";
  setenv("XDG_CACHE_HOME", userCache.c_str(), 1);
  const std::string profile = dir / "profile", glyphs = profile + "/cache/glyphs";
  int runs = 0;
  const auto run = [&](Picture& picture) {
    const std::string png = dir / ("menu" + std::to_string(runs++) + ".png");
    const RunResult r = RunLongshot({"--exit-at-menu", "--screenshot", png, "--size", "320x180", "--profile", profile});
    if (r.err.find("could not open the offscreen") != std::string::npos) return false;
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(LoadPicture(png, picture)) << png;
    return true;
  };
  const auto sizes = [&] {
    std::map<std::string, uintmax_t> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(glyphs, ec)) out[e.path().filename().string()] = e.file_size();
    return out;
  };

  // The menu's texts on their opaque panels agree pixel for pixel: the level title, the start
  // button and the bottom bar. The world behind them moves with however long the start took.
  const auto same = [](const Picture& a, const Picture& b) {
    if (a.w != b.w || a.h != b.h) return false;
    const struct {
      float x0, y0, x1, y1;
    } boxes[] = {{0.42f, 0.02f, 0.59f, 0.1f}, {0.41f, 0.62f, 0.59f, 0.71f}, {0.28f, 0.88f, 0.73f, 0.98f}};
    for (const auto& box : boxes)
      for (int y = int(box.y0 * a.h); y < int(box.y1 * a.h); ++y)
        for (int x = int(box.x0 * a.w); x < int(box.x1 * a.w); ++x) {
          const size_t i = (size_t(y) * a.w + x) * 4;
          if (!std::equal(&a.rgba[i], &a.rgba[i] + 4, &b.rgba[i])) return false;
        }
    return true;
  };

  Picture cold, warm, spoiled;
  if (!run(cold)) GTEST_SKIP() << "no offscreen GL here";
  EXPECT_FALSE(fs::exists(userCache + "/longshot/glyphs"));
  const auto written = sizes();
  ASSERT_FALSE(written.empty()) << "the menu's glyphs are kept in the profile";
  for (const auto& [name, size] : written) EXPECT_EQ(fs::path(name).extension(), ".sdf") << name << ": no temporaries left";

  ASSERT_TRUE(run(warm));
  EXPECT_TRUE(same(warm, cold)) << "a warm start draws what a cold one did";

  for (const auto& [name, size] : written) std::ofstream(glyphs + "/" + name, std::ios::trunc) << "not glyphs";
  ASSERT_TRUE(run(spoiled));
  EXPECT_TRUE(same(spoiled, cold)) << "a spoiled cache is baked again";
  EXPECT_EQ(sizes(), written) << "and written again whole";

  if (before) setenv("XDG_CACHE_HOME", saved.c_str(), 1);
  else unsetenv("XDG_CACHE_HOME");
}
