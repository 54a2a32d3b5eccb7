// Touch, mouse and key state. Real SDL events and injected ones go through the same queue, so a
// test or the autoplay bot sees exactly what a player's fingers would produce.
#include <algorithm>
#include <array>
#include <set>

#include "engine/platform/platform.h"

namespace eng {
namespace {

enum class EventKind { Touch, Hover, Key, Scroll, PadAxis };

// A stick this close to its centre is at rest: pads never quite centre.
constexpr float kStickDeadZone = 0.2f;
// A trigger pulled past the first counts as pressed, and released under the second.
constexpr float kTriggerPress = 0.5f, kTriggerRelease = 0.3f;

struct QueuedEvent {
  EventKind kind;
  int finger = 0;
  TouchPhase phase = TouchPhase::Began;
  Vec2 position{0};
  int key = 0;  // Key, or (pad) kPadBase + PadButton, or the PadAxis
  bool down = false;
  float value = 0;
};

// Keys and pad buttons share one table: the pad's buttons come after the keys.
constexpr size_t kPadBase = size_t(Key::Count);
constexpr size_t kButtons = kPadBase + size_t(PadButton::Count);

struct InputState {
  std::vector<Touch> touches;  // in the order they began
  std::vector<QueuedEvent> queue;
  Vec2 lastPointer{0};
  Vec2 scroll{0};
  std::array<bool, kButtons> held{}, pressed{}, released{};
  std::array<float, size_t(PadAxis::Count)> axes{};
};

InputState& S() {
  static InputState s;  // input is one per process, like the device it reads
  return s;
}

float Now() { return World::Exists() ? float(World::Current().realtime()) : 0.0f; }

Touch* Find(int finger) {
  for (Touch& t : S().touches)
    if (t.fingerId == finger) return &t;
  return nullptr;
}

bool IsEnd(TouchPhase p) { return p == TouchPhase::Ended || p == TouchPhase::Canceled; }

// Applies one touch event; false when it must wait for the next frame so that no phase is lost
// (a finger that began this frame is not also lifted in it, a lifted one does not come back).
bool ApplyTouch(const QueuedEvent& e) {
  InputState& s = S();
  Touch* t = Find(e.finger);
  switch (e.phase) {
    case TouchPhase::Began:
      if (t && IsEnd(t->phase)) return false;
      if (t) {  // a second "down" for a finger already down reads as a move
        t->deltaPosition += e.position - t->position;
        t->position = e.position;
        if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
      } else {
        Touch n;
        n.fingerId = e.finger;
        n.position = n.startPosition = e.position;
        n.phase = TouchPhase::Began;
        n.startTime = Now();
        s.touches.push_back(n);
      }
      s.lastPointer = s.touches.front().position;
      return true;
    case TouchPhase::Moved:
      if (!t) return true;
      if (IsEnd(t->phase)) return false;
      if (t->phase != TouchPhase::Began) {
        t->deltaPosition += e.position - t->position;
        t->phase = TouchPhase::Moved;
      }
      t->position = e.position;
      break;
    case TouchPhase::Stationary:
      return true;
    case TouchPhase::Ended:
    case TouchPhase::Canceled:
      if (!t) return true;
      if (t->phase == TouchPhase::Began || IsEnd(t->phase)) return false;
      t->deltaPosition += e.position - t->position;
      t->position = e.position;
      t->phase = e.phase;
      break;
  }
  s.lastPointer = s.touches.front().position;
  return true;
}

bool ApplyKey(const QueuedEvent& e) {
  InputState& s = S();
  const size_t k = size_t(e.key);
  if (e.down) {
    if (s.released[k]) return false;
    if (!s.held[k]) s.pressed[k] = true;
    s.held[k] = true;
  } else {
    if (s.pressed[k]) return false;
    if (s.held[k]) s.released[k] = true;
    s.held[k] = false;
  }
  return true;
}

}  // namespace

namespace Input {

int touchCount() { return int(S().touches.size()); }
const Touch& GetTouch(int i) { return S().touches.at(size_t(i)); }
const Touch* FindTouch(int fingerId) { return Find(fingerId); }

Vec2 pointerPosition() { return S().touches.empty() ? S().lastPointer : S().touches.front().position; }
bool pointerPressed() { return !S().touches.empty() && S().touches.front().phase == TouchPhase::Began; }
bool pointerReleased() { return !S().touches.empty() && IsEnd(S().touches.front().phase); }
bool pointerHeld() { return !S().touches.empty() && !IsEnd(S().touches.front().phase); }
bool anyTouchBegan() {
  for (const Touch& t : S().touches)
    if (t.phase == TouchPhase::Began) return true;
  return false;
}
Vec2 scrollDelta() { return S().scroll; }

bool GetKey(Key k) { return k < Key::Count && S().held[size_t(k)]; }
bool GetKeyDown(Key k) { return k < Key::Count && S().pressed[size_t(k)]; }
bool GetKeyUp(Key k) { return k < Key::Count && S().released[size_t(k)]; }

bool GetPadButton(PadButton b) { return b < PadButton::Count && S().held[kPadBase + size_t(b)]; }
bool GetPadButtonDown(PadButton b) { return b < PadButton::Count && S().pressed[kPadBase + size_t(b)]; }
bool GetPadButtonUp(PadButton b) { return b < PadButton::Count && S().released[kPadBase + size_t(b)]; }
float padAxis(PadAxis a) {
  if (a >= PadAxis::Count) return 0;
  const float v = S().axes[size_t(a)];
  if (a == PadAxis::LeftTrigger || a == PadAxis::RightTrigger) return std::clamp(v, 0.0f, 1.0f);
  // Past the dead zone the stick reads from 0 again, so a slow push starts slow.
  const float m = std::abs(v);
  return m <= kStickDeadZone ? 0.0f : std::copysign(std::min((m - kStickDeadZone) / (1 - kStickDeadZone), 1.0f), v);
}
Vec2 padStick() {
  const Vec2 l{padAxis(PadAxis::LeftX), padAxis(PadAxis::LeftY)};
  const Vec2 r{padAxis(PadAxis::RightX), padAxis(PadAxis::RightY)};
  const Vec2 v = glm::length(r) > glm::length(l) ? r : l;
  const float len = glm::length(v);
  return len > 1 ? v / len : v;
}

void InjectTouch(int fingerId, TouchPhase phase, Vec2 position) {
  QueuedEvent e{EventKind::Touch};
  e.finger = fingerId, e.phase = phase, e.position = position;
  S().queue.push_back(e);
}
void InjectMouseDown(Vec2 position) { InjectTouch(0, TouchPhase::Began, position); }
void InjectMouseUp(Vec2 position) { InjectTouch(0, TouchPhase::Ended, position); }
void InjectMouseMove(Vec2 position) {
  // Without a button down the mouse only hovers: the pointer position follows, no touch.
  QueuedEvent e{EventKind::Hover};
  e.finger = 0, e.position = position;
  S().queue.push_back(e);
}
void InjectTap(Vec2 position) {
  InjectTouch(0, TouchPhase::Began, position);
  InjectTouch(0, TouchPhase::Ended, position);  // deferred to the next frame by the rules above
}
void InjectKey(Key k, bool down) {
  if (k >= Key::Count) return;
  QueuedEvent e{EventKind::Key};
  e.key = int(k), e.down = down;
  S().queue.push_back(e);
}
void InjectPadButton(PadButton b, bool down) {
  if (b >= PadButton::Count) return;
  QueuedEvent e{EventKind::Key};
  e.key = int(kPadBase + size_t(b)), e.down = down;
  S().queue.push_back(e);
}
void InjectPadAxis(PadAxis a, float value) {
  if (a >= PadAxis::Count) return;
  QueuedEvent e{EventKind::PadAxis};
  e.key = int(a), e.value = value;
  S().queue.push_back(e);
}
void InjectScroll(Vec2 delta) {
  QueuedEvent e{EventKind::Scroll};
  e.position = delta;
  S().queue.push_back(e);
}

void Update() {
  InputState& s = S();
  std::erase_if(s.touches, [](const Touch& t) { return IsEnd(t.phase); });
  for (Touch& t : s.touches) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = Vec2{0};
  }
  s.pressed.fill(false);
  s.released.fill(false);
  s.scroll = Vec2{0};

