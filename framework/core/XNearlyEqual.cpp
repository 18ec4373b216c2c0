/*
 * Tests the relative difference first; two zeros make it NaN, so the scale decides.
 */
#include "framework/core/XNearlyEqual.h"

#include <algorithm>
#include <cmath>

bool XNearlyEqual(double a, double b, double tolerance, double scale) {
  const double m = std::max(std::fabs(a), std::fabs(b));
  if (std::fabs(a - b) / m <= tolerance) return true;
  return m / scale <= tolerance;
}
