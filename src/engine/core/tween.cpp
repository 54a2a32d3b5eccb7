/*
 * Runs timed value changes, alone or on the shared timeline of a Sequence. TweenManager advances
 * each tween it holds by scaled or real time; Advance turns elapsed time into a position within
 * the current loop, Goto eases and applies it, and Finish runs the callbacks. A Sequence takes its
 * tweens out of the manager and drives them from its own Goto, so their time comes from the
 * timeline. Callbacks may kill, add or release tweens in mid-step, hence the copies and the extra
 * shared pointers held around them.
 */
#include "engine/core/tween.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace eng {

TweenManager& ActiveTweens() { return World::Current().tweens(); }

// ---- Tween ----

Tween* Tween::SetTarget(const Object* target) {
  // The raw pointer serves for comparison; whether the target still lives is asked of the weak
  // token, so a destroyed target is not dereferenced.
  target_ = target;
  hasTarget_ = target != nullptr;
  targetLife_ = target ? std::weak_ptr<LifeToken>(target->Life()) : std::weak_ptr<LifeToken>();
  return this;
}

bool Tween::TargetAlive() const {
  if (!hasTarget_) return true;
  auto life = targetLife_.lock();
  return life && life->alive;
}

// Delay 0.5, duration 2 and 3 loops give 6.5. The delay counts once, and 0 loops count as one.
// Endless loops get a huge finite length so that sequence arithmetic still works.
float Tween::FullDuration() const {
  if (loops_ < 0) return 1e9f;
  return delay_ + duration_ * float(std::max(1, loops_));
}

void Tween::Goto(float t) {
  const float t01 = duration_ > 0 ? math::Clamp01(t / duration_) : 1.0f;
  Apply(Eased(t01));
}

// Clearing active_ first makes a Kill from inside a callback return at once, so no callback runs
// twice. onKill_ runs after completion as well as after a plain kill.
void Tween::Finish(bool complete) {
  if (!active_) return;
  active_ = false;
  if (complete) {
    completed_ = true;
    if (onComplete_) {
      auto fn = onComplete_;  // the callback may drop the last reference to this tween
      fn();
    }
  }
  if (onKill_) {
    auto fn = onKill_;
    fn();
  }
}

// Returns whether the tween is still running. OnStart waits for the first step past the delay, and
// nothing is applied before that.
bool Tween::Advance(float dt) {
  if (!active_) return false;
  if (!TargetAlive()) {  // the target is gone: end silently
    active_ = false;
    return false;
  }
  // A callback may release every other reference; this one keeps the tween alive until the return.
  auto keep = shared_from_this();
  elapsed_ += dt;
  if (elapsed_ < delay_) return true;
  if (!started_) {
    started_ = true;
    OnStart();
  }
  const float t = elapsed_ - delay_;
  bool done = false;
  float local = t;
  // With no duration there is no loop to count: the end value is applied at once, and only an
  // endless tween goes on.
  if (duration_ <= 0) {
    local = duration_;
    done = loops_ >= 0;
  } else {
    // With duration 2, t = 5 is loop 2 at local time 1. In Yoyo, odd loops run backwards: t = 3 is
    // loop 1, local 1 from the end.
    const int loop = int(std::floor(t / duration_));
    if (loops_ >= 0 && loop >= std::max(1, loops_)) {
      done = true;
      // An even number of Yoyo loops ends where it began, so the last value applied is the start
      // value.
      const bool flipped = loopType_ == LoopType::Yoyo && (std::max(1, loops_) % 2 == 0);
      local = flipped ? 0 : duration_;
    } else {
      local = t - float(loop) * duration_;
      if (loopType_ == LoopType::Yoyo && (loop % 2 == 1)) local = duration_ - local;
    }
  }
  Goto(local);
  if (onUpdate_) onUpdate_();
  if (done) Finish(true);
  return active_;
}

// With complete, jumps to the final value, starting the tween first if it is still in its delay.
// Without it, the value stays where it is and only onKill_ runs. A dead target ends the tween with
// no callback.
void Tween::Kill(bool complete) {
  if (!active_) return;
  auto keep = shared_from_this();
  if (!TargetAlive()) {
    active_ = false;
    return;
  }
  if (complete) {
    if (!started_) {
      started_ = true;
      OnStart();
    }
    const bool flipped = loopType_ == LoopType::Yoyo && loops_ > 0 && loops_ % 2 == 0;
    Goto(flipped ? 0 : duration_);
    elapsed_ = FullDuration();
  }
  Finish(complete);
}

