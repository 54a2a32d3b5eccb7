// The event system: raycasts over the canvases and the press / release / click / drag / drop
// routing, per pointer.
#include <algorithm>

#include "engine/ui/ui_internal.h"

namespace eng {

namespace {

// Turns pointer inputs into calls on the handler interfaces that components implement. BeginFrame
// builds a list of inputs from the platform's touches, and Process hands them in order to Down,
// Move or Up, together with the PointerState kept under that pointer's id. Those three raycast,
// refresh the hovered chain and then call handlers, bubbling from the hit object to the nearest
// ancestor that can answer. Between inputs the state holds objects by Ref, because a handler may
// destroy them. BeginFrame has to run before the frame's inputs, since it drops the pointers
// released in the frame before.
EventSystem* gCurrent = nullptr;

// The nearest object from `o` up whose enabled components include an I.
template <typename I>
GameObject* GetEventHandler(GameObject* o) {
  // The walk starts at `o` itself, and a null `o` skips it and gives null. A disabled handler
  // doesn't count, so the event goes on to an ancestor that has an enabled one.
  for (Transform* t = o ? &o->transform : nullptr; t; t = t->parent()) {
    GameObject* g = t->gameObject();
    for (const auto& c : g->Components())
      if (dynamic_cast<I*>(c.get()) && c->isActiveAndEnabled()) return g;
  }
  return nullptr;
}

// Calls every enabled I on `o` itself; the list is taken first so handlers may add components.
template <typename I, typename F>
bool Execute(GameObject* o, F&& fn) {
  if (!o || !o->activeInHierarchy()) return false;
  std::vector<Ref<Component>> targets;
  for (const auto& c : o->Components())
    if (dynamic_cast<I*>(c.get()) && c->isActiveAndEnabled()) targets.emplace_back(c.get());
  // Checked again at call time, because an earlier handler may have destroyed or disabled this
  // one. The result only says that targets were found, not that each was called.
  for (const Ref<Component>& r : targets)
    if (Component* c = r.Get(); c && c->isActiveAndEnabled()) fn(*dynamic_cast<I*>(c));
  return !targets.empty();
}

template <typename I, typename F>
GameObject* ExecuteHierarchy(GameObject* o, F&& fn) {
  GameObject* h = GetEventHandler<I>(o);
  if (h) Execute<I>(h, fn);
  return h;
}

// A raycast result that can outlive the frame: a plain result would dangle once its object is
// destroyed, while the Refs here read as null.
struct StoredHit {
  Ref<GameObject> gameObject;
  Ref<Graphic> graphic;
  Ref<Canvas> canvas;
  Vec2 screenPosition{0};
  Vec3 worldPosition{0};
  void Store(const RaycastResult& r) {
    gameObject = r.gameObject;
    graphic = r.graphic;
    canvas = r.canvas;
    screenPosition = r.screenPosition;
    worldPosition = r.worldPosition;
  }
  RaycastResult Get() const {
    RaycastResult r;
    // With the object gone the whole result is empty, so the stored positions are never reported
    // without an object.
    if (!gameObject) return r;
    r.gameObject = gameObject.Get();
    r.graphic = graphic.Get();
    r.canvas = canvas.Get();
    r.screenPosition = screenPosition;
    r.worldPosition = worldPosition;
    return r;
  }
};

}  // namespace

struct EventSystem::PointerState {
  int id = 0;
  bool down = false;
  bool dragging = false;
  bool eligibleForClick = false;
  // Kept as a plain flag so the answer holds even if the pressed object is destroyed, and still
  // after the release.
  bool pressHitUI = false;
  bool releasedThisFrame = false;
  Vec2 position{0}, pressPosition{0}, delta{0};
  float pressTime = 0;
  // `rawPress` is the object hit and the others are handlers found from it upwards: `press` gets
  // the pointer-up, `drag` the drag calls, and `clickTarget` must be found again on release for a
  // click.
  Ref<GameObject> press, rawPress, drag, clickTarget;
  StoredHit current, pressHit;
  std::vector<Ref<GameObject>> hovered;  // the entered object and its ancestors, deepest first

