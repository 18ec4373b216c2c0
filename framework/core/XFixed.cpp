#include "framework/core/XFixed.h"

#include "platform/Trace.h"

int32_t XFixedMulDiv(int32_t a, int32_t b, int32_t c) {
  const int64_t product = int64_t{a} * b;
  if (c == 0) {
    if (product == 0) return 0;
    return product > 0 ? INT32_MAX : INT32_MIN;
  }
  const int64_t q = product / c;
  if (q > INT32_MAX) return INT32_MAX;
  if (q < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(q);
}

int16_t XFixed::Round() const {
  const Parts p = Split();
  int32_t whole = p.integer;
  if (p.fraction >= 0x8000) ++whole;
  if (p.negative) whole = -whole;
  if (whole > INT16_MAX) return INT16_MAX;
  if (whole < INT16_MIN) return INT16_MIN;
  return static_cast<int16_t>(whole);
}

XFixed::Parts XFixed::Split() const {
  const bool negative = m_raw < 0;
  const uint32_t magnitude = negative ? 0u - static_cast<uint32_t>(m_raw) : static_cast<uint32_t>(m_raw);
  return {static_cast<uint16_t>(magnitude >> 16), static_cast<uint16_t>(magnitude & 0xFFFFu), negative};
}

XFixed& XFixed::operator/=(XFixed divisor) {
  m_raw = XFixedMulDiv(m_raw, 0x10000, divisor.m_raw);
  return *this;
}

XFixed operator*(XFixed a, XFixed b) {
  const int64_t product = int64_t{a.m_raw} * b.m_raw + 0x8000;
  return XFixed::FromRaw(static_cast<int32_t>(static_cast<uint64_t>(product >> 16)));
}

XFixed operator/(XFixed a, int16_t n) {
  // A zero divisor saturates as division by an XFixed zero does.
  return XFixed::FromRaw(XFixedMulDiv(a.m_raw, 1, n));
}

namespace {

// The mean of two values without the wrap that p + q could hit near the top
// of the range; the same as (p + q) / 2 wherever that sum fits.
XFixed Mean(XFixed p, XFixed q) {
  return XFixed::FromRaw(static_cast<int32_t>((int64_t{p.Raw()} + q.Raw()) / 2));
}

// The largest magnitude has no positive counterpart; use the nearest one.
XFixed Magnitude(XFixed x) {
  if (x.Raw() == INT32_MIN) return XFixed::FromRaw(INT32_MAX);
  return x.Abs();
}

}  // namespace

XFixed XFixedSqrt(XFixed x, int16_t toleranceDivisor) {
  // A negative divisor would make the tolerance negative and the loop endless.
  const XFixed tolerance = XFixed(int16_t{1}, toleranceDivisor).Abs();
  if (x == XFixed::kZero) return XFixed::kZero;
  if (x < XFixed::kZero) XTrace("XWarning", "Attempt to calculate square root of a negative fixed number.");
  const XFixed y = Magnitude(x);
  XFixed r = y;
  for (;;) {
    const XFixed p = r;
    r = Mean(p, y / p);
    if (Magnitude(p - r).Raw() <= tolerance.Raw()) return r;
  }
}

XFixed XFixedArcTan(XFixed x) {
  if (x < XFixed::kZero) return -XFixedArcTan(Magnitude(x));
  if (x > XFixed::kOne) return XFixed::kHalfPi - XFixedArcTan(XFixed::kOne / x);
  if (x > XFixed::kHalf)
    return XFixed::kArcTanHalf + XFixedArcTan((x - XFixed::kHalf) / (XFixed::kOne + x / int16_t{2}));
  if (x > XFixed::kQuarter)
    return XFixed::kArcTanQuarter + XFixedArcTan((x - XFixed::kQuarter) / (XFixed::kOne + x / int16_t{4}));
  return (XFixed::kArcTanC1 * x) / (XFixed::kOne + (XFixed::kArcTanC2 * x) * x);
}
