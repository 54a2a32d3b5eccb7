#pragma once
// Tweens: value animations over a duration with an ease or a designer curve, an optional delay,
// on game or real time, with completion and kill callbacks. One call each:
//
//   tween::LocalMove(obj, {0, 50, 0}, 0.2f)->SetEase(Ease::OutQuad)->SetRealTime();
//   auto seq = tween::NewSequence(); seq->Append(a); seq->Join(b); seq->AppendCallback(fn);
//
// A tween whose target has been freed ends silently (no callbacks).
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng {

class Tween;
class Sequence;
using TweenPtr = std::shared_ptr<Tween>;
using SequencePtr = std::shared_ptr<Sequence>;

enum class LoopType { Restart, Yoyo };

class Tween : public std::enable_shared_from_this<Tween> {
 public:
  virtual ~Tween() = default;

  Tween* SetEase(Ease e) { ease_ = e; curve_.keys.clear(); return this; }
  Tween* SetEase(const AnimationCurve& c) { curve_ = c; return this; }
  Tween* SetDelay(float seconds) { delay_ = seconds; return this; }
  /// Real time ignores the time scale (true), game time follows it (false, the default).
  Tween* SetRealTime(bool real = true) { realTime_ = real; return this; }
  /// The duration given was a speed (units per second); the duration follows from the distance.
  Tween* SetSpeedBased(bool speedBased = true) { speedBased_ = speedBased; return this; }
  /// -1 loops forever.
  Tween* SetLoops(int loops, LoopType type = LoopType::Restart) { loops_ = loops; loopType_ = type; return this; }
  Tween* SetTarget(const Object* target);
  Tween* OnComplete(std::function<void()> fn) { onComplete_ = std::move(fn); return this; }
  Tween* OnKill(std::function<void()> fn) { onKill_ = std::move(fn); return this; }
  Tween* OnUpdate(std::function<void()> fn) { onUpdate_ = std::move(fn); return this; }

  /// Stops the tween; with complete it first jumps to the end and calls OnComplete.
  void Kill(bool complete = false);
  /// Jumps to the end and finishes as if it had run out.
  void Complete() { Kill(true); }
  bool IsActive() const { return active_; }
  bool IsComplete() const { return completed_; }
  /// Length of one loop without the delay (for speed-based tweens, known once started).
  float Duration() const { return duration_; }
  float Delay() const { return delay_; }
  float Elapsed() const { return elapsed_; }
  bool RealTime() const { return realTime_; }
  bool TargetAlive() const;
  const void* Target() const { return target_; }

  // Driven by the tween manager or the owning sequence.
  /// Advances by dt seconds; returns false once finished.
  bool Advance(float dt);
  /// Places the tween at time t of its loop (0..Duration) without callbacks for completion.
  virtual void Goto(float t);
  /// Total time this tween occupies in a sequence (delay + all loops).
  float FullDuration() const;

 protected:
  Tween() = default;
  /// Called once when the delay has passed: captures start values, resolves speed-based durations.
  virtual void OnStart() {}
  /// Applies the eased progress 0..1 (may overshoot with Back/Elastic eases).
  virtual void Apply(float /*eased*/) {}
  float Eased(float t01) const { return curve_.Empty() ? Evaluate(ease_, t01) : curve_.Evaluate(t01); }

  float duration_ = 0;
  bool speedBased_ = false;
  bool started_ = false;

 private:
  friend class Sequence;
  friend class TweenManager;
  void Finish(bool complete);
  Ease ease_ = Ease::OutQuad;
  AnimationCurve curve_;
  float delay_ = 0;
  float elapsed_ = 0;  // includes the delay
  bool realTime_ = false;
  int loops_ = 1;
  LoopType loopType_ = LoopType::Restart;
  bool active_ = true;
  bool completed_ = false;
  bool inSequence_ = false;
  const void* target_ = nullptr;
  std::weak_ptr<LifeToken> targetLife_;
  bool hasTarget_ = false;
  std::function<void()> onComplete_, onKill_, onUpdate_;
};

/// Tweens one value through a getter and a setter.
template <typename T>
class ValueTween : public Tween {
 public:
  ValueTween(std::function<T()> get, std::function<void(T)> set, T end, float durationOrSpeed)
      : get_(std::move(get)), set_(std::move(set)), end_(end) { duration_ = durationOrSpeed; }
  /// Starts from `from` instead of the current value.
  ValueTween* From(T from) { from_ = from; hasFrom_ = true; return this; }

 protected:
  void OnStart() override {
    start_ = hasFrom_ ? from_ : get_();
    if (speedBased_) duration_ = duration_ > 0 ? Distance(start_, end_) / duration_ : 0;
  }
  void Apply(float e) override { set_(Mix(start_, end_, e)); }

 private:
  static T Mix(const T& a, const T& b, float e) {
    if constexpr (std::is_same_v<T, Quat>) return math::SlerpUnclamped(a, b, e);
    else if constexpr (std::is_same_v<T, Color>) return Color{a.r + (b.r - a.r) * e, a.g + (b.g - a.g) * e, a.b + (b.b - a.b) * e, a.a + (b.a - a.a) * e};
    else return a + (b - a) * e;
  }
  static float Distance(const T& a, const T& b) {
    if constexpr (std::is_same_v<T, Quat>) return math::Angle(a, b);
    else if constexpr (std::is_same_v<T, Color>) return std::abs(b.a - a.a);
    else if constexpr (std::is_arithmetic_v<T>) return std::abs(float(b - a));
    else return glm::length(b - a);
  }
  std::function<T()> get_;
  std::function<void(T)> set_;
  T start_{}, end_{}, from_{};
  bool hasFrom_ = false;
};

/// Tweens and callbacks placed on one timeline.
class Sequence : public Tween {
 public:
  Sequence() { ease_linear(); }
  /// Adds at the end of the sequence.
  Sequence* Append(TweenPtr t);
  /// Adds at the start time of the last appended item.
  Sequence* Join(TweenPtr t);
  Sequence* Insert(float time, TweenPtr t);
  Sequence* AppendInterval(float seconds);
  Sequence* AppendCallback(std::function<void()> fn);
  Sequence* InsertCallback(float time, std::function<void()> fn);
  void Goto(float t) override;

 private:
  void ease_linear() { SetEase(Ease::Linear); }
  struct Item {
    float start = 0;
    TweenPtr tween;                  // or
    std::function<void()> callback;  // fired once when the timeline passes `start`
    bool fired = false;
  };
  void Place(float start, TweenPtr t);
  std::vector<Item> items_;
  float lastAppendStart_ = 0;
  float position_ = 0;
};

/// Runs every free tween; one per world.
class TweenManager {
 public:
  void Add(TweenPtr t);
  void Remove(Tween* t);
  void Update(float scaledDt, float realDt);
  /// Kills every tween on `target`; returns how many.
  int KillTarget(const void* target, bool complete);
  /// Kills every tween, also those that the kill and completion callbacks start, until none is
  /// left (a chain that restarts itself for ever is cut after kMaxKillAllPasses); returns how many.
  int KillAll(bool complete);
  static constexpr int kMaxKillAllPasses = 64;
  size_t Count() const { return tweens_.size(); }
  void Clear() { tweens_.clear(); }

 private:
  std::vector<TweenPtr> tweens_;
};

namespace tween {
/// Generic tween of a value through a getter and a setter.
template <typename T>
std::shared_ptr<ValueTween<T>> To(std::function<T()> get, std::function<void(T)> set, T end, float duration);
TweenPtr Float(std::function<float()> get, std::function<void(float)> set, float end, float duration);
TweenPtr Move(GameObject* obj, Vec3 to, float duration);
TweenPtr LocalMove(GameObject* obj, Vec3 to, float duration);
TweenPtr LocalMoveY(GameObject* obj, float y, float duration);
TweenPtr MoveY(GameObject* obj, float y, float duration);
TweenPtr Rotate(GameObject* obj, Quat to, float duration);
TweenPtr LocalRotate(GameObject* obj, Quat to, float duration);
TweenPtr Scale(GameObject* obj, Vec3 to, float duration);
inline TweenPtr Scale(GameObject* obj, float to, float duration) { return Scale(obj, Vec3{to}, duration); }
/// Calls fn after `delay` seconds (game time unless SetRealTime).
TweenPtr DelayedCall(float delay, std::function<void()> fn);
SequencePtr NewSequence();
int Kill(const Object* target, bool complete = false);
int KillAll(bool complete = false);
}  // namespace tween

}  // namespace eng

namespace eng {
/// The current world's tween manager.
TweenManager& ActiveTweens();

template <typename T>
std::shared_ptr<ValueTween<T>> tween::To(std::function<T()> get, std::function<void(T)> set, T end, float duration) {
  auto t = std::make_shared<ValueTween<T>>(std::move(get), std::move(set), end, duration);
  ActiveTweens().Add(t);
  return t;
}
}  // namespace eng
