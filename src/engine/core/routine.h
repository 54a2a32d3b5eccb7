#pragma once
// Staged routines: C++20 coroutines owned by a component.
//
//   Routine Component::Opening() {
//     co_await Seconds(0.5f);            // game time (stops while the time scale is 0)
//     co_await RealSeconds(1);           // real time
//     co_await Until([&] { return ready; });
//     co_await NextFrame();
//     co_await Child();                  // runs another routine to its end; entering and
//                                        // leaving it costs no frame
//   }
//   StartCoroutine(Opening());
//
// A routine runs at once up to its first wait; afterwards it resumes in the frame's routine
// pass (after Update). It stops when its owner is destroyed or its object is deactivated.
#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace eng {

struct RoutineTask;

class [[nodiscard]] Routine {
 public:
  struct promise_type {
    RoutineTask* task = nullptr;
    std::coroutine_handle<> continuation;  // the routine that awaits this one
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        auto c = h.promise().continuation;
        return c ? c : std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }
  Handle Release() { return std::exchange(h_, {}); }
  bool Valid() const { return bool(h_); }

  // co_await child: the child runs inside the awaiting routine's task.
  bool await_ready() const noexcept { return !h_ || h_.done(); }
  std::coroutine_handle<> await_suspend(Handle parent) noexcept {
    h_.promise().task = parent.promise().task;
    h_.promise().continuation = parent;
    return h_;
  }
  void await_resume() noexcept {}

 private:
  Handle h_;
};

enum class WaitKind { None, Frames, GameTime, RealTime, Until };

/// Suspends the routine until the condition holds in a later routine pass.
struct WaitFor {
  WaitKind kind = WaitKind::None;
  double amount = 0;
  std::function<bool()> predicate;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() noexcept {}
};

inline WaitFor NextFrame() { return {WaitKind::Frames, 1, {}}; }
inline WaitFor Frames(int n) { return {WaitKind::Frames, double(n), {}}; }
/// Game-time seconds (scaled by the time scale).
inline WaitFor Seconds(float s) { return {WaitKind::GameTime, s, {}}; }
/// Real seconds, whatever the time scale.
inline WaitFor RealSeconds(float s) { return {WaitKind::RealTime, s, {}}; }
inline WaitFor Until(std::function<bool()> pred) { return {WaitKind::Until, 0, std::move(pred)}; }

/// Identifies a started routine for StopCoroutine; 0 is none.
using RoutineId = int;

}  // namespace eng
