#include "game/ui/tutorial_guides.h"

#include <cmath>

#include "engine/core/json.h"
#include "engine/platform/platform.h"
#include "engine/render/render.h"

namespace game {

LONGSHOT_COMPONENT(FloatingHand);
LONGSHOT_COMPONENT(FloatingHandStatic);
LONGSHOT_COMPONENT(FloatingHandSwiping);
LONGSHOT_COMPONENT(TutorialHand);
LONGSHOT_COMPONENT(TutorialPointer);

namespace {

// The tap animation of the floating hands: the pivot's y and a uniform scale.
constexpr float kPressPivotY = 0.91f, kPressScale = 0.9f, kPressTime = 0.1f;
constexpr float kReleasePivotY = 0.72f, kReleaseScale = 1.0f, kReleaseTime = 0.15f;
constexpr Ease kTapEase = Ease::InOutBounce;

// Pointer positions closer than this (squared) count as the same point.
constexpr float kSamePoint = 1e-10f;

bool SamePoint(Vec2 a, Vec2 b) {
  const Vec2 d = a - b;
  return glm::dot(d, d) < kSamePoint;
}

Vec2 Xy(Vec3 v) { return {v.x, v.y}; }

// Moves the hand into one pose of the tap. Both tweens are bound to `owner`, so they stop with
// it; the scale tween is returned for the caller's completion callback.
TweenPtr Pose(Component* owner, RectTransform* rt, float pivotY, float scale, float time, bool realTime) {
  Ref<RectTransform> rect = rt;
  tween::Float([rect] { return rect ? rect->pivot.y : 0.0f; },
               [rect](float y) { if (rect) rect->pivot.y = y; }, pivotY, time)
      ->SetEase(kTapEase)->SetRealTime(realTime)->SetTarget(owner);
  TweenPtr grow = tween::Scale(owner->gameObject(), scale, time);
  grow->SetEase(kTapEase)->SetRealTime(realTime)->SetTarget(owner);
  return grow;
}

TweenPtr Press(Component* owner, RectTransform* rt, bool realTime) {
  return Pose(owner, rt, kPressPivotY, kPressScale, kPressTime, realTime);
}

TweenPtr Release(Component* owner, RectTransform* rt, bool realTime) {
  return Pose(owner, rt, kReleasePivotY, kReleaseScale, kReleaseTime, realTime);
}

// The world position of a UI element with the layout of this frame applied.
Vec3 WorldPositionOf(RectTransform* rt) {
  rt->SyncLayout();
  return rt->transform().position();
}

}  // namespace

// ---- FloatingHand ----

void FloatingHand::OnEnable() { Cursor::SetVisible(false); }

void FloatingHand::OnDisable() {
  Cursor::SetVisible(true);
  // A tween cut short here would leave the press flag up for good; start over from released.
  tween::Kill(this);
  _animatingIn = false;
  _shouldAnimateOut = true;
}

void FloatingHand::Start() { _rt = GetComponent<RectTransform>(); }

void FloatingHand::Update() {
  const Vec2 pointer = Input::pointerPosition();
  transform().SetPosition({pointer.x, pointer.y, 0});
  if (!_rt) return;
  if (Input::pointerPressed() && !_animatingIn) {
    _animatingIn = true;
    Press(this, _rt.Get(), false)->OnComplete([this] { _animatingIn = false; });
  }
  if (Input::pointerReleased()) _shouldAnimateOut = true;
  if (_shouldAnimateOut && !_animatingIn) {
    _shouldAnimateOut = false;
    Release(this, _rt.Get(), false);
  }
}

Vec3 FloatingHand::GetPointerPosition() const {
  Camera* cam = Camera::main();
  if (!cam) return Vec3{0};
  const Ray ray = cam->ScreenPointToRay(Input::pointerPosition());
  constexpr float kPlaneHeight = 0.5f;
  if (std::abs(ray.direction.y) < 1e-6f) return Vec3{0};
  const float distance = (kPlaneHeight - ray.origin.y) / ray.direction.y;
  if (distance < 0) return Vec3{0};  // the plane lies behind the camera
  return ray.GetPoint(distance);
}

// ---- FloatingHandStatic ----

void FloatingHandStatic::OnEnable() { ready = true; }

void FloatingHandStatic::OnDisable() {
  // The tap in flight would never hand `ready` back; activation starts a fresh cycle.
  tween::Kill(this);
  timer = 0;
}

void FloatingHandStatic::Start() {
  _rt = GetComponent<RectTransform>();
  Tap();
}

void FloatingHandStatic::Update() {
  if (!ready) return;
  timer += Time::unscaledDeltaTime();
  if (timer >= 0.5f) {
    ready = false;
    timer = 0;
    Tap();
  }
}

void FloatingHandStatic::Tap() {
  if (!_rt) return;
  Press(this, _rt.Get(), true)->OnComplete([this] {
    if (!_rt) return;
    Release(this, _rt.Get(), true)->OnComplete([this] { ready = true; });
  });
}

// ---- FloatingHandSwiping ----

void FloatingHandSwiping::Read(Fields& f) {
  f.Required("Position1", Position1);
  f.Required("Position2", Position2);
}

void FloatingHandSwiping::OnEnable() { _ready = true; }

void FloatingHandSwiping::OnDisable() {
  // Stop the cycle where it is; activation starts a new one from Position1, and the hand first
  // settles, faded out, into its released pose.
  tween::Kill(this);
  if (_group) tween::Kill(_group.Get());
  _seq = nullptr;
  _animatingIn = false;
  _shouldAnimateOut = true;
  _pressedIn = _released = false;
  _delay = 0;
}

void FloatingHandSwiping::Start() {
  _rt = GetComponent<RectTransform>();
  _group = GetComponent<CanvasGroup>();
}

void FloatingHandSwiping::Update() {
  transform().SetPosition(_position);
  transform().localPosition += Vec3{0, 0, -50};

  if (_pressedIn) {
    _pressedIn = false;
    if (!_animatingIn && _rt) {
      _animatingIn = true;
      if (_group) tween::Fade(_group.Get(), 1, 0.1f)->SetEase(kTapEase)->SetRealTime();
      Press(this, _rt.Get(), true)->OnComplete([this] { _animatingIn = false; });
    }
  }
  if (_released) {
    _released = false;
    _shouldAnimateOut = true;
  }
  if (_shouldAnimateOut && !_animatingIn && _rt) {
    _shouldAnimateOut = false;
    if (_group) tween::Fade(_group.Get(), 0, 0.1f)->SetEase(kTapEase)->SetRealTime();
    Release(this, _rt.Get(), true);
  }

  if (_ready) {
    _delay += Time::unscaledDeltaTime();
    if (_delay >= 0.5f) {
      _delay = 0;
      _ready = false;
      StartCycle();
    }
  } else {
    _delay = 0;
  }
}

void FloatingHandSwiping::StartCycle() {
  if (!Position1 || !Position2) {
    _ready = true;  // try again once the ends are there
    return;
  }
  const Vec3 start = WorldPositionOf(Position1.Get());
  const Vec3 end = WorldPositionOf(Position2.Get());
  _position = start;
  _pressedIn = true;
  auto along = [this](Vec3 to) {
    auto t = tween::To<Vec3>([this] { return _position; }, [this](Vec3 p) { _position = p; }, to, 1.0f);
    t->SetEase(Ease::InOutCubic)->SetTarget(this);
    return t;
  };
  _seq = tween::NewSequence();
  _seq->Append(along(end));
  _seq->AppendCallback([this] { _released = true; });
  _seq->Append(along(start));
  _seq->AppendCallback([this] { _ready = true; });
  _seq->SetRealTime()->SetTarget(this);
}

// ---- TutorialHand ----

Color TutorialHand::GetTargetColor(Color color, float a) {
  color.a = a;
  return color;
}

namespace {
// Whether a template's root carries an Image (a trail dot is faded through it).
bool RootHasImage(const Json& tree) {
  auto it = tree.find("components");
  if (it == tree.end() || !it->is_array()) return false;
  for (const Json& c : *it)
    if (c.is_object() && c.value("type", std::string()) == "Image") return true;
  return false;
}
}  // namespace

void TutorialHand::Read(Fields& f) {
  f("_clickMoveTime", _clickMoveTime);
  f.Required("_handImage", _handImage);
  f("_useTrail", _useTrail);
  f("_trailSpawnDistance", _trailSpawnDistance);
  f("_trailLifeTime", _trailLifeTime);
  // A trail needs its dot and a place for the dots.
  if (_useTrail) {
    f.Required("_trailImageTemplate", _trailImageTemplate);
    f.Required("_trailHolder", _trailHolder);
  } else {
    f("_trailImageTemplate", _trailImageTemplate);
    f("_trailHolder", _trailHolder);
  }
  if (_trailImageTemplate) {
    const Json* tree = Assets().FindTemplate(_trailImageTemplate.name);
    if (tree && !RootHasImage(*tree))
      f.Context().Error(f.Pointer() + "/_trailImageTemplate",
                        "template \"" + _trailImageTemplate.name + "\" has no Image on its root object");
  }
}

void TutorialHand::OnDisable() {
  // A click cut off by deactivation ends where it was going: at the tapped point, full size.
  if (_clickSeq) _clickSeq->Complete();
  _clickSeq = nullptr;
}

void TutorialHand::Start() {
  if (!_handImage) return;
  if (RectTransform* rt = _handImage->rectTransform()) rt->SyncLayout();
  _targetPosition = Xy(_handImage->transform().position());
}

void TutorialHand::Update() {
  if (!_handImage) return;
  Transform& hand = _handImage->transform();
  const Vec2 pointer = Input::pointerPosition();

  if (Input::pointerHeld()) _targetPosition = pointer;

  if (_useTrail) {
    _distance += glm::distance(Xy(hand.position()), _targetPosition);
    if (_distance >= _trailSpawnDistance) {
      _distance = 0;
      SpawnTrailDot(hand.position());
    }
  }

  if (Input::pointerPressed()) _clickPosition = pointer;
  if (Input::pointerReleased() && SamePoint(pointer, _clickPosition) && !_clickSeq) {
    StartClick(pointer);
    return;
  }
  if (_clickSeq) return;
  // Still until the pointer leaves the point of the last press.
  if (SamePoint(pointer, _clickPosition)) return;

  const float dt = Time::deltaTime();
  hand.SetPosition(math::Lerp(hand.position(), Vec3{_targetPosition, 0}, dt * 15));
  const bool squeeze = Input::pointerHeld() && glm::distance(Xy(hand.position()), _targetPosition) < 10;
  const Vec3 wanted{squeeze ? 0.6f : 1.0f};
  hand.localScale = math::Lerp(hand.localScale, wanted, dt * 5);
}

void TutorialHand::SpawnTrailDot(Vec3 at) {
  if (!_trailImageTemplate) return;
  Transform* holder = _trailHolder ? &_trailHolder->transform : nullptr;
  GameObject* dot = World::Current().Instantiate(_trailImageTemplate.name, at, math::kIdentity, holder);
  if (!dot) return;
  if (auto* image = dot->GetComponent<Image>())
    tween::ColorTo(image, GetTargetColor(image->color, 0), _trailLifeTime);
  Destroy(dot, _trailLifeTime);
}

void TutorialHand::StartClick(Vec2 point) {
  GameObject* hand = _handImage->gameObject();
  _clickSeq = tween::NewSequence();
  _clickSeq->Append(tween::Move(hand, Vec3{point, 0}, _clickMoveTime)->SetEase(Ease::OutCubic)->shared_from_this());
  _clickSeq->Append(tween::Scale(hand, 0.5f, 0.25f)->SetEase(Ease::InOutCubic)->shared_from_this());
  _clickSeq->Append(tween::Scale(hand, 1.0f, 0.25f)->SetEase(Ease::OutBack)->shared_from_this());
  _clickSeq->SetTarget(this)->OnComplete([this, point] {
    _clickSeq = nullptr;
    _targetPosition = point;
  });
}

// ---- TutorialPointer ----

void TutorialPointer::Start() { startPos = transform().position(); }

void TutorialPointer::LateUpdate() {
  if (Camera* cam = Camera::main()) {
    const Vec3 d = transform().position() - cam->transform().position();
    float heading = std::atan2(d.x, d.z) * math::kRad2Deg;
    if (heading < 0) heading += 360;
    // Upside down (up axis to the ground), then turned about the world's vertical so that the
    // forward axis points level at the camera.
    transform().SetRotation(math::Euler(180, heading, 0));
  }
  const float bob = 0.5f * std::sin(4 * Time::time()) + 0.5f;
  transform().SetPosition(startPos + transform().forward() * 1.5f + Vec3{0, bob, 0});
}

}  // namespace game
