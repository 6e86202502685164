#include "platform/foundation/math.h"

#include <fmt/format.h>

#include <array>
#include <cstdint>

#include "platform/foundation/log.h"

namespace dz {

namespace Mathf {

float MoveTowardsAngle(float current, float target, float maxDelta) {
  float delta = DeltaAngle(current, target);
  if (-maxDelta < delta && delta < maxDelta) return target;
  return MoveTowards(current, current + delta, maxDelta);
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
  // The spring's exact decay e^(−x) is replaced by the usual cheap approximation.
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float originalTarget = target;
  float maxChange = maxSpeed * smoothTime;
  change = Clamp(change, -maxChange, maxChange);
  target = current - change;
  float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * decay;
  float output = target + (change + temp) * decay;
  if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
    output = originalTarget;  // it would have passed the target: stop there, at rest
    velocity = 0.0f;
  }
  return output;
}

float Round(float f) {
  // f − floor(f) is exact in float, so the half test is exact too.
  float below = std::floor(f);
  float fraction = f - below;
  if (fraction < 0.5f) return below;
  if (fraction > 0.5f) return below + 1.0f;
  return std::fmod(below, 2.0f) == 0.0f ? below : below + 1.0f;
}

namespace {

int SaturatingToInt(float whole) {
  if (std::isnan(whole)) return 0;
  // 2^31 is exactly representable; anything at or above it does not fit.
  if (whole >= 2147483648.0f) return std::numeric_limits<int>::max();
  if (whole < -2147483648.0f) return std::numeric_limits<int>::min();
  return static_cast<int>(whole);
}

}  // namespace

int RoundToInt(float f) { return SaturatingToInt(Round(f)); }
int FloorToInt(float f) { return SaturatingToInt(std::floor(f)); }
int CeilToInt(float f) { return SaturatingToInt(std::ceil(f)); }

}  // namespace Mathf

namespace {

// The rotation matrix of a unit quaternion, as rows: r[row][column].
using Mat3 = std::array<std::array<float, 3>, 3>;

Mat3 RotationMatrix(Quat q) {
  float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  return {{{1 - 2 * (yy + zz), 2 * (xy - wz), 2 * (xz + wy)},
           {2 * (xy + wz), 1 - 2 * (xx + zz), 2 * (yz - wx)},
           {2 * (xz - wy), 2 * (yz + wx), 1 - 2 * (xx + yy)}}};
}

// The quaternion of an orthonormal basis given as its columns (where right, up and forward
// end up). Picks the largest of w, x, y, z to divide by, for precision.
Quat FromBasis(Vec3 right, Vec3 up, Vec3 forward) {
  float m00 = right.x, m01 = up.x, m02 = forward.x;
  float m10 = right.y, m11 = up.y, m12 = forward.y;
  float m20 = right.z, m21 = up.z, m22 = forward.z;
  float trace = m00 + m11 + m22;
  Quat q;
  if (trace > 0) {
    float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return Normalized(q);
}

// Angle in degrees wrapped into [0, 360). Wrapping a tiny negative angle must give 0, not
// 360 (−1e-8 + 360 rounds to 360 in float).
float WrapDegrees(float degrees) {
  float wrapped = std::fmod(degrees, 360.0f);
  if (wrapped < 0) wrapped += 360.0f;
  return wrapped >= 360.0f ? 0.0f : wrapped;
}

}  // namespace

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
  Vec3 unit = Normalized(axis);
  if (unit == Vec3::zero()) return identity();
  float half = degrees * Mathf::kDeg2Rad * 0.5f;
  float s = std::sin(half);
  return {unit.x * s, unit.y * s, unit.z * s, std::cos(half)};
}

Quat Quat::Euler(float xDegrees, float yDegrees, float zDegrees) {
  return AngleAxis(yDegrees, Vec3::up()) * AngleAxis(xDegrees, Vec3::right()) *
         AngleAxis(zDegrees, Vec3::forward());
}

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
  Vec3 f = Normalized(forward);
  if (f == Vec3::zero()) return identity();
  Vec3 right = Cross(up, f);
  // Forward (nearly) parallel to up, or a zero up: no roll is defined, take the shortest
  // turn. Below this length the cross product is mostly rounding noise.
  constexpr float kMinRightLength = 1e-4f;
  if (SqrMagnitude(right) <= kMinRightLength * kMinRightLength * SqrMagnitude(up)) {
    return FromToRotation(Vec3::forward(), f);
  }
  // Rebuild right from the orthogonal up so the basis is orthonormal to float precision.
  Vec3 trueUp = Normalized(Cross(f, Normalized(right)));
  return FromBasis(Cross(trueUp, f), trueUp, f);
}

