#include "game/bot/tutorial_guide.h"

#include "engine/ui/ui.h"
#include "game/bot/autoplay.h"
#include "game/ui/tutorial_guides.h"

namespace game {

namespace {

// A hand shows when it and every canvas above it are on.
bool Showing(const Component* hand) {
  if (!hand || !hand->gameObject()->activeInHierarchy()) return false;
  const auto* rect = hand->GetComponent<RectTransform>();
  return rect && rect->canvas() && rect->canvas()->enabled();
}

// Where the hand's index finger ends within its rectangle (0..1 from the lower left), as the
// hand icon draws it: a player taps where the finger touches, wherever the hand is turned.
constexpr Vec2 kFingertip{0.4f, 0.955f};

bool FingertipOf(const Component* hand, Vec2& out) {
  auto* rect = hand->GetComponent<RectTransform>();
  Canvas* canvas = rect ? rect->canvas() : nullptr;
  if (!canvas) return false;
  UpdateCanvasLayouts();
  Camera* cam = canvas->renderMode == RenderMode::ScreenSpaceOverlay ? nullptr : canvas->EventCamera();
  const auto c = rect->GetWorldCorners();  // lower-left, upper-left, upper-right, lower-right
  out = WorldToScreenPoint(cam, c[0] + (c[3] - c[0]) * kFingertip.x + (c[1] - c[0]) * kFingertip.y);
  return true;
}

}  // namespace

GuideGesture ActiveGuide() {
  GuideGesture g;
  for (FloatingHandStatic* hand : FindObjectsOfType<FloatingHandStatic>(false))
    if (Showing(hand) && FingertipOf(hand, g.from)) {
      g.kind = GuideGesture::Tap;
      g.hand = hand->gameObject();
      return g;
    }
  for (FloatingHandSwiping* hand : FindObjectsOfType<FloatingHandSwiping>(false))
    if (Showing(hand) && hand->Position1 && hand->Position2 &&
        ScreenCentreOf(hand->Position1->gameObject(), g.from) && ScreenCentreOf(hand->Position2->gameObject(), g.to)) {
      g.kind = GuideGesture::Drag;
      g.hand = hand->gameObject();
      return g;
    }
  return {};
}

std::string GuidePath(const GuideGesture& g) {
  std::string path;
  for (const Transform* t = g.hand ? &g.hand->transform : nullptr; t; t = t->parent())
    path = path.empty() ? t->gameObject()->name : t->gameObject()->name + "/" + path;
  return path;
}

}  // namespace game
