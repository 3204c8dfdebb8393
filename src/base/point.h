// Points in the three widths of the model: 16-bit font units as stored,
// 32-bit integers for geometry, doubles for curve arithmetic. The template
// arguments only name the width; __POINT<long, long> holds 32-bit values on
// every platform. Integer arithmetic wraps at the type's width.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "base/rounding.h"

template <class X, class Y>
struct __POINT;

template <>
struct __POINT<double, double>;
template <>
struct __POINT<long, long>;

// A pair of 16-bit font-unit coordinates. Passed by value it is one packed
// 32-bit word: x in the low 16 bits, y in the high 16 bits.
template <>
struct __POINT<short, short> {
  int16_t x = 0;
  int16_t y = 0;

  constexpr __POINT() = default;
  constexpr __POINT(int16_t ax, int16_t ay) : x(ax), y(ay) {}

  constexpr uint32_t Get() const { return uint32_t(uint16_t(x)) | (uint32_t(uint16_t(y)) << 16); }
  static constexpr __POINT FromPacked(uint32_t word) {
    return {int16_t(uint16_t(word)), int16_t(uint16_t(word >> 16))};
  }
  static __POINT FromLong(const __POINT<long, long>& p);

  static __POINT Add(__POINT a, __POINT b) { return {Wrap16(int32_t(a.x) + b.x), Wrap16(int32_t(a.y) + b.y)}; }
  static __POINT Subtract(__POINT a, __POINT b) { return {Wrap16(int32_t(a.x) - b.x), Wrap16(int32_t(a.y) - b.y)}; }
  static __POINT Multiply(__POINT p, int16_t f) { return {Wrap16(int32_t(p.x) * f), Wrap16(int32_t(p.y) * f)}; }
  // Truncates toward zero; a divisor of 0 leaves the point as it is.
  static __POINT Divide(__POINT p, int32_t n) {
    if (n == 0) return p;
    return {Wrap16(int64_t(p.x) / n), Wrap16(int64_t(p.y) / n)};
  }
  // dx² + dy² of the 16-bit (wrapping) difference, as a 32-bit value.
  static int32_t SquaredDistance(__POINT a, __POINT b) {
    __POINT d = Subtract(a, b);
    return Wrap32(int64_t(d.x) * d.x + int64_t(d.y) * d.y);
  }
  // The sum above is at most 2^31, so read it unsigned for the root.
  static double Distance(__POINT a, __POINT b) { return std::sqrt(double(uint32_t(SquaredDistance(a, b)))); }
  double Length() const { return std::sqrt(double(x) * x + double(y) * y); }
  __POINT<double, double> UnitVector() const;
  static bool IsNear(__POINT a, __POINT b, int16_t tolerance) {
    return std::abs(int32_t(a.x) - b.x) <= tolerance && std::abs(int32_t(a.y) - b.y) <= tolerance;
  }
  // Nearly parallel: twice the cross product is below the sum of the
  // coordinates' sizes (cross product in 32 bits, each size in 16 bits).
  static bool IsParallel(__POINT a, __POINT b) {
    int32_t cross = Wrap32(int64_t(a.x) * b.y - int64_t(a.y) * b.x);
    int32_t twice = Wrap32(2 * int64_t(cross < 0 ? -int64_t(cross) : cross));
    int32_t sum = int32_t(Wrap16(std::abs(int32_t(a.x)))) + Wrap16(std::abs(int32_t(a.y))) +
                  Wrap16(std::abs(int32_t(b.x))) + Wrap16(std::abs(int32_t(b.y)));
    return twice < sum;
  }
  // Shear around an origin, truncated toward zero (not rounded).
  static __POINT Shear(__POINT p, const __POINT<double, double>& factors, const __POINT<double, double>& origin);

  friend bool operator==(__POINT a, __POINT b) { return a.x == b.x && a.y == b.y; }
  friend bool operator!=(__POINT a, __POINT b) { return !(a == b); }
};

// A pair of 32-bit coordinates.
template <>
struct __POINT<long, long> {
  int32_t x = 0;
  int32_t y = 0;

  constexpr __POINT() = default;
  constexpr __POINT(int32_t ax, int32_t ay) : x(ax), y(ay) {}

  static __POINT FromShort(__POINT<short, short> p) { return {p.x, p.y}; }
  static __POINT Add(__POINT a, __POINT b) { return {Wrap32(int64_t(a.x) + b.x), Wrap32(int64_t(a.y) + b.y)}; }
  static __POINT Subtract(__POINT a, __POINT b) { return {Wrap32(int64_t(a.x) - b.x), Wrap32(int64_t(a.y) - b.y)}; }
  static __POINT Multiply(__POINT p, int32_t n) { return {Wrap32(int64_t(p.x) * n), Wrap32(int64_t(p.y) * n)}; }
  static __POINT Multiply(int32_t n, __POINT p) { return Multiply(p, n); }
  // Truncates toward zero; a divisor of 0 leaves the point as it is.
  static __POINT Divide(__POINT p, int32_t n) {
    if (n == 0) return p;
    return {Wrap32(int64_t(p.x) / n), Wrap32(int64_t(p.y) / n)};
  }
  // Each coordinate times f, rounded with ceil(v - 0.5).
  static __POINT Scale(__POINT p, double f) { return {RoundToLong(p.x * f), RoundToLong(p.y * f)}; }
  __POINT Scale(double f) const { return Scale(*this, f); }
  static int32_t SquaredDistance(__POINT a, __POINT b) {
    __POINT d = Subtract(a, b);
    return Wrap32(int64_t(d.x) * d.x + int64_t(d.y) * d.y);
  }
  static double Distance(__POINT a, __POINT b) { return std::sqrt(double(SquaredDistance(a, b))); }
  // The sum is formed exactly (a 32-bit sum would wrap above 46,340 units).
  double Length() const { return std::sqrt(double(int64_t(x) * x + int64_t(y) * y)); }
  __POINT<double, double> UnitVector() const;
  static bool IsNear(__POINT a, __POINT b, int32_t d) {
    return std::llabs(int64_t(a.x) - b.x) <= d && std::llabs(int64_t(a.y) - b.y) <= d;
  }
  // Coordinates beyond what curve arithmetic accepts (|v| > 2,097,151).
  bool IsTooLarge() const { return x > 2097151 || x < -2097151 || y > 2097151 || y < -2097151; }

