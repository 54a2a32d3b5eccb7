// The graphics quality changes pixels only: the same seeded fight, drawn offscreen at low and at
// high, ends the same way frame for frame; and the command line refuses a quality it does not know.
#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace {

TEST(GraphicsQuality, TheSeededFightEndsTheSameAtLowAndHigh) {
  TempDir dir;
  // Offscreen with GL, stepped on a fixed clock: the only difference is the drawing.
  auto fight = [&](const std::string& quality) {
    return RunLongshot({"--autostart", "--level", "0", "--seed", "1", "--max-seconds", "8", "--size", "320x180",
                        "--quality", quality, "--screenshot", dir / (quality + ".png"), "--after", "2",
                        "--profile", dir / quality});
  };
  auto low = std::async(std::launch::async, fight, "low");
  auto high = std::async(std::launch::async, fight, "high");
  const RunResult l = low.get(), h = high.get();
  ASSERT_EQ(l.exitCode, 0) << l.err;
  ASSERT_EQ(h.exitCode, 0) << h.err;
  const eng::Json a = LastJsonLine(l.out), b = LastJsonLine(h.out);
  ASSERT_TRUE(a.is_object()) << l.out;
  EXPECT_EQ(a, b) << "low: " << a.dump() << "\nhigh: " << b.dump();
  EXPECT_GT(a.value("frames", 0), 300);
}

TEST(GraphicsQuality, AnUnknownQualityIsRefusedNamingTheFlag) {
  for (const char* bad : {"ultra", "", "LOW"}) {
    SCOPED_TRACE(bad);
    const RunResult r = RunLongshot({"--headless", "--frames", "1", "--quality", bad});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("--quality"), std::string::npos) << r.err;
  }
}

}  // namespace
