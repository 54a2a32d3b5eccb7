// Drag and drop by finger: a carried part follows its own finger, lands on what lies under that
// finger, and a second finger neither steals nor ends it. Touches go through the platform input.
#include "support/input_pump.h"
#include "ui/ui_fixture.h"

using namespace ui_test;

namespace {

// A rifle part that follows the finger dragging it (an overlay canvas: world = screen points).
class Part : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
 public:
  std::vector<std::string> log;  // "begin 1", "end 1": what happened, by finger
  void OnBeginDrag(PointerEventData& e) override { log.push_back("begin " + std::to_string(e.pointerId)); }
  void OnDrag(PointerEventData& e) override {
    fingers.push_back(e.pointerId);
    transform().SetPosition({e.position.x, e.position.y, 0});
  }
  void OnEndDrag(PointerEventData& e) override { log.push_back("end " + std::to_string(e.pointerId)); }
  std::vector<int> fingers;  // the finger of every OnDrag
  Vec2 At() const { return {transform().position().x, transform().position().y}; }
};

class Slot : public Component, public IDropHandler {
 public:
  std::vector<std::pair<GameObject*, int>> drops;  // what landed, by which finger
  void OnDrop(PointerEventData& e) override { drops.push_back({e.pointerDrag, e.pointerId}); }
};

}  // namespace

struct DragDrop : UiFixture {
  void SetUp() override {
    UiFixture::SetUp();
    events.reset();
    events = std::make_unique<EventSystem>();  // reads the platform's touches
    world.AddSystem(&pump);
    Canvas* canvas = MakeCanvas("Board", 0, false);
    for (int i = 0; i < 4; ++i) {
      Image* cell = MakeImage(canvas, "Cell" + std::to_string(i), cellAt[i] - Vec2{960, 540}, {160, 160});
      slots[i] = cell->gameObject()->AddComponent<Slot>();
    }
    // The parts stay raycast targets: the drop still finds the cell under them.
    p1 = MakeImage(slots[0], "Scope", {0, 0}, {120, 120})->gameObject()->AddComponent<Part>();
    p2 = MakeImage(slots[2], "Barrel", {0, 0}, {120, 120})->gameObject()->AddComponent<Part>();
  }
  void TearDown() override {
    world.RemoveSystem(&pump);
    UiFixture::TearDown();
  }
  void Touch(int finger, TouchPhase phase, Vec2 at) { Input::InjectTouch(finger, phase, at); }
  void Frame() { world.Step(1 / 60.f); }
  // Moves a finger there in a few frames.
  void Slide(int finger, Vec2 from, Vec2 to, int steps = 4) {
    for (int i = 1; i <= steps; ++i) {
      Touch(finger, TouchPhase::Moved, from + (to - from) * (float(i) / float(steps)));
      Frame();
    }
  }
  InputPump pump;
  const Vec2 cellAt[4] = {{400, 300}, {1500, 300}, {400, 800}, {1500, 800}};
  Slot* slots[4] = {};
  Part* p1 = nullptr;
  Part* p2 = nullptr;
};

TEST_F(DragDrop, ASecondFingerNeitherMovesNorEndsTheFirstFingersDrag) {
  const Vec2 middle{950, 300};
  Touch(1, TouchPhase::Began, cellAt[0]);
  Frame();
  Slide(1, cellAt[0], middle);
  ASSERT_EQ(events->DraggedObject(1), p1->gameObject());
  EXPECT_NEAR(glm::length(p1->At() - middle), 0, 0.01f);

  // A second finger lands right on the carried part, moves away and lifts.
  Touch(2, TouchPhase::Began, middle);
  Frame();
  EXPECT_EQ(events->PressedObject(2), nullptr) << "what a finger carries cannot be pressed by another";
  Slide(2, middle, {950, 900});
  Vec2 f2;
  ASSERT_TRUE(events->ScreenPointOfPointer(2, f2));
  EXPECT_EQ(f2, Vec2(950, 900));
  Touch(2, TouchPhase::Ended, {950, 900});
  Frame();
  EXPECT_NEAR(glm::length(p1->At() - middle), 0, 0.01f) << "the part stayed with finger 1";
  EXPECT_EQ(p1->log, (std::vector<std::string>{"begin 1"}));

  Slide(1, middle, cellAt[1]);
  Touch(1, TouchPhase::Ended, cellAt[1]);
  Frame();
  EXPECT_EQ(p1->log, (std::vector<std::string>{"begin 1", "end 1"}));
  EXPECT_TRUE(std::all_of(p1->fingers.begin(), p1->fingers.end(), [](int f) { return f == 1; }));
  ASSERT_EQ(slots[1]->drops.size(), 1u);
  EXPECT_EQ(slots[1]->drops[0], std::make_pair(p1->gameObject(), 1));
  for (int i : {0, 2, 3}) EXPECT_TRUE(slots[i]->drops.empty()) << i;
  EXPECT_FALSE(events->ScreenPointOfPointer(1, f2));
}

