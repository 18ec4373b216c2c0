#pragma once
// Signed 16.16 fixed point in one 32-bit value (raw / 65536), for scale
// factors, speeds and volumes. Sums and products wrap; quotients truncate
// toward zero and saturate when they do not fit, including division by zero.

#include <cstdint>

#include "framework/core/XWrapArith.h"

class XFixed {
 public:
  constexpr XFixed() = default;
  // n << 16; an n of magnitude 32768 or more wraps.
  constexpr explicit XFixed(int32_t n) : m_raw(XWrapShl16(n)) {}
  // (num << 16) / den; den 0 gives 0x7FFFFFFF for num >= 0, else 0x80000000.
  constexpr XFixed(int16_t num, int16_t den) : m_raw(Ratio16(num, den)) {}
  // num / den; den 0 gives 32767.0 for num >= 0, else -32767.0; den 1 is XFixed(num).
  constexpr XFixed(int32_t num, int32_t den) : m_raw(Ratio32(num, den)) {}
  // The magnitude's integer part and its fraction truncated to 16 bits, with
  // the sign put back. A magnitude of 32768 or more saturates; NaN gives 0.
  constexpr explicit XFixed(double f) : m_raw(FromDouble(f)) {}

  static constexpr XFixed FromRaw(int32_t raw) {
    XFixed f;
    f.m_raw = raw;
    return f;
  }
  constexpr int32_t Raw() const { return m_raw; }

  // Integer part by an arithmetic shift: rounds toward minus infinity.
  constexpr int32_t ToLong() const { return m_raw >> 16; }
  // Nearest integer, halves away from zero (saturating at the 16-bit limits).
  int16_t Round() const;
  float ToFloat() const { return static_cast<float>(m_raw / 65536.0); }

  struct Parts {
    uint16_t integer;
    uint16_t fraction;
    bool negative;
  };
  // The magnitude's integer part and fraction, and the sign.
  Parts Split() const;

  constexpr XFixed Abs() const { return m_raw < 0 ? -*this : *this; }

  constexpr XFixed operator-() const { return FromRaw(XWrapNeg(m_raw)); }
  XFixed& operator/=(XFixed divisor);

  friend constexpr XFixed operator+(XFixed a, XFixed b) { return FromRaw(XWrapAdd(a.m_raw, b.m_raw)); }
  friend constexpr XFixed operator-(XFixed a, XFixed b) { return FromRaw(XWrapSub(a.m_raw, b.m_raw)); }
  friend constexpr XFixed operator+(XFixed a, int32_t n) { return FromRaw(XWrapAdd(a.m_raw, XWrapShl16(n))); }
  friend constexpr XFixed operator+(int32_t n, XFixed a) { return a + n; }
  friend constexpr XFixed operator-(XFixed a, int32_t n) { return FromRaw(XWrapSub(a.m_raw, XWrapShl16(n))); }
  friend constexpr XFixed operator-(int32_t n, XFixed a) { return FromRaw(XWrapSub(XWrapShl16(n), a.m_raw)); }
  // Rounded to the nearest, halves toward plus infinity.
  friend XFixed operator*(XFixed a, XFixed b);
  friend constexpr XFixed operator*(XFixed a, int16_t n) { return FromRaw(XWrapMul(a.m_raw, n)); }
  friend constexpr XFixed operator*(int16_t n, XFixed a) { return a * n; }
  friend XFixed operator/(XFixed a, XFixed b) { return a /= b; }
  friend XFixed operator/(XFixed a, int16_t n);
  friend XFixed operator/(int16_t n, XFixed a) { return XFixed(int32_t{n}) / a; }
  friend constexpr bool operator<(XFixed a, XFixed b) { return a.m_raw < b.m_raw; }
  friend constexpr bool operator>(XFixed a, XFixed b) { return a.m_raw > b.m_raw; }
  friend constexpr bool operator==(XFixed a, XFixed b) = default;

  static const XFixed kZero;
  static const XFixed kOne;
  static const XFixed kTwo;
  static const XFixed kHalf;
  static const XFixed kQuarter;
  static const XFixed kPi;
  static const XFixed kHalfPi;
  static const XFixed kArcTanHalf;     // arctangent of 1/2
  static const XFixed kArcTanQuarter;  // arctangent of 1/4
  static const XFixed kArcTanC1;       // coefficients of the series on [0, 1/4]
  static const XFixed kArcTanC2;

 private:
  static constexpr int32_t Saturate(int64_t q) {
    if (q > INT32_MAX) return INT32_MAX;
    if (q < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(q);
  }
  static constexpr int32_t Ratio16(int16_t num, int16_t den) {
    if (den == 0) return num >= 0 ? INT32_MAX : INT32_MIN;
    return Saturate(int64_t{num} * 65536 / den);
  }
  // Computed in 64 bits, which gives what XFixed(num) / XFixed(den) gives
  // whenever both fit, and the true quotient when they do not.
  static constexpr int32_t Ratio32(int32_t num, int32_t den) {
    if (den == 0) return num >= 0 ? 0x7FFF0000 : static_cast<int32_t>(0x80010000u);
    if (den == 1) return XWrapShl16(num);
    return Saturate(int64_t{num} * 65536 / den);
  }
  static constexpr int32_t FromDouble(double f) {
    if (f != f) return 0;
    const bool negative = f < 0;
    const double magnitude = negative ? -f : f;
    if (magnitude >= 32768.0) return negative ? INT32_MIN : INT32_MAX;
    const auto whole = static_cast<int32_t>(magnitude);
    const auto fraction = static_cast<int32_t>((magnitude - whole) * 65536.0);
    const int32_t raw = whole * 65536 + fraction;
    return negative ? -raw : raw;
  }

  int32_t m_raw = 0;
};

inline constexpr XFixed XFixed::kZero{0};
inline constexpr XFixed XFixed::kOne{1};
inline constexpr XFixed XFixed::kTwo{2};
inline constexpr XFixed XFixed::kHalf{int16_t{1}, int16_t{2}};
inline constexpr XFixed XFixed::kQuarter{int16_t{1}, int16_t{4}};
inline constexpr XFixed XFixed::kPi{3.14159265};
inline constexpr XFixed XFixed::kHalfPi{1.5707963267};
inline constexpr XFixed XFixed::kArcTanHalf{0.46364761};
inline constexpr XFixed XFixed::kArcTanQuarter{0.24497866};
inline constexpr XFixed XFixed::kArcTanC1{0.999897867};
inline constexpr XFixed XFixed::kArcTanC2{0.326619399};

// a * b / c with a 64-bit product, truncated toward zero. A quotient beyond
// 32 bits saturates; c 0 gives 0 for a zero product, else the limit of its sign.
int32_t XFixedMulDiv(int32_t a, int32_t b, int32_t c);

// Square root by Newton's method, stopping when two steps differ by at most
// 1 / tolerance divisor. A negative x is traced and its magnitude's root returned.
XFixed XFixedSqrt(XFixed x, int16_t toleranceDivisor = 1000);

// Arctangent in radians, -pi/2 to pi/2.
XFixed XFixedArcTan(XFixed x);
