#pragma once
// Text laid out and rendered once as a one-bit mask of its rectangle, and
// kept for the next draw of the same text in the same box, format and
// font: a screen repaints its texts unchanged far more often than they
// change. The pixel-map drawer draws all its text through it.

#include <cstdint>
#include <string>
#include <vector>

#include "framework/core/XGeometry.h"
#include "framework/graphics/XRasteriser.h"

class XTextStyle;

class ZTextImage {
 public:
  ZTextImage() = default;
  // The text drawn in a box of size (0, 0, width, height) onto a mask of
  // that width and two more rows. result is the text's drawing result.
  ZTextImage(const char* text, XSize box, const XTextStyle& style, const XRect& kept);

  // The mask's bounds for a box: its width and two more rows than its
  // height, the height held to 32 bits.
  static XRect MaskBounds(XSize box);

  int32_t GetResult() const { return m_result; }
  // Sets index at every pixel of the target inside area (cut to clip)
  // whose mask bit is set; the mask's top-left lies at `at`.
  void Paint(const XRasterTarget& target, const XRect& clip, const XRect& area, XPoint at,
             uint8_t index) const;
  size_t GetByteCount() const { return m_bits.size(); }

  // The image of the text, from the kept ones or made and kept; made but
  // not kept (in out) when the whole mask is too large to keep, in which
  // case only the part kept (in the box's coordinates) is rendered.
  static const ZTextImage& Find(const char* text, XSize box, const XTextStyle& style, const XRect& kept,
                                ZTextImage& out);
  // Forgets every kept image.
  static void Clear();

 private:
  friend class ZTextImageCache;
  XRect m_area;  // the part of the mask held, in the box's coordinates
  int32_t m_rowBytes = 0;
  std::vector<uint8_t> m_bits;
  // Per held row, the first and last byte with ink (first > last: none).
  std::vector<std::pair<int32_t, int32_t>> m_ink;
  int32_t m_result = 0;
};
