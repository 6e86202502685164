// The engine's small math library: scalars, vectors, rotations, matrices and colours.
//
// Conventions, shared by every scene object, camera and animation:
//   - left-handed coordinates: +X right, +Y up, +Z forward;
//   - angles are degrees in the public API (radians only inside std:: calls);
//   - a positive rotation about +Y turns +Z toward +X (clockwise seen from above);
//   - Euler angles apply Z first, then X, then Y:
//       Quat::Euler(x, y, z) == AngleAxis(y, up) * AngleAxis(x, right) * AngleAxis(z, forward);
//   - everything is single precision: game rules are tuned to float arithmetic.
//
// Sections, in order: Mathf (scalars) · Vec2 / Vec3 / Vec4 · functions shared by all vectors ·
// Quat · Mat4 · Color.
//
// Named constants are static constexpr functions (Vec3::up(), Quat::identity(),
// Color::white()), so they are usable in constant expressions and never need storage.
#pragma once

#include <algorithm>
#include <cmath>
#include <concepts>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace dz {

namespace Mathf {

inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
// The smallest positive float (a denormal), as in common engines: "x > kEpsilon" means
// "x is positive". It is NOT a tolerance; use Approximately for comparisons.
inline constexpr float kEpsilon = std::numeric_limits<float>::denorm_min();
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

constexpr float Clamp(float value, float min, float max) {
  return value < min ? min : (value > max ? max : value);
}
constexpr int Clamp(int value, int min, int max) {
  return value < min ? min : (value > max ? max : value);
}
constexpr float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

// 1 for zero and positive values (as in common engines), -1 for negative ones.
constexpr float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }

constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
// Where value lies between a and b, clamped to 0..1; 0 when a == b.
constexpr float InverseLerp(float a, float b, float value) {
  return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
}

// Eases from `from` to `to` as t goes 0..1 (3t² − 2t³ weighting, t clamped). Note the
// arguments are the two end values, not the edges of a shader-style smoothstep.
constexpr float SmoothStep(float from, float to, float t) {
  t = Clamp01(t);
  t = -2.0f * t * t * t + 3.0f * t * t;
  return to * t + from * (1.0f - t);
}

// True when a and b differ by less than one millionth of the larger magnitude (or by a
// few denormals near zero): the engine's tolerant float comparison.
inline bool Approximately(float a, float b) {
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), kEpsilon * 8);
}

// t wrapped into [0, length]. [Limit: length > 0]
inline float Repeat(float t, float length) {
  return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}
// t bounced back and forth between 0 and length. [Limit: length > 0]
inline float PingPong(float t, float length) {
  t = Repeat(t, length * 2.0f);
  return length - std::fabs(t - length);
}

// Shortest signed difference target − current in degrees, in (−180, 180].
inline float DeltaAngle(float current, float target) {
  float delta = Repeat(target - current, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  return delta;
}
// Lerp between two angles in degrees along the shorter way round; t clamped to 0..1.
inline float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

// Moves current toward target by at most maxDelta; never overshoots. A negative maxDelta
// moves away.
inline float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}
// MoveTowards for angles in degrees: goes the shorter way round and lands exactly on target.
float MoveTowardsAngle(float current, float target, float maxDelta);

// Critically damped spring toward target (the game engines' SmoothDamp). velocity is the
// caller's state between calls (units/s), start it at 0. smoothTime is roughly the time to
// reach the target, in seconds (values below 0.0001 are raised to it); the speed never
// exceeds maxSpeed; it never overshoots the target. deltaTime is the frame time in seconds.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = kInfinity);

// Rounding to whole numbers; halves go to the even neighbour (2.5 → 2, 3.5 → 4, -2.5 → -2),
// whatever the floating-point rounding mode.
float Round(float f);
// The Int versions saturate at the int range and return 0 for NaN, instead of undefined
// behaviour.
int RoundToInt(float f);
int FloorToInt(float f);
int CeilToInt(float f);

}  // namespace Mathf

