/*
 * Gathers time per named phase while a frame runs and reduces the closed frames to a mean and a
 * 99th percentile. Add sums into a track's running total, EndFrame turns each total into one
 * sample, and Summarize and Json read the samples alone, so time added since the last EndFrame is
 * not in their figures. Between calls every track holds frames_ samples, which keeps the phases
 * comparable.
 */
#include "engine/core/frame_profile.h"

#include <algorithm>
#include <cmath>

#include "engine/core/json.h"

namespace eng {

FrameProfile::Track& FrameProfile::TrackOf(const char* phase) {
  for (Track& t : tracks_)
    if (t.name == phase) return t;
  Track& t = tracks_.emplace_back();
  t.name = phase;
  t.ms.assign(size_t(frames_), 0.0f);  // earlier frames did not visit it
  return t;
}

void FrameProfile::Add(const char* phase, double ms) {
  TrackOf(phase).current += ms;
  open_ = true;
}

void FrameProfile::EndFrame() {
  // Without this a second close in a row would record a frame of zeros and pull every mean down.
  if (!open_) return;
  open_ = false;
  double total = 0;
  for (Track& t : tracks_) {
    t.ms.push_back(float(t.current));
    total += t.current;
    t.current = 0;
  }
  frameMs_.push_back(float(total));
  ++frames_;
}

namespace {
FrameProfile::Summary Summarize(const std::string& name, std::vector<float> ms) {
  FrameProfile::Summary s;
  s.phase = name;
  if (ms.empty()) return s;
  double sum = 0;
  for (float v : ms) sum += v;
  s.meanMs = sum / double(ms.size());
  // The nearest-rank percentile: the smallest value at or above 99 % of the frames.
  const size_t rank = size_t(std::ceil(0.99 * double(ms.size())));
  // Rank counts from 1, the index from 0: 150 frames give 148.5, rank 149, index 148. With 10
  // frames the rank is 10, so the slowest frame is the result.
  const size_t at = std::clamp<size_t>(rank, 1, ms.size()) - 1;
  std::nth_element(ms.begin(), ms.begin() + std::ptrdiff_t(at), ms.end());
  s.p99Ms = ms[at];
  return s;
}

double Round(double ms) { return std::round(ms * 10000) / 10000; }  // 0.1 µs
}  // namespace

std::vector<FrameProfile::Summary> FrameProfile::Summarize() const {
  std::vector<Summary> out;
  for (const Track& t : tracks_) out.push_back(eng::Summarize(t.name, t.ms));
  out.push_back(eng::Summarize("frame", frameMs_));
  return out;
}

std::string FrameProfile::Json() const {
  // In frame order, as a person reads it.
  nlohmann::ordered_json phases = nlohmann::ordered_json::object();
  phases["frames"] = frames_;
  for (const Summary& s : Summarize()) phases[s.phase] = {{"mean_ms", Round(s.meanMs)}, {"p99_ms", Round(s.p99Ms)}};
  nlohmann::ordered_json j;
  j["frame_profile"] = phases;
  return j.dump();
}

}  // namespace eng
