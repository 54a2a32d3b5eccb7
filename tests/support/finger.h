#pragma once
// One finger on the screen for fixtures that step their own world: injected touches, each
// applied by the frames that follow it. `Fixture` has Frames(int) and a kFinger id.
#include "engine/platform/platform.h"

template <class Fixture>
struct FingerTouches {
  void Press(eng::Vec2 p) { Touch(eng::TouchPhase::Began, p, 1); }
  void MoveTo(eng::Vec2 p) { Touch(eng::TouchPhase::Moved, p, 2); }
  void Release(eng::Vec2 p) { Touch(eng::TouchPhase::Ended, p, 1); }
  /// Down, halfway, there, up.
  void Drag(eng::Vec2 from, eng::Vec2 to) {
    Press(from);
    MoveTo(from + (to - from) * 0.5f);
    MoveTo(to);
    Release(to);
  }
  void Tap(eng::Vec2 p) {
    Press(p);
    Release(p);
  }

 private:
  void Touch(eng::TouchPhase phase, eng::Vec2 p, int frames) {
    eng::Input::InjectTouch(Fixture::kFinger, phase, p);
    static_cast<Fixture*>(this)->Frames(frames);
  }
};
