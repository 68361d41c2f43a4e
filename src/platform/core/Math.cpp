/*
 * Supplies smoothing, sine and cosine, rotations and colour conversions. Sin and Cos reduce the
 * angle to a quarter turn and evaluate a series there, and Euler builds its rotations from them,
 * while eulerAngles, Angle and Slerp call the standard library. Euler and eulerAngles have to
 * agree on the order y, x, z, so a change to one needs the same change in the other.
 */
#include "platform/core/Math.h"

#include <cstdio>
#include <cstring>
#include <limits>

namespace engine {

// Moves like a critically damped spring. The caller keeps velocity between calls and passes it
// back each time, as it carries the motion from step to step.
float Mathf::SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                        float maxSpeed) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  const float originalTo = target;
  const float maxChange = maxSpeed * smoothTime;
  // Limits speed by shortening the gap. With maxSpeed 10 and smoothTime 0.5, a gap of 20 is
  // treated as 5, and target is moved to match; originalTo keeps the real goal for the overshoot
  // test.
  change = Clamp(change, -maxChange, maxChange);
  target = current - change;
  const float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * exp;
  float output = target + (change + temp) * exp;
  // Never overshoot the target.
  if ((originalTo - current > 0.0f) == (output > originalTo)) {
    output = originalTo;
    // The quotient is 0, as output now equals the target; the test on deltaTime avoids 0 / 0,
    // which would be NaN.
    velocity = deltaTime > 0 ? (output - originalTo) / deltaTime : 0.0f;
  }
  return output;
}

Vector3 Vector3::SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime, float deltaTime,
                            float maxSpeed) {
  // Each axis is damped alone, so maxSpeed bounds every axis separately and not the length of the
  // motion.
  return {Mathf::SmoothDamp(current.x, target.x, velocity.x, smoothTime, deltaTime, maxSpeed),
          Mathf::SmoothDamp(current.y, target.y, velocity.y, smoothTime, deltaTime, maxSpeed),
          Mathf::SmoothDamp(current.z, target.z, velocity.z, smoothTime, deltaTime, maxSpeed)};
}

namespace {
// sin and cos of r in [-pi/4, pi/4], Taylor series in double: the error of the cut (r^15/15!, r^16/16!) is
// about 1e-14, far below a float's last bit.
double SinSeries(double r) {
  const double r2 = r * r;
  // Evaluated from the highest term inwards; p ends as -1/6 + r2/120 and so on, which the return
  // line scales by r cubed.
  double p = 1.0 / 6227020800.0;  // 1/13!
  p = p * r2 - 1.0 / 39916800.0;
  p = p * r2 + 1.0 / 362880.0;
  p = p * r2 - 1.0 / 5040.0;
  p = p * r2 + 1.0 / 120.0;
  p = p * r2 - 1.0 / 6.0;
  return r + r * r2 * p;
}
double CosSeries(double r) {
  const double r2 = r * r;
  double p = 1.0 / 87178291200.0;  // 1/14!
  p = p * r2 - 1.0 / 479001600.0;
  p = p * r2 + 1.0 / 3628800.0;
  p = p * r2 - 1.0 / 40320.0;
  p = p * r2 + 1.0 / 720.0;
  p = p * r2 - 1.0 / 24.0;
  p = p * r2 + 0.5;
  return 1.0 - r2 * p;
}
// x = quadrant * pi/2 + r with |r| <= pi/4; pi/2 in two parts so the reduction stays exact for the
// angles a game turns by.
double Reduce(float radians, int64_t& quadrant) {
  constexpr double kTwoOverPi = 0.63661977236758134308;
  constexpr double kPiOver2Hi = 1.57079632673412561417;  // 33 bits
  constexpr double kPiOver2Lo = 6.07710050650619224932e-11;
  const double x = radians;
  // Rounds to the nearest quarter turn. For x = 2, 1.273 + 0.5 floors to 1, leaving r = 0.429, and
  // Sin then answers cos(0.429) = 0.909.
  const double k = std::floor(x * kTwoOverPi + 0.5);
  quadrant = static_cast<int64_t>(k);
  // The high part is subtracted first: with 33 bits its product with k is exact in a double while
  // k fits in 20 bits.
  return (x - k * kPiOver2Hi) - k * kPiOver2Lo;
}
}  // namespace

