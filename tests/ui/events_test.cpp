// Pointer routing: what a press hits, when a click fires, drags and drops, and the real input path.
#include "ui/ui_fixture.h"

using namespace ui_test;

namespace {

const Vec2 kCentre{960, 540};

// Records every pointer event it gets, in order.
class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler,
                 public IDropHandler {
 public:
  std::vector<std::string> log;
  PointerEventData last;
  void Note(const char* what, PointerEventData& e) {
    log.push_back(what);
    last = e;
  }
  void OnPointerDown(PointerEventData& e) override { Note("down", e); }
  void OnPointerUp(PointerEventData& e) override { Note("up", e); }
  void OnPointerClick(PointerEventData& e) override { Note("click", e); }
  void OnBeginDrag(PointerEventData& e) override { Note("begin", e); }
  void OnDrag(PointerEventData& e) override { Note("drag", e); }
  void OnEndDrag(PointerEventData& e) override { Note("end", e); }
  void OnDrop(PointerEventData& e) override { Note("drop", e); }
};

// Takes only clicks and drops, like a merge-board cell.
class Cell : public Component, public IDropHandler {
 public:
  std::vector<GameObject*> dropped;
  GameObject* enterSeen = nullptr;
  void OnDrop(PointerEventData& e) override {
    dropped.push_back(e.pointerDrag);
    enterSeen = e.pointerEnter;
  }
};

using Strings = std::vector<std::string>;

}  // namespace

struct Routing : UiFixture {
  void SetUp() override {
    UiFixture::SetUp();
    canvas = MakeCanvas();
    back = MakeImage(canvas, "Back", {0, 0}, {400, 400})->gameObject()->AddComponent<Recorder>();
    front = MakeImage(canvas, "Front", {0, 0}, {200, 200})->gameObject()->AddComponent<Recorder>();
  }
  Canvas* canvas = nullptr;
  Recorder* back = nullptr;   // drawn first
  Recorder* front = nullptr;  // later sibling, on top
};

TEST_F(Routing, TopmostElementTakesThePress) {
  Tap(kCentre);
  EXPECT_EQ(front->log, (Strings{"down", "up", "click"}));
  EXPECT_TRUE(back->log.empty());
  // Outside the front one but inside the back one.
  Tap(kCentre + Vec2{150, 0});
  EXPECT_EQ(back->log, (Strings{"down", "up", "click"}));

  // Moving the back one last puts it on top.
  back->transform().SetAsLastSibling();
  front->log.clear();
  back->log.clear();
  Tap(kCentre);
  EXPECT_EQ(back->log, (Strings{"down", "up", "click"}));
  EXPECT_TRUE(front->log.empty());
}

TEST_F(Routing, HigherSortOrderCanvasIsOnTopWhateverTheCreationOrder) {
  Canvas* popup = MakeCanvas("Popup", 10);
  Canvas* under = MakeCanvas("Under", -5);
  auto* onPopup = MakeImage(popup, "Panel", {0, 0}, {100, 100})->gameObject()->AddComponent<Recorder>();
  auto* onUnder = MakeImage(under, "Panel", {0, 0}, {600, 600})->gameObject()->AddComponent<Recorder>();
  Tap(kCentre);
  EXPECT_EQ(onPopup->log.size(), 3u);
  EXPECT_TRUE(front->log.empty());
  EXPECT_TRUE(onUnder->log.empty());
  Tap(kCentre + Vec2{250, 0});  // only the canvas at -5 is there
  EXPECT_EQ(onUnder->log.size(), 3u);
}