  // A snapshot: changes to the state after this call don't show in the returned data, so callers
  // fill in the fields first and call this just before dispatching.
  PointerEventData Data() const {
    PointerEventData e;
    e.pointerId = id;
    e.position = position;
    e.delta = delta;
    e.pressPosition = pressPosition;
    e.pointerPress = press.Get();
    e.rawPointerPress = rawPress.Get();
    e.pointerDrag = drag.Get();
    e.pointerEnter = hovered.empty() ? nullptr : hovered.front().Get();
    e.pointerCurrentRaycast = current.Get();
    e.pointerPressRaycast = pressHit.Get();
    e.dragging = dragging;
    e.eligibleForClick = eligibleForClick;
    e.pressTime = pressTime;
    return e;
  }
};

EventSystem::EventSystem(bool readPlatformInput) : readPlatform_(readPlatformInput) {
  if (World::Exists()) World::Current().AddSystem(this);
  // The newest system becomes the current one, replacing any earlier one.
  gCurrent = this;
}

EventSystem::~EventSystem() {
  if (World::Exists()) World::Current().RemoveSystem(this);
  // A newer system may have taken over by now and must stay current. If this one was current, none
  // is afterwards; an older system isn't put back.
  if (gCurrent == this) gCurrent = nullptr;
}

EventSystem* EventSystem::Current() { return gCurrent; }

// Creates the state on first use of an id. The states sit behind unique_ptr, so a reference stays
// good when another pointer is added while handlers run.
EventSystem::PointerState& EventSystem::State(int id) {
  for (auto& p : pointers_)
    if (p->id == id) return *p;
  pointers_.push_back(std::make_unique<PointerState>());
  pointers_.back()->id = id;
  return *pointers_.back();
}

// ---- raycasts ----

namespace {

bool InSubtreeOf(const GameObject* o, const std::vector<GameObject*>& roots) {
  for (const Transform* t = o ? &o->transform : nullptr; t; t = t->parent())
    if (std::find(roots.begin(), roots.end(), t->gameObject()) != roots.end()) return true;
  return false;
}

// Every element under the point, topmost first, leaving out the subtrees of `skip`.
std::vector<RaycastResult> Hits(Vec2 screenPoint, const std::vector<GameObject*>& skip) {
  UpdateCanvasLayouts();
  std::vector<RaycastResult> out;
  std::vector<Canvas*> canvases = Canvas::RootCanvasesInDrawOrder();
  std::vector<RaycastResult> inCanvas;
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    Canvas* canvas = *it;
    Camera* cam = canvas->EventCamera();
    if (canvas->renderMode == RenderMode::WorldSpace && (!canvas->worldEvents || !cam)) continue;
    Vec3 origin, dir;
    if (!ui_detail::ScreenRay(cam, screenPoint, origin, dir)) continue;
    inCanvas.clear();
    ui_detail::WalkCanvas(canvas, [&](Graphic* g, const ui_detail::GroupState& s, const ui_detail::Placement& at) {
      if (!g->raycastTarget || !s.blocksRaycasts) return;
      // Into the element's own space, where its rect is axis-aligned on the z = 0 plane.
      const Mat4 toLocal = glm::inverse(at.toWorld);
      const Vec3 o = Vec3(toLocal * Vec4(origin, 1)), d = Vec3(toLocal * Vec4(dir, 0));
      if (std::abs(d.z) < 1e-8f) return;
      const float t = -o.z / d.z;
      if (t < 0) return;
      const Vec2 local{o.x + d.x * t, o.y + d.y * t};
      const Rect& r = at.rect;
      constexpr float e = 1e-3f;
      if (local.x < r.x - e || local.y < r.y - e || local.x > r.x + r.width + e || local.y > r.y + r.height + e) return;
      const Vec3 world = origin + dir * t;
      // What a mask above cuts away is not there to press.
      if (at.clip && !at.clip->Contains(world)) return;
      if (!g->IsRaycastLocationValid(local)) return;
      if (!skip.empty() && InSubtreeOf(g->gameObject(), skip)) return;
      RaycastResult hit;
      hit.gameObject = g->gameObject();
      hit.graphic = g;
      hit.canvas = canvas;
      hit.screenPosition = screenPoint;
      hit.worldPosition = world;
      inCanvas.push_back(hit);
    });
    // Later in the tree draws on top, so it comes first.
    out.insert(out.end(), inCanvas.rbegin(), inCanvas.rend());
  }
  return out;
}

}  // namespace

