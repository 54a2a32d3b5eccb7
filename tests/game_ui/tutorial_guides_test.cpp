// The tutorial guides in a small overlay: every hand off until a test switches it on, input
// through the platform's queue and the real event system, as in the game.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "engine/core/json.h"
#include "engine/platform/platform.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "game/ui/tutorial_guides.h"
#include "support/input_pump.h"

using namespace game;

namespace {

// A 1280×720 unscaled overlay, so canvas units are pixels: its centre is (640, 360), the drag
// runs from (240, 360) to (840, 360).
constexpr const char* kScene = R"({
  "objects": [
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 5, -10], "components": [{"type": "Camera"}]},
    {"name": "Overlay", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
      {"name": "Start", "components": [{"type": "RectTransform", "anchoredPosition": [-400, 0]}]},
      {"name": "End", "components": [{"type": "RectTransform", "anchoredPosition": [200, 0]}]},
      {"name": "Trail", "components": [{"type": "RectTransform"}]},
      {"name": "Cursor Hand", "active": false, "components": [
        {"type": "RectTransform", "sizeDelta": [80, 80]},
        {"type": "Image", "shape": "Icon", "icon": "Hand", "raycastTarget": false},
        {"type": "FloatingHand"}]},
      {"name": "Tapping Hand", "active": false, "components": [
        {"type": "RectTransform", "sizeDelta": [80, 80]},
        {"type": "Image", "shape": "Icon", "icon": "Hand", "raycastTarget": false},
        {"type": "FloatingHandStatic"}]},
      {"name": "Swiping Hand", "active": false, "components": [
        {"type": "RectTransform", "sizeDelta": [80, 80]},
        {"type": "Image", "shape": "Icon", "icon": "Hand", "raycastTarget": false},
        {"type": "CanvasGroup"},
        {"type": "FloatingHandSwiping", "Position1": "Overlay/Start", "Position2": "Overlay/End"}]},
      {"name": "Guide", "active": false, "components": [
        {"type": "RectTransform"},
        {"type": "TutorialHand", "_clickMoveTime": 0.3, "_handImage": "Overlay/Guide/Hand"}], "children": [
        {"name": "Hand", "components": [{"type": "RectTransform", "sizeDelta": [80, 80]},
                                        {"type": "Image", "shape": "Icon", "icon": "Hand", "raycastTarget": false}]}]},
      {"name": "Trail Guide", "active": false, "components": [
        {"type": "RectTransform"},
        {"type": "TutorialHand", "_clickMoveTime": 0.3, "_handImage": "Overlay/Trail Guide/Hand", "_useTrail": true,
         "_trailSpawnDistance": 30, "_trailLifeTime": 0.5, "_trailImageTemplate": "TestTrailDot",
         "_trailHolder": "Overlay/Trail"}], "children": [
        {"name": "Hand", "components": [{"type": "RectTransform", "sizeDelta": [80, 80]},
                                        {"type": "Image", "shape": "Icon", "icon": "Hand", "raycastTarget": false}]}]}
    ]},
    {"name": "Marker", "active": false, "position": [3, 0, 5], "components": [{"type": "TutorialPointer"}]}
  ]
})";

// The horizontal places come from the canvas centre plus each anchored offset: 640 - 400 = 240 and
// 640 + 200 = 840.
const Vec2 kCentre{640, 360}, kStart{240, 360}, kEnd{840, 360};

// Drops the depth, so that a hand drawn in front of the canvas, such as the swiping one at z -50,
// can be compared with a screen point.
Vec2 Xy(Vec3 v) { return {v.x, v.y}; }

