// The per-phase frame timings behind --profile-frames: the summary's arithmetic, and what the
// world records into it.
#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/core/json.h"

using namespace eng;

namespace {

FrameProfile::Summary Find(const std::vector<FrameProfile::Summary>& all, const std::string& phase) {
  for (const auto& s : all)
    if (s.phase == phase) return s;
  ADD_FAILURE() << "no phase " << phase;
  return {};
}

TEST(FrameProfile, MeanAndNearestRankPercentilePerPhaseAndForTheWholeFrame) {
  struct Case {
    const char* name;
    std::vector<double> a, b;  // per frame; a negative value: the phase did not run that frame
    double meanA, p99A, meanB, p99Frame;
  };
  const std::vector<Case> cases = {
      {"one frame", {2}, {1}, 2, 2, 1, 3},
      {"equal frames",
       std::vector<double>(99, 1.0), std::vector<double>(99, 0.0), 1, 1, 0, 1},
      {"a phase first seen later counts 0 before", {1, 1, 1, 1}, {-1, -1, 4, 4}, 1, 1, 2, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FrameProfile p;
    for (size_t i = 0; i < c.a.size(); ++i) {
      p.Add("a", c.a[i]);
      if (c.b[i] >= 0) p.Add("b", c.b[i]);
      p.EndFrame();
    }
    const auto s = p.Summarize();
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0].phase, "a");  // in the order first seen, the whole frame last
    EXPECT_EQ(s[2].phase, "frame");
    EXPECT_NEAR(Find(s, "a").meanMs, c.meanA, 1e-6);
    EXPECT_NEAR(Find(s, "a").p99Ms, c.p99A, 1e-6);
    EXPECT_NEAR(Find(s, "b").meanMs, c.meanB, 1e-6);
    EXPECT_NEAR(Find(s, "frame").p99Ms, c.p99Frame, 1e-6);
  }
  // With a hundredth frame of 50 ms, that frame is the 99th percentile of 100 (nearest rank 99
  // is still 1 ms) and of 101 it is.
  FrameProfile p;
  for (int i = 0; i < 99; ++i) {
    p.Add("a", 1);
    p.EndFrame();
  }
  p.Add("a", 50);
  p.EndFrame();
  EXPECT_NEAR(Find(p.Summarize(), "a").p99Ms, 1, 1e-6);
  p.Add("a", 50);
  p.EndFrame();
  EXPECT_NEAR(Find(p.Summarize(), "a").p99Ms, 50, 1e-6);
}

TEST(FrameProfile, TheWorldTimesEveryPhaseOfEachStepAndTheCallersTimeAfterIt) {
  World world;
  world.RegisterSceneJson("Empty", Json::object());
  ASSERT_TRUE(world.LoadSceneNow("Empty"));
  FrameProfile profile;
  world.SetFrameProfile(&profile);
  for (int i = 0; i < 3; ++i) {
    world.Step(1 / 60.0f);
    profile.Add("present", 0.5);  // what the caller times between steps counts in the frame before
  }
  EXPECT_EQ(profile.frames(), 2);  // the third is closed by the caller
  profile.EndFrame();
  profile.EndFrame();  // nothing new: no empty frame
  world.SetFrameProfile(nullptr);
  world.Step(1 / 60.0f);
  EXPECT_EQ(profile.frames(), 3);

  std::vector<std::string> phases;
  for (const auto& s : profile.Summarize()) phases.push_back(s.phase);
  EXPECT_EQ(phases, (std::vector<std::string>{"scene_changes", "begin_frame", "fixed_steps", "updates", "routines", "tweens",
                                              "late_updates", "render", "destruction", "present", "frame"}));
  EXPECT_GE(Find(profile.Summarize(), "frame").meanMs, 0.5);
  const Json j = Json::parse(profile.Json());
  EXPECT_EQ(j["frame_profile"]["frames"], 3);
  EXPECT_NEAR(j["frame_profile"]["present"]["mean_ms"].get<double>(), 0.5, 1e-6);
}

}  // namespace