Quat Quat::FromToRotation(Vec3 from, Vec3 to) {
  Vec3 a = Normalized(from);
  Vec3 b = Normalized(to);
  if (a == Vec3::zero() || b == Vec3::zero()) return identity();
  float dot = Dot(a, b);
  if (dot > 1.0f - 1e-6f) return identity();
  if (dot < -1.0f + 1e-6f) {
    Vec3 axis = Cross(Vec3::right(), a);
    if (SqrMagnitude(axis) < 1e-6f) axis = Cross(Vec3::up(), a);
    return AngleAxis(180.0f, axis);
  }
  // Half-way quaternion: (a × b, 1 + a·b) normalised turns a onto b.
  Vec3 c = Cross(a, b);
  return Normalized(Quat{c.x, c.y, c.z, 1.0f + dot});
}

Quat Inverse(Quat q) {
  float sqrLength = Dot(q, q);
  if (sqrLength == 0) return Quat::identity();
  return {-q.x / sqrLength, -q.y / sqrLength, -q.z / sqrLength, q.w / sqrLength};
}

Quat Normalized(Quat q) {
  float length = std::sqrt(Dot(q, q));
  if (length < 1e-6f) return Quat::identity();
  return {q.x / length, q.y / length, q.z / length, q.w / length};
}

float Angle(Quat a, Quat b) {
  if (a == b) return 0.0f;
  float dot = std::min(std::fabs(Dot(a, b)), 1.0f);
  return std::acos(dot) * 2.0f * Mathf::kRad2Deg;
}

Quat SlerpUnclamped(Quat a, Quat b, float t) {
  float cosine = Dot(a, b);
  if (cosine < 0) {  // q and −q are the same rotation: take the shorter arc
    b = {-b.x, -b.y, -b.z, -b.w};
    cosine = -cosine;
  }
  float wa = 1.0f - t, wb = t;
  // Nearly equal rotations: sin(θ) is too small to divide by, and lerp is exact enough.
  if (cosine < 0.9995f) {
    float theta = std::acos(cosine);
    float sinTheta = std::sin(theta);
    wa = std::sin((1.0f - t) * theta) / sinTheta;
    wb = std::sin(t * theta) / sinTheta;
  }
  return Normalized(
      Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb});
}

Quat Slerp(Quat a, Quat b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }

Quat Lerp(Quat a, Quat b, float t) {
  t = Mathf::Clamp01(t);
  float sign = Dot(a, b) < 0 ? -1.0f : 1.0f;
  float wa = 1.0f - t, wb = t * sign;
  return Normalized(
      Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb});
}

Quat RotateTowards(Quat from, Quat to, float maxDegrees) {
  float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}

Vec3 EulerAngles(Quat q) {
  // The rotation matrix of Ry·Rx·Rz has forward.y = −sin x, right.y = cos x · sin z,
  // up.y = cos x · cos z, forward.x = cos x · sin y and forward.z = cos x · cos y.
  Mat3 r = RotationMatrix(Normalized(q));
  float cosX = std::sqrt(r[1][0] * r[1][0] + r[1][1] * r[1][1]);
  float x = std::atan2(-r[1][2], cosX);
  float y, z;
  // Within about 0.06° of straight up or down, y and z turn about the same axis and the
  // terms above are rounding noise: put the whole turn into y (right = (cos y', 0, −sin y')).
  constexpr float kGimbalLockCos = 1e-3f;
  if (cosX < kGimbalLockCos) {
    y = std::atan2(-r[2][0], r[0][0]);
    z = 0.0f;
  } else {
    y = std::atan2(r[0][2], r[2][2]);
    z = std::atan2(r[1][0], r[1][1]);
  }
  return {WrapDegrees(x * Mathf::kRad2Deg), WrapDegrees(y * Mathf::kRad2Deg),
          WrapDegrees(z * Mathf::kRad2Deg)};
}

Mat4 Mat4::TRS(Vec3 position, Quat rotation, Vec3 scale) {
  Mat3 r = RotationMatrix(rotation);
  float s[3] = {scale.x, scale.y, scale.z};
  Mat4 result;
  for (int column = 0; column < 3; ++column) {
    for (int row = 0; row < 3; ++row) result(row, column) = r[row][column] * s[column];
  }
  result(0, 3) = position.x;
  result(1, 3) = position.y;
  result(2, 3) = position.z;
  return result;
}