// Each test gets a new world with the scene loaded and every guide inactive. Tests switch on the
// guide they need, inject input and step the world by whole frames, so timings below are frame
// counts at 60 per second.
struct GuidesFixture : testing::Test {
  // Templates are registered once for the whole suite; Reload rebuilds the scene but leaves them
  // in place.
  static void SetUpTestSuite() {
    Assets().Clear();
    Assets().AddTemplate("TestTrailDot", Json::parse(R"({"name": "Dot", "components": [
      {"type": "RectTransform", "sizeDelta": [12, 12]}, {"type": "Image", "shape": "Circle", "raycastTarget": false}]})"));
    // A dot without an Image, used to show that such a template is refused.
    Assets().AddTemplate("TestBareDot", Json::parse(R"({"name": "Dot", "components": [{"type": "RectTransform"}]})"));
  }
  static void TearDownTestSuite() { Assets().Clear(); }

  void SetUp() override {
    // Added here and not in Load, because Reload calls Load again on the same world.
    world.AddSystem(&pump);
    Load();
  }
  void TearDown() override {
    // Input state and cursor visibility are shared by the whole process, and a guide may have
    // hidden the cursor, so both are put back for the next test.
    Input::Reset();
    Cursor::SetVisible(true);
  }
  void Load() {
    Log::Clear();
    Input::Reset();
    Cursor::SetVisible(true);
    // The size is set before the scene loads, so the overlay is laid out at 1280×720 and the pixel
    // positions above hold.
    Screen::SetSize(1280, 720);
    events = std::make_unique<EventSystem>();
    world.RegisterSceneJson("Guides", Json::parse(kScene));
    ASSERT_TRUE(world.LoadSceneNow("Guides"));
  }
  /// A fresh copy of the scene, for the next case of a table.
  void Reload() {
    // The event system goes before the world it works with is shut down, and Load makes a new one.
    events.reset();
    world.Shutdown();
    // Cases that freeze time leave the scale at 0, which would stop the next case too.
    world.timeScale = 1;
    Load();
  }

  GameObject* Find(const std::string& path) { return world.ActiveScene()->Find(path); }
  template <class T> T* Switch(const std::string& path) {
    GameObject* o = Find(path);
    // Activation comes first, so the component's enabling code has already run when the caller
    // gets it, though no frame has passed.
    o->SetActive(true);
    return o->GetComponent<T>();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(1 / 60.f);
  }
  // Rounds to the nearest frame, so that a float product just under a whole number does not lose
  // one: 0.3 s gives 18 frames.
  void Seconds(float s) { Frames(int(std::lround(s * 60))); }
  /// Press and release at one point, a frame apart.
  void Tap(Vec2 p) {
    // A tap takes two frames, one with the button down and one after the release; timings that
    // follow a tap have to count them.
    Input::InjectMouseDown(p);
    Frames(1);
    Input::InjectMouseUp(p);
    Frames(1);
  }

  // Members are destroyed in reverse order: the event system first, then the world, and the pump
  // last, so the world never outlives a system it was given.
  InputPump pump;
  World world;
  std::unique_ptr<EventSystem> events;
};

float ScaleOf(Component* c) { return c->transform().localScale.x; }
// The hands show a press by moving their pivot as well as shrinking: 0.72 is the released height
// and 0.91 the pressed one.
float PivotYOf(Component* c) { return c->GetComponent<RectTransform>()->pivot.y; }

}  // namespace