  friend bool operator==(__POINT a, __POINT b) { return a.x == b.x && a.y == b.y; }
  friend bool operator!=(__POINT a, __POINT b) { return !(a == b); }
};

// A pair of doubles.
template <>
struct __POINT<double, double> {
  double x = 0;
  double y = 0;

  constexpr __POINT() = default;
  constexpr __POINT(double ax, double ay) : x(ax), y(ay) {}

  static __POINT FromLong(__POINT<long, long> p) { return {double(p.x), double(p.y)}; }
  static __POINT FromShort(__POINT<short, short> p) { return {double(p.x), double(p.y)}; }
  static __POINT Add(__POINT a, __POINT b) { return {a.x + b.x, a.y + b.y}; }
  static __POINT Subtract(__POINT a, __POINT b) { return {a.x - b.x, a.y - b.y}; }
  static __POINT Multiply(__POINT p, double f) { return {p.x * f, p.y * f}; }
  static __POINT MultiplyInt(__POINT p, int32_t n) { return {p.x * n, p.y * n}; }
  static __POINT DivideInt(__POINT p, int32_t n) { return {p.x / n, p.y / n}; }
  static double SquaredDistance(__POINT a, __POINT b) {
    double dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
  }
  static double Distance(__POINT a, __POINT b) { return std::sqrt(SquaredDistance(a, b)); }
  double Length() const { return std::sqrt(x * x + y * y); }
  // The unit vector; (0, 0) for the zero vector.
  __POINT Normalize() const {
    double s = x * x + y * y;
    if (s == 0.0) return {0, 0};
    double l = std::sqrt(s);
    return {x / l, y / l};
  }
  // Both coordinates rounded with ceil(v - 0.5).
  __POINT<long, long> Round() const { return {RoundToLong(x), RoundToLong(y)}; }

  friend __POINT operator+(__POINT a, __POINT b) { return Add(a, b); }
  friend __POINT operator-(__POINT a, __POINT b) { return Subtract(a, b); }
  friend __POINT operator*(__POINT p, double f) { return Multiply(p, f); }
  friend __POINT operator*(double f, __POINT p) { return Multiply(p, f); }
  friend bool operator==(__POINT a, __POINT b) { return a.x == b.x && a.y == b.y; }
  friend bool operator!=(__POINT a, __POINT b) { return !(a == b); }
};

// A pair of 32-bit coordinates, as the model's tables name it.
using LONGPOINT = __POINT<long, long>;

inline __POINT<short, short> __POINT<short, short>::FromLong(const __POINT<long, long>& p) {
  return {Wrap16(p.x), Wrap16(p.y)};
}
inline __POINT<double, double> __POINT<short, short>::UnitVector() const {
  return __POINT<double, double>::FromShort(*this).Normalize();
}
inline __POINT<double, double> __POINT<long, long>::UnitVector() const {
  int64_t s = int64_t(x) * x + int64_t(y) * y;
  if (s == 0) return {0, 0};
  double l = std::sqrt(double(s));
  return {x / l, y / l};
}
// Dot and cross products of two vectors. The double forms round as
// written (each product, then the sum or difference); the 32-bit forms are
// exact in 64 bits.
inline double Dot(__POINT<double, double> a, __POINT<double, double> b) { return a.x * b.x + a.y * b.y; }
inline double Cross(__POINT<double, double> a, __POINT<double, double> b) { return a.x * b.y - a.y * b.x; }
inline int64_t Dot(LONGPOINT a, LONGPOINT b) { return int64_t(a.x) * b.x + int64_t(a.y) * b.y; }
inline int64_t Cross(LONGPOINT a, LONGPOINT b) { return int64_t(a.x) * b.y - int64_t(a.y) * b.x; }
// The distance of two 32-bit points by std::hypot of their exact
// difference (Distance wraps the squared sum at 32 bits instead).
inline double HypotDistance(LONGPOINT a, LONGPOINT b) { return std::hypot(double(a.x) - b.x, double(a.y) - b.y); }

inline __POINT<short, short> __POINT<short, short>::Shear(__POINT p, const __POINT<double, double>& factors,
                                                          const __POINT<double, double>& origin) {
  return {Wrap16(TruncToLong(p.x + (p.y - origin.y) * factors.x)),
          Wrap16(TruncToLong(p.y + (p.x - origin.x) * factors.y))};
}
