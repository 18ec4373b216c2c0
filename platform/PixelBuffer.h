#pragma once
// An 8-bit picture in palette indices, rows top-down, one byte per pixel.

#include <cstdint>
#include <vector>

#include "platform/Geometry.h"

namespace platform {

class PixelBuffer {
 public:
  explicit PixelBuffer(Size size)
      : m_size{std::max(size.width, 0), std::max(size.height, 0)},
        m_pixels(static_cast<size_t>(m_size.width) * static_cast<size_t>(m_size.height), 0) {}

  Size GetSize() const { return m_size; }
  int Width() const { return m_size.width; }
  int Height() const { return m_size.height; }
  int Pitch() const { return m_size.width; }
  Rect Bounds() const { return {0, 0, m_size.width, m_size.height}; }
  uint8_t* Row(int y) { return m_pixels.data() + static_cast<size_t>(y) * m_size.width; }
  const uint8_t* Row(int y) const { return m_pixels.data() + static_cast<size_t>(y) * m_size.width; }
  uint8_t At(int x, int y) const { return Row(y)[x]; }
  const std::vector<uint8_t>& Pixels() const { return m_pixels; }

  // Copies the part both pictures share, from their top-left corners.
  void CopyFrom(const PixelBuffer& other) {
    int w = std::min(Width(), other.Width());
    int h = std::min(Height(), other.Height());
    for (int y = 0; y < h; ++y) std::copy_n(other.Row(y), w, Row(y));
  }

 private:
  Size m_size;
  std::vector<uint8_t> m_pixels;
};

}  // namespace platform
