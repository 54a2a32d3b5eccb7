// Input state from injected events: the same path real SDL events take.
#include <gtest/gtest.h>

#include "engine/platform/platform.h"

using namespace eng;

namespace {

// Feeds made-up touches, mouse moves, keys and scrolls into Input and checks what a game would
// read back after each frame. The Inject calls only hand events over; Frame() runs Input::Update,
// and the tests read the outcome after it. When a press and a release of the same finger or key
// arrive together, they are reported over successive frames, so several tests step more than once.
// Input is reached through static calls and its state outlives a test, so the fixture resets it
// both before and after.
struct InputTest : testing::Test {
  void SetUp() override { Input::Reset(); }
  void TearDown() override { Input::Reset(); }
  // One frame of input.
  void Frame() { Input::Update(); }
};

TEST_F(InputTest, TouchGoesThroughBeganMovedStationaryEnded) {
  Input::InjectTouch(3, TouchPhase::Began, {100, 200});
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  // A new touch has no earlier position to differ from, so its delta is zero even though it lands
  // far from the origin.
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(0));
  EXPECT_TRUE(Input::pointerPressed());
  EXPECT_TRUE(Input::pointerHeld());

  // Two moves in one frame: one Moved touch with the summed delta.
  Input::InjectTouch(3, TouchPhase::Moved, {110, 205});
  Input::InjectTouch(3, TouchPhase::Moved, {130, 190});
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(0).position, Vec2(130, 190));
  // The steps are (10, 5) and (20, -15), which add up to (30, -10). Taking the last step alone
  // would lose the first one.
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(30, -10));
  EXPECT_EQ(Input::GetTouch(0).startPosition, Vec2(100, 200));
  EXPECT_FALSE(Input::pointerPressed());

  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(0));
  EXPECT_TRUE(Input::pointerHeld());

  // The lift comes one pixel right of the last move, so the final position check also shows that
  // an Ended event updates the position.
  Input::InjectTouch(3, TouchPhase::Ended, {131, 190});
  Frame();
  // An ended touch stays in the list for one frame, so code that polls once per frame can still
  // see the release. It is gone after the next Update.
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(Input::pointerReleased());
  EXPECT_FALSE(Input::pointerHeld());

  Frame();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_FALSE(Input::pointerReleased());
  EXPECT_EQ(Input::pointerPosition(), Vec2(131, 190));  // the last known position stays
}

TEST_F(InputTest, TapWithinOneFrameIsSeenAsPressThenRelease) {
  // The tap brings its press and release together, yet they show up in frames one and two, and the
  // touch is gone in frame three.
  Input::InjectTap({50, 60});
  Frame();
  EXPECT_TRUE(Input::pointerPressed());
  EXPECT_FALSE(Input::pointerReleased());
  Frame();
  EXPECT_FALSE(Input::pointerPressed());
  EXPECT_TRUE(Input::pointerReleased());
  Frame();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, LiftAndTouchAgainInOneFrameKeepsBothPhases) {
  Input::InjectTouch(1, TouchPhase::Began, {10, 10});
  Frame();
  // The same id ends and begins between two updates. The release is reported first and the new
  // press a frame later; merging them would hide the lift from the game.
  Input::InjectTouch(1, TouchPhase::Ended, {10, 10});
  Input::InjectTouch(1, TouchPhase::Began, {80, 80});
  Frame();
  EXPECT_TRUE(Input::pointerReleased());
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_TRUE(Input::pointerPressed());
  EXPECT_EQ(Input::pointerPosition(), Vec2(80, 80));
}

TEST_F(InputTest, MouseIsFingerZeroAndHoversWithoutATouch) {
  Input::InjectMouseMove({5, 6});
  Frame();
  // With no button down the move changes the pointer position but creates no touch.
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_EQ(Input::pointerPosition(), Vec2(5, 6));

  Input::InjectMouseDown({10, 20});
  Frame();
  ASSERT_NE(Input::FindTouch(0), nullptr);
  EXPECT_EQ(Input::FindTouch(0)->phase, TouchPhase::Began);
  EXPECT_TRUE(Input::pointerPressed());

  Input::InjectMouseMove({15, 20});  // with the button down the mouse drags
  Frame();
  EXPECT_EQ(Input::FindTouch(0)->phase, TouchPhase::Moved);
  EXPECT_EQ(Input::FindTouch(0)->deltaPosition, Vec2(5, 0));

  Input::InjectMouseUp({15, 20});
  Frame();
  EXPECT_TRUE(Input::pointerReleased());
}

TEST_F(InputTest, TwoFingersAreTrackedByIdAndTheOldestIsPrimary) {
  Input::InjectTouch(7, TouchPhase::Began, {100, 100});
  Frame();
  Input::InjectTouch(9, TouchPhase::Began, {500, 300});
  Frame();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 7);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 9);
  EXPECT_TRUE(Input::anyTouchBegan());
  EXPECT_FALSE(Input::pointerPressed());  // the second finger is not the primary pointer

  Input::InjectTouch(9, TouchPhase::Moved, {520, 310});
  Frame();
  // FindTouch looks up by finger id, while GetTouch takes a place in the list, which shifts when
  // an older finger leaves.
  EXPECT_EQ(Input::FindTouch(9)->phase, TouchPhase::Moved);
  EXPECT_EQ(Input::FindTouch(7)->phase, TouchPhase::Stationary);

  // The primary lifts: the other finger becomes primary without a new press.
  Input::InjectTouch(7, TouchPhase::Ended, {100, 100});
  Frame();
  EXPECT_TRUE(Input::pointerReleased());
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 9);
  EXPECT_FALSE(Input::pointerPressed());
  EXPECT_TRUE(Input::pointerHeld());
  EXPECT_EQ(Input::pointerPosition(), Vec2(520, 310));
}

TEST_F(InputTest, StrayEventsForUnknownFingersChangeNothing) {
  // None of these ids has had a Began event, so there is no touch to move, end or cancel.
  Input::InjectTouch(4, TouchPhase::Moved, {1, 1});
  Input::InjectTouch(5, TouchPhase::Ended, {1, 1});
  Input::InjectTouch(6, TouchPhase::Canceled, {1, 1});
  Frame();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_FALSE(Input::pointerReleased());
}

TEST_F(InputTest, KeysReportDownHeldUp) {
  Input::InjectKey(Key::Escape, true);
  Input::InjectKey(Key::Escape, false);  // a press and release in one frame spans two frames
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(Key::Escape));
  EXPECT_TRUE(Input::GetKey(Key::Escape));
  EXPECT_FALSE(Input::GetKeyUp(Key::Escape));
  Frame();
  EXPECT_FALSE(Input::GetKeyDown(Key::Escape));
  EXPECT_TRUE(Input::GetKeyUp(Key::Escape));
  EXPECT_FALSE(Input::GetKey(Key::Escape));
}

TEST_F(InputTest, ScrollLastsOneFrame) {
  Input::InjectScroll({0, 1});
  Input::InjectScroll({0, 2});
  Frame();
  // Scrolls within one frame add up: 1 + 2 = 3. The next frame starts again from zero.
  EXPECT_EQ(Input::scrollDelta(), Vec2(0, 3));
  Frame();
  EXPECT_EQ(Input::scrollDelta(), Vec2(0));
}

}  // namespace