TEST_F(DragDrop, TwoFingersDragTwoPartsAtOnce) {
  // Moves interleave frame by frame; the releases come in either order.
  for (bool firstLiftsFirst : {true, false}) {
    SCOPED_TRACE(firstLiftsFirst);
    TearDown();
    SetUp();
    Touch(1, TouchPhase::Began, cellAt[0]);
    Touch(2, TouchPhase::Began, cellAt[2]);
    Frame();
    for (int i = 1; i <= 5; ++i) {
      const float t = float(i) / 5;
      Touch(1, TouchPhase::Moved, cellAt[0] + (cellAt[1] - cellAt[0]) * t);
      Touch(2, TouchPhase::Moved, cellAt[2] + (cellAt[3] - cellAt[2]) * t);
      Frame();
    }
    EXPECT_NEAR(glm::length(p1->At() - cellAt[1]), 0, 0.01f);
    EXPECT_NEAR(glm::length(p2->At() - cellAt[3]), 0, 0.01f);
    Touch(firstLiftsFirst ? 1 : 2, TouchPhase::Ended, firstLiftsFirst ? cellAt[1] : cellAt[3]);
    Frame();
    Touch(firstLiftsFirst ? 2 : 1, TouchPhase::Ended, firstLiftsFirst ? cellAt[3] : cellAt[1]);
    Frame();
    ASSERT_EQ(slots[1]->drops.size(), 1u);
    ASSERT_EQ(slots[3]->drops.size(), 1u);
    EXPECT_EQ(slots[1]->drops[0], std::make_pair(p1->gameObject(), 1));
    EXPECT_EQ(slots[3]->drops[0], std::make_pair(p2->gameObject(), 2));
    EXPECT_EQ(p1->log, (std::vector<std::string>{"begin 1", "end 1"}));
    EXPECT_EQ(p2->log, (std::vector<std::string>{"begin 2", "end 2"}));
  }
}

TEST_F(DragDrop, OfTwoFingersOnOnePartTheFirstToMoveKeepsIt) {
  Touch(1, TouchPhase::Began, cellAt[0]);
  Touch(2, TouchPhase::Began, cellAt[0] + Vec2{20, 0});
  Frame();
  Slide(2, cellAt[0] + Vec2{20, 0}, cellAt[3]);
  Slide(1, cellAt[0], cellAt[1]);  // too late: finger 2 has it
  Touch(1, TouchPhase::Ended, cellAt[1]);
  Frame();
  EXPECT_EQ(p1->log, (std::vector<std::string>{"begin 2"}));
  EXPECT_TRUE(slots[1]->drops.empty());
  Touch(2, TouchPhase::Ended, cellAt[3]);
  Frame();
  EXPECT_EQ(p1->log, (std::vector<std::string>{"begin 2", "end 2"}));
  ASSERT_EQ(slots[3]->drops.size(), 1u);
  EXPECT_EQ(slots[3]->drops[0], std::make_pair(p1->gameObject(), 2));
}

TEST_F(DragDrop, ADropOverNothingLandsNowhereAndADropOnItsOwnCellIsSeen) {
  struct Case {
    const char* name;
    Vec2 release;
    int slot;  // -1: none
  };
  for (Case c : {Case{"empty board", {950, 550}, -1}, Case{"back where it came from", cellAt[0] + Vec2{30, 30}, 0}}) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Touch(1, TouchPhase::Began, cellAt[0]);
    Frame();
    Slide(1, cellAt[0], {950, 550});
    Slide(1, {950, 550}, c.release);
    Touch(1, TouchPhase::Ended, c.release);
    Frame();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(slots[i]->drops.size(), i == c.slot ? 1u : 0u) << i;
    EXPECT_EQ(p1->log.back(), "end 1");
  }
}
