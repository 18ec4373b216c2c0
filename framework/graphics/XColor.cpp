/*
 * Does colour arithmetic, ordering, luminance and gamma on three 8-bit components. The operators
 * compute in int, where sums, differences and products of two bytes cannot overflow, and Saturate
 * brings the results back to bytes before Set stores them. Number operands pass through LowByte
 * first, and ApplyGamma works out its factors once for all three components.
 */
#include "framework/graphics/XColor.h"

#include <cmath>

namespace {

uint8_t Saturate(int v) {
  if (v < 0) return 0;
  if (v > 255) return 255;
  return static_cast<uint8_t>(v);
}

// Wraps modulo 256 rather than clamping: 0x102 counts as 2 and -1 as 255, so adding -1 turns a
// colour white.
int LowByte(int32_t n) {
  return static_cast<uint8_t>(n);
}

// The gamma-corrected component; kept in 0..255 whatever the gamma.
uint8_t GammaComponent(uint8_t x, double scale, double exponent) {
  double v = std::pow(x * scale, exponent) + 0.5;
  if (!(v >= 0.0)) return 0;  // NaN as well
  if (v >= 255.0) return 255;
  return static_cast<uint8_t>(v);
}

}  // namespace

int XColor::Compare(const XColor& other) const {
  uint32_t a = GetValue(), b = other.GetValue();
  if (a < b) return -1;
  return a > b ? 1 : 0;
}

int XColor::GetLuminance() const {
  return (30 * m_red + 59 * m_green + 11 * m_blue) / 100;
}

void XColor::ApplyGamma(double gamma) {
  // Only a positive finite gamma is one (the preference reader refuses the
  // rest); anything else would turn black grey or white black.
  if (gamma == 1.0 || !(gamma > 0.0) || !std::isfinite(gamma)) return;
  // Folding 255 into the scale leaves one power per component: 128 at gamma 1.4 becomes 156. A
  // huge gamma makes the scale infinite, and 0 times infinity is NaN, which GammaComponent turns
  // into 0.
  double scale = std::pow(255.0, gamma - 1.0);
  double exponent = 1.0 / gamma;
  m_red = GammaComponent(m_red, scale, exponent);
  m_green = GammaComponent(m_green, scale, exponent);
  m_blue = GammaComponent(m_blue, scale, exponent);
}

XColor& XColor::operator+=(const XColor& c) {
  Set(Saturate(m_red + c.m_red), Saturate(m_green + c.m_green), Saturate(m_blue + c.m_blue));
  return *this;
}

XColor& XColor::operator-=(const XColor& c) {
  Set(Saturate(m_red - c.m_red), Saturate(m_green - c.m_green), Saturate(m_blue - c.m_blue));
  return *this;
}

XColor& XColor::operator+=(int32_t n) {
  int b = LowByte(n);
  Set(Saturate(m_red + b), Saturate(m_green + b), Saturate(m_blue + b));
  return *this;
}

XColor& XColor::operator-=(int32_t n) {
  int b = LowByte(n);
  Set(Saturate(m_red - b), Saturate(m_green - b), Saturate(m_blue - b));
  return *this;
}

XColor& XColor::operator*=(int32_t n) {
  int b = LowByte(n);
  Set(Saturate(m_red * b), Saturate(m_green * b), Saturate(m_blue * b));
  return *this;
}

XColor& XColor::operator/=(int32_t n) {
  int b = LowByte(n);
  if (b == 0) return *this;
  // A quotient cannot exceed its component, so no clamp is needed.
  Set(static_cast<uint8_t>(m_red / b), static_cast<uint8_t>(m_green / b), static_cast<uint8_t>(m_blue / b));
  return *this;
}
