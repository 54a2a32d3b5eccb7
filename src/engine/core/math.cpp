/*
 * Implements the colour, vector, angle, rotation, easing and curve helpers as functions without
 * side effects. Angles go in and out in degrees and turn into radians only where a trigonometric
 * or glm call needs them. The helpers build on each other: angle stepping goes through Repeat and
 * DeltaAngle, Euler through AngleAxis, LookRotation falls back on FromToRotation, and
 * RotateTowards turns an Angle into a Slerp fraction. Degenerate input such as a zero vector or
 * equal bounds is mostly caught by a small threshold before a division.
 */
#include "engine/core/math.h"

#include <cmath>
#include <cstdlib>
#include <map>

namespace eng {

bool Color::FromHex(const std::string& hex, Color& out) {
  if (hex.size() != 7 && hex.size() != 9) return false;
  if (hex[0] != '#') return false;
  float c[4] = {1, 1, 1, 1};
  // Reads one pair of digits per component. With 7 characters the loop stops after three pairs and
  // alpha keeps its 1; "#ff8000" gives 1, 0.502, 0, 1.
  for (size_t i = 0; i * 2 + 1 < hex.size(); ++i) {
    const std::string part = hex.substr(1 + i * 2, 2);
    char* end = nullptr;
    const long v = std::strtol(part.c_str(), &end, 16);
    // Both characters must have been consumed, so a pair like "1g" fails; out is written only once
    // every pair has passed.
    if (end != part.c_str() + 2) return false;
    c[i] = float(v) / 255.0f;
  }
  out = {c[0], c[1], c[2], c[3]};
  return true;
}

Color Lerp(const Color& a, const Color& b, float t) {
  t = math::Clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

namespace math {

float InverseLerp(float a, float b, float v) {
  if (a == b) return 0;
  return Clamp01((v - a) / (b - a));
}

float MoveTowards(float current, float target, float maxDelta) {
  // Returning the target itself when it is within reach prevents overshoot and lets callers
  // compare for equality on arrival.
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta) {
  const Vec3 d = target - current;
  const float len = glm::length(d);
  // The zero test matters when maxDelta is negative: the first test then fails for equal points,
  // and d / len would divide by zero.
  if (len <= maxDelta || len == 0) return target;
  return current + d / len * maxDelta;
}

// floor rather than truncation makes negative values wrap upwards: Repeat(-30, 360) is -30 + 360 =
// 330. The clamp catches rounding that lands just outside the range.
float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }

// Folds a sawtooth of twice the length into a triangle. With length 3, t = 4 stays 4 after Repeat
// and gives 3 - |4 - 3| = 2, already on the way back.
float PingPong(float t, float length) {
  t = Repeat(t, length * 2);
  return length - std::fabs(t - length);
}

// From 350 to 10 the difference -340 wraps to 20; from 10 to 350 it wraps to 340 and becomes -20.
// An exact half turn comes out as +180.
float DeltaAngle(float current, float target) {
  float d = Repeat(target - current, 360);
  if (d > 180) d -= 360;
  return d;
}

// Steps along the shorter way round. The result is not wrapped: from 350 towards 20 with a step of
// 20 it returns 370.
float MoveTowardsAngle(float current, float target, float maxDelta) {
  const float delta = DeltaAngle(current, target);
  if (-maxDelta < delta && delta < maxDelta) return target;
  return MoveTowards(current, current + delta, maxDelta);
}

int RoundToEven(float v) { return int(std::nearbyint(v)); }  // default rounding mode is to-nearest-even

float Length(Vec3 v) { return glm::length(v); }
float Distance(Vec3 a, Vec3 b) { return glm::length(a - b); }
float HorizontalDistance(Vec3 a, Vec3 b) { return glm::length(Vec2{a.x - b.x, a.z - b.z}); }

Vec3 Normalize(Vec3 v) {
  const float len = glm::length(v);
  return len > 1e-6f ? v / len : Vec3{0};
}

float Angle(Vec3 from, Vec3 to) {
  const float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
  if (denom < 1e-12f) return 0;
  // Rounding can push the cosine of nearly parallel vectors slightly past 1, where acos returns
  // NaN, hence the clamp.
  return std::acos(Clamp(glm::dot(from, to) / denom, -1.0f, 1.0f)) * kRad2Deg;
}

float SignedAngle(Vec3 from, Vec3 to, Vec3 axis) {
  const float a = Angle(from, to);
  // Positive when the cross product points along the axis: from forward to right about up gives
  // +90.
  return glm::dot(axis, glm::cross(from, to)) < 0 ? -a : a;
}

Vec3 ProjectOnPlane(Vec3 v, Vec3 normal) {
  const float sq = glm::dot(normal, normal);
  if (sq < 1e-12f) return v;
  // Dividing by the squared length means the normal need not have unit length.
  return v - normal * (glm::dot(v, normal) / sq);
}

Quat AngleAxis(float angleDeg, Vec3 axis) { return glm::angleAxis(angleDeg * kDeg2Rad, Normalize(axis)); }

Quat Euler(Vec3 d) {
  // The rightmost factor acts first: roll, then pitch, then yaw. EulerAngles depends on this
  // order.
  return AngleAxis(d.y, kUp) * AngleAxis(d.x, kRight) * AngleAxis(d.z, kForward);
}

static float Wrap360(float deg) {
  float r = std::fmod(deg, 360.0f);
  if (r < 0) r += 360;
  // Snaps values a hair below a full turn to 0, so that rounding noise such as -0.00001 does not
  // read as almost 360.
  if (r >= 360.0f - 1e-4f) r = 0;
  return r;
}

Vec3 EulerAngles(Quat q) {
  // R = Ry · Rx · Rz; glm stores columns, so m[c][r].
  const Mat3 m = glm::mat3_cast(glm::normalize(q));
  auto R = [&](int r, int c) { return m[c][r]; };
  const float sx = Clamp(-R(1, 2), -1.0f, 1.0f);
  float pitch = std::asin(sx), yaw, roll;
  // Both atan2 calls take elements that share the factor cos(pitch), which cancels. Near straight
  // up or down that factor vanishes and the elements are mostly noise, so the other branch reads
  // different ones.
  if (std::fabs(sx) < 0.99999f) {
    yaw = std::atan2(R(0, 2), R(2, 2));
    roll = std::atan2(R(1, 0), R(1, 1));
  } else {  // looking straight up or down: roll folds into yaw
    yaw = std::atan2(-R(2, 0), R(0, 0));
    roll = 0;
  }
  return {Wrap360(pitch * kRad2Deg), Wrap360(yaw * kRad2Deg), Wrap360(roll * kRad2Deg)};
}

Quat LookRotation(Vec3 forward, Vec3 up) {
  const Vec3 f = Normalize(forward);
  // Normalize returns length 1 or 0, so this test picks out a forward vector too short to give a
  // direction.
  if (glm::dot(f, f) < 0.5f) return kIdentity;
  Vec3 r = glm::cross(up, f);
  if (glm::dot(r, r) < 1e-10f) return FromToRotation(kForward, f);  // up parallel to forward
  r = glm::normalize(r);
  const Vec3 u = glm::cross(f, r);
  // The columns are the images of the x, y and z axes. Up is rebuilt from forward and right, so
  // the three are perpendicular even when the given up is not.
  return glm::normalize(glm::quat_cast(Mat3(r, u, f)));
}

Quat FromToRotation(Vec3 from, Vec3 to) {
  const Vec3 a = Normalize(from), b = Normalize(to);
  const float d = glm::dot(a, b);
  if (d > 0.999999f) return kIdentity;
  // For opposite vectors the cross product vanishes and gives no axis. Any perpendicular one will
  // do: right × a, or up × a when a itself lies along x.
  if (d < -0.999999f) {
    Vec3 axis = glm::cross(kRight, a);
    if (glm::dot(axis, axis) < 1e-6f) axis = glm::cross(kUp, a);
    return glm::angleAxis(kPi, glm::normalize(axis));
  }
  return glm::normalize(glm::angleAxis(std::acos(d), glm::normalize(glm::cross(a, b))));
}

Quat SlerpUnclamped(Quat a, Quat b, float t) { return glm::normalize(glm::slerp(a, b, t)); }
Quat Slerp(Quat a, Quat b, float t) { return SlerpUnclamped(a, b, Clamp01(t)); }

float Angle(Quat a, Quat b) {
  // q and -q are the same rotation, so the sign of the dot product is dropped.
  const float d = std::min(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
  // Nearly equal rotations give exactly 0, which RotateTowards tests for before dividing by the
  // angle.
  return d > 0.9999999f ? 0.0f : std::acos(d) * 2.0f * kRad2Deg;
}

Quat RotateTowards(Quat from, Quat to, float maxDegrees) {
  const float angle = Angle(from, to);
  if (angle == 0) return to;
  // The limit becomes a fraction of the way: 90 degrees apart with a limit of 30 gives t = 1/3.
  return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}

Quat Inverse(Quat q) { return glm::inverse(q); }

Mat4 TRS(Vec3 p, Quat r, Vec3 s) {
  // Scaling the columns of the rotation matrix equals multiplying by a scale matrix on the right,
  // so scale acts before rotation and translation comes last.
  Mat4 m = glm::mat4_cast(r);
  m[0] *= s.x;
  m[1] *= s.y;
  m[2] *= s.z;
  m[3] = Vec4(p, 1);
  return m;
}
}  // namespace math

// Easing, after Robert Penner's equations.
float Evaluate(Ease e, float t) {
  using math::kPi;
  // t is used as given, without clamping.
  constexpr float c1 = 1.70158f, c2 = c1 * 1.525f, c3 = c1 + 1, c4 = 2 * kPi / 3, c5 = 2 * kPi / 4.5f;
  // Four arcs of one parabola, each shifted sideways and raised so that it meets its neighbours at
  // 1. The second dips to 0.75 at x = 1.5 / 2.75. The other two bounce cases are mirrored or
  // halved from this one.
  auto outBounce = [](float x) {
    constexpr float n1 = 7.5625f, d1 = 2.75f;
    if (x < 1 / d1) return n1 * x * x;
    if (x < 2 / d1) { x -= 1.5f / d1; return n1 * x * x + 0.75f; }
    if (x < 2.5f / d1) { x -= 2.25f / d1; return n1 * x * x + 0.9375f; }
    x -= 2.625f / d1;
    return n1 * x * x + 0.984375f;
  };
  switch (e) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine: return std::sin(t * kPi / 2);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return 1 - std::pow(1 - t, 3.0f);
    case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
    case Ease::InQuart: return t * t * t * t;
    case Ease::OutQuart: return 1 - std::pow(1 - t, 4.0f);
    case Ease::InOutQuart: return t < 0.5f ? 8 * t * t * t * t : 1 - std::pow(-2 * t + 2, 4.0f) / 2;
    case Ease::InQuint: return t * t * t * t * t;
    case Ease::OutQuint: return 1 - std::pow(1 - t, 5.0f);
    case Ease::InOutQuint: return t < 0.5f ? 16 * std::pow(t, 5.0f) : 1 - std::pow(-2 * t + 2, 5.0f) / 2;
    // The power never reaches 0 (it is about 0.001 at t = 0), so the end is pinned; the other Expo
    // cases do likewise.
    case Ease::InExpo: return t == 0 ? 0 : std::pow(2.0f, 10 * t - 10);
    case Ease::OutExpo: return t == 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
    case Ease::InOutExpo:
      if (t == 0 || t == 1) return t;
      return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
    case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc:
      return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - std::pow(-2 * t + 2, 2.0f)) + 1) / 2;
    case Ease::InBack: return c3 * t * t * t - c1 * t * t;
    case Ease::OutBack: return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
    case Ease::InOutBack:
      return t < 0.5f ? (std::pow(2 * t, 2.0f) * ((c2 + 1) * 2 * t - c2)) / 2
                      : (std::pow(2 * t - 2, 2.0f) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
    case Ease::InElastic:
      if (t == 0 || t == 1) return t;
      return -std::pow(2.0f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * c4);
    case Ease::OutElastic:
      // Without the pinned ends the curve would finish at about 1.0005 instead of 1.
      if (t == 0 || t == 1) return t;
      return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * c4) + 1;
    case Ease::InOutElastic:
      if (t == 0 || t == 1) return t;
      return t < 0.5f ? -(std::pow(2.0f, 20 * t - 10) * std::sin((20 * t - 11.125f) * c5)) / 2
                      : (std::pow(2.0f, -20 * t + 10) * std::sin((20 * t - 11.125f) * c5)) / 2 + 1;
    case Ease::InBounce: return 1 - outBounce(1 - t);
    case Ease::OutBounce: return outBounce(t);
    case Ease::InOutBounce: return t < 0.5f ? (1 - outBounce(1 - 2 * t)) / 2 : (1 + outBounce(2 * t - 1)) / 2;
  }
  return t;
}

