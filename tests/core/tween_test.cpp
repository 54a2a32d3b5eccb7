/*
 * Runs tweens frame by frame and checks their values, their callbacks and how many the world's
 * manager still holds. A tween reads and writes its value through a getter and a setter, or moves
 * an object's transform, and advances as the world steps. The later tests end tweens early, by
 * handle, by target or all together, with or without completion.
 */
#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/core/json.h"

using namespace eng;

namespace {
struct TweenTest : testing::Test {
  void SetUp() override {
    world.RegisterSceneJson("Empty", Json::object());
    world.LoadSceneNow("Empty");
  }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) world.Step(1 / 60.f);
  }
  World world;
};
}  // namespace

TEST_F(TweenTest, FloatReachesEndAndCompletesOnce) {
  float v = 0;
  int completed = 0;
  tween::Float([&] { return v; }, [&](float x) { v = x; }, 10, 0.5f)->SetEase(Ease::Linear)->OnComplete([&] { ++completed; });
  // 15 frames are 0.25 s, half of the duration, so a linear tween stands at 5. The next 20 run
  // past the end at frame 30, where an overshoot or a second completion would show.
  Run(15);
  EXPECT_NEAR(v, 5, 0.01f);
  Run(20);
  EXPECT_FLOAT_EQ(v, 10);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(world.tweens().Count(), 0u);
}

TEST_F(TweenTest, RealTimeTweensRunWhileTimeIsFrozen) {
  float game = 0, real = 0;
  world.timeScale = 0;
  tween::Float([&] { return game; }, [&](float x) { game = x; }, 1, 0.2f);
  tween::Float([&] { return real; }, [&](float x) { real = x; }, 1, 0.2f)->SetRealTime();
  Run(30);
  EXPECT_FLOAT_EQ(game, 0);
  EXPECT_FLOAT_EQ(real, 1);
}

TEST_F(TweenTest, DelayAndSpeedBasedDuration) {
  float v = 0;
  // SetSpeedBased turns the 20 from seconds into units per second: 10 units take 0.5 s. The delay
  // is not part of Duration().
  auto t = tween::Float([&] { return v; }, [&](float x) { v = x; }, 10, 20)->SetSpeedBased()->SetDelay(0.25f)->SetEase(Ease::Linear);
  Run(15);
  EXPECT_FLOAT_EQ(v, 0);
  Run(15);  // 0.25 s moving at 20 units/s
  EXPECT_NEAR(v, 5, 0.4f);
  EXPECT_FLOAT_EQ(t->Duration(), 0.5f);
}

TEST_F(TweenTest, SequencePlacesAppendJoinInsertAndCallbacks) {
  float a = 0, b = 0, c = 0;
  std::vector<std::string> calls;
  auto seq = tween::NewSequence();
  // The first tween runs from 0 to 0.5 s. Join starts the second beside it, the interval stretches
  // the sequence to 0.75 s, and the callback sits at that point. Insert places its tween at 0.1 to
  // 0.2 s without lengthening anything.
  seq->Append(tween::Float([&] { return a; }, [&](float x) { a = x; }, 1, 0.5f));
  seq->Join(tween::Float([&] { return b; }, [&](float x) { b = x; }, 1, 0.25f));
  seq->AppendInterval(0.25f);
  seq->AppendCallback([&] { calls.push_back("after interval"); });
  seq->Insert(0.1f, tween::Float([&] { return c; }, [&](float x) { c = x; }, 1, 0.1f));
  seq->OnComplete([&] { calls.push_back("done"); });
  EXPECT_FLOAT_EQ(seq->Duration(), 0.75f);
  Run(18);  // 0.3 s
  EXPECT_FLOAT_EQ(b, 1);
  EXPECT_FLOAT_EQ(c, 1);
  EXPECT_LT(a, 1);
  EXPECT_TRUE(calls.empty());
  Run(30);
  EXPECT_FLOAT_EQ(a, 1);
  EXPECT_EQ(calls, (std::vector<std::string>{"after interval", "done"}));
}

TEST_F(TweenTest, KillWithAndWithoutCompletion) {
  float v = 0, w = 0;
  int done = 0;
  auto t1 = tween::Float([&] { return v; }, [&](float x) { v = x; }, 10, 1)->OnComplete([&] { ++done; });
  auto t2 = tween::Float([&] { return w; }, [&](float x) { w = x; }, 10, 1)->OnComplete([&] { ++done; });
  Run(6);
  // Killing with true jumps to the end value and calls OnComplete; with false the value stays
  // where it was and no callback runs.
  t1->Kill(true);
  t2->Kill(false);
  EXPECT_FLOAT_EQ(v, 10);
  EXPECT_LT(w, 10);
  EXPECT_EQ(done, 1);
  t1->Kill(true);  // a second kill does nothing
  EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, KillAllWithCompletionAlsoEndsTweensStartedByCallbacks) {
  float v = 0;
  int chained = 0;
  // Each completion starts a new tween, ten generations in all: one call ends them all.
  std::function<void()> chain = [&] {
    // The first tween and the nine started here make ten. The tenth completion starts none, so the
    // chain ends by itself.
    if (++chained < 10) tween::Float([&] { return v; }, [&](float x) { v = x; }, 1, 1)->OnComplete(chain);
  };
  tween::Float([&] { return v; }, [&](float x) { v = x; }, 1, 1)->OnComplete(chain);
  EXPECT_EQ(tween::KillAll(true), 10);
  EXPECT_EQ(chained, 10);
  EXPECT_EQ(world.tweens().Count(), 0u);
}

TEST_F(TweenTest, KillAllCutsAChainThatRestartsItselfForEver) {
  float v = 0;
  int restarts = 0;
  std::function<void()> forever = [&] {
    ++restarts;
    tween::Float([&] { return v; }, [&](float x) { v = x; }, 1, 1)->OnComplete(forever);
  };
  tween::Float([&] { return v; }, [&](float x) { v = x; }, 1, 1)->OnComplete(forever);
  // Each pass completes one tween, whose callback starts the next, so the count of ended tweens
  // equals the pass limit. The tween started in the last pass is left running.
  EXPECT_EQ(tween::KillAll(true), TweenManager::kMaxKillAllPasses);
  EXPECT_EQ(restarts, TweenManager::kMaxKillAllPasses);
  EXPECT_EQ(world.tweens().Count(), 1u);
}

TEST_F(TweenTest, TweenOfAFreedTargetEndsSilently) {
  GameObject* o = GameObject::Create("T");
  bool completed = false;
  tween::LocalMove(o, {0, 5, 0}, 0.5f)->OnComplete([&] { completed = true; });
  Destroy(o);
  Run(60);
  EXPECT_FALSE(completed);
  EXPECT_EQ(world.tweens().Count(), 0u);
}

TEST_F(TweenTest, KillByTargetAndRotationSlerp) {
  GameObject* o = GameObject::Create("T");
  tween::LocalRotate(o, math::Euler(0, 90, 0), 0.5f)->SetEase(Ease::Linear);
  Run(15);
  EXPECT_NEAR(math::EulerAngles(o->transform.localRotation).y, 45, 1.0f);
  // Kill finds tweens by the object they act on and returns how many it ended.
  EXPECT_EQ(tween::Kill(o, true), 1);
  EXPECT_NEAR(math::EulerAngles(o->transform.localRotation).y, 90, 0.01f);
}