float Mathf::Sin(float radians) {
  // Stops infinities and NaN before Reduce, where converting them to an integer would be
  // undefined.
  if (!std::isfinite(radians)) return std::numeric_limits<float>::quiet_NaN();
  int64_t q = 0;
  const double r = Reduce(radians, q);
  // The mask also works for negative quadrants: -1 & 3 is 3, so an angle of -1 lands in the last
  // case.
  switch (q & 3) {
    case 0: return static_cast<float>(SinSeries(r));
    case 1: return static_cast<float>(CosSeries(r));
    case 2: return static_cast<float>(-SinSeries(r));
    default: return static_cast<float>(-CosSeries(r));
  }
}

float Mathf::Cos(float radians) {
  if (!std::isfinite(radians)) return std::numeric_limits<float>::quiet_NaN();
  int64_t q = 0;
  const double r = Reduce(radians, q);
  switch (q & 3) {
    case 0: return static_cast<float>(CosSeries(r));
    case 1: return static_cast<float>(-SinSeries(r));
    case 2: return static_cast<float>(-CosSeries(r));
    default: return static_cast<float>(SinSeries(r));
  }
}

namespace {
// Negative zero compares equal to 0, so the sign bit is tested too; Euler's short cut promises the
// same bits only for +0.
bool IsPositiveZero(float v) { return v == 0.0f && !std::signbit(v); }
}  // namespace

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
  const float hx = xDeg * Mathf::Deg2Rad * 0.5f, hy = yDeg * Mathf::Deg2Rad * 0.5f, hz = zDeg * Mathf::Deg2Rad * 0.5f;
  const Quaternion qz{0, 0, Mathf::Sin(hz), Mathf::Cos(hz)};
  // A turn about z alone (every 2D rotation, each animation frame): qy * qx is then exactly
  // {+0, +0, +0, 1}, so the same bits come without the sines and cosines of zero.
  if (IsPositiveZero(xDeg) && IsPositiveZero(yDeg)) return Quaternion{0, 0, 0, 1} * qz;
  const Quaternion qx{Mathf::Sin(hx), 0, 0, Mathf::Cos(hx)};
  const Quaternion qy{0, Mathf::Sin(hy), 0, Mathf::Cos(hy)};
  // The rightmost factor acts first on a vector: the turn about z, then x, then y.
  return qy * qx * qz;
}

Quaternion Quaternion::operator*(const Quaternion& o) const {
  return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
          w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
}

// Rotates without building a matrix and expects a unit quaternion. A quarter turn about z takes
// (1, 0, 0) to (0, 1, 0): t * w adds (0, 1, 0) and the last cross product takes away the 1 in x.
Vector3 Quaternion::operator*(Vector3 v) const {
  const Vector3 u{x, y, z};
  const Vector3 t = Vector3::Cross(u, v) * 2.0f;
  return v + t * w + Vector3::Cross(u, t);
}

Quaternion Quaternion::normalized() const {
  const float m = std::sqrt(x * x + y * y + z * z + w * w);
  // A length near zero has no direction to keep, and dividing by it would blow up.
  if (m < 1e-8f) return identity();
  if (m == 1.0f) return *this;  // what the divisions give, and most rotations are unit to the last bit
  return {x / m, y / m, z / m, w / m};
}

namespace {
float Wrap360(float deg) {
  // fmod keeps the sign, so -30 stays -30 and becomes 330. Results within 0.0005 of a full turn
  // read as 0, which hides rounding noise just below zero.
  float r = std::fmod(deg, 360.0f);
  if (r < 0) r += 360.0f;
  if (r >= 359.9995f) r = 0.0f;
  return r;
}
}  // namespace