bool EaseFromName(const std::string& name, Ease& out) {
  // Built on the first call. Names match exactly, including case. A new easing needs its
  // enumerator, a case in Evaluate and an entry here.
  static const std::map<std::string, Ease> names = {
      {"Linear", Ease::Linear}, {"InSine", Ease::InSine}, {"OutSine", Ease::OutSine},
      {"InOutSine", Ease::InOutSine}, {"InQuad", Ease::InQuad}, {"OutQuad", Ease::OutQuad},
      {"InOutQuad", Ease::InOutQuad}, {"InCubic", Ease::InCubic}, {"OutCubic", Ease::OutCubic},
      {"InOutCubic", Ease::InOutCubic}, {"InQuart", Ease::InQuart}, {"OutQuart", Ease::OutQuart},
      {"InOutQuart", Ease::InOutQuart}, {"InQuint", Ease::InQuint}, {"OutQuint", Ease::OutQuint},
      {"InOutQuint", Ease::InOutQuint}, {"InExpo", Ease::InExpo}, {"OutExpo", Ease::OutExpo},
      {"InOutExpo", Ease::InOutExpo}, {"InCirc", Ease::InCirc}, {"OutCirc", Ease::OutCirc},
      {"InOutCirc", Ease::InOutCirc}, {"InBack", Ease::InBack}, {"OutBack", Ease::OutBack},
      {"InOutBack", Ease::InOutBack}, {"InElastic", Ease::InElastic}, {"OutElastic", Ease::OutElastic},
      {"InOutElastic", Ease::InOutElastic}, {"InBounce", Ease::InBounce}, {"OutBounce", Ease::OutBounce},
      {"InOutBounce", Ease::InOutBounce}};
  auto it = names.find(name);
  if (it == names.end()) return false;
  out = it->second;
  return true;
}

float AnimationCurve::Evaluate(float t) const {
  if (keys.empty()) return t;
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  // The checks above leave t strictly between the first and last key times, so the scan stops at
  // the last key at the latest. Keys are expected in time order.
  size_t i = 1;
  while (keys[i].time < t) ++i;
  const Keyframe& a = keys[i - 1];
  const Keyframe& b = keys[i];
  const float dt = b.time - a.time;
  if (dt <= 0) return b.value;
  const float s = (t - a.time) / dt, s2 = s * s, s3 = s2 * s;
  // Hermite weights. Tangents are slopes per unit of time, so they are scaled by dt to fit s,
  // which runs 0..1. For EaseInOut01 at t = 0.25 only h01 counts: 3/16 - 2/64 = 0.156.
  const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
  return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

AnimationCurve AnimationCurve::Linear01() { return {{{0, 0, 1, 1}, {1, 1, 1, 1}}}; }
AnimationCurve AnimationCurve::EaseInOut01() { return {{{0, 0, 0, 0}, {1, 1, 0, 0}}}; }

}  // namespace eng