  std::vector<QueuedEvent> queue;
  queue.swap(s.queue);
  std::vector<QueuedEvent> later;
  std::set<int> deferredFingers, deferredKeys;
  for (const QueuedEvent& e : queue) {
    switch (e.kind) {
      case EventKind::Touch:
        // Once one event of a finger waits, the rest of that finger's events wait behind it.
        if (deferredFingers.count(e.finger) || !ApplyTouch(e)) {
          deferredFingers.insert(e.finger);
          later.push_back(e);
        }
        break;
      case EventKind::Hover:
        if (Touch* t = Find(e.finger); t && !deferredFingers.count(e.finger)) {
          QueuedEvent move = e;
          move.kind = EventKind::Touch, move.phase = TouchPhase::Moved;
          if (!ApplyTouch(move)) {
            deferredFingers.insert(e.finger);
            later.push_back(move);
          }
        } else if (!t) {
          s.lastPointer = e.position;
        } else {
          later.push_back(e);
        }
        break;
      case EventKind::Key:
        if (deferredKeys.count(e.key) || !ApplyKey(e)) {
          deferredKeys.insert(e.key);
          later.push_back(e);
        }
        break;
      case EventKind::Scroll:
        s.scroll += e.position;
        break;
      case EventKind::PadAxis: {
        const float before = s.axes[size_t(e.key)];
        s.axes[size_t(e.key)] = e.value;
        // A trigger crossing its thresholds presses or releases its button, in queue order.
        const PadAxis a = PadAxis(e.key);
        if (a == PadAxis::LeftTrigger || a == PadAxis::RightTrigger) {
          QueuedEvent b{EventKind::Key};
          b.key = int(kPadBase + size_t(a == PadAxis::LeftTrigger ? PadButton::LeftTrigger : PadButton::RightTrigger));
          if (before < kTriggerPress && e.value >= kTriggerPress) b.down = true;
          else if (before >= kTriggerRelease && e.value < kTriggerRelease) b.down = false;
          else break;
          if (deferredKeys.count(b.key) || !ApplyKey(b)) {
            deferredKeys.insert(b.key);
            later.push_back(b);
          }
        }
        break;
      }
    }
  }
  // Events that arrived while this update ran (none today) stay behind the deferred ones.
  later.insert(later.end(), s.queue.begin(), s.queue.end());
  s.queue = std::move(later);
}

void Reset() {
  InputState& s = S();
  s.touches.clear();
  s.queue.clear();
  s.scroll = Vec2{0};
  s.held.fill(false);
  s.pressed.fill(false);
  s.released.fill(false);
  s.axes.fill(0);
  s.lastPointer = Vec2{0};
}

}  // namespace Input
}  // namespace eng