std::vector<RaycastResult> EventSystem::RaycastAll(Vec2 screenPoint) const { return Hits(screenPoint, {}); }

RaycastResult EventSystem::Raycast(Vec2 screenPoint) const {
  auto all = RaycastAll(screenPoint);
  return all.empty() ? RaycastResult{} : all.front();
}

RaycastResult EventSystem::RaycastPastCarried(Vec2 screenPoint) const {
  // What a finger carries is never under a finger: its own drop lands on what lies below, and
  // another finger cannot press it or take it over.
  std::vector<GameObject*> carried;
  for (const auto& q : pointers_)
    if (q->down && q->dragging)
      if (GameObject* o = q->drag.Get()) carried.push_back(o);
  auto all = Hits(screenPoint, carried);
  return all.empty() ? RaycastResult{} : all.front();
}

bool EventSystem::DraggedByOther(const PointerState& p, GameObject* o) const {
  for (const auto& q : pointers_)
    if (q.get() != &p && q->down && q->dragging && q->drag.Get() == o) return true;
  return false;
}

GameObject* EventSystem::DraggedObject(int pointerId) const {
  for (const auto& p : pointers_)
    if (p->id == pointerId && p->down && p->dragging) return p->drag.Get();
  return nullptr;
}

bool EventSystem::ScreenPointOfPointer(int pointerId, Vec2& out) const {
  for (const auto& p : pointers_)
    if (p->id == pointerId && p->down) {
      out = p->position;
      return true;
    }
  return false;
}

// A negative id asks about all pointers at once.
bool EventSystem::IsPointerOverUI(int pointerId) const {
  for (const auto& p : pointers_) {
    if (pointerId >= 0 && p->id != pointerId) continue;
    if (p->current.gameObject) return true;
    // A press that began on the UI counts as over it until it ends and for the frame of its
    // release, even after sliding off. Up has emptied `current` by then, so only this line still
    // answers for a released pointer.
    if ((p->down || p->releasedThisFrame) && p->pressHitUI) return true;
  }
  return false;
}

// Null while the pointer is down if nothing took the press, or once a drag of another object has
// taken it over.
GameObject* EventSystem::PressedObject(int pointerId) const {
  for (const auto& p : pointers_)
    if (p->id == pointerId && p->down) return p->press.Get();
  return nullptr;
}

// ---- routing ----

void EventSystem::UpdateEnter(PointerState& p, GameObject* hit) {
  // The hit object and its ancestors, deepest first; a null hit gives an empty chain, so all that
  // was hovered gets its exit.
  std::vector<Ref<GameObject>> now;
  for (Transform* t = hit ? &hit->transform : nullptr; t; t = t->parent()) now.emplace_back(t->gameObject());
  auto contains = [](const std::vector<Ref<GameObject>>& v, GameObject* o) {
    return std::any_of(v.begin(), v.end(), [&](const Ref<GameObject>& r) { return r.Get() == o; });
  };
  const std::vector<Ref<GameObject>> before = std::move(p.hovered);
  // Stored before any handler runs, so the event data already names the new object as
  // pointerEnter, in the exit calls too.
  p.hovered = now;
  PointerEventData e = p.Data();
  // Leave deepest first, enter outermost first, and nothing for the ancestors both share.
  for (const Ref<GameObject>& r : before)
    if (GameObject* o = r.Get(); o && !contains(now, o)) Execute<IPointerExitHandler>(o, [&](IPointerExitHandler& h) { h.OnPointerExit(e); });
  for (auto it = now.rbegin(); it != now.rend(); ++it)
    if (GameObject* o = it->Get(); o && !contains(before, o)) Execute<IPointerEnterHandler>(o, [&](IPointerEnterHandler& h) { h.OnPointerEnter(e); });
}

