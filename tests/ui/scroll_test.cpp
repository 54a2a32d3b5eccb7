// ScrollRect: finger drags, flings with inertia, elastic and clamped ends, the wheel, taps on
// buttons in the list; all while the game's time stands still, as in the menus.
#include <cmath>

#include "support/input_pump.h"
#include "ui/ui_fixture.h"

using namespace ui_test;

struct Scroll : UiFixture {
  // A 400×300 list in the middle of an unscaled canvas (screen y 390..690) holding ten 100-tall
  // cards in a column that the fitter sizes to 1000.
  void SetUp() override {
    UiFixture::SetUp();
    world.timeScale = 0;
    Canvas* canvas = MakeCanvas("Canvas", 0, false);
    Image* list = MakeImage(canvas, "List", {0, 0}, {400, 300});
    list->gameObject()->AddComponent<RectMask2D>();
    scroll = list->gameObject()->AddComponent<ScrollRect>();
    scroll->horizontal = false;
    content = MakeImage(list, "Content", {0, 0}, {0, 0})->rectTransform();
    content->GetComponent<Image>()->raycastTarget = false;
    content->anchorMin = {0, 1};
    content->anchorMax = {1, 1};
    content->pivot = {0.5f, 1};
    auto* column = content->gameObject()->AddComponent<VerticalLayoutGroup>();
    column->childForceExpandHeight = false;
    content->gameObject()->AddComponent<ContentSizeFitter>()->verticalFit = FitMode::PreferredSize;
    for (int i = 0; i < 10; ++i) {
      Image* card = MakeImage(content, "Card" + std::to_string(i), {0, 0}, {0, 0});
      card->gameObject()->AddComponent<LayoutElement>()->preferredHeight = 100;
      MakeButton(card, "Buy", {120, 0}, {100, 60}, &clicks);  // right part of the card
    }
    scroll->content = content;
    Frames(1);
  }
  // How far the content's top lies above the list's top.
  float Scrolled() const {
    return content->GetWorldCorners()[1].y - scroll->GetComponent<RectTransform>()->GetWorldCorners()[1].y;
  }
  // A finger drag through the event system, one move per frame.
  void Drag(Vec2 from, Vec2 by, int frames, bool release = true) {
    Down(from);
    Frames(1);
    for (int i = 1; i <= frames; ++i) {
      MoveTo(from + by * (float(i) / float(frames)));
      Frames(1);
    }
    if (release) Up(from + by);
  }
  ScrollRect* scroll = nullptr;
  RectTransform* content = nullptr;
  int clicks = 0;
  const Vec2 onCard{860, 540};  // the left part of a card, away from its button
};

TEST_F(Scroll, AFlingGoesOnWithInertiaOnRealTimeWhileTheGameIsPaused) {
  ASSERT_NEAR(content->rect().height, 1000, 0.01f);
  ASSERT_NEAR(Scrolled(), 0, 0.01f);
  EXPECT_NEAR(scroll->normalizedPosition().y, 1, 1e-4f) << "the top is shown";
  Drag(onCard, {0, 100}, 5);
  EXPECT_NEAR(Scrolled(), 100, 0.01f) << "the content follows the finger exactly";
  EXPECT_EQ(clicks, 0);
  Frames(1);
  const float v0 = scroll->velocity().y;
  const float at0 = Scrolled();
  EXPECT_GT(v0, 300) << "the fling keeps the finger's speed";
  EXPECT_GT(at0, 100);
  Frames(60);
  EXPECT_NEAR(scroll->velocity().y, v0 * 0.135f, v0 * 0.01f) << "decelerationRate is what is left after a second";
  // What a speed decaying by 0.135 a second covers in that second.
  const float covered = v0 * (1 - 0.135f) / std::log(1 / 0.135f);
  EXPECT_NEAR(Scrolled() - at0, covered, covered * 0.03f);
  Frames(300);
  EXPECT_EQ(scroll->velocity().y, 0) << "it comes to rest";
  const float rest = Scrolled();
  EXPECT_LT(rest, 700);
  EXPECT_NEAR(scroll->normalizedPosition().y, 1 - rest / 700, 1e-3f);
  EXPECT_EQ(world.time(), 0) << "no game time passed";

  // A finger on the moving list stops it.
  Drag(onCard, {0, 60}, 3);
  Frames(1);
  ASSERT_GT(scroll->velocity().y, 0);
  Down(onCard);
  EXPECT_EQ(scroll->velocity().y, 0);
  Up(onCard);
}