// ---- Sequence ----

void Sequence::Place(float start, TweenPtr t) {
  if (!t) return;
  // Left in the manager, the tween would be advanced by both the manager and the sequence.
  if (World::Exists()) ActiveTweens().Remove(t.get());
  t->inSequence_ = true;
  duration_ = std::max(duration_, start + t->FullDuration());
  items_.push_back({start, std::move(t), nullptr, false});
}

Sequence* Sequence::Append(TweenPtr t) {
  // Recorded before Place extends duration_, so a later Join starts together with this tween.
  // Append 2 s, then Join 3 s: both start at 0, and the next Append starts at 3.
  lastAppendStart_ = duration_;
  Place(duration_, std::move(t));
  return this;
}

Sequence* Sequence::Join(TweenPtr t) {
  Place(lastAppendStart_, std::move(t));
  return this;
}

Sequence* Sequence::Insert(float time, TweenPtr t) {
  Place(time, std::move(t));
  return this;
}

Sequence* Sequence::AppendInterval(float seconds) {
  // A Join after an interval starts at the beginning of the gap, not after it.
  lastAppendStart_ = duration_;
  duration_ += seconds;
  return this;
}

Sequence* Sequence::AppendCallback(std::function<void()> fn) {
  // lastAppendStart_ stays put, so a following Join still lines up with the tween before this
  // callback.
  items_.push_back({duration_, nullptr, std::move(fn), false});
  return this;
}

Sequence* Sequence::InsertCallback(float time, std::function<void()> fn) {
  duration_ = std::max(duration_, time);
  items_.push_back({time, nullptr, std::move(fn), false});
  return this;
}

void Sequence::Goto(float t) {
  position_ = t;
  // Index loop: a callback may append to the sequence.
  for (size_t i = 0; i < items_.size(); ++i) {
    Item& item = items_[i];
    if (item.callback) {
      if (!item.fired && t >= item.start - 1e-6f) {
        // Marked before the call so that a nested Goto cannot fire it again. The function is
        // copied because an append may reallocate items_ and invalidate item.
        item.fired = true;
        auto fn = item.callback;
        fn();
      }
      continue;
    }
    // Refers to the tween, not to the item, so it survives a reallocation of items_ by a callback.
    Tween& tw = *item.tween;
    if (!tw.active_) continue;
    if (!tw.TargetAlive()) {
      tw.active_ = false;
      continue;
    }
    const float local = t - item.start - tw.delay_;
    if (local < 0) continue;
    if (!tw.started_) {
      tw.started_ = true;
      tw.OnStart();
    }
    const float full = tw.duration_ * float(std::max(1, tw.loops_));
    // Advance does not run for a sequenced tween, so its elapsed time is set from the timeline
    // here.
    tw.elapsed_ = tw.delay_ + std::min(local, full);
    if (local >= full) {
      tw.Goto(tw.duration_);
      if (tw.onUpdate_) tw.onUpdate_();
      tw.Finish(true);
    } else {
      const float d = tw.duration_;
      const int loop = d > 0 ? int(std::floor(local / d)) : 0;
      float lt = local - float(loop) * d;
      if (tw.loopType_ == LoopType::Yoyo && loop % 2 == 1) lt = d - lt;
      tw.Goto(lt);
      if (tw.onUpdate_) tw.onUpdate_();
    }
  }
}

// ---- TweenManager ----

void TweenManager::Add(TweenPtr t) { tweens_.push_back(std::move(t)); }

void TweenManager::Remove(Tween* t) {
  std::erase_if(tweens_, [&](const TweenPtr& p) { return p.get() == t; });
}

void TweenManager::Update(float scaledDt, float realDt) {
  // Tweens created during this pass start moving next frame.
  const size_t n = tweens_.size();
  // The second bound is needed because a callback may remove tweens and shrink the list during the
  // pass.
  for (size_t i = 0; i < n && i < tweens_.size(); ++i) {
    TweenPtr t = tweens_[i];
    t->Advance(t->RealTime() ? realDt : scaledDt);
  }
  std::erase_if(tweens_, [](const TweenPtr& t) { return !t->IsActive(); });
}

int TweenManager::KillTarget(const void* target, bool complete) {
  int count = 0;
  // Kill runs callbacks that may change tweens_, so the loop walks a copy. Tweens they start are
  // not killed here.
  std::vector<TweenPtr> snapshot = tweens_;
  for (auto& t : snapshot)
    if (t->Target() == target && t->IsActive()) {
      t->Kill(complete);
      ++count;
    }
  std::erase_if(tweens_, [](const TweenPtr& t) { return !t->IsActive(); });
  return count;
}

