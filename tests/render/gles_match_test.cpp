// The phones draw through OpenGL ES 3.0. The same frames rendered on desktop GL 3.3 core and on
// GLES 3.0 (both offscreen on the same driver) must look the same: a shader or a GL call that a
// phone lacks either fails on the ES context or draws something else there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/picture.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace {

struct Difference {
  double meanPerChannel = 0;  // mean absolute difference of R, G and B, in 0..255
  double farFraction = 0;     // share of pixels with a channel more than 16/255 apart
};

Difference Compare(const Picture& a, const Picture& b) {
  Difference d;
  const size_t pixels = size_t(a.w) * size_t(a.h);
  double sum = 0;
  size_t far = 0;
  for (size_t i = 0; i < pixels; ++i) {
    int worst = 0;
    for (int c = 0; c < 3; ++c) {
      const int delta = std::abs(int(a.rgba[i * 4 + c]) - int(b.rgba[i * 4 + c]));
      sum += delta;
      worst = std::max(worst, delta);
    }
    if (worst > 16) ++far;
  }
  d.meanPerChannel = sum / double(pixels * 3);
  d.farFraction = double(far) / double(pixels);
  return d;
}

struct Frame {
  const char* name;
  std::vector<std::string> args;  // what to run; the picture, the size and the profile are added
};

}  // namespace

TEST(GlesMatchesDesktopGl, MenuAndFightFrames) {
  const Frame frames[] = {
      // The main menu over its level: the UI shader, text, the model previews, the banner.
      {"menu", {"--after", "0.5", "--seed", "7"}},
      // A fight seen from the helicopter: lit models, shadows, fog, particles. The attempt ends
      // just after the picture.
      {"fight", {"--autostart", "--level", "0", "--seed", "7", "--after", "4", "--max-seconds", "4.5"}},
  };
  for (const Frame& f : frames) {
    SCOPED_TRACE(f.name);
    TempDir dir;
    Picture pictures[2];
    for (int gles = 0; gles < 2; ++gles) {
      const std::string png = dir / (std::string(f.name) + (gles ? "-gles.png" : "-gl.png"));
      std::vector<std::string> args = f.args;
      args.insert(args.end(), {"--screenshot", png, "--size", "640x360", "--profile", dir / (gles ? "p-gles" : "p-gl")});
      if (gles) args.push_back("--gles");
      const RunResult r = RunLongshot(args);
      if (r.err.find("could not open the offscreen") != std::string::npos) GTEST_SKIP() << "no offscreen GL here:\n" << r.err;
      ASSERT_EQ(r.exitCode, 0) << r.err;
      // The context asked for, and nothing refused on it.
      EXPECT_NE(r.err.find(gles ? "OpenGL ES 3.0 context" : "OpenGL 3.3 core context"), std::string::npos) << r.err;
      EXPECT_EQ(r.err.find("GL error"), std::string::npos) << r.err;
      EXPECT_EQ(r.err.find("does not compile"), std::string::npos) << r.err;
      EXPECT_EQ(r.err.find("does not link"), std::string::npos) << r.err;
      ASSERT_TRUE(LoadPicture(png, pictures[gles])) << png;
    }
    const Picture& gl = pictures[0];
    const Picture& es = pictures[1];
    ASSERT_EQ(gl.w, es.w);
    ASSERT_EQ(gl.h, es.h);
    // Two black pictures would match too: the frame must show something.
    EXPECT_GT(gl.Detail(0, 0, 1, 1), gl.w * gl.h / 20);
    const Difference d = Compare(gl, es);
    EXPECT_LT(d.meanPerChannel, 2.0) << "mean difference per channel (of 255)";
    EXPECT_LT(d.farFraction, 0.01) << "pixels more than 16/255 apart";
    std::printf("%s: mean difference %.3f/255 per channel, %.4f%% of pixels more than 16/255 apart\n", f.name,
                d.meanPerChannel, d.farFraction * 100);
  }
}