TEST_F(Scroll, PulledPastTheTopTheListFollowsByTheRulesOfItsMovementType) {
  struct Case {
    MovementType type;
    float maxHeld, minHeld;  // how far down the content is while held 150 down
    float afterRelease;      // where it is a second after the release
  };
  const std::vector<Case> cases = {
      {MovementType::Elastic, 100, 20, 0},     // follows less and less, springs back
      {MovementType::Clamped, 0.01f, -0.01f, 0},
      {MovementType::Unrestricted, 150.01f, 149.99f, -1},  // stays pulled
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.type));
    TearDown();
    SetUp();
    scroll->movementType = c.type;
    scroll->inertia = c.type != MovementType::Unrestricted;
    Drag(onCard, {0, -150}, 5, false);
    const float pulled = -Scrolled();
    EXPECT_LE(pulled, c.maxHeld);
    EXPECT_GE(pulled, c.minHeld);
    Up(onCard + Vec2{0, -150});
    Frames(60);
    if (c.afterRelease >= 0) {
      EXPECT_NEAR(Scrolled(), c.afterRelease, 0.5f);
      EXPECT_EQ(scroll->velocity(), Vec2(0, 0));
    } else {
      EXPECT_NEAR(-Scrolled(), 150, 0.01f);
    }
  }
}

TEST_F(Scroll, ATapOnAButtonInTheListClicksADragFromItScrolls) {
  const Vec2 onButton{1080, 540};
  Tap(onButton);
  EXPECT_EQ(clicks, 1);
  Down(onButton);
  MoveTo(onButton + Vec2{0, 6});  // within the threshold
  Up(onButton + Vec2{0, 6});
  EXPECT_EQ(clicks, 2);
  EXPECT_NEAR(Scrolled(), 0, 0.01f);
  Drag(onButton, {0, 80}, 4);
  EXPECT_EQ(clicks, 2);
  EXPECT_NEAR(Scrolled(), 80, 0.01f) << "a drag that starts on the button scrolls the list";
  // Outside the list's mask the cards below are not there to press.
  Frames(120);
  Button* hidden = nullptr;
  Vec2 at{0, 0};
  for (Button* b : content->GetComponentsInChildren<Button>()) {
    const auto c = b->GetComponent<RectTransform>()->GetWorldCorners();
    at = {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
    if (at.y < 380 && at.y > 100) {
      hidden = b;
      break;
    }
  }
  ASSERT_NE(hidden, nullptr);
  EXPECT_NE(events->Raycast(at).gameObject, hidden->gameObject());
  Tap(at);
  EXPECT_EQ(clicks, 2);
}

TEST_F(Scroll, NormalizedPositionAndTheWheel) {
  scroll->SetNormalizedPosition({0, 0});
  EXPECT_NEAR(Scrolled(), 700, 0.01f) << "the bottom end is shown";
  scroll->SetNormalizedPosition({0, 0.5f});
  EXPECT_NEAR(Scrolled(), 350, 0.01f);
  EXPECT_NEAR(scroll->normalizedPosition().y, 0.5f, 1e-4f);
  std::vector<Vec2> changes;
  scroll->onValueChanged.Add([&](Vec2 v) { changes.push_back(v); });
  // The wheel turned towards the user scrolls down the list.
  scroll->scrollSensitivity = 30;
  events->Process({{0, PointerInput::Phase::Scroll, onCard, {0, -2}}});
  EXPECT_NEAR(Scrolled(), 410, 0.01f);
  EXPECT_FALSE(changes.empty());
  // The same from the platform's wheel, at the mouse.
  events.reset();
  events = std::make_unique<EventSystem>();
  InputPump pump;
  world.AddSystem(&pump);
  Input::InjectMouseMove(onCard);
  Input::InjectScroll({0, -1});
  Frames(1);
  world.RemoveSystem(&pump);
  EXPECT_NEAR(Scrolled(), 440, 0.01f);
  // A short list cannot scroll: it stays at the top.
  for (int i = 3; i < 10; ++i) content->transform().Children()[size_t(i)]->gameObject()->SetActive(false);
  scroll->movementType = MovementType::Clamped;
  Frames(2);
  EXPECT_NEAR(Scrolled(), 0, 0.01f);
  Drag(onCard, {0, 120}, 4);
  EXPECT_NEAR(Scrolled(), 0, 0.01f);
}

// How a designer writes a card list: a masked viewport, a column that grows with its cards.
TEST(ScrollJson, ACardListFromSceneJsonAndWhatTyposCost) {
  World world;
  Log::Clear();
  Screen::SetSize(1920, 1080);
  world.RegisterSceneJson("Cards", Json::parse(R"({"objects": [
    {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}],
     "children": [
      {"name": "List", "components": [
        {"type": "RectTransform", "sizeDelta": [600, 800]},
        {"type": "ScrollRect", "content": "Canvas/List/Viewport/Content", "viewport": "Canvas/List/Viewport",
         "horizontal": false, "movementType": "Clamped", "elasticity": 0.2, "inertia": false,
         "decelerationRate": 0.2, "scrollSensitivity": 40}],
       "children": [
        {"name": "Viewport", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
          {"type": "Image", "color": "#00000040"}, {"type": "RectMask2D"}],
         "children": [
          {"name": "Content", "components": [
            {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [0, 0]},
            {"type": "GridLayoutGroup", "cellSize": [280, 360], "spacing": [20, 20], "startCorner": "UpperLeft",
             "startAxis": "Horizontal", "constraint": "FixedColumnCount", "constraintCount": 2,
             "childAlignment": "UpperCenter", "padding": {"left": 10, "right": 10, "top": 10, "bottom": 10}},
            {"type": "ContentSizeFitter", "verticalFit": "PreferredSize"}],
           "children": [
            {"name": "Card", "components": [{"type": "RectTransform"}, {"type": "Image"},
              {"type": "LayoutElement", "ignoreLayout": false, "minHeight": 10}]},
            {"name": "Card", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
            {"name": "Card", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
            {"name": "Header", "components": [{"type": "RectTransform"},
              {"type": "HorizontalLayoutGroup", "spacing": 4, "reverseArrangement": true,
               "childControlWidth": false, "childForceExpandHeight": false}]}]}]}]}]}]})"));
  ASSERT_TRUE(world.LoadSceneNow("Cards"));
  auto* scroll = GameObject::Find("List")->GetComponent<ScrollRect>();
  ASSERT_NE(scroll, nullptr);
  EXPECT_EQ(scroll->movementType, MovementType::Clamped);
  EXPECT_FLOAT_EQ(scroll->scrollSensitivity, 40);
  RectTransform* content = scroll->content.Get();
  ASSERT_NE(content, nullptr);
  UpdateCanvasLayouts();
  // Four cells in two columns: two rows of 360, one gap, the padding.
  EXPECT_NEAR(content->rect().height, 10 + 360 + 20 + 360 + 10, 0.01f);

  world.RegisterSceneJson("Broken", Json::parse(R"({"objects": [{"name": "C", "components": [
      {"type": "RectTransform"},
      {"type": "ScrollRect", "movementType": "Bouncy", "decelerationRate": 2},
      {"type": "GridLayoutGroup", "constraintCount": 0, "padding": {"lefft": 4}},
      {"type": "ContentSizeFitter", "verticalFit": "Preferred"}]}]})"));
  EXPECT_FALSE(world.LoadSceneNow("Broken", LoadSceneMode::Additive));
  for (const char* field : {"movementType", "decelerationRate", "constraintCount", "lefft", "verticalFit"})
    EXPECT_TRUE(Log::Contains(field)) << field;
  world.Shutdown();
  Screen::SetSize(1280, 720);
}

