#pragma once
// Signed 32-bit arithmetic that wraps on overflow (two's complement) instead
// of being undefined, for the value types whose results are defined to wrap.

#include <cstdint>

constexpr int32_t XWrapAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
constexpr int32_t XWrapSub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
constexpr int32_t XWrapMul(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
constexpr int32_t XWrapNeg(int32_t a) {
  return static_cast<int32_t>(0u - static_cast<uint32_t>(a));
}
constexpr int32_t XWrapShl16(int32_t a) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) << 16);
}
// Truncated toward zero; INT32_MIN / -1 wraps to INT32_MIN instead of trapping.
constexpr int32_t XWrapDiv(int32_t a, int32_t b) {
  return b == -1 ? XWrapNeg(a) : a / b;
}
