// Parameters, transitions, crossfades and clocks of the Animator's state machine.
#include "anim/anim_fixture.h"

using namespace anim_test;

namespace {

// Builds small controllers in code, attaches them to a unit and drives them by parameters and
// frame steps. State names, normalized time and the pitch of the arm then show which transition
// was taken and how far a fade has come. Poses at different angles make states tell apart on the
// bone itself. Parameters are usually set first and take effect in the next step, so most checks
// follow a single frame. The helper supplies the simplest case, one trigger leading from Idle to
// Jump.
struct StateMachineTest : AnimTest {
  // Idle (arm at 0) and Jump (arm at 90), Idle -> Jump on the trigger "Jump"; "Unused" is a
  // trigger no transition tests.
  AnimatorController* JumpController(float duration = 0) {
    AnimatorController* c = Controller();
    c->AddParameter("Jump", AnimatorParameterType::Trigger);
    c->AddParameter("Unused", AnimatorParameterType::Trigger);
    c->AddState("Idle", Pose("Idle", 0));
    c->AddState("Jump", Pose("Jump", 90));
    // With the default duration of 0 the change is a cut, and one frame is enough to arrive in
    // Jump.
    c->AddTransition("Idle", "Jump", {"Jump"}, duration);
    return c;
  }
};

}  // namespace

TEST_F(StateMachineTest, TriggerStaysSetUntilATransitionConsumesIt) {
  Animator* a = Unit(JumpController());
  a->SetTrigger("Unused");
  Step(30);
  EXPECT_TRUE(a->GetBool("Unused")) << "no transition tests it, so nothing consumes it";
  EXPECT_EQ(a->CurrentStateName(), "Idle");

  a->SetTrigger("Jump");
  // Set and reset fall between two frames, so no transition gets to see the trigger.
  a->ResetTrigger("Jump");
  Step();
  EXPECT_EQ(a->CurrentStateName(), "Idle") << "a reset trigger fires nothing";

  a->SetTrigger("Jump");
  EXPECT_TRUE(a->GetBool("Jump"));
  Step();
  EXPECT_EQ(a->CurrentStateName(), "Jump");
  EXPECT_FALSE(a->GetBool("Jump")) << "the transition consumed it";
  EXPECT_TRUE(a->GetBool("Unused"));

  // Set again in a state with no transition testing it: it waits, still set.
  a->SetTrigger("Jump");
  // Jump has no outgoing transition here, so ten more frames give nothing a chance to consume it.
  Step(10);
  EXPECT_TRUE(a->GetBool("Jump"));
}

TEST_F(StateMachineTest, ConditionsOnEachParameterType) {
  struct Case {
    std::vector<std::string> conditions;
    std::function<void(Animator*)> set;
    bool taken;
  };
  // Both comparisons are strict at the limit: 0.5 does not pass "Speed > 0.5", and 2 does not pass
  // "Ammo > 2". The first row with two conditions sets only Armed and leaves Speed at its default,
  // which must not be enough.
  const Case cases[] = {
      {{"Armed"}, [](Animator* a) { a->SetBool("Armed", true); }, true},
      {{"Armed"}, [](Animator*) {}, false},
      {{"!Armed"}, [](Animator*) {}, true},
      {{"!Armed"}, [](Animator* a) { a->SetBool("Armed", true); }, false},
      {{"Speed > 0.5"}, [](Animator* a) { a->SetFloat("Speed", 0.6f); }, true},
      {{"Speed > 0.5"}, [](Animator* a) { a->SetFloat("Speed", 0.5f); }, false},
      {{"Speed < 0.5"}, [](Animator* a) { a->SetFloat("Speed", 0.4f); }, true},
      {{"Speed < 0.5"}, [](Animator* a) { a->SetFloat("Speed", 0.7f); }, false},
      {{"Ammo == 3"}, [](Animator* a) { a->SetInt("Ammo", 3); }, true},
      {{"Ammo == 3"}, [](Animator* a) { a->SetInt("Ammo", 4); }, false},
      {{"Ammo != 3"}, [](Animator* a) { a->SetInt("Ammo", 4); }, true},
      {{"Ammo > 2"}, [](Animator* a) { a->SetInt("Ammo", 2); }, false},
      // every condition must hold
      {{"Armed", "Speed > 0.5"}, [](Animator* a) { a->SetBool("Armed", true); }, false},
      {{"Armed", "Speed > 0.5"}, [](Animator* a) { a->SetBool("Armed", true); a->SetFloat("Speed", 1); }, true},
  };
  for (const Case& k : cases) {
    AnimatorController* c = Controller();
    c->AddParameter("Armed", AnimatorParameterType::Bool);
    c->AddParameter("Speed", AnimatorParameterType::Float);
    c->AddParameter("Ammo", AnimatorParameterType::Int);
    c->AddState("A", Pose("A", 0));
    c->AddState("B", Pose("B", 90));
    c->AddTransition("A", "B", k.conditions, 0);
    Animator* a = Unit(c);
    // Runs before the first frame, so the single step below already tests the condition against
    // the chosen values.
    k.set(a);
    Step();
    EXPECT_EQ(a->IsInState("B"), k.taken) << testing::PrintToString(k.conditions);
    Destroy(a->gameObject());
  }
}