// A card in the list that can be dragged out sideways: a drag along the list goes to the list.
class DraggableCard : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
 public:
  int drags = 0;
  bool ended = false;
  void OnBeginDrag(PointerEventData& e) override {
    const Vec2 d = e.position - e.pressPosition;
    if (std::abs(d.y) > std::abs(d.x))
      if (auto* list = GetComponentInParent<ScrollRect>()) e.pointerDrag = list->gameObject();
  }
  void OnDrag(PointerEventData&) override { ++drags; }
  void OnEndDrag(PointerEventData&) override { ended = true; }
};

TEST_F(Scroll, ACardHandsADragAlongTheListToTheList) {
  auto* card = content->transform().Children()[0]->gameObject()->AddComponent<DraggableCard>();
  const Vec2 onFirst{860, 640};
  Drag(onFirst, {0, 90}, 3);
  EXPECT_NEAR(Scrolled(), 90, 0.01f);
  EXPECT_EQ(card->drags, 0);
  EXPECT_FALSE(card->ended);
  Frames(200);
  scroll->SetNormalizedPosition({0, 1});
  Drag(onFirst, {90, 0}, 3);
  EXPECT_NEAR(Scrolled(), 0, 0.01f);
  EXPECT_EQ(card->drags, 3);
  EXPECT_TRUE(card->ended);
}
