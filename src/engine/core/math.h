#pragma once
// Math helpers. World axes: x right, y up, z forward (left-handed). Euler angles are degrees;
// Euler(pitch x, yaw y, roll z) = yaw · pitch · roll, and EulerAngles reads them back in 0..360.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace eng {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;
using Mat3 = glm::mat3;

/// RGBA colour, components 0..1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  Vec4 ToVec4() const { return {r, g, b, a}; }
  static Color FromVec4(Vec4 v) { return {v.x, v.y, v.z, v.w}; }
  /// From "#rrggbb" or "#rrggbbaa"; false for anything else.
  static bool FromHex(const std::string& hex, Color& out);
  bool operator==(const Color&) const = default;
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  static constexpr Color Green() { return {0, 1, 0, 1}; }
  static constexpr Color Red() { return {1, 0, 0, 1}; }
};
Color Lerp(const Color& a, const Color& b, float t);

namespace math {
constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

inline const Vec3 kRight{1, 0, 0}, kUp{0, 1, 0}, kForward{0, 0, 1};
inline const Quat kIdentity{1, 0, 0, 0};

inline float Clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }
inline int Clamp(int v, int lo, int hi) { return std::min(std::max(v, lo), hi); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
/// Linear interpolation with t clamped to 0..1.
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * Clamp01(t); }
/// 0 at a, 1 at b, clamped; 0 when a == b.
float InverseLerp(float a, float b, float v);
float MoveTowards(float current, float target, float maxDelta);
Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta);
/// Shortest difference between two angles in degrees, in -180..180.
float DeltaAngle(float current, float target);
float MoveTowardsAngle(float current, float target, float maxDelta);
/// t wrapped into 0..length.
float Repeat(float t, float length);
float PingPong(float t, float length);
/// Round half to even, the banker's rounding the reward formulas use.
int RoundToEven(float v);

float Length(Vec3 v);
float Distance(Vec3 a, Vec3 b);
/// Distance in the ground plane (x, z), ignoring height.
float HorizontalDistance(Vec3 a, Vec3 b);
Vec3 Normalize(Vec3 v);  // zero stays zero
/// Unsigned angle between two vectors in degrees.
float Angle(Vec3 from, Vec3 to);
/// Signed angle from `from` to `to` about `axis`, degrees.
float SignedAngle(Vec3 from, Vec3 to, Vec3 axis);
Vec3 ProjectOnPlane(Vec3 v, Vec3 normal);

/// Rotation of `angleDeg` degrees about `axis`.
Quat AngleAxis(float angleDeg, Vec3 axis);
/// Rotation from Euler angles in degrees: yaw (y) · pitch (x) · roll (z).
Quat Euler(Vec3 degrees);
inline Quat Euler(float x, float y, float z) { return Euler(Vec3{x, y, z}); }
/// Euler angles of a rotation, each in 0..360.
Vec3 EulerAngles(Quat q);
/// Rotation whose forward (z) is `forward` and whose up is as close to `up` as possible.
Quat LookRotation(Vec3 forward, Vec3 up = kUp);
Quat FromToRotation(Vec3 from, Vec3 to);
/// Spherical interpolation, t clamped to 0..1.
Quat Slerp(Quat a, Quat b, float t);
Quat SlerpUnclamped(Quat a, Quat b, float t);
Quat RotateTowards(Quat from, Quat to, float maxDegrees);
/// Angle in degrees between two rotations.
float Angle(Quat a, Quat b);
Quat Inverse(Quat q);

Mat4 TRS(Vec3 position, Quat rotation, Vec3 scale);
}  // namespace math

/// Named easing curves; every function maps 0..1 onto 0..1 (overshooting for Back and Elastic).
enum class Ease {
  Linear, InSine, OutSine, InOutSine, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart, InQuint, OutQuint, InOutQuint, InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc, InBack, OutBack, InOutBack, InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};
float Evaluate(Ease ease, float t);
/// Ease by name ("OutQuad"); false when the name is unknown.
bool EaseFromName(const std::string& name, Ease& out);

/// Designer curve: Hermite keyframes as a designer draws them.
struct Keyframe {
  float time = 0, value = 0, inTangent = 0, outTangent = 0;
};
struct AnimationCurve {
  std::vector<Keyframe> keys;
  /// Value at `t`; clamps to the first and last key outside their range. Empty curve gives t.
  float Evaluate(float t) const;
  bool Empty() const { return keys.empty(); }
  static AnimationCurve Linear01();
  static AnimationCurve EaseInOut01();
};

}  // namespace eng
