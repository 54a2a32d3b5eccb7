// Animation events: raised once each time the playhead passes them, at any speed and frame size.
#include "anim/anim_fixture.h"

using namespace anim_test;

namespace {

// Plays short clips with events at known times and counts what an EventLog on the same object
// receives. Most tests build a single looping or one-shot state through the helper, step a chosen
// number of frames and compare the log with the passes worked out by hand. The rest build their
// own controllers for event arguments, fades and handlers that switch state. Each call of the
// helper points `log` at the new unit's log, so read the old one before calling it again.
struct EventsTest : AnimTest {
  EventLog* log = nullptr;
  // One state playing a 1 s clip with events "Start" at 0, "Shot" at `shot` and "End" at 1.
  Animator* Shooter(bool loop, float shot = 0.25f, float speed = 1) {
    // The clip lasts 1 s, so at speed 1 normalized time and seconds are the same number.
    AnimationClip* clip = Ramp("Shoot", 0, 10, 1, loop);
    clip->AddEvent(0, "Start");
    clip->AddEvent(shot, "Shot");
    clip->AddEvent(1, "End");
    AnimatorController* c = Controller();
    c->AddState("Shoot", clip, speed);
    Animator* a = Unit(c);
    log = a->gameObject()->AddComponent<EventLog>();
    return a;
  }
};

}  // namespace

TEST_F(EventsTest, OncePerLoopAtItsTimeAtAnyPlaybackSpeed) {
  for (float speed : {0.5f, 1.0f, 3.0f}) {
    Animator* a = Shooter(true, 0.25f, speed);
    // The frame count shrinks as speed grows, 492, 246 and 82 frames, so each run covers about 4.1
    // loops. That includes the fourth Shot at 3.25 and stops short of the fifth at 4.25.
    const int frames = int(std::round(4.1f * 60 / speed));  // a little over four loops
    std::vector<float> before, after;
    for (int i = 0; i < frames; ++i) {
      // Time and log size are taken before the step, so that each new entry can be paired with the
      // playhead position it started from.
      const float t = a->NormalizedTime();
      const size_t n = log->entries.size();
      Step();
      for (size_t k = n; k < log->entries.size(); ++k)
        if (log->entries[k].function == "Shot") {
          before.push_back(t);
          after.push_back(log->entries[k].normalizedTime);
        }
    }
    // Fatal, because the loop below indexes four entries in both lists.
    ASSERT_EQ(after.size(), 4u) << "speed " << speed;
    for (size_t loop = 0; loop < 4; ++loop) {
      // Raised in the very frame whose step crossed loop + 0.25: not before, not a frame late.
      const float due = float(loop) + 0.25f;
      EXPECT_LT(before[loop], due) << "speed " << speed << ", loop " << loop;
      EXPECT_GE(after[loop], due) << "speed " << speed << ", loop " << loop;
    }
    Destroy(a->gameObject());
    Step();
  }
}

TEST_F(EventsTest, AFrameSpanningTheLoopPointRaisesBothSidesInOrder) {
  Shooter(true, 0.1f);
  log->entries.clear();
  // 0.3 s frames: 0.3, 0.6, 0.9, 1.2 — the last frame passes End (1.0), Start (1.0) and Shot (1.1).
  Step(3, 0.3f);
  EXPECT_EQ(log->Count("Shot"), 1);
  // Drops the events of the first three frames, leaving only those of the frame that wraps.
  log->entries.clear();
  Step(1, 0.3f);
  std::vector<std::string> order;
  for (const auto& e : log->entries) order.push_back(e.function);
  // End and Start fall on the same moment, and the loop that finishes has to report before the one
  // that begins.
  EXPECT_EQ(order, (std::vector<std::string>{"End", "Start", "Shot"}));
}

TEST_F(EventsTest, SeveralLoopsInOneFrameRaiseEachPass) {
  Animator* a = Shooter(true, 0.5f, 3);
  Step(1, 0.9f);  // 2.7 loops in one frame: Shot due at 0.5, 1.5, 2.5
  EXPECT_EQ(log->Count("Shot"), 3);
  // One more than End, because entering at 0 counts as a pass while the end of the third loop, at
  // 3, is not reached.
  EXPECT_EQ(log->Count("Start"), 3);  // 0, 1, 2
  EXPECT_EQ(log->Count("End"), 2);    // 1, 2
  EXPECT_NEAR(a->NormalizedTime(), 2.7f, 1e-4);
}