// Each case returns a function that folds the guide's motion into one number. The loop takes that
// number after one frame and keeps the largest departure from it over the next 120 frames, so
// movement that comes back to its start is still noticed.
TEST_F(GuidesFixture, OnlyTheTappingAndSwipingHandsMoveWhileTheGameIsPaused) {
  struct Case {
    const char* name;
    bool animates;
    // Switches the guide on, sets it going, and returns what shows its motion.
    std::function<std::function<float()>(GuidesFixture&)> start;
  };
  // The two guides that should stand still are given input that would move them in running time;
  // without it, stillness would prove nothing about the pause.
  const Case cases[] = {
      {"FloatingHand", false, [](GuidesFixture& t) -> std::function<float()> {
         auto* hand = t.Switch<FloatingHand>("Overlay/Cursor Hand");
         t.Frames(12);  // settled into the released pose
         t.world.timeScale = 0;
         Input::InjectMouseDown({500, 300});
         // Scale and pivot can be added because a press does not cancel out: scale falls by 0.1
         // and pivot rises by 0.19, a net 0.09, which is above the 0.05 used below for motion.
         return [hand] { return ScaleOf(hand) + PivotYOf(hand); };
       }},
      {"TutorialHand", false, [](GuidesFixture& t) -> std::function<float()> {
         auto* guide = t.Switch<TutorialHand>("Overlay/Guide");
         t.Frames(2);
         t.world.timeScale = 0;
         Input::InjectMouseDown({100, 100});
         t.Frames(1);
         Input::InjectMouseMove({110, 100});  // held and moved away from the press
         Image* hand = guide->_handImage.Get();
         return [hand] { return hand->transform().position().x + ScaleOf(hand); };
       }},
      {"FloatingHandStatic", true, [](GuidesFixture& t) -> std::function<float()> {
         // Time is frozen before the hand is switched on, so its animation has to start as well as
         // run during the pause.
         t.world.timeScale = 0;
         auto* hand = t.Switch<FloatingHandStatic>("Overlay/Tapping Hand");
         return [hand] { return ScaleOf(hand); };
       }},
      {"FloatingHandSwiping", true, [](GuidesFixture& t) -> std::function<float()> {
         t.world.timeScale = 0;
         auto* hand = t.Switch<FloatingHandSwiping>("Overlay/Swiping Hand");
         return [hand] { return hand->_position.x + hand->_group->alpha; };
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reload();
    auto watch = c.start(*this);
    // One frame passes before the first reading, so the effects of switching on and of the
    // injected input's arrival do not count as motion.
    Frames(1);
    const float first = watch();
    float change = 0;
    for (int i = 0; i < 120; ++i) {
      Frames(1);
      change = std::max(change, std::abs(watch() - first));
    }
    if (c.animates) EXPECT_GT(change, 0.05f);
    else EXPECT_EQ(change, 0);
  }
}

TEST_F(GuidesFixture, FloatingHandFollowsThePointerAndSqueezesWhileItIsDown) {
  auto* hand = Switch<FloatingHand>("Overlay/Cursor Hand");
  Frames(12);
  EXPECT_NEAR(PivotYOf(hand), 0.72f, 1e-4f) << "the first frame settles into the released pose";
  EXPECT_FLOAT_EQ(ScaleOf(hand), 1);

  Input::InjectMouseMove({300, 200});
  Frames(1);
  // Checked one frame after the move: the hand sits on the pointer at once and does not glide to
  // it.
  EXPECT_NEAR(glm::distance(Xy(hand->transform().position()), Vec2(300, 200)), 0, 1e-3f);

  Input::InjectMouseDown({320, 210});
  // Eight frames are enough for the whole press, and the hand keeps to the pointer's new place
  // while it squeezes.
  Frames(8);
  EXPECT_NEAR(glm::distance(Xy(hand->transform().position()), Vec2(320, 210)), 0, 1e-3f);
  EXPECT_NEAR(PivotYOf(hand), 0.91f, 1e-4f);
  EXPECT_NEAR(ScaleOf(hand), 0.9f, 1e-4f);
  Frames(30);  // held: it stays pressed
  EXPECT_NEAR(ScaleOf(hand), 0.9f, 1e-4f);
  Input::InjectMouseUp({320, 210});
  Frames(11);
  EXPECT_NEAR(PivotYOf(hand), 0.72f, 1e-4f);
  EXPECT_NEAR(ScaleOf(hand), 1, 1e-4f);

  // A quick tap: the release waits for the press to finish, then the hand lets go.
  Tap({400, 400});
  // Two frames after the button went down the press is still playing, so the release that has
  // already come is only remembered in _shouldAnimateOut.
  EXPECT_TRUE(hand->_animatingIn);
  EXPECT_TRUE(hand->_shouldAnimateOut);
  Frames(2);
  EXPECT_TRUE(hand->_shouldAnimateOut);
  // The flag still stands four frames after the button went down and is clear after eight, so the
  // press ends somewhere between the two.
  Frames(4);
  EXPECT_FALSE(hand->_shouldAnimateOut) << "the release started once the press was done";
  Frames(12);
  EXPECT_NEAR(PivotYOf(hand), 0.72f, 1e-4f);
  EXPECT_NEAR(ScaleOf(hand), 1, 1e-4f);
}

TEST_F(GuidesFixture, FloatingHandHidesTheCursorAndDeactivatingShowsItAtOnce) {
  GameObject* obj = Find("Overlay/Cursor Hand");
  auto* hand = Switch<FloatingHand>("Overlay/Cursor Hand");
  EXPECT_FALSE(Cursor::visible());
  Frames(12);
  Input::InjectMouseDown({500, 300});
  Frames(2);  // switched off in the middle of the press
  // No frame runs between this and the check, so the cursor must come back from the deactivation
  // itself and not from a later update.
  obj->SetActive(false);
  EXPECT_TRUE(Cursor::visible());

  // The button comes up while the hand is inactive, so the hand cannot rely on seeing the release;
  // it has to start afresh when it is switched on again.
  Input::InjectMouseUp({500, 300});
  Frames(2);
  obj->SetActive(true);
  EXPECT_FALSE(Cursor::visible());
  Frames(12);  // back in the released pose, not stuck half pressed
  EXPECT_FALSE(hand->_animatingIn);
  EXPECT_NEAR(PivotYOf(hand), 0.72f, 1e-4f);
  EXPECT_NEAR(ScaleOf(hand), 1, 1e-4f);

  // Destroying an active hand must bring the cursor back too. The frame gives the destruction time
  // to happen.
  Destroy(obj);
  Frames(1);
  EXPECT_TRUE(Cursor::visible());
}

TEST_F(GuidesFixture, TappingHandTapsEveryThreeQuarterSecondsFromItsFirstFrame) {
  auto* hand = Switch<FloatingHandStatic>("Overlay/Tapping Hand");
  // Count the presses: the hand leaves its full size after resting there (the bouncing ease
  // touches full size inside a tap too, but never for long).
  int presses = 0, resting = 10;
  // Three seconds of frames. The rest count starts at 10, so a press in the very first frame is
  // counted as well.
  for (int i = 0; i < 60 * 3; ++i) {
    Frames(1);
    const bool atRest = ScaleOf(hand) > 1 - 1e-4f;
    // A press counts only after at least ten frames at full size; a bounce that touches full size
    // for a frame or two inside a tap stays below that.
    if (!atRest && resting >= 10) ++presses;
    resting = atRest ? resting + 1 : 0;
  }
  // At 0, 0.5, then every 0.75 s: 0.5, 1.25, 2.0, 2.75 within three seconds.
  EXPECT_EQ(presses, 5);
}

TEST_F(GuidesFixture, SwipingHandPausesDragsVisiblyAndReturnsFaded) {
  auto* hand = Switch<FloatingHandSwiping>("Overlay/Swiping Hand");
  Frames(1);
  CanvasGroup* group = hand->_group.Get();
  ASSERT_NE(group, nullptr);
  // Starts at 1 for the frame already run above, so that the total compares with the 30 frames of
  // half a second. The limit of 60 ends the loop if the hand never sets off.
  int waited = 1;
  while (hand->_ready && waited < 60) Frames(1), ++waited;
  EXPECT_NEAR(waited, 30, 1) << "a half-second pause before the drag";
  EXPECT_NEAR(glm::distance(Xy(hand->_position), kStart), 0, 0.5f);

  // Eight frames and the one below make nine, which is the 0.15 s.
  Frames(8);
  const Vec3 before = hand->_position;
  Frames(1);  // 0.15 s into the drag: pressed and shown, where the path was at the frame's start
  EXPECT_FLOAT_EQ(group->alpha, 1);
  EXPECT_NEAR(ScaleOf(hand), 0.9f, 1e-4f);
  EXPECT_NEAR(PivotYOf(hand), 0.91f, 1e-4f);
  // Within a frame the hand is placed first and the path advanced afterwards, so the transform
  // shows the earlier value of _position while _position itself has moved on.
  EXPECT_NEAR(glm::distance(Xy(hand->transform().position()), Xy(before)), 0, 1e-3f);
  EXPECT_FLOAT_EQ(hand->transform().localPosition.z, -50);
  EXPECT_GT(hand->_position.x, before.x);

  Frames(50);  // 1 s: at the end of the drag
  EXPECT_NEAR(glm::distance(Xy(hand->_position), kEnd), 0, 0.5f);
  EXPECT_FLOAT_EQ(group->alpha, 1);
  Frames(12);  // on the way back: released and faded out
  EXPECT_FLOAT_EQ(group->alpha, 0);
  EXPECT_NEAR(ScaleOf(hand), 1, 1e-4f);
  EXPECT_NEAR(PivotYOf(hand), 0.72f, 1e-4f);
  // The path is still on its way back although the hand is already invisible, so the fade ends
  // well before the return does.
  EXPECT_GT(hand->_position.x, kStart.x + 1);
  EXPECT_FALSE(hand->_ready);

  // 9 + 50 + 12 + 49 = 120 frames since the drag began, the full two seconds out and back.
  Frames(49);  // 2 s: back at the start, waiting for the next cycle
  EXPECT_TRUE(hand->_ready);
  EXPECT_NEAR(glm::distance(Xy(hand->_position), kStart), 0, 0.5f);
  int between = 0;
  while (hand->_ready && between < 60) Frames(1), ++between;
  // The pause before the second drag is as long as the first, so the cycle does not shorten when
  // it repeats.
  EXPECT_NEAR(between, 30, 1);
  Frames(1);
  EXPECT_TRUE(hand->_animatingIn) << "the next drag presses in again";
}

TEST_F(GuidesFixture, AClickPlaysAtTheClickPointAndASecondClickDuringItIsIgnored) {
  auto* guide = Switch<TutorialHand>("Overlay/Guide");
  Image* hand = guide->_handImage.Get();
  Frames(2);
  // Before any input the target is the hand's own place, so the guide has nowhere to go.
  EXPECT_EQ(guide->_targetPosition, kCentre);
  const Vec2 p{900, 500};
  Tap(p);
  ASSERT_NE(guide->_clickSeq, nullptr);
  // Kept only to compare addresses: a second click that started a new sequence would put another
  // object here.
  const Sequence* first = guide->_clickSeq.get();

  Seconds(0.3f);  // the move is over
  EXPECT_NEAR(glm::distance(Xy(hand->transform().position()), p), 0, 0.5f);
  const Vec2 q{300, 200};
  Tap(q);  // at 0.35 s, while the hand squeezes
  EXPECT_EQ(guide->_clickSeq.get(), first);
  // The squeeze is short, so the scale is sampled on each of 20 frames and the smallest kept. The
  // lowest point may fall between two frames, hence the tolerance of 0.02.
  float smallest = 1;
  for (int i = 0; i < 20; ++i) {
    Frames(1);
    smallest = std::min(smallest, ScaleOf(hand));
  }
  EXPECT_NEAR(smallest, 0.5f, 0.02f);
  Seconds(0.3f);  // 0.3 + 0.5 s in all, with a frame to spare
  EXPECT_EQ(guide->_clickSeq, nullptr);
  // Still p and not q: the ignored click must not change the target either.
  EXPECT_EQ(guide->_targetPosition, p);
  EXPECT_NEAR(ScaleOf(hand), 1, 1e-4f);
  // The pointer rests where it last went down: the hand stays at the click, full size.
  Seconds(1);
  EXPECT_NEAR(glm::distance(Xy(hand->transform().position()), p), 0, 1e-3f);
  EXPECT_FLOAT_EQ(ScaleOf(hand), 1);
}

TEST_F(GuidesFixture, TutorialHandStaysStillUntilThePointerLeavesThePressThenGlidesAndSqueezes) {
  auto* guide = Switch<TutorialHand>("Overlay/Guide");
  Image* hand = guide->_handImage.Get();
  Frames(2);
  const Vec2 p{900, 500};
  Input::InjectMouseDown(p);
  // A press takes over the target at once, but the hand stays at the centre for as long as the
  // pointer does not move.
  Seconds(1);
  EXPECT_EQ(guide->_targetPosition, p);
  EXPECT_EQ(Xy(hand->transform().position()), kCentre) << "held at the point of the press";
  EXPECT_FLOAT_EQ(ScaleOf(hand), 1);

  // One pixel away from the press is enough to let the hand go.
  const Vec2 moved = p + Vec2{1, 0};
  Input::InjectMouseMove(moved);
  Seconds(1);
  EXPECT_NEAR(glm::distance(Xy(hand->transform().position()), moved), 0, 0.01f);
  // A held pointer squeezes the hand to 0.6, less deeply than the 0.5 of a click.
  EXPECT_NEAR(ScaleOf(hand), 0.6f, 0.01f) << "held near its target, the hand squeezes";

  // The release is at another point than the press, so it counts as the end of a drag and starts
  // no click sequence.
  Input::InjectMouseUp(moved);  // away from the press: no click
  Frames(1);
  EXPECT_EQ(guide->_clickSeq, nullptr);
  Seconds(2);
  EXPECT_NEAR(ScaleOf(hand), 1, 0.01f);
  EXPECT_NEAR(glm::distance(Xy(hand->transform().position()), moved), 0, 0.01f);
}

TEST_F(GuidesFixture, TrailDotsFadeOutAndDestroyThemselves) {
  auto* guide = Switch<TutorialHand>("Overlay/Trail Guide");
  Transform& trail = Find("Overlay/Trail")->transform;
  Frames(2);
  EXPECT_EQ(trail.childCount(), 0u) << "no dot while the hand is on its target";
  Input::InjectMouseDown({1100, 360});
  Frames(1);
  // The one-pixel move sets the hand gliding from the centre towards x = 1101, a way of 461
  // pixels, long enough for several gaps of 30 between dots.
  Input::InjectMouseMove({1101, 360});
  Frames(1);
  ASSERT_GE(trail.childCount(), 1u);
  GameObject* dot = trail.GetChild(0)->gameObject();
  // The Ref tells when the dot is destroyed. The plain image pointer is valid only until then,
  // which is why the loop asserts the Ref before each reading.
  Ref<GameObject> first = dot;
  Image* image = dot->GetComponent<Image>();
  EXPECT_NEAR(glm::distance(Xy(dot->transform.position()), kCentre), 0, 0.5f) << "dropped where the hand was";

  float alpha = image->color.a;
  // 26 frames are about 0.43 s, inside the life time of 0.5 s, so the dot must still exist and be
  // fainter on each frame than on the last.
  for (int i = 0; i < 26; ++i) {
    Frames(1);
    ASSERT_TRUE(first);
    EXPECT_LT(image->color.a, alpha);
    alpha = image->color.a;
  }
  EXPECT_GT(alpha, 0);
  // 26 + 6 = 32 frames, about 0.53 s, just past the life time.
  Frames(6);
  EXPECT_FALSE(first) << "gone after its life time";
  EXPECT_GT(trail.childCount(), 1u) << "the glide dropped more dots on the way";

  Input::InjectMouseUp({1101, 360});
  // Long enough for the hand to arrive and for the last dots it dropped to fade out as well.
  Seconds(1.5f);
  EXPECT_EQ(trail.childCount(), 0u);
  (void)guide;
}

TEST_F(GuidesFixture, PointerFacesTheCameraLevelAndBobsAboveItsPlace) {
  struct Case {
    const char* name;
    Vec3 camera;
  };
  const Vec3 place{3, 0, 5};
  const Case cases[] = {
      {"camera south", {3, 5, -5}}, {"camera north", {3, 8, 15}}, {"camera west", {-7, 2, 5}},
      {"camera east", {13, 5, 5}},  {"camera south-east", {9, 5, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reload();
    // The camera is moved before the marker is switched on, so the marker's first frame already
    // sees it in its new place.
    Find("Main Camera")->transform.localPosition = c.camera;
    auto* pointer = Switch<TutorialPointer>("Marker");
    Vec3 toCamera = c.camera - place;
    // The height difference is dropped, so the pointer turns but does not tilt. For the west
    // camera, (-7, 2, 5) - (3, 0, 5) = (-10, 2, 0) becomes the direction (-1, 0, 0).
    toCamera.y = 0;
    toCamera = glm::normalize(toCamera);
    // Both start outside the bob's range of 0 to 1, so neither check below can pass on its
    // starting value.
    float low = 2, high = -1;
    for (int i = 0; i < 100; ++i) {  // 1.67 s: more than one bob of pi / 2 s
      Frames(1);
      const Transform& t = pointer->transform();
      // Up points down: the marker hangs upside down while it faces the camera.
      ASSERT_NEAR(glm::distance(t.up(), Vec3(0, -1, 0)), 0, 1e-4f);
      ASSERT_NEAR(glm::distance(t.forward(), toCamera), 0, 1e-4f);
      // The sine is scaled to run from 0 to 1, so the pointer never dips below its place. At sin =
      // -1 the bob is 0, and at sin = 1 it is 1.
      const float bob = 0.5f * std::sin(4 * float(world.time())) + 0.5f;
      // The expected place is built from the fixed starting point on each frame, 1.5 units towards
      // the camera plus the bob, so offsets that added up from frame to frame would fail here.
      ASSERT_NEAR(glm::distance(t.position(), place + toCamera * 1.5f + Vec3{0, bob, 0}), 0, 1e-4f);
      low = std::min(low, t.position().y);
      high = std::max(high, t.position().y);
    }
    EXPECT_EQ(pointer->startPos, place);
    // Frames may step over the exact turning points of the curve, hence the tolerance.
    EXPECT_NEAR(low, 0, 0.01f);
    EXPECT_NEAR(high, 1, 0.01f);
  }
}

TEST_F(GuidesFixture, PointerPositionOnTheGroundPlaneOrZero) {
  struct Case {
    const char* name;
    Vec3 camera, euler;
    bool mainCamera;
    Vec3 expected;
  };
  // The ray meets a level plane at height 0.5. Looking down from 10.5 it travels 10 units to (2,
  // 0.5, 4), and looking up from -5 it travels 5.5. A level ray never meets the plane, and from
  // above an upward ray has it behind, so both give zero.
  const Case cases[] = {
      {"looking down", {2, 10.5f, 4}, {90, 0, 0}, true, {2, 0.5f, 4}},
      {"looking level", {0, 3, 0}, {0, 0, 0}, true, {0, 0, 0}},
      {"looking up from below", {0, -5, 0}, {-90, 0, 0}, true, {0, 0.5f, 0}},
      {"looking up from above", {0, 5, 0}, {-90, 0, 0}, true, {0, 0, 0}},
      {"no main camera", {2, 10.5f, 4}, {90, 0, 0}, false, {0, 0, 0}},
  };
  auto* hand = Switch<FloatingHand>("Overlay/Cursor Hand");
  GameObject* cam = Find("Main Camera");
  // With the pointer at the screen's centre the ray runs straight along the camera's view, which
  // keeps the expected points simple.
  Input::InjectMouseMove(kCentre);
  Frames(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cam->transform.localPosition = c.camera;
    cam->transform.SetLocalEulerAngles(c.euler);
    // The camera is found by its tag, so retagging it is enough to leave the scene without a main
    // camera. No frame runs between the cases, so each call has to look at the camera as it is
    // now.
    cam->tag = c.mainCamera ? "MainCamera" : "Untagged";
    EXPECT_NEAR(glm::distance(hand->GetPointerPosition(), c.expected), 0, 1e-3f);
  }
}

TEST_F(GuidesFixture, BadGuideDataNamesTheField) {
  struct Case {
    const char* name;
    const char* component;
    const char* field;
    const char* problem;
  };
  // The second case leaves _useTrail out, yet a dot template without an image is still refused.
  const Case cases[] = {
      {"trail without holder",
       R"({"type": "TutorialHand", "_handImage": "Hand", "_useTrail": true, "_trailImageTemplate": "TestTrailDot"})",
       "/_trailHolder", "missing field"},
      {"dot without an image",
       R"({"type": "TutorialHand", "_handImage": "Hand", "_trailImageTemplate": "TestBareDot"})",
       "/_trailImageTemplate", "no Image"},
      {"hand image missing", R"({"type": "TutorialHand"})", "/_handImage", "missing field"},
      {"swipe without its end", R"({"type": "FloatingHandSwiping", "Position1": "Hand"})", "/Position2", "missing field"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case, so a line from an earlier one cannot satisfy the search.
    Log::Clear();
    Json scene = Json::parse(R"({"objects": [{"name": "Hand", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]})");
    // The object already has two components, so the bad one gets index 2, the number in the path
    // searched for below.
    scene["objects"][0]["components"].push_back(Json::parse(c.component));
    world.RegisterSceneJson("Bad", scene);
    // The load must fail as a whole. It is additive, so it does not ask for the fixture's scene to
    // be replaced.
    EXPECT_FALSE(world.LoadSceneNow("Bad", LoadSceneMode::Additive));
    bool named = false;
    // Path and problem have to appear in the same line; two lines that each hold one of them do
    // not count.
    for (const LogLine& line : Log::Lines())
      named |= line.text.find(std::string("/components/2") + c.field) != std::string::npos &&
               line.text.find(c.problem) != std::string::npos;
    EXPECT_TRUE(named) << "no log line names " << c.field;
  }
}
