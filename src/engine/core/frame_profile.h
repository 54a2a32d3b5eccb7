#pragma once
// Where frames go, phase by phase, without a profiler: each frame's time in every phase of
// World::Step (and whatever the caller times around it, such as the buffer swap), summed up at
// the end as a mean and a 99th percentile per phase.
#include <chrono>
#include <string>
#include <vector>

namespace eng {

class FrameProfile {
 public:
  /// Adds `ms` to the named phase of the frame being recorded (a new phase comes after the ones
  /// seen so far).
  void Add(const char* phase, double ms);
  /// Closes the frame being recorded, if any: its whole time is the sum of its phases. World::Step
  /// closes the one before as it starts, so what the caller times after Step (the swap) still
  /// counts in its frame; close the last one before summing up.
  void EndFrame();
  int frames() const { return frames_; }

  struct Summary {
    std::string phase;
    double meanMs = 0, p99Ms = 0;
  };
  /// Per phase in the order first seen, then "frame" (the whole frame); a phase a frame did not
  /// visit counts 0 in it.
  std::vector<Summary> Summarize() const;
  /// {"frame_profile": {"frames": n, "<phase>": {"mean_ms": m, "p99_ms": p}, ..., "frame": {...}}}
  std::string Json() const;

 private:
  struct Track {
    std::string name;
    std::vector<float> ms;  // one per frame
    double current = 0;
  };
  bool open_ = false;  // a frame has had time added since the last EndFrame
  Track& TrackOf(const char* phase);
  std::vector<Track> tracks_;
  std::vector<float> frameMs_;
  int frames_ = 0;
};

/// Times consecutive stretches of one frame into a profile; does nothing without one.
class PhaseTimer {
 public:
  explicit PhaseTimer(FrameProfile* profile) : profile_(profile) {
    if (profile_) last_ = std::chrono::steady_clock::now();
  }
  /// The time since the last lap (or the start) goes to `phase`.
  void Lap(const char* phase) {
    if (!profile_) return;
    const auto now = std::chrono::steady_clock::now();
    profile_->Add(phase, std::chrono::duration<double, std::milli>(now - last_).count());
    last_ = now;
  }

 private:
  FrameProfile* profile_;
  std::chrono::steady_clock::time_point last_;
};

}  // namespace eng
