#pragma once
// Measurements on rendered sound for the audio tests.
#include <algorithm>
#include <cmath>
#include <vector>

namespace audio_test {

class Signal {
 public:
  explicit Signal(std::vector<float> samples, int rate = 44100) : s_(std::move(samples)), rate_(rate) {}

  /// The stretch from `from` to `to` seconds.
  Signal Slice(float from, float to) const {
    const size_t a = std::min(s_.size(), size_t(from * float(rate_)));
    const size_t b = std::min(s_.size(), size_t(to * float(rate_)));
    return Signal(std::vector<float>(s_.begin() + long(a), s_.begin() + long(std::max(a, b))), rate_);
  }

  float Peak() const {
    float p = 0;
    for (float v : s_) p = std::max(p, std::abs(v));
    return p;
  }

  float Rms() const {
    double sum = 0;
    for (float v : s_) sum += double(v) * v;
    return s_.empty() ? 0.0f : float(std::sqrt(sum / double(s_.size())));
  }

  /// RMS of the change from one sample to the next.
  float StepRms() const {
    double sum = 0;
    for (size_t i = 1; i < s_.size(); ++i) sum += double(s_[i] - s_[i - 1]) * (s_[i] - s_[i - 1]);
    return s_.size() < 2 ? 0.0f : float(std::sqrt(sum / double(s_.size() - 1)));
  }

  /// The step a loop takes from its last sample back to its first.
  float JoinStep() const { return s_.empty() ? 0.0f : std::abs(s_.front() - s_.back()); }

  /// Step RMS against RMS: about 0.06 for a 400 Hz tone, 1.4 for white noise.
  float Brightness() const { return StepRms() / std::max(Rms(), 1e-9f); }

  /// Mean power at one frequency (Goertzel over the whole signal).
  float PowerAt(float hz) const {
    const double w = 2 * 3.14159265358979 * hz / rate_, k = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (float v : s_) {
      const double s0 = v + k * s1 - s2;
      s2 = s1;
      s1 = s0;
    }
    return s_.empty() ? 0.0f : float((s1 * s1 + s2 * s2 - k * s1 * s2) / (double(s_.size()) * double(s_.size())));
  }

  /// Frequency from the upward zero crossings, placed between samples.
  float Frequency() const {
    double first = -1, last = -1;
    int crossings = 0;
    for (size_t i = 1; i < s_.size(); ++i) {
      if (s_[i - 1] < 0 && s_[i] >= 0) {
        const double at = double(i - 1) + double(-s_[i - 1]) / double(s_[i] - s_[i - 1]);
        if (first < 0) first = at;
        last = at;
        ++crossings;
      }
    }
    if (crossings < 2) return 0;
    return float(double(crossings - 1) * rate_ / (last - first));
  }

 private:
  std::vector<float> s_;
  int rate_;
};

}  // namespace audio_test
