/*
 * Scales by walking the clipped destination area pixel by pixel and gathering the source block
 * behind each one. Span turns a fixed-point position into source columns or rows, ColorCensus
 * counts the indexes found there, and its result is written unless it is 0. Mirroring and flipping
 * keep the source walk going forward and only reverse the order in which destination pixels are
 * written. Both maps stay locked throughout.
 */
#include "activity/ScaledCopyPixelMap.h"

#include <algorithm>
#include <array>

#include "framework/core/XLockable.h"
#include "framework/graphics/XColorTable.h"
#include "framework/graphics/XInverseColorMap.h"
#include "framework/graphics/XPixelMap.h"

namespace {

constexpr int64_t kHalf = 0x8000;

XRect Intersect(const XRect& a, const XRect& b) {
  return XRect(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
               std::min(a.bottom, b.bottom));
}

// The source span [first, end) of one destination step, cut to [0, limit).
void Span(int64_t at, int64_t step, int32_t limit, int32_t& first, int32_t& end) {
  // Neighbouring steps share an edge, so no source pixel is skipped or counted twice. With a step
  // of 1.5 from 0 the spans are [0, 2), [2, 3), [3, 5). The clamp is done in 64 bits, before the
  // value is narrowed.
  first = int32_t(std::clamp<int64_t>((at + kHalf) >> 16, 0, limit));
  end = int32_t(std::clamp<int64_t>((at + step + kHalf) >> 16, 0, limit));
}

// The colours of one block, counted per palette index.
class ColorCensus {
 public:
  void Count(uint8_t index) {
    if (index == 0) return;
    // An index is listed at its first sighting only. Index 0 never gets here, so 255 places are
    // enough.
    if (m_counts[index]++ == 0) m_seen[m_distinct++] = index;
  }

  // The index the block gives, or 0 when it leaves the pixel alone.
  uint8_t Result(const XColorTable& colors, const uint8_t* inverseMap, int bits) const {
    if (m_distinct == 0) return 0;
    if (m_distinct == 1) return m_seen[0];
    // Weighted by count: three pixels of red 10 and one of red 50 give 80 / 4 = 20. The total
    // cannot be 0, as at least two indexes were seen.
    uint64_t red = 0, green = 0, blue = 0, total = 0;
    for (int i = 0; i < m_distinct; ++i) {
      const uint8_t index = m_seen[i];
      const uint64_t n = m_counts[index];
      const XColor c = colors.GetColor(index);
      red += n * c.GetRed();
      green += n * c.GetGreen();
      blue += n * c.GetBlue();
      total += n;
    }
    return inverseMap[XInverseMapCell(uint8_t(red / total), uint8_t(green / total), uint8_t(blue / total), bits)];
  }

  void Clear() {
    // Resets just the counts that were used, which is cheaper than 256 per pixel. m_distinct
    // bounds the loop, so it is zeroed afterwards.
    for (int i = 0; i < m_distinct; ++i) m_counts[m_seen[i]] = 0;
    m_distinct = 0;
  }

 private:
  std::array<uint32_t, 256> m_counts{};
  std::array<uint8_t, 255> m_seen{};
  int m_distinct = 0;
};

}  // namespace

void ScaledCopyPixelMap(XPixelMap& source, XPixelMap& dest, const XRect& sourceRect, const XRect& destRect,
                        const XRect* clip, int flags, const XColorTable& colors, const uint8_t* inverseMap,
                        int bits) {
  const int64_t destWidth = int64_t(destRect.right) - destRect.left;
  const int64_t destHeight = int64_t(destRect.bottom) - destRect.top;
  // Must come before the divisions below, which an empty destination would turn into a division by
  // zero.
  if (destWidth <= 0 || destHeight <= 0 || bits < 1 || bits > 8) return;
  // 100 source columns onto 40 give 2.5, held as 163840.
  const int64_t sx = ((int64_t(sourceRect.right) - sourceRect.left) << 16) / destWidth;
  const int64_t sy = ((int64_t(sourceRect.bottom) - sourceRect.top) << 16) / destHeight;

  XRect area = Intersect(destRect, dest.GetBounds());
  if (clip) area = Intersect(area, *clip);
  if (area.right <= area.left || area.bottom <= area.top) return;

  const bool mirror = (flags & kScaleMirror) != 0;
  const bool flip = (flags & kScaleFlip) != 0;
  // Skips the steps clipped off where the walk begins. For a destination of 0 to 40 clipped to 10
  // to 40, the plain copy starts 10 steps in; the mirrored one starts at step 0 and writes column
  // 39 first.
  const int64_t x0 = (int64_t(sourceRect.left) << 16) +
                     sx * (mirror ? int64_t(destRect.right) - area.right : int64_t(area.left) - destRect.left);
  int64_t y = (int64_t(sourceRect.top) << 16) +
              sy * (flip ? int64_t(destRect.bottom) - area.bottom : int64_t(area.top) - destRect.top);

  const XSize sourceSize = source.GetSize();
  XLockGuard sourceLock(source);
  XLockGuard destLock(dest);
  ColorCensus census;
  const int32_t rows = area.bottom - area.top;
  const int32_t columns = area.right - area.left;
  for (int32_t r = 0; r < rows; ++r, y += sy) {
    int32_t rowFirst, rowEnd;
    Span(y, sy, sourceSize.height, rowFirst, rowEnd);
    uint8_t* out = dest.GetPixelAddress(0, flip ? area.bottom - 1 - r : area.top + r);
    int64_t x = x0;
    for (int32_t c = 0; c < columns; ++c, x += sx) {
      int32_t colFirst, colEnd;
      Span(x, sx, sourceSize.width, colFirst, colEnd);
      for (int32_t sr = rowFirst; sr < rowEnd; ++sr) {
        const uint8_t* in = source.GetPixelAddress(0, sr);
        for (int32_t sc = colFirst; sc < colEnd; ++sc) census.Count(in[sc]);
      }
      const uint8_t index = census.Result(colors, inverseMap, bits);
      // One census serves all pixels, so it has to be emptied before the next block.
      census.Clear();
      if (index != 0) out[mirror ? area.right - 1 - c : area.left + c] = index;
    }
  }
}
