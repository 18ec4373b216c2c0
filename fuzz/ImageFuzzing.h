#pragma once
// What the image harnesses do with a decoder that accepted its header: the
// whole image into a picture of its size (the fast path, when that is
// small enough), rectangles into a smaller picture with a gap around it,
// and single pixels. A guard band after each picture catches writes past
// its end even without the sanitizers.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "framework/graphics/XPcxBits.h"
#include "platform/Exceptions.h"

namespace {

constexpr int32_t kMaxWholePixels = 1 << 20;
constexpr uint8_t kGuard = 0xA5;

struct Canvas {
  Canvas(int32_t w, int32_t h, int32_t pad) : width(w), height(h), stride(w + pad) {
    bytes.assign(size_t(stride) * size_t(h) + kGuardSize, kGuard);
  }
  XUnpackTarget Target() { return {bytes.data(), stride, width, height}; }
  // Every byte outside the picture's rows must be untouched.
  void Check() const {
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = width; x < stride; ++x)
        if (bytes[size_t(y) * size_t(stride) + size_t(x)] != kGuard) std::abort();
    for (size_t i = bytes.size() - kGuardSize; i < bytes.size(); ++i)
      if (bytes[i] != kGuard) std::abort();
  }

  static constexpr size_t kGuardSize = 64;
  int32_t width, height, stride;
  std::vector<uint8_t> bytes;
};

void Try(XPcxBits& decoder, Canvas& canvas, const XRect& source, const XRect& dest, const uint8_t* remap) {
  try {
    decoder.Unpack(canvas.Target(), source, dest, remap);
  } catch (const CResourceException&) {
  }
  canvas.Check();
}

void ExerciseDecoder(XPcxBits& decoder) {
  uint8_t remap[256];
  for (int i = 0; i < 256; ++i) remap[i] = uint8_t(255 - i);
  const int32_t w = decoder.GetWidth();
  const int32_t h = decoder.GetHeight();
  if (int64_t(w) * h <= kMaxWholePixels) {
    Canvas whole(w, h, 3);
    Try(decoder, whole, decoder.GetBounds(), decoder.GetBounds(), remap);
  }
  Canvas small(17, 9, 5);
  Try(decoder, small, XRect(1, 1, w - 1, h - 1), XRect(0, 0, 17, 9), remap);
  Try(decoder, small, XRect(-4, -4, 40, 40), XRect(-2, 3, 30, 30), remap);
  Try(decoder, small, XRect(w - 3, h - 2, w + 10, h + 10), XRect(5, 5, 20, 20), remap);
  try {
    decoder.GetPixel(XPoint(w / 2, h / 2));
    decoder.GetPixel(XPoint(w - 1, h - 1));
  } catch (const CResourceException&) {
  }
}

}  // namespace