TEST_F(StateMachineTest, ExitTimeWaitsForTheSourceState) {
  // A one-shot: B follows once A has played through (exit time 1).
  AnimatorController* c = Controller();
  c->AddParameter("Go", AnimatorParameterType::Bool);
  c->AddState("A", Ramp("A", 0, 90, 0.5f, false));
  c->AddState("B", Pose("B", 0));
  c->AddState("Loop", Pose("Loop", 0));
  c->AddState("C", Pose("C", 45));
  // No condition is given, so the exit time alone decides when this transition is taken.
  c->AddTransition("A", "B", {}, 0).hasExitTime = true;
  AnimatorTransition& fromLoop = c->AddTransition("Loop", "C", {"Go"}, 0);
  // The returned reference is used to finish the transition before the controller goes to a unit.
  fromLoop.hasExitTime = true;
  fromLoop.exitTime = 0.5f;
  Animator* a = Unit(c);
  a->Play("A");
  // 29 frames are about 0.483 s, still inside the clip; two more make about 0.517 s and pass its
  // end.
  Step(29);  // 29/60 s of a 0.5 s clip
  EXPECT_EQ(a->CurrentStateName(), "A");
  Step(2);
  EXPECT_EQ(a->CurrentStateName(), "B");

  // Below 1 on a looping state, the exit point comes round every loop: a condition that
  // becomes true past it waits for the next loop's.
  a->Play("Loop");
  // The exit point at 0.5 has gone by when Go becomes true, so a test for "later than 0.5" alone
  // would leave the loop too early.
  Step(42);  // 0.7 of the 1 s loop
  a->SetBool("Go", true);
  Step(40);  // 1.37
  EXPECT_EQ(a->CurrentStateName(), "Loop");
  // 92 frames since Play put the loop at about 1.53, just beyond the second exit point.
  Step(10);  // past 1.5
  EXPECT_EQ(a->CurrentStateName(), "C");
}

TEST_F(StateMachineTest, CrossfadeBlendsThePosesOverItsDuration) {
  GameObject* arm = nullptr;
  // The second argument receives the arm object, whose pitch shows the blended pose.
  Animator* a = Unit(JumpController(0.5f), &arm);
  Step();
  EXPECT_NEAR(PitchOf(arm), 0, 1e-3);
  a->SetTrigger("Jump");
  Step();
  EXPECT_TRUE(a->IsInTransition());
  EXPECT_EQ(a->CurrentStateName(), "Jump") << "the state being faded to is the current one";
  // The frame that takes the transition does not advance the fade. These 15 frames are therefore
  // exactly half of 30; counting one more would give 0.533, outside the tolerance.
  Step(15);  // 0.25 s into the 0.5 s fade
  EXPECT_NEAR(a->TransitionProgress(), 0.5f, 0.01f);
  EXPECT_NEAR(PitchOf(arm), 45, 1);
  // 31 frames after the start, one more than the fade needs, so the pose must be purely that of
  // Jump.
  Step(16);
  EXPECT_FALSE(a->IsInTransition());
  EXPECT_NEAR(PitchOf(arm), 90, 1e-3);
}