int TweenManager::KillAll(bool complete) {
  int count = 0;
  // The pass limit ends the loop when kill callbacks keep starting new tweens; the count includes
  // those killed in later passes.
  for (int pass = 0; pass < kMaxKillAllPasses && !tweens_.empty(); ++pass) {
    // Callbacks may start tweens: each pass kills what the one before left behind.
    std::vector<TweenPtr> snapshot = tweens_;
    for (auto& t : snapshot)
      if (t->IsActive()) {
        t->Kill(complete);
        ++count;
      }
    std::erase_if(tweens_, [](const TweenPtr& t) { return !t->IsActive(); });
  }
  if (!tweens_.empty()) {
    LogWarning("KillAll: tweens still restart each other after ", kMaxKillAllPasses, " passes; ", tweens_.size(), " left running");
  }
  return count;
}

// ---- shortcuts ----

namespace tween {

TweenPtr Float(std::function<float()> get, std::function<void(float)> set, float end, float duration) {
  return To<float>(std::move(get), std::move(set), end, duration);
}

// The setters hold a raw Transform pointer into the object. Binding the target makes Advance and
// Kill stop before using it once the object is gone.
static TweenPtr OnObject(GameObject* obj, TweenPtr t) {
  t->SetTarget(obj);
  return t;
}

TweenPtr Move(GameObject* obj, Vec3 to, float duration) {
  Transform* tr = &obj->transform;
  return OnObject(obj, To<Vec3>([tr] { return tr->position(); }, [tr](Vec3 v) { tr->SetPosition(v); }, to, duration));
}

TweenPtr LocalMove(GameObject* obj, Vec3 to, float duration) {
  Transform* tr = &obj->transform;
  return OnObject(obj, To<Vec3>([tr] { return tr->localPosition; }, [tr](Vec3 v) { tr->localPosition = v; }, to, duration));
}

TweenPtr LocalMoveY(GameObject* obj, float y, float duration) {
  Transform* tr = &obj->transform;
  return OnObject(obj, To<float>([tr] { return tr->localPosition.y; }, [tr](float v) { tr->localPosition.y = v; }, y, duration));
}

TweenPtr MoveY(GameObject* obj, float y, float duration) {
  Transform* tr = &obj->transform;
  // Reads the position anew at each step, so x and z changes made elsewhere meanwhile are kept.
  return OnObject(obj, To<float>([tr] { return tr->position().y; },
                                 [tr](float v) { Vec3 p = tr->position(); p.y = v; tr->SetPosition(p); }, y, duration));
}

TweenPtr Rotate(GameObject* obj, Quat to, float duration) {
  Transform* tr = &obj->transform;
  return OnObject(obj, To<Quat>([tr] { return tr->rotation(); }, [tr](Quat q) { tr->SetRotation(q); }, to, duration));
}

TweenPtr LocalRotate(GameObject* obj, Quat to, float duration) {
  Transform* tr = &obj->transform;
  return OnObject(obj, To<Quat>([tr] { return tr->localRotation; }, [tr](Quat q) { tr->localRotation = q; }, to, duration));
}

TweenPtr Scale(GameObject* obj, Vec3 to, float duration) {
  Transform* tr = &obj->transform;
  return OnObject(obj, To<Vec3>([tr] { return tr->localScale; }, [tr](Vec3 v) { tr->localScale = v; }, to, duration));
}

TweenPtr DelayedCall(float delay, std::function<void()> fn) {
  // A tween of no duration whose getter and setter do nothing: it completes on the first update at
  // or past the delay, which runs fn. It has no target, so no object's end cancels it.
  auto t = std::shared_ptr<Tween>(new ValueTween<float>([] { return 0.0f; }, [](float) {}, 0, 0));
  t->SetDelay(delay)->OnComplete(std::move(fn));
  ActiveTweens().Add(t);
  return t;
}

SequencePtr NewSequence() {
  auto s = std::make_shared<Sequence>();
  // Already running when returned: fill it before the next Update, since at duration 0 it would
  // complete there.
  ActiveTweens().Add(s);
  return s;
}

int Kill(const Object* target, bool complete) { return ActiveTweens().KillTarget(target, complete); }
int KillAll(bool complete) { return ActiveTweens().KillAll(complete); }

}  // namespace tween
}  // namespace eng
