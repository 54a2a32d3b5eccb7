#pragma once
// The one live object of a class that the rest of the game reaches by name.
#include "game/common.h"

namespace game {

/// Base of every class the game reaches through a static Instance(): the object that claimed the
/// place last holds it until it gives it up or is destroyed. Whether an object claims the place
/// at construction, in its Init (the scene singletons, in designer order) or only when none holds
/// it is the class's own rule, so the claim is explicit.
template <typename T>
class Singleton {
 public:
  static T* Instance() { return current_; }

  /// The instance where a configured scene must have one. Without it, logs a warning naming
  /// `what` once (until an instance appears again) and returns nullptr; use Instance() where
  /// absence is normal (headless, a screen not open, a fixture without that object).
  static T* Require(const char* what) {
    if (!current_ && !reported_) {
      reported_ = true;
      LogWarning("Missing ", what, ": what needs it is skipped");
    }
    return current_;
  }

  Singleton(const Singleton&) = delete;
  Singleton& operator=(const Singleton&) = delete;

 protected:
  Singleton() = default;
  ~Singleton() { Release(); }

  void Claim(T* self) {
    self_ = self;
    current_ = self;
    reported_ = false;
  }
  /// Gives the place up if this object holds it.
  void Release() {
    if (self_ && current_ == self_) current_ = nullptr;
  }
  bool HoldsInstance() const { return self_ && current_ == self_; }

 private:
  T* self_ = nullptr;
  static inline T* current_ = nullptr;
  static inline bool reported_ = false;
};

}  // namespace game