TEST_F(StateMachineTest, AnyStateTransitionsAndTransitionsToSelf) {
  for (bool toSelf : {false, true}) {
    AnimatorController* c = Controller();
    c->AddParameter("Hit", AnimatorParameterType::Trigger);
    c->AddParameter("Walk", AnimatorParameterType::Bool);
    c->AddState("Idle", Pose("Idle", 0));
    c->AddState("Walk", Pose("Walk", 20));
    c->AddState("Flinch", Pose("Flinch", 60, "Arm", 2));
    // Only this flag differs between the two runs.
    c->AddTransition(kAnyState, "Flinch", {"Hit"}, 0).canTransitionToSelf = toSelf;
    c->AddTransition("Idle", "Walk", {"Walk"}, 0);
    Animator* a = Unit(c);
    a->SetBool("Walk", true);
    Step();
    ASSERT_EQ(a->CurrentStateName(), "Walk");
    a->SetTrigger("Hit");
    Step();
    EXPECT_EQ(a->CurrentStateName(), "Flinch") << "from any state";
    Step(30);
    // Taken just before the second hit: a restart makes the time fall below it, and plain playback
    // makes it grow.
    const float before = a->NormalizedTime();
    a->SetTrigger("Hit");
    Step();
    if (toSelf) {
      EXPECT_LT(a->NormalizedTime(), before) << "restarted";
      EXPECT_FALSE(a->GetBool("Hit"));
    } else {
      EXPECT_GT(a->NormalizedTime(), before) << "kept playing";
      // The trigger stays pending, so it would still be there for a transition that becomes
      // possible later.
      EXPECT_TRUE(a->GetBool("Hit")) << "a transition to self that is not allowed consumes nothing";
    }
    Destroy(a->gameObject());
  }
}

TEST_F(StateMachineTest, AnyStateInterruptsAFadeFromThePoseItReached) {
  AnimatorController* c = Controller();
  c->AddParameter("Go", AnimatorParameterType::Bool);
  c->AddParameter("Duck", AnimatorParameterType::Trigger);
  c->AddState("A", Pose("A", 0));
  c->AddState("B", Pose("B", 90));
  c->AddState("Duck", Pose("Duck", -90));
  c->AddTransition("A", "B", {"Go"}, 1.0f);
  c->AddTransition(kAnyState, "Duck", {"Duck"}, 1.0f);
  c->AddTransition("B", "A", {"!Go"}, 0);  // must wait: B's own transitions sleep while fading
  GameObject* arm = nullptr;
  Animator* a = Unit(c, &arm);
  a->SetBool("Go", true);
  // One frame takes the transition and 30 more run half of the 1 s fade.
  Step(31);  // half way: 45 degrees
  EXPECT_NEAR(PitchOf(arm), 45, 0.1f);
  // This makes the condition of the way back from B to A true in the middle of the fade.
  a->SetBool("Go", false);
  Step();
  EXPECT_EQ(a->CurrentStateName(), "B") << "the destination's transitions wait for the fade";
  // About 46.5 degrees, 31/60 of the way to 90. It is the starting point the next fade has to use.
  const float reached = PitchOf(arm);
  a->SetTrigger("Duck");
  Step();
  EXPECT_EQ(a->CurrentStateName(), "Duck");
  // Snapping to 0 or to 90 would miss by more than 40 degrees, so a tolerance of 2 is still a
  // sharp test.
  EXPECT_NEAR(PitchOf(arm), reached, 2) << "no jump back to either end pose, one frame on";
  // One more second completes the new fade, and nothing of A or B may be left in the pose.
  Step(60);
  EXPECT_NEAR(PitchOf(arm), -90, 1e-3);
}

TEST_F(StateMachineTest, PlayAndSpeedsSetTheClock) {
  AnimatorController* c = Controller();
  c->AddParameter("Rate", AnimatorParameterType::Float, 1);
  c->AddState("Idle", Pose("Idle", 0));
  c->AddState("Shoot", Ramp("Shoot", 0, 90, 1, true)).speedParameter = "Rate";
  // The last state in the list is the one just added. Its own speed multiplies with the Rate
  // parameter and with the Animator's speed.
  c->states.back().speed = 2;
  Animator* a = Unit(c);
  // An unknown name returns false and leaves the current state alone.
  EXPECT_FALSE(a->Play("Nowhere"));
  EXPECT_EQ(a->CurrentStateName(), "Idle");
  ASSERT_TRUE(a->Play("Shoot", 0.25f));
  // Read before any frame has run, so Play must move the clock at once.
  EXPECT_NEAR(a->NormalizedTime(), 0.25f, 1e-5);
  // 0.25 s x 2 x Rate 1 adds 0.5 to the starting 0.25.
  Step(15);  // 0.25 s at state speed 2
  EXPECT_NEAR(a->NormalizedTime(), 0.75f, 1e-4);
  a->SetFloat("Rate", 0.5f);
  a->speed = 2;  // 2 x 2 x 0.5
  // 0.25 s x 2 x 2 x 0.5 adds another 0.5 and carries the clock past the end of the first loop.
  Step(15);
  EXPECT_NEAR(a->NormalizedTime(), 1.25f, 1e-4) << "normalized time counts loops";
  a->SetEnabled(false);
  Step(15);
  EXPECT_NEAR(a->NormalizedTime(), 1.25f, 1e-4) << "a disabled Animator stands still";
}