Mat4 Mat4::Perspective(float fovYDegrees, float aspect, float near, float far) {
  if (!(fovYDegrees > 0 && fovYDegrees < 180 && aspect > 0 && near > 0 && far > near)) {
    Log::Warning(
        fmt::format("Mat4::Perspective: unusable camera (fov {}, aspect {}, near {}, far {})",
                    fovYDegrees, aspect, near, far));
    return identity();
  }
  float focal = 1.0f / std::tan(fovYDegrees * Mathf::kDeg2Rad * 0.5f);
  Mat4 result;
  result(0, 0) = focal / aspect;
  result(1, 1) = focal;
  result(2, 2) = (far + near) / (near - far);
  result(2, 3) = 2.0f * far * near / (near - far);
  result(3, 2) = -1.0f;
  result(3, 3) = 0.0f;
  return result;
}

Mat4 Mat4::LookAt(Vec3 eye, Vec3 target, Vec3 up) {
  Quat rotation = Quat::LookRotation(target - eye, up);
  Vec3 right = rotation * Vec3::right();
  Vec3 cameraUp = rotation * Vec3::up();
  Vec3 back = rotation * Vec3::back();  // view space +Z points behind the camera
  Vec3 rows[3] = {right, cameraUp, back};
  Mat4 result;
  for (int row = 0; row < 3; ++row) {
    result(row, 0) = rows[row].x;
    result(row, 1) = rows[row].y;
    result(row, 2) = rows[row].z;
    result(row, 3) = -Dot(rows[row], eye);
  }
  return result;
}

Vec3 Mat4::MultiplyPoint(Vec3 p) const {
  Vec4 h = *this * Vec4{p.x, p.y, p.z, 1.0f};
  if (h.w == 0) return {h.x, h.y, h.z};
  return Vec3{h.x, h.y, h.z} / h.w;
}

namespace {

// The cofactors of a (column-major), transposed: adjugate(a)[i]; row 0 of the cofactors also
// gives the determinant. Straight expansion by 2x2 minors.
std::array<float, 16> Adjugate(const float* a) {
  std::array<float, 16> inv;
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] -
           a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] -
            a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] -
           a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
           a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
           a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
           a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
            a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
            a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  return inv;
}

float DeterminantFrom(const float* a, const std::array<float, 16>& adjugate) {
  return a[0] * adjugate[0] + a[1] * adjugate[4] + a[2] * adjugate[8] + a[3] * adjugate[12];
}

}  // namespace

float Determinant(const Mat4& a) { return DeterminantFrom(a.m, Adjugate(a.m)); }

std::optional<Mat4> TryInverse(const Mat4& a) {
  std::array<float, 16> adjugate = Adjugate(a.m);
  float determinant = DeterminantFrom(a.m, adjugate);
  if (determinant == 0) return std::nullopt;
  Mat4 result;
  for (int i = 0; i < 16; ++i) result.m[i] = adjugate[i] / determinant;
  return result;
}

Mat4 Inverse(const Mat4& a) {
  std::optional<Mat4> inverse = TryInverse(a);
  if (inverse) return *inverse;
  Mat4 zero;
  std::fill(std::begin(zero.m), std::end(zero.m), 0.0f);
  return zero;
}

bool Approximately(const Mat4& a, const Mat4& b, float eps) {
  for (int i = 0; i < 16; ++i) {
    if (std::fabs(a.m[i] - b.m[i]) > eps) return false;
  }
  return true;
}

namespace {

std::optional<int> HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

int ToByte(float channel) { return Mathf::RoundToInt(Mathf::Clamp01(channel) * 255.0f); }

}  // namespace

std::optional<Color> ColorFromHex(std::string_view text) {
  std::string_view digits = text;
  if (!digits.empty() && digits.front() == '#') digits.remove_prefix(1);
  if (digits.size() == 6 || digits.size() == 8) {
    float channels[4] = {1, 1, 1, 1};
    bool isValid = true;
    for (size_t i = 0; i < digits.size() && isValid; i += 2) {
      std::optional<int> high = HexDigit(digits[i]);
      std::optional<int> low = HexDigit(digits[i + 1]);
      isValid = high && low;
      if (isValid) channels[i / 2] = static_cast<float>(*high * 16 + *low) / 255.0f;
    }
    if (isValid) return Color{channels[0], channels[1], channels[2], channels[3]};
  }
  Log::Warning(fmt::format("Color: cannot read \"{}\" as #RRGGBB or #RRGGBBAA", text));
  return std::nullopt;
}

std::string ToHex(Color color) {
  int alpha = ToByte(color.a);
  std::string hex =
      fmt::format("{:02X}{:02X}{:02X}", ToByte(color.r), ToByte(color.g), ToByte(color.b));
  if (alpha != 255) hex += fmt::format("{:02X}", alpha);
  return hex;
}

}  // namespace dz