TEST_F(Routing, WhatCannotTakeThePressLetsItThroughOrGetsNothing) {
  struct Case {
    const char* name;
    std::function<void(Routing&)> change;
    bool backGetsIt;  // else nothing does
  };
  const std::vector<Case> cases = {
      {"group not blocking", [](Routing& t) { t.front->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false; }, true},
      {"group above not blocking",
       [](Routing& t) {
         // Front moves under a holder whose group does not block.
         GameObject* holder = GameObject::Create("Holder", &t.canvas->transform());
         holder->AddComponent<RectTransform>()->sizeDelta = {1000, 1000};
         holder->AddComponent<CanvasGroup>()->blocksRaycasts = false;
         t.front->transform().SetParent(&holder->transform, false);
       },
       true},
      {"not a raycast target", [](Routing& t) { t.front->GetComponent<Image>()->raycastTarget = false; }, true},
      {"image disabled", [](Routing& t) { t.front->GetComponent<Image>()->SetEnabled(false); }, true},
      {"object inactive", [](Routing& t) { t.front->gameObject()->SetActive(false); }, true},
      {"parent inactive",
       [](Routing& t) {
         GameObject* holder = GameObject::Create("Holder", &t.canvas->transform());
         holder->AddComponent<RectTransform>();
         t.front->transform().SetParent(&holder->transform, false);
         holder->SetActive(false);
       },
       true},
      {"canvas disabled", [](Routing& t) { t.canvas->SetEnabled(false); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    c.change(*this);
    Tap(kCentre);
    EXPECT_TRUE(front->log.empty());
    EXPECT_EQ(back->log.size(), c.backGetsIt ? 3u : 0u);
    EXPECT_EQ(events->IsPointerOverUI(0), c.backGetsIt);
  }
}

TEST_F(Routing, ClickFiresOnlyWhenReleasedOnThePressedButton) {
  int clicks = 0;
  Button* button = MakeButton(canvas, "Button", {0, 0}, {200, 200}, &clicks);  // on top of both
  struct Case {
    const char* name;
    std::vector<Vec2> path;  // after the press at the centre; the last is the release point
    bool click;
  };
  const std::vector<Case> cases = {
      {"released in place", {kCentre}, true},
      {"moved inside", {kCentre + Vec2{30, -20}, kCentre + Vec2{60, 40}}, true},
      {"released outside everything", {kCentre + Vec2{500, 0}}, false},
      {"released on the element below", {kCentre + Vec2{150, 0}}, false},
      {"slid off and back", {kCentre + Vec2{500, 0}, kCentre + Vec2{10, 10}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clicks = 0;
    back->log.clear();
    Down(kCentre);
    EXPECT_TRUE(button->isPressed());
    for (Vec2 p : c.path) MoveTo(p);
    Up(c.path.back());
    EXPECT_EQ(clicks, c.click ? 1 : 0);
    EXPECT_FALSE(button->isPressed());
    EXPECT_TRUE(back->log.empty()) << "the element below never hears of it";
  }
}

TEST_F(Routing, ADraggableElementIsNotClickedOnceItMoves) {
  Down(kCentre);
  MoveTo(kCentre + Vec2{4, 3});  // within the threshold
  Up(kCentre + Vec2{4, 3});
  EXPECT_EQ(front->log, (Strings{"down", "up", "click"}));
  front->log.clear();
  Down(kCentre);
  MoveTo(kCentre + Vec2{40, 0});
  MoveTo(kCentre);
  Up(kCentre);
  // Released over itself: what it carries is not under the finger, the element below takes the drop.
  EXPECT_EQ(front->log, (Strings{"down", "begin", "drag", "drag", "up", "end"}));
  EXPECT_EQ(back->log, (Strings{"drop"}));
}

TEST_F(Routing, DraggingAParentReleasesTheButtonWithoutAClick) {
  // A scrolling list (drag handler) under a button (click handler).
  auto* list = MakeImage(canvas, "List", {0, 0}, {800, 800})->gameObject()->AddComponent<Recorder>();
  int clicks = 0;
  Button* b = MakeButton(list, "Item", {0, 0}, {200, 100}, &clicks);
  Down(kCentre);
  EXPECT_TRUE(b->isPressed());
  MoveTo(kCentre + Vec2{0, 5});  // under the threshold: still a tap
  EXPECT_TRUE(b->isPressed());
  MoveTo(kCentre + Vec2{0, 60});
  EXPECT_FALSE(b->isPressed());
  MoveTo(kCentre + Vec2{0, 10});
  Up(kCentre + Vec2{0, 10});
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(list->log, (Strings{"begin", "drag", "drag", "end"}));
}

TEST_F(Routing, NonInteractableButtonsNeverClick) {
  int clicks = 0;
  Button* b = MakeButton(canvas, "Play", {0, 300}, {200, 100}, &clicks);
  const Vec2 at = kCentre + Vec2{0, 300};
  Tap(at);
  EXPECT_EQ(clicks, 1);
  b->interactable = false;
  Tap(at);
  b->interactable = true;
  b->gameObject()->AddComponent<CanvasGroup>()->interactable = false;
  Tap(at);
  EXPECT_EQ(clicks, 1);
  // Still over UI: a press on a greyed-out button must not fire the rifle either.
  Down(at);
  EXPECT_TRUE(events->IsPointerOverUI(0));
  Up(at);
}

TEST_F(Routing, DragCarriesThePartAndDropsItOnTheCellUnderTheFinger) {
  Image* cellA = MakeImage(canvas, "CellA", {-300, 0}, {150, 150});
  Image* cellB = MakeImage(canvas, "CellB", {300, 0}, {150, 150});
  auto* dropA = cellA->gameObject()->AddComponent<Cell>();
  auto* dropB = cellB->gameObject()->AddComponent<Cell>();
  auto* part = MakeImage(cellA, "Part", {0, 0}, {120, 120})->gameObject()->AddComponent<Recorder>();
  const Vec2 a = kCentre + Vec2{-300, 0}, b = kCentre + Vec2{300, 0};

  Down(a);
  // The board lets presses through the carried part so the cell under it can be found.
  part->GetComponent<Image>()->raycastTarget = false;
  for (int i = 1; i <= 6; ++i) MoveTo(a + (b - a) * (i / 6.0f));
  Up(b);
  EXPECT_EQ(part->log.front(), "down");
  EXPECT_EQ(std::count(part->log.begin(), part->log.end(), "begin"), 1);
  EXPECT_EQ(part->log.back(), "end");
  EXPECT_EQ(std::count(part->log.begin(), part->log.end(), "click"), 0);
  EXPECT_EQ(part->last.pointerDrag, part->gameObject());
  EXPECT_EQ(part->last.pressPosition, a);
  ASSERT_EQ(dropB->dropped.size(), 1u);
  EXPECT_EQ(dropB->dropped[0], part->gameObject());
  EXPECT_EQ(dropB->enterSeen, cellB->gameObject());
  EXPECT_TRUE(dropA->dropped.empty());
}

TEST_F(Routing, IsPointerOverUiFollowsWhereThePressLanded) {
  int clicks = 0;
  MakeButton(canvas, "Fire", {600, -300}, {200, 200}, &clicks);
  const Vec2 onButton = kCentre + Vec2{600, -300};
  const Vec2 onScene{100, 900};

  Down(onScene, 1);
  EXPECT_FALSE(events->IsPointerOverUI(1));
  Down(onButton, 2);  // a second finger on the button
  EXPECT_TRUE(events->IsPointerOverUI(2));
  EXPECT_FALSE(events->IsPointerOverUI(1));
  EXPECT_TRUE(events->IsPointerOverUI());  // any pointer
  MoveTo(onScene + Vec2{500, -300}, 2);   // slid off, still held
  EXPECT_TRUE(events->IsPointerOverUI(2));
  Up(onScene + Vec2{500, -300}, 2);
  EXPECT_TRUE(events->IsPointerOverUI(2)) << "the frame of the release still counts";
  Up(onScene, 1);
  EXPECT_FALSE(events->IsPointerOverUI(1));
  events->BeginFrame();
  EXPECT_FALSE(events->IsPointerOverUI());
  EXPECT_EQ(clicks, 0);
}

TEST_F(Routing, TwoFingersPressTwoButtonsIndependently) {
  int left = 0, right = 0;
  MakeButton(canvas, "Left", {-500, 0}, {200, 200}, &left);
  MakeButton(canvas, "Right", {500, 0}, {200, 200}, &right);
  Down(kCentre + Vec2{-500, 0}, 1);
  Down(kCentre + Vec2{500, 0}, 2);
  Up(kCentre + Vec2{500, 0}, 2);
  EXPECT_EQ(right, 1);
  EXPECT_EQ(left, 0);
  Up(kCentre + Vec2{-500, 0}, 1);
  EXPECT_EQ(left, 1);
}

TEST_F(Routing, InjectedTouchesGoThroughThePlatformInput) {
  events.reset();
  events = std::make_unique<EventSystem>();  // reads Input each frame
  int clicks = 0;
  MakeButton(canvas, "Play", {0, 0}, {300, 120}, &clicks);
  auto frame = [&] {
    Input::Update();  // no Platform in this world: advance input by hand, as it would
    world.Step(1 / 60.f);
  };
  Input::InjectTap(kCentre);
  frame();
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(events->IsPointerOverUI(0));
  frame();
  EXPECT_EQ(clicks, 1);
  // A touch that begins on the button and ends off it.
  Input::InjectTouch(3, TouchPhase::Began, kCentre);
  frame();
  Input::InjectTouch(3, TouchPhase::Moved, kCentre + Vec2{400, 300});
  frame();
  Input::InjectTouch(3, TouchPhase::Ended, kCentre + Vec2{400, 300});
  frame();
  EXPECT_EQ(clicks, 1);
  // Input forgotten while a finger is down (scene change): the press ends without a click.
  Input::InjectTouch(4, TouchPhase::Began, kCentre);
  frame();
  Input::Reset();
  frame();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(events->PressedObject(4), nullptr);
}