TEST_F(StateMachineTest, UnscaledModeRunsWhileTheGameIsPaused) {
  for (AnimatorUpdateMode mode : {AnimatorUpdateMode::GameTime, AnimatorUpdateMode::UnscaledTime}) {
    AnimatorController* c = Controller();
    c->updateMode = mode;
    c->AddState("Slide", Ramp("Slide", 0, 90, 1, false));
    GameObject* arm = nullptr;
    Animator* a = Unit(c, &arm);
    EXPECT_EQ(a->updateMode(), mode) << "taken from the controller";
    world.timeScale = 0;
    // Half a second of frames passes with game time stopped. The unscaled clock plays half of the
    // 1 s ramp, to 45 degrees, and the other one stays at 0.
    Step(30);
    world.timeScale = 1;
    if (mode == AnimatorUpdateMode::UnscaledTime) EXPECT_NEAR(PitchOf(arm), 45, 0.5f);
    else EXPECT_NEAR(PitchOf(arm), 0, 1e-3);
    Destroy(a->gameObject());
    Step();
  }
}

TEST_F(StateMachineTest, ParametersSetBeforeAwakeSurviveIt) {
  // A unit built inactive is configured before it first comes alive.
  AnimatorController* c = JumpController();
  // The controller is built explicitly because this test assembles its unit by hand.
  ASSERT_TRUE(c->Build());
  GameObject* unit = GameObject::Create("Unit");
  GameObject::Create("Arm", &unit->transform);
  // Must come before the Animator is added, so that the component does not wake up until the unit
  // is activated.
  unit->SetActive(false);
  Animator* a = unit->AddComponent<Animator>();
  a->controller.ptr = c;
  // The value is stored while the Animator has yet to awaken, and the first frame after activation
  // has to find it.
  a->SetTrigger("Jump");
  unit->SetActive(true);
  Step();
  EXPECT_EQ(a->CurrentStateName(), "Jump");
}

TEST_F(StateMachineTest, WrongParameterCallsAreIgnoredWithOneWarning) {
  Animator* a = Unit(JumpController());
  Log::Clear();
  // Six wrong calls of two kinds; repeating them checks that each kind is reported once and not on
  // each call.
  for (int i = 0; i < 3; ++i) {
    a->SetBool("Jump", true);  // a trigger, not a bool
    a->SetFloat("Nope", 1);
  }
  Step();
  EXPECT_EQ(a->CurrentStateName(), "Idle");
  int warnings = 0;
  // The comparison adds 1 for a warning and 0 for other lines.
  for (const LogLine& l : Log::Lines()) warnings += l.level == LogLevel::Warning;
  EXPECT_EQ(warnings, 2);
  EXPECT_TRUE(Log::Contains("SetBool(\"Jump\") ignored: \"Jump\" is a Trigger parameter"));
  EXPECT_TRUE(Log::Contains("has no parameter \"Nope\""));
}

TEST_F(StateMachineTest, AControllerChangedInCodeIsBoundAgain) {
  AnimatorController* c = JumpController();
  Animator* a = Unit(c);
  // Stays set through the whole change, to show that binding again does not reset parameter
  // values.
  a->SetTrigger("Unused");
  Step();
  // Procedural data grows after units already play it: they pick it up, keeping their state.
  c->AddParameter("Land", AnimatorParameterType::Trigger);
  c->AddState("Land", Pose("Land", -30));
  c->AddTransition("Jump", "Land", {"Land"}, 0);
  a->SetTrigger("Jump");
  // The first frame after the additions has to bind the grown controller and still take the older
  // transition.
  Step();
  EXPECT_EQ(a->CurrentStateName(), "Jump");
  EXPECT_TRUE(a->GetBool("Unused"));
  a->SetTrigger("Land");
  Step();
  EXPECT_EQ(a->CurrentStateName(), "Land");

  // A change that breaks it stops the Animator with one report, not one a frame.
  c->AddTransition("Land", "Nowhere", {"Land"});
  // Clears the earlier lines, so the count below covers only the five frames after the bad change.
  Log::Clear();
  Step(5);
  // An empty name means that no state is playing any more.
  EXPECT_EQ(a->CurrentStateName(), "");
  int errors = 0;
  for (const LogLine& l : Log::Lines()) errors += l.level == LogLevel::Error;
  EXPECT_EQ(errors, 1);
  // Transitions count from 0 in the order they were added: Idle to Jump, Jump to Land, then this
  // one at 2.
  EXPECT_TRUE(Log::Contains("/transitions/2/to: no state named \"Nowhere\""));
}
