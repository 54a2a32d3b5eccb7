/*
 * Draws a Catmull-Rom curve through control points and moves an object along it at constant speed.
 * Rebuild samples the curve into a table of running distances; ParamAt inverts that table, turning
 * a share of the length into a curve parameter for Segment. PositionAt and Length rebuild the
 * table on each call, so moved points count at once, at the cost of resampling. PathFollower keeps
 * only a fraction of the length and converts its speed into fraction steps.
 */
#include "engine/core/spline.h"

#include <algorithm>

#include "engine/core/serialize.h"
#include "engine/core/world.h"

namespace eng {

LONGSHOT_COMPONENT(SplinePath);
LONGSHOT_COMPONENT(PathFollower);

namespace {
constexpr int kSamplesPerSegment = 24;
}

void SplinePath::Read(Fields& f) {
  f("points", points);
  f("closed", closed);
}

std::vector<Vec3> SplinePath::WorldPoints() const {
  std::vector<Vec3> out;
  if (!points.empty()) {
    for (Vec3 p : points) out.push_back(transform().TransformPoint(p));
  } else {
    for (Transform* c : transform().Children()) out.push_back(c->position());
  }
  return out;
}

// Centripetal-free uniform Catmull-Rom over the whole path: u in 0..segments.
Vec3 SplinePath::Segment(const std::vector<Vec3>& p, float u) const {
  const int n = int(p.size());
  if (n == 0) return transform().position();
  if (n == 1) return p[0];
  const int segments = closed ? n : n - 1;
  u = math::Clamp(u, 0.0f, float(segments));
  // At u == segments, int(u) would start a segment past the end; the cap gives the last one with t
  // = 1. With 4 open points, u = 3 yields i = 2, t = 1: the last point.
  int i = std::min(int(u), segments - 1);
  const float t = u - float(i);
  auto at = [&](int k) {
    // The remainder of a negative k is negative, so n is added: with n = 4, k = -1 becomes 3.
    if (closed) return p[((k % n) + n) % n];
    if (k < 0) return p[0] * 2.0f - p[1];            // mirrored end points keep the ends straight
    if (k >= n) return p[n - 1] * 2.0f - p[n - 2];
    return p[k];
  };
  const Vec3 p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
  const float t2 = t * t, t3 = t2 * t;
  return 0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 + (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
}

// Entry s holds the summed chord length up to u = s / kSamplesPerSegment. Fewer than two points
// leave the table empty, which Length reports as 0.
void SplinePath::Rebuild() const {
  cachedPoints_ = WorldPoints();
  cumulative_.clear();
  const int n = int(cachedPoints_.size());
  if (n < 2) return;
  const int segments = closed ? n : n - 1;
  const int samples = segments * kSamplesPerSegment;
  cumulative_.reserve(samples + 1);
  cumulative_.push_back(0);
  Vec3 prev = Segment(cachedPoints_, 0);
  for (int s = 1; s <= samples; ++s) {
    const Vec3 cur = Segment(cachedPoints_, float(s) / kSamplesPerSegment);
    cumulative_.push_back(cumulative_.back() + glm::length(cur - prev));
    prev = cur;
  }
}

float SplinePath::Length() const {
  Rebuild();
  return cumulative_.empty() ? 0 : cumulative_.back();
}

// Reads the table as it stands, so Rebuild must come first. For distances 0, 1, 3 and a target of
// 2, hi is 2 and local 0.5, giving u = 1.5 / 24.
float SplinePath::ParamAt(float fraction) const {
  if (cumulative_.size() < 2) return 0;
  const float target = math::Clamp01(fraction) * cumulative_.back();
  auto it = std::lower_bound(cumulative_.begin(), cumulative_.end(), target);
  // A target of 0 finds entry 0; starting at 1 keeps hi - 1 valid.
  const size_t hi = std::clamp<size_t>(size_t(it - cumulative_.begin()), 1, cumulative_.size() - 1);
  const float a = cumulative_[hi - 1], b = cumulative_[hi];
  const float local = b > a ? (target - a) / (b - a) : 0;
  return (float(hi - 1) + local) / kSamplesPerSegment;
}

Vec3 SplinePath::PositionAt(float fraction) const {
  Rebuild();
  if (cachedPoints_.size() < 2) return cachedPoints_.empty() ? transform().position() : cachedPoints_[0];
  return Segment(cachedPoints_, ParamAt(fraction));
}

Vec3 SplinePath::TangentAt(float fraction) const {
  const float e = 0.002f;
  const float a = math::Clamp01(fraction - e), b = math::Clamp01(fraction + e);
  return math::Normalize(PositionAt(b) - PositionAt(a));
}

void PathFollower::Read(Fields& f) {
  f("path", path);
  f("speed", speed);
  f("forward", forward);
  f("follow", follow);
  f("orient", orient);
  f("turnRate", turnRate);
}

void PathFollower::SetPosition(float fraction) {
  fraction_ = math::Clamp01(fraction);
  if (path) transform().SetPosition(path->PositionAt(fraction_));
}

void PathFollower::Update() {
  if (!follow || !path) return;
  const float length = path->Length();
  if (length <= 0) return;
  // Speed 2 on a path of length 10 for 0.5 s moves the fraction by 0.1.
  const float step = speed * Time::deltaTime() / length;
  fraction_ = math::Clamp01(fraction_ + (forward ? step : -step));
  transform().SetPosition(path->PositionAt(fraction_));
  if (orient) {
    Vec3 dir = path->TangentAt(fraction_) * (forward ? 1.0f : -1.0f);
    // Dropping the height keeps the object upright; on a vertical stretch too little direction
    // remains, so the rotation is left alone.
    dir.y = 0;
    if (glm::dot(dir, dir) > 1e-6f) {
      const Quat goal = math::LookRotation(dir);
      transform().SetRotation(math::Slerp(transform().rotation(), goal, Time::deltaTime() * turnRate));
    }
  }
  if (AtEnd()) follow = false;  // the end of the path: stop there
}

}  // namespace eng