Vector3 Quaternion::eulerAngles() const {
  // Inverse of Euler(): q = qy * qx * qz.
  const Quaternion q = normalized();
  const float sinX = 2.0f * (q.w * q.x - q.y * q.z);
  float ex, ey, ez;
  // With x at 90 degrees up or down, y and z turn about the same axis and can't be told apart, so
  // y takes the whole turn: Euler(90, 30, 10) reads back as about (90, 20, 0).
  if (std::fabs(sinX) >= 0.99999f) {
    ex = std::copysign(90.0f, sinX);
    ey = std::atan2(2.0f * (q.w * q.y - q.x * q.z), 1.0f - 2.0f * (q.y * q.y + q.z * q.z)) * Mathf::Rad2Deg;
    ez = 0.0f;
  } else {
    ex = std::asin(sinX) * Mathf::Rad2Deg;
    ey = std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y)) * Mathf::Rad2Deg;
    ez = std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z)) * Mathf::Rad2Deg;
  }
  return {Wrap360(ex), Wrap360(ey), Wrap360(ez)};
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
  // q and -q are the same rotation, hence the absolute value. Rounding can push the dot product
  // above 1, where acos gives NaN, hence the min.
  const float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
  return 2.0f * std::acos(std::min(d, 1.0f)) * Mathf::Rad2Deg;
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b0, float t) {
  t = Mathf::Clamp01(t);
  Quaternion b = b0;
  float cosT = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  // Negating b keeps its rotation but takes the shorter way round.
  if (cosT < 0) { b = {-b.x, -b.y, -b.z, -b.w}; cosT = -cosT; }
  // Nearly equal rotations make sin(th) tiny and the division below unstable, so they are blended
  // linearly and brought back to unit length.
  if (cosT > 0.9995f) {
    return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
        .normalized();
  }
  const float th = std::acos(cosT), s = std::sin(th);
  const float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
  return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

Color Color::FromHex(const char* hex) {
  if (!hex) return white();
  if (*hex == '#') ++hex;
  const size_t n = std::strlen(hex);
  unsigned v = 0;
  if ((n != 6 && n != 8) || std::sscanf(hex, "%x", &v) != 1) return white();
  // sscanf alone is too lenient: it accepts a "0x" prefix and stops quietly at the first bad
  // character, so each character is checked.
  for (size_t i = 0; i < n; ++i) {
    const char c = hex[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return white();
  }
  // Six digits get an opaque alpha: ff8000 becomes ff8000ff.
  if (n == 6) v = (v << 8) | 0xffu;
  return {((v >> 24) & 0xff) / 255.0f, ((v >> 16) & 0xff) / 255.0f, ((v >> 8) & 0xff) / 255.0f, (v & 0xff) / 255.0f};
}

Color Color::HSVToRGB(float h, float s, float v) {
  h = Mathf::Repeat(h, 1.0f) * 6.0f;
  // The remainder sends a hue that rounds up to exactly 6 back to sector 0. A hue of 0.5 gives
  // sector 3, and with s = v = 1 the colour is (0, 1, 1).
  const int i = static_cast<int>(std::floor(h)) % 6;
  const float f = h - std::floor(h);
  const float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  switch (i) {
    case 0: return {v, t, p};
    case 1: return {q, v, p};
    case 2: return {p, v, t};
    case 3: return {p, q, v};
    case 4: return {t, p, v};
    default: return {v, p, q};
  }
}

void Color::RGBToHSV(Color rgb, float& h, float& s, float& v) {
  const float max = std::max({rgb.r, rgb.g, rgb.b});
  const float min = std::min({rgb.r, rgb.g, rgb.b});
  const float delta = max - min;
  v = max;
  s = max > 0 ? delta / max : 0;
  // Greys have no hue; leaving here also avoids dividing by zero below.
  if (delta <= 0) {
    h = 0;
    return;
  }
  float sixths;
  // The largest channel picks the base sector 0, 2 or 4, and the other two shift it by up to one.
  // (1, 0, 0.5) gives -0.5, which wraps to a hue of about 0.917.
  if (max == rgb.r) {
    sixths = (rgb.g - rgb.b) / delta;
  } else if (max == rgb.g) {
    sixths = 2 + (rgb.b - rgb.r) / delta;
  } else {
    sixths = 4 + (rgb.r - rgb.g) / delta;
  }
  h = Mathf::Repeat(sixths / 6, 1.0f);
  // A hue a rounding step below 0 wraps to exactly 1, which is 0.
  if (h >= 1) h = 0;
}

Color Color::Lerp(Color a, Color b, float t) {
  // A t outside 0 to 1 stops at an end colour instead of running past it.
  t = Mathf::Clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace engine