void EventSystem::Down(PointerState& p, Vec2 pos) {
  if (p.down) Up(p, p.position, true);  // a lost release: finish the old press quietly
  p.down = true;
  p.releasedThisFrame = false;
  p.dragging = false;
  p.position = p.pressPosition = pos;
  p.delta = {0, 0};
  p.pressTime = World::Exists() ? float(World::Current().realtime()) : 0;
  const RaycastResult hit = RaycastPastCarried(pos);
  p.current.Store(hit);
  p.pressHit.Store(hit);
  p.pressHitUI = bool(hit);
  p.rawPress = hit.gameObject;
  UpdateEnter(p, hit.gameObject);

  GameObject* downHandler = GetEventHandler<IPointerDownHandler>(hit.gameObject);
  GameObject* click = GetEventHandler<IPointerClickHandler>(hit.gameObject);
  p.press = downHandler ? downHandler : click;
  p.clickTarget = click;
  p.eligibleForClick = true;
  p.drag = GetEventHandler<IDragHandler>(hit.gameObject);
  PointerEventData e = p.Data();
  if (p.drag) Execute<IInitializePotentialDragHandler>(p.drag.Get(), [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(e); });
  if (downHandler) Execute<IPointerDownHandler>(downHandler, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
}

void EventSystem::Move(PointerState& p, Vec2 pos) {
  p.delta = pos - p.position;
  p.position = pos;
  if (p.dragging && !p.drag) p.dragging = false;  // the dragged object was freed
  const float threshold = dragThreshold * std::max(Screen::dpiScale(), 1.0f);
  if (p.down && p.drag && !p.dragging && glm::length(pos - p.pressPosition) >= threshold && DraggedByOther(p, p.drag.Get())) {
    // Two fingers pressed the same part and the other one moved first: it keeps it. This one
    // stays a press that can no longer become a tap.
    p.drag.Reset();
    p.eligibleForClick = false;
  }
  const bool beginsDrag = p.down && p.drag && !p.dragging && glm::length(pos - p.pressPosition) >= threshold;
  // From its first move, a drag's raycasts see past what it carries.
  if (beginsDrag) p.dragging = true;
  const RaycastResult hit = RaycastPastCarried(pos);
  p.current.Store(hit);
  UpdateEnter(p, hit.gameObject);
  if (!p.down) return;
  if (beginsDrag) {
    // A drag is never also a tap.
    p.eligibleForClick = false;
    PointerEventData e = p.Data();
    Execute<IBeginDragHandler>(p.drag.Get(), [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
    if (e.pointerDrag != p.drag.Get()) {
      // Handed over (a card dragged along its list gives the drag to the list), or refused.
      GameObject* to = GetEventHandler<IDragHandler>(e.pointerDrag);
      if (to && !DraggedByOther(p, to)) {
        p.drag = to;
        PointerEventData handed = p.Data();
        Execute<IBeginDragHandler>(to, [&](IBeginDragHandler& h) { h.OnBeginDrag(handed); });
      } else {
        p.drag.Reset();
        p.dragging = false;
      }
    }
    if (p.press && p.press != p.drag) {
      // Dragging something else (a list under a button) releases the button without a click.
      Execute<IPointerUpHandler>(p.press.Get(), [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
      p.press.Reset();
      p.clickTarget.Reset();
    }
  }
  if (p.dragging && p.drag) {
    PointerEventData e = p.Data();
    Execute<IDragHandler>(p.drag.Get(), [&](IDragHandler& h) { h.OnDrag(e); });
  }
}

void EventSystem::Up(PointerState& p, Vec2 pos, bool cancelled) {
  if (pos != p.position) {
    Move(p, pos);
  } else {
    const RaycastResult hit = RaycastPastCarried(pos);
    p.current.Store(hit);
    UpdateEnter(p, hit.gameObject);
  }
  if (!p.down) return;
  PointerEventData e = p.Data();
  if (p.press) Execute<IPointerUpHandler>(p.press.Get(), [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
  GameObject* releaseClick = GetEventHandler<IPointerClickHandler>(e.pointerCurrentRaycast.gameObject);
  if (!cancelled && p.eligibleForClick && p.clickTarget && p.clickTarget.Get() == releaseClick)
    Execute<IPointerClickHandler>(releaseClick, [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
  if (p.dragging && p.drag) {
    if (!cancelled) ExecuteHierarchy<IDropHandler>(e.pointerCurrentRaycast.gameObject, [&](IDropHandler& h) { h.OnDrop(e); });
    Execute<IEndDragHandler>(p.drag.Get(), [&](IEndDragHandler& h) { h.OnEndDrag(e); });
  }
  p.down = false;
  p.dragging = false;
  p.eligibleForClick = false;
  p.releasedThisFrame = true;
  p.press.Reset();
  p.drag.Reset();
  p.clickTarget.Reset();
  // A lifted finger is over nothing.
  p.current = {};
  UpdateEnter(p, nullptr);
}

void EventSystem::Scroll(PointerState& p, Vec2 pos, Vec2 delta) {
  if (delta == Vec2{0, 0}) return;
  const RaycastResult hit = RaycastPastCarried(pos);
  PointerEventData e = p.Data();
  e.position = pos;
  e.scrollDelta = delta;
  e.pointerCurrentRaycast = hit;
  ExecuteHierarchy<IScrollHandler>(hit.gameObject, [&](IScrollHandler& h) { h.OnScroll(e); });
}

void EventSystem::Process(const std::vector<PointerInput>& inputs) {
  for (const PointerInput& in : inputs) {
    PointerState& p = State(in.pointerId);
    switch (in.phase) {
      case PointerInput::Phase::Down: Down(p, in.position); break;
      case PointerInput::Phase::Move:
        if (in.position != p.position || !p.down) Move(p, in.position);
        break;
      case PointerInput::Phase::Up: Up(p, in.position, false); break;
      case PointerInput::Phase::Cancel: Up(p, in.position, true); break;
      case PointerInput::Phase::Scroll: Scroll(p, in.position, in.scrollDelta); break;
    }
  }
}

void EventSystem::BeginFrame() {
  // Releases are remembered for one frame so game code can still tell a shot from a button tap.
  std::erase_if(pointers_, [](const std::unique_ptr<PointerState>& p) { return !p->down && p->releasedThisFrame; });
  for (auto& p : pointers_) p->releasedThisFrame = false;
  UpdateCanvasLayouts();
  if (!readPlatform_) return;

  std::vector<PointerInput> inputs;
  const int n = Input::touchCount();
  for (int i = 0; i < n; ++i) {
    const Touch& t = Input::GetTouch(i);
    using P = PointerInput::Phase;
    switch (t.phase) {
      case TouchPhase::Began: inputs.push_back({t.fingerId, P::Down, t.position}); break;
      case TouchPhase::Moved: inputs.push_back({t.fingerId, P::Move, t.position}); break;
      case TouchPhase::Stationary: break;
      case TouchPhase::Ended: inputs.push_back({t.fingerId, P::Up, t.position}); break;
      case TouchPhase::Canceled: inputs.push_back({t.fingerId, P::Cancel, t.position}); break;
    }
  }
  // A finger we think is down but the platform no longer lists (input reset) ends without a click.
  for (auto& p : pointers_)
    if (p->down && !Input::FindTouch(p->id)) inputs.push_back({p->id, PointerInput::Phase::Cancel, p->position, {0, 0}});
  // The wheel turns at the mouse, finger 0's place.
  if (const Vec2 wheel = Input::scrollDelta(); wheel != Vec2{0, 0}) inputs.push_back({0, PointerInput::Phase::Scroll, Input::pointerPosition(), wheel});
  Process(inputs);
}

}  // namespace eng