TEST_F(EventsTest, EventsAtTheStartAndTheEndOfAOneShot) {
  Animator* a = Shooter(false);
  Step();
  EXPECT_EQ(log->Count("Start"), 1) << "time 0 fires on the first frame of play";
  // 59 frames in all, just under the 1 s end; the two that follow make 61 and cross it.
  Step(58);
  EXPECT_EQ(log->Count("End"), 0);
  Step(2);
  EXPECT_EQ(log->Count("End"), 1) << "the clip end fires when reached";
  Step(120);
  EXPECT_EQ(log->Count("Start"), 1);
  EXPECT_EQ(log->Count("Shot"), 1);
  EXPECT_EQ(log->Count("End"), 1) << "a held end pose raises nothing more";
  // The entry point itself is included, so Shot at 0.25 is raised, while Start at 0 lies behind it
  // and is not.
  a->Play("Shoot", 0.25f);
  Step();
  EXPECT_EQ(log->Count("Shot"), 2) << "entering at an event's time raises it";
  EXPECT_EQ(log->Count("Start"), 1);
}

TEST_F(EventsTest, APausedStateRaisesItsFirstEventOnlyOnceItMoves) {
  Shooter(true);
  // With no time passing the playhead stays at 0, and the event there has to wait without being
  // lost.
  world.timeScale = 0;
  Step(10);
  EXPECT_EQ(log->Count("Start"), 0);
  world.timeScale = 1;
  Step();
  EXPECT_EQ(log->Count("Start"), 1);
}

TEST_F(EventsTest, ArgumentsAndReceivers) {
  AnimationClip* clip = Ramp("Fire", 0, 10, 1, true);
  AnimationEvent& e = clip->AddEvent(0.5f, "Attack");
  e.intParameter = 7;
  e.floatParameter = 0.25f;
  e.stringParameter = "left";
  AnimatorController* c = Controller();
  c->AddState("Fire", clip);
  Animator* a = Unit(c);
  EventLog* first = a->gameObject()->AddComponent<EventLog>();
  EventLog* second = a->gameObject()->AddComponent<EventLog>();
  EventLog* off = a->gameObject()->AddComponent<EventLog>();
  EventLog* elsewhere = a->transform().Find("Body")->gameObject()->AddComponent<EventLog>();
  off->SetEnabled(false);
  // 35 frames reach about 0.58 s, past the event at 0.5 and well before its next pass at 1.5.
  Step(35);
  ASSERT_EQ(first->entries.size(), 1u);
  const AnimationEvent& got = first->entries[0].event;
  EXPECT_EQ(got.intParameter, 7);
  EXPECT_EQ(got.floatParameter, 0.25f);
  EXPECT_EQ(got.stringParameter, "left");
  // The test sets neither of these two; they tell a handler which clip and which Animator the
  // event came from.
  EXPECT_EQ(got.clip, clip);
  EXPECT_EQ(got.animator, a);
  EXPECT_EQ(second->entries.size(), 1u) << "every receiver on the object";
  EXPECT_TRUE(off->entries.empty()) << "disabled components receive nothing";
  EXPECT_TRUE(elsewhere->entries.empty()) << "only the Animator's own object";
}

TEST_F(EventsTest, OnlyTheStateBeingEnteredRaisesEventsDuringAFade) {
  AnimationClip* out = Ramp("Out", 0, 10, 0.2f, true);
  out->AddEvent(0.1f, "OutShot");
  AnimationClip* in = Ramp("In", 0, 10, 0.2f, true);
  in->AddEvent(0.1f, "InShot");
  AnimatorController* c = Controller();
  c->AddParameter("Switch", AnimatorParameterType::Trigger);
  c->AddState("Out", out);
  c->AddState("In", in);
  c->AddTransition("Out", "In", {"Switch"}, 1.0f);
  Animator* a = Unit(c);
  log = a->gameObject()->AddComponent<EventLog>();
  // Twelve frames are 0.2 s, one loop of Out, so its event at 0.1 has been raised once before the
  // switch.
  Step(12);
  EXPECT_EQ(log->Count("OutShot"), 1);
  a->SetTrigger("Switch");
  Step(60);  // five loops of each clip while the fade runs
  EXPECT_EQ(log->Count("OutShot"), 1);
  // Within one second InShot is due at 0.1, 0.3, 0.5, 0.7 and 0.9.
  EXPECT_EQ(log->Count("InShot"), 5);
}

TEST_F(EventsTest, AHandlerMayChangeTheStateItIsCalledFrom) {
  struct Switcher : Component, IAnimationEventReceiver {
    int calls = 0;
    void OnAnimationEvent(const AnimationEvent& e) override {
      ++calls;
      // Switches state from inside the delivery, while the second event of the same frame is still
      // to come.
      e.animator->Play("Other");
    }
  };
  AnimationClip* clip = Ramp("Shoot", 0, 10, 1, true);
  clip->AddEvent(0.2f, "A");
  clip->AddEvent(0.2f, "B");
  AnimatorController* c = Controller();
  c->AddState("Shoot", clip);
  c->AddState("Other", Pose("Other", 0));
  Animator* a = Unit(c);
  Switcher* s = a->gameObject()->AddComponent<Switcher>();
  // A third of a second, so both events at 0.2 are passed in a single frame on the way.
  Step(20);
  EXPECT_EQ(s->calls, 2) << "both events of the frame are delivered";
  EXPECT_EQ(a->CurrentStateName(), "Other");
}
