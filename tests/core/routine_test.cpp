/*
 * Steps a world one frame at a time to check when coroutines resume, which clock their waits
 * follow and what ends them early. The routines append tags to a log in the component that owns
 * them, so the order of tags is the order of execution. The fixture loads an empty scene before it
 * creates the owner; the tests then start routines, step the world and compare the log, and some
 * also check the world's routine count.
 */
#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/core/json.h"

using namespace eng;

namespace {
class Runner : public Component {
 public:
  std::vector<std::string> log;
  Routine Waits(WaitFor w, std::string tag) {
    co_await w;
    log.push_back(tag);
  }
  Routine Steps() {
    log.push_back("1");
    co_await NextFrame();
    log.push_back("2");
    co_await Child();
    log.push_back("4");
  }
  // Begins in the step that logged "2" and waits two further steps. The parent resumes without a
  // frame of its own, so "3" and "4" are both there after the third step.
  Routine Child() {
    co_await Frames(2);
    log.push_back("3");
  }
  // Steps split into child routines that never wait still run in the frame they start in.
  Routine Straight() {
    co_await Mark("a");
    co_await Mark("b");
    log.push_back("c");
  }
  Routine Mark(std::string tag) {
    log.push_back(tag);
    co_return;
  }
};

struct RoutineTest : testing::Test {
  void SetUp() override {
    world.RegisterSceneJson("Empty", Json::object());
    world.LoadSceneNow("Empty");
    obj = GameObject::Create("R");
    runner = obj->AddComponent<Runner>();
  }
  // Frames of 1/60 s until `seconds` of real time have passed.
  void Run(float seconds) {
    // Rounding keeps float error from losing a frame: 0.55 s must give 33 steps even if the
    // product lands just below 33.
    for (int i = 0, n = int(std::lround(seconds * 60)); i < n; ++i) world.Step(1 / 60.f);
  }
  World world;
  GameObject* obj = nullptr;
  Runner* runner = nullptr;
};
}  // namespace

TEST_F(RoutineTest, RunsToFirstWaitAtOnceThenStepsAndChildRoutines) {
  runner->StartCoroutine(runner->Steps());
  EXPECT_EQ(runner->log, (std::vector<std::string>{"1"}));
  world.Step(1 / 60.f);
  EXPECT_EQ(runner->log, (std::vector<std::string>{"1", "2"}));
  world.Step(1 / 60.f);
  world.Step(1 / 60.f);
  EXPECT_EQ(runner->log, (std::vector<std::string>{"1", "2", "3", "4"}));
  EXPECT_EQ(world.RoutineCount(), 0u);
}

TEST_F(RoutineTest, ChildRoutinesThatNeverWaitCostNoFrame) {
  runner->StartCoroutine(runner->Straight());
  EXPECT_EQ(runner->log, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(world.RoutineCount(), 0u);
}

TEST_F(RoutineTest, GameAndRealSecondsUnderTimeScales) {
  struct Case { float scale; float after; bool gameDone; bool realDone; };
  // In the third case 2.05 s is 123 steps, which at scale 0.25 make 0.5125 s of game time, just
  // past the 0.5 s wait.
  const Case cases[] = {
      {0.0f, 2.0f, false, true},    // frozen time never ends a game-time wait
      {0.25f, 1.0f, false, true},   // 1 s real is 0.25 s game
      {0.25f, 2.05f, true, true},
      {1.0f, 0.45f, false, false},
      {1.0f, 0.55f, true, true},
  };
  for (const Case& c : cases) {
    // The cases share one runner. A game-time wait left over from the frozen case could otherwise
    // log during a later case and be counted there.
    runner->log.clear();
    runner->StopAllCoroutines();
    world.timeScale = c.scale;
    runner->StartCoroutine(runner->Waits(Seconds(0.5f), "game"));
    runner->StartCoroutine(runner->Waits(RealSeconds(0.5f), "real"));
    Run(c.after);
    const bool game = std::count(runner->log.begin(), runner->log.end(), "game") == 1;
    const bool real = std::count(runner->log.begin(), runner->log.end(), "real") == 1;
    EXPECT_EQ(game, c.gameDone) << "scale " << c.scale << " after " << c.after;
    EXPECT_EQ(real, c.realDone) << "scale " << c.scale << " after " << c.after;
  }
}

TEST_F(RoutineTest, UntilWaitsForItsCondition) {
  bool ready = false;
  runner->StartCoroutine(runner->Waits(Until([&] { return ready; }), "until"));
  Run(0.5f);
  EXPECT_TRUE(runner->log.empty());
  ready = true;
  world.Step(1 / 60.f);
  EXPECT_EQ(runner->log.size(), 1u);
}

TEST_F(RoutineTest, StopsWithItsOwner) {
  runner->StartCoroutine(runner->Waits(Seconds(0.1f), "deactivated"));
  // Deactivation ends the routine rather than pausing it: the 0.5 s after reactivation would be
  // ample for a paused 0.1 s wait.
  obj->SetActive(false);
  Run(0.5f);
  obj->SetActive(true);
  Run(0.5f);
  EXPECT_TRUE(runner->log.empty());

  runner->StartCoroutine(runner->Waits(Seconds(0.1f), "destroyed"));
  Destroy(obj);
  Run(0.5f);  // would resume into a freed component if it were not stopped
  EXPECT_EQ(world.RoutineCount(), 0u);
}

TEST_F(RoutineTest, StopCoroutineById) {
  const RoutineId id = runner->StartCoroutine(runner->Waits(Seconds(0.1f), "stopped"));
  runner->StartCoroutine(runner->Waits(Seconds(0.1f), "kept"));
  runner->StopCoroutine(id);
  Run(0.5f);
  EXPECT_EQ(runner->log, (std::vector<std::string>{"kept"}));
}
