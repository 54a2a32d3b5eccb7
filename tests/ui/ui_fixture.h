#pragma once
// A world with an empty scene, a screen of a chosen size and an event system fed by hand.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/json.h"
#include "engine/ui/ui.h"

namespace ui_test {
using namespace eng;

struct UiFixture : testing::Test {
  void SetUp() override {
    Log::Clear();
    Input::Reset();
    Screen::SetSize(1920, 1080);
    world.RegisterSceneJson("Ui", Json::object());
    ASSERT_TRUE(world.LoadSceneNow("Ui"));
    events = std::make_unique<EventSystem>(false);
  }
  void TearDown() override {
    events.reset();
    world.Shutdown();
    Screen::SetSize(1280, 720);
  }

  // A root overlay canvas, scaled for a 1920×1080 reference unless scaled is false.
  Canvas* MakeCanvas(const std::string& name = "Canvas", int sortOrder = 0, bool scaled = true) {
    GameObject* o = GameObject::Create(name);
    auto* rt = o->AddComponent<RectTransform>();
    (void)rt;
    auto* c = o->AddComponent<Canvas>();
    c->sortOrder = sortOrder;
    if (scaled) o->AddComponent<CanvasScaler>();
    return c;
  }

  // An element with an Image, centred on its anchor point unless told otherwise.
  Image* MakeImage(Component* parent, const std::string& name, Vec2 pos, Vec2 size, Vec2 anchor = {0.5f, 0.5f}) {
    GameObject* o = GameObject::Create(name, &parent->transform());
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return o->AddComponent<Image>();
  }

  Button* MakeButton(Component* parent, const std::string& name, Vec2 pos, Vec2 size, int* clicks) {
    Image* img = MakeImage(parent, name, pos, size);
    auto* b = img->gameObject()->AddComponent<Button>();
    if (clicks) b->onClick.Add([clicks] { ++*clicks; });
    return b;
  }

  void Down(Vec2 p, int id = 0) { events->Process({{id, PointerInput::Phase::Down, p}}); }
  void MoveTo(Vec2 p, int id = 0) { events->Process({{id, PointerInput::Phase::Move, p}}); }
  void Up(Vec2 p, int id = 0) { events->Process({{id, PointerInput::Phase::Up, p}}); }
  void Tap(Vec2 p, int id = 0) {
    Down(p, id);
    Up(p, id);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(1 / 60.f);
  }

  World world;
  std::unique_ptr<EventSystem> events;
};

}  // namespace ui_test