struct Vec2 {
  float x = 0, y = 0;

  static constexpr Vec2 zero() { return {0, 0}; }
  static constexpr Vec2 one() { return {1, 1}; }
  static constexpr Vec2 up() { return {0, 1}; }
  static constexpr Vec2 down() { return {0, -1}; }
  static constexpr Vec2 right() { return {1, 0}; }
  static constexpr Vec2 left() { return {-1, 0}; }
};

struct Vec3 {
  float x = 0, y = 0, z = 0;

  static constexpr Vec3 zero() { return {0, 0, 0}; }
  static constexpr Vec3 one() { return {1, 1, 1}; }
  static constexpr Vec3 up() { return {0, 1, 0}; }
  static constexpr Vec3 down() { return {0, -1, 0}; }
  static constexpr Vec3 forward() { return {0, 0, 1}; }
  static constexpr Vec3 back() { return {0, 0, -1}; }
  static constexpr Vec3 right() { return {1, 0, 0}; }
  static constexpr Vec3 left() { return {-1, 0, 0}; }
};

struct Vec4 {
  float x = 0, y = 0, z = 0, w = 0;

  static constexpr Vec4 zero() { return {0, 0, 0, 0}; }
  static constexpr Vec4 one() { return {1, 1, 1, 1}; }
};

// Per-type arithmetic. == and != compare exactly; use Approximately for tolerance.
constexpr Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
constexpr Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
constexpr Vec2 operator-(Vec2 v) { return {-v.x, -v.y}; }
constexpr Vec2 operator*(Vec2 v, float s) { return {v.x * s, v.y * s}; }
constexpr Vec2 operator/(Vec2 v, float s) { return {v.x / s, v.y / s}; }
constexpr bool operator==(Vec2 a, Vec2 b) { return a.x == b.x && a.y == b.y; }
constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
constexpr Vec2 Scale(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }

