#pragma once

// The value, raised to low or lowered to high when it lies outside them.
template <class T>
constexpr T XClamp(T value, T low, T high) {
  if (value < low) return low;
  if (high < value) return high;
  return value;
}