constexpr Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr Vec3 operator-(Vec3 v) { return {-v.x, -v.y, -v.z}; }
constexpr Vec3 operator*(Vec3 v, float s) { return {v.x * s, v.y * s, v.z * s}; }
constexpr Vec3 operator/(Vec3 v, float s) { return {v.x / s, v.y / s, v.z / s}; }
constexpr bool operator==(Vec3 a, Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
constexpr float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
// Cross(right, up) == forward, Cross(forward, right) == up (left-handed reading of the
// usual formula).
constexpr Vec3 Cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

constexpr Vec4 operator+(Vec4 a, Vec4 b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
constexpr Vec4 operator-(Vec4 a, Vec4 b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
constexpr Vec4 operator-(Vec4 v) { return {-v.x, -v.y, -v.z, -v.w}; }
constexpr Vec4 operator*(Vec4 v, float s) { return {v.x * s, v.y * s, v.z * s, v.w * s}; }
constexpr Vec4 operator/(Vec4 v, float s) { return {v.x / s, v.y / s, v.z / s, v.w / s}; }
constexpr bool operator==(Vec4 a, Vec4 b) {
  return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
constexpr float Dot(Vec4 a, Vec4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
constexpr Vec4 Scale(Vec4 a, Vec4 b) { return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w}; }

// Functions shared by Vec2, Vec3 and Vec4.
template <class V>
concept MathVector = std::same_as<V, Vec2> || std::same_as<V, Vec3> || std::same_as<V, Vec4>;

// The operators are constrained by enable_if rather than by the concept: clang 14 rejects
// a constrained operator template as soon as plain floats meet it (`float *= float`).
template <class V, std::enable_if_t<MathVector<V>, int> = 0>
constexpr V operator*(float s, V v) {
  return v * s;
}
template <class V, std::enable_if_t<MathVector<V>, int> = 0>
constexpr V& operator+=(V& a, V b) {
  return a = a + b;
}
template <class V, std::enable_if_t<MathVector<V>, int> = 0>
constexpr V& operator-=(V& a, V b) {
  return a = a - b;
}
template <class V, std::enable_if_t<MathVector<V>, int> = 0>
constexpr V& operator*=(V& v, float s) {
  return v = v * s;
}
template <class V, std::enable_if_t<MathVector<V>, int> = 0>
constexpr V& operator/=(V& v, float s) {
  return v = v / s;
}

// Vectors no longer than this normalise to zero instead of to noise.
inline constexpr float kNormalizeMinLength = 1e-5f;

template <MathVector V>
constexpr float SqrMagnitude(V v) {
  return Dot(v, v);
}
template <MathVector V>
float Magnitude(V v) {
  return std::sqrt(Dot(v, v));
}
// Unit vector in v's direction; zero when v is no longer than kNormalizeMinLength.
template <MathVector V>
V Normalized(V v) {
  float length = Magnitude(v);
  return length > kNormalizeMinLength ? v / length : V{};
}
template <MathVector V>
float Distance(V a, V b) {
  return Magnitude(a - b);
}
template <MathVector V>
constexpr V LerpUnclamped(V a, V b, float t) {
  return a + (b - a) * t;
}
template <MathVector V>
constexpr V Lerp(V a, V b, float t) {
  return LerpUnclamped(a, b, Mathf::Clamp01(t));
}
// Moves current toward target by at most maxDelta (distance units); lands exactly on target
// instead of overshooting. A negative maxDelta moves away.
template <MathVector V>
V MoveTowards(V current, V target, float maxDelta) {
  V toTarget = target - current;
  float sqrDistance = SqrMagnitude(toTarget);
  if (sqrDistance == 0 || (maxDelta >= 0 && sqrDistance <= maxDelta * maxDelta)) return target;
  return current + toTarget / std::sqrt(sqrDistance) * maxDelta;
}
// v shortened to maxLength when longer. [Limit: maxLength >= 0]
template <MathVector V>
V ClampMagnitude(V v, float maxLength) {
  float sqrLength = SqrMagnitude(v);
  if (sqrLength <= maxLength * maxLength) return v;
  return v / std::sqrt(sqrLength) * maxLength;
}
// True when a and b are within eps of each other (straight-line distance).
template <MathVector V>
constexpr bool Approximately(V a, V b, float eps = 1e-5f) {
  return SqrMagnitude(a - b) <= eps * eps;
}

// Unsigned angle between two directions in degrees, 0..180; 0 when either is (near) zero.
template <class V>
requires std::same_as<V, Vec2> || std::same_as<V, Vec3>
float Angle(V from, V to) {
  float denominator = std::sqrt(SqrMagnitude(from) * SqrMagnitude(to));
  if (denominator < 1e-15f) return 0.0f;
  float cosine = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
  return std::acos(cosine) * Mathf::kRad2Deg;
}
// Angle from `from` to `to` in degrees, positive when turning about axis by the left-hand
// rule (SignedAngle(forward, right, up) == 90), in -180..180.
inline float SignedAngle(Vec3 from, Vec3 to, Vec3 axis) {
  return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
}
// v with its component along normal removed; v unchanged when normal is (near) zero.
inline Vec3 ProjectOnPlane(Vec3 v, Vec3 normal) {
  float sqrLength = Dot(normal, normal);
  if (sqrLength < 1e-15f) return v;
  return v - normal * (Dot(v, normal) / sqrLength);
}

// SmoothDamp for positions: the spring of Mathf::SmoothDamp acting along the straight line to
// target, its speed capped at maxSpeed (units/s); never overshoots the target.
template <MathVector V>
V SmoothDamp(V current, V target, V& velocity, float smoothTime, float deltaTime,
             float maxSpeed = Mathf::kInfinity) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  V change = current - target;
  V originalTarget = target;
  change = ClampMagnitude(change, maxSpeed * smoothTime);
  target = current - change;
  V temp = (velocity + change * omega) * deltaTime;
  velocity = (velocity - temp * omega) * decay;
  V output = target + (change + temp) * decay;
  if (Dot(originalTarget - current, output - originalTarget) > 0) {
    output = originalTarget;  // it would have passed the target: stop there, at rest
    velocity = V{};
  }
  return output;
}

// A rotation as a unit quaternion. A default Quat is the identity (the all-zero quaternion
// is not a rotation and would wreck every formula).
struct Quat {
  float x = 0, y = 0, z = 0, w = 1;

  static constexpr Quat identity() { return {0, 0, 0, 1}; }
  // Rotation by `degrees` about axis (left-hand rule); identity for a (near) zero axis.
  static Quat AngleAxis(float degrees, Vec3 axis);
  // Z first, then X, then Y: AngleAxis(y, up) * AngleAxis(x, right) * AngleAxis(z, forward).
  static Quat Euler(float xDegrees, float yDegrees, float zDegrees);
  static Quat Euler(Vec3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
  // Rotation whose forward is `forward` and whose up is as close to `up` as possible.
  // A zero forward gives the identity; a forward parallel to up still gives a rotation that
  // looks along forward (its up is then picked by the shortest turn from Vec3::forward).
  static Quat LookRotation(Vec3 forward, Vec3 up = Vec3::up());
  // Shortest rotation turning direction `from` into `to`; identity when either is zero;
  // 180° about an axis perpendicular to `from` when they are opposite.
  static Quat FromToRotation(Vec3 from, Vec3 to);
};

// a * b applies b first, then a.
constexpr Quat operator*(Quat a, Quat b) {
  return {
      a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
      a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
// Rotates v by q. [Limit: q is unit length]
constexpr Vec3 operator*(Quat q, Vec3 v) {
  Vec3 u{q.x, q.y, q.z};
  Vec3 t = Cross(u, v) * 2.0f;
  return v + t * q.w + Cross(u, t);
}
constexpr float Dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
// Same rotation within about 0.16°: |Dot| > 1 − 1e-6, as engines compare rotations. q and −q
// are the same rotation and so compare equal.
constexpr bool operator==(Quat a, Quat b) {
  float dot = Dot(a, b);
  return (dot < 0 ? -dot : dot) > 1.0f - 1e-6f;
}
constexpr bool IsExactlyEqual(Quat a, Quat b) {
  return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

// The opposite rotation (for non-unit q, the true inverse); identity for the zero quaternion.
Quat Inverse(Quat q);
// q scaled to unit length; identity when q is (near) zero.
Quat Normalized(Quat q);
// Angle in degrees (0..180) of the turn from a to b; 0 when they compare equal.
float Angle(Quat a, Quat b);
// Spherical interpolation along the shorter arc, t clamped to 0..1.
Quat Slerp(Quat a, Quat b, float t);
Quat SlerpUnclamped(Quat a, Quat b, float t);
// Normalised linear interpolation along the shorter arc, t clamped: cheaper than Slerp,
// uneven in speed.
Quat Lerp(Quat a, Quat b, float t);
// Turns from toward to by at most maxDegrees; returns `to` once within reach.
Quat RotateTowards(Quat from, Quat to, float maxDegrees);
// Euler angles (degrees, each in [0, 360)) such that Quat::Euler(result) == q. Pitch near
// ±90° (within about 0.06°) is read as gimbal lock: z becomes 0 and y takes the whole turn.
Vec3 EulerAngles(Quat q);

// A 4x4 matrix, column-major: element (row, column) is m[column * 4 + row], so the four
// columns are contiguous, as graphics APIs expect. A default Mat4 is the identity.
struct Mat4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  static constexpr Mat4 identity() { return {}; }
  // Translate * Rotate * Scale: scales, then rotates, then moves by position.
  static Mat4 TRS(Vec3 position, Quat rotation, Vec3 scale);
  // OpenGL clip space: view space looks down −Z (right-handed), depth maps near → −1 and
  // far → +1 in normalised device coordinates. Vertical field of view in degrees.
  // [Limit: 0 < fovY < 180, aspect > 0, 0 < near < far]; out of range gives the identity
  // and logs a warning.
  static Mat4 Perspective(float fovYDegrees, float aspect, float near, float far);
  // World-to-view matrix for a camera at eye looking at target, in the OpenGL view space
  // Perspective expects (camera looks down −Z): equal to
  // Scale(1, 1, −1) * Inverse(TRS(eye, Quat::LookRotation(target − eye, up), one)).
  // Unlike TRS, this is not an object's placement but its inverse. When target == eye the
  // camera looks along +Z.
  static Mat4 LookAt(Vec3 eye, Vec3 target, Vec3 up = Vec3::up());

  constexpr float operator()(int row, int column) const { return m[column * 4 + row]; }
  constexpr float& operator()(int row, int column) { return m[column * 4 + row]; }

  // Transforms a point including a projective divide by w (the divide is skipped when w is 0).
  Vec3 MultiplyPoint(Vec3 p) const;
  // Transforms a point by the affine part only (rotation, scale, translation): faster.
  constexpr Vec3 MultiplyPoint3x4(Vec3 p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
            m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
  }
  // Transforms a direction: rotation and scale, no translation.
  constexpr Vec3 MultiplyVector(Vec3 v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
  }
};

// a * b applies b first, then a.
constexpr Mat4 operator*(const Mat4& a, const Mat4& b) {
  Mat4 result;
  for (int column = 0; column < 4; ++column) {
    for (int row = 0; row < 4; ++row) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += a(row, k) * b(k, column);
      result(row, column) = sum;
    }
  }
  return result;
}
constexpr Vec4 operator*(const Mat4& a, Vec4 v) {
  return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z + a(0, 3) * v.w,
          a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z + a(1, 3) * v.w,
          a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z + a(2, 3) * v.w,
          a(3, 0) * v.x + a(3, 1) * v.y + a(3, 2) * v.z + a(3, 3) * v.w};
}
float Determinant(const Mat4& a);
// General 4x4 inverse. A singular matrix (determinant exactly 0, e.g. a zero scale) has none:
// TryInverse returns nullopt and Inverse returns the all-zero matrix, as engines do.
std::optional<Mat4> TryInverse(const Mat4& a);
Mat4 Inverse(const Mat4& a);
// Every element within eps.
bool Approximately(const Mat4& a, const Mat4& b, float eps = 1e-5f);

// A linear RGBA colour, each channel nominally 0..1 (values outside are kept, e.g. for HDR).
struct Color {
  float r = 0, g = 0, b = 0, a = 1;

  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color red() { return {1, 0, 0, 1}; }
  static constexpr Color green() { return {0, 1, 0, 1}; }
  static constexpr Color blue() { return {0, 0, 1, 1}; }
  // The engines' warm yellow (#FFEB04), not pure (1, 1, 0).
  static constexpr Color yellow() { return {1, 235.0f / 255.0f, 4.0f / 255.0f, 1}; }
  static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }

  // Channel-wise, t clamped to 0..1.
  static constexpr Color Lerp(Color from, Color to, float t) {
    t = Mathf::Clamp01(t);
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
            from.b + (to.b - from.b) * t, from.a + (to.a - from.a) * t};
  }
};

constexpr bool operator==(Color a, Color b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Reads "#RRGGBB" or "#RRGGBBAA" (hex digits of either case; the '#' may be left out, so
// ToHex's output reads back). Anything else returns nullopt and logs a warning.
std::optional<Color> ColorFromHex(std::string_view text);
// "RRGGBB" in upper case, or "RRGGBBAA" when alpha does not round to 255. Channels are
// clamped to 0..1 and rounded to the nearest 1/255.
std::string ToHex(Color color);

// A half-line from origin along direction (normalised by whoever builds it).
struct Ray {
  Vec3 origin;
  Vec3 direction{0, 0, 1};
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace dz
