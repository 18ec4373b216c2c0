/*
 * Renders text once into a one-bit mask and paints that mask onto 8-bit pixels in one index value.
 * Find looks the text, box, format and font up in a list ordered by last use; on a miss it renders
 * the whole mask, puts it in front and drops entries from the back. A box with too large a mask is
 * rendered only in the part asked for, into the caller's object. The index is given to Paint and
 * is no part of the key, so one mask serves every colour. A reference from Find into the list
 * lasts until that entry is dropped or the list is cleared.
 */
#include "framework/graphics/ZTextImage.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <list>

#include "framework/graphics/XDrawText.h"
#include "framework/graphics/XDrawer.h"
#include "framework/graphics/XTextStyle.h"

namespace {

// What is kept: a few texts a screen shows, and no more bytes than a
// full-screen picture's worth of masks.
constexpr size_t kMaxKept = 64;
constexpr size_t kMaxKeptBytes = 512 * 1024;

// Sets the bits of the spans in a mask held for one part of the box.
class MaskCanvas : public XTextCanvas {
 public:
  MaskCanvas(const XRect& area, int32_t rowBytes, std::vector<uint8_t>& bits)
      : m_area(area), m_rowBytes(rowBytes), m_bits(bits) {}

  void FillSpan(int32_t y, int32_t x0, int32_t x1) override {
    if (y < m_area.top || y >= m_area.bottom) return;
    // Cuts the span to the held part and counts from its left edge: with an area from 10 to 30,
    // the span 5 to 18 becomes 0 to 8 and fills one whole byte. A span outside the area ends with
    // x0 >= x1 and sets nothing.
    x0 = std::max(x0, m_area.left) - m_area.left;
    x1 = std::min(x1, m_area.right) - m_area.left;
    uint8_t* row = m_bits.data() + static_cast<size_t>(y - m_area.top) * m_rowBytes;
    for (int32_t x = x0; x < x1;) {
      if ((x & 7) == 0 && x + 8 <= x1) {
        row[x >> 3] = 0xFF;
        x += 8;
        continue;
      }
      row[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
      ++x;
    }
  }

 private:
  XRect m_area;
  int32_t m_rowBytes;
  std::vector<uint8_t>& m_bits;
};

// Each mask byte as eight bytes of 0 or 0xFF, in pixel order.
const std::array<uint64_t, 256>& ByteMasks() {
  // The leftmost pixel (0x80) goes to the lowest byte of the word, which is first in memory on a
  // little-endian machine; Paint's memcpy relies on that. For example, 0xA0 gives 0xFF00FF: pixels
  // 0 and 2.
  static const std::array<uint64_t, 256> masks = [] {
    std::array<uint64_t, 256> m{};
    for (int b = 0; b < 256; ++b)
      for (int k = 0; k < 8; ++k)
        if (b & (0x80 >> k)) m[b] |= uint64_t{0xFF} << (8 * k);
    return m;
  }();
  return masks;
}

struct Key {
  std::string text;
  XSize box;
  uint32_t format = 0;
  LOGFONT font;
  bool operator==(const Key& o) const {
    // The font is compared over all its 60 bytes, including those after the face name's
    // terminator; a difference there costs a second rendering but never gives a wrong image.
    return text == o.text && box == o.box && format == o.format &&
           std::memcmp(&font, &o.font, sizeof font) == 0;
  }
};

Key MakeKey(const char* text, XSize box, const XTextStyle& style) {
  Key key{text, box, style.GetFormat(), {}};
  style.GetFont().GetLogFont(key.font);
  return key;
}

}  // namespace

class ZTextImageCache {
 public:
  static ZTextImageCache& Get() {
    static ZTextImageCache cache;
    return cache;
  }
  std::list<std::pair<Key, ZTextImage>> kept;  // the last used first
  size_t bytes = 0;
};

ZTextImage::ZTextImage(const char* text, XSize box, const XTextStyle& style, const XRect& kept)
    : m_area(kept), m_rowBytes((kept.Width() + 7) / 8) {
  m_bits.assign(static_cast<size_t>(m_rowBytes) * static_cast<size_t>(kept.Height()), 0);
  MaskCanvas canvas(kept, m_rowBytes, m_bits);
  // The layout uses the full box even when only a part is held; the canvas discards what falls
  // outside, so a partial mask has the same bits as that part of the whole one.
  m_result = DrawTextInRect(canvas, XRect(0, 0, box.width, box.height), text, style);
  m_ink.resize(static_cast<size_t>(kept.Height()));
  for (int32_t y = 0; y < kept.Height(); ++y) {
    const uint8_t* row = m_bits.data() + static_cast<size_t>(y) * m_rowBytes;
    int32_t first = 0, last = m_rowBytes - 1;
    while (first < m_rowBytes && !row[first]) ++first;
    while (last >= first && !row[last]) --last;
    // A row of bytes 00 18 00 gives {1, 1}; a blank row of three gives {3, 2}, which Paint skips.
    m_ink[y] = {first, last};
  }
}

void ZTextImage::Paint(const XRasterTarget& target, const XRect& clip, const XRect& area, XPoint at,
                       uint8_t index) const {
  const XPoint origin = at + m_area.TopLeft();
  const XRect cut =
      area & clip & XRect(0, 0, target.size.width, target.size.height) & XRect(origin, m_area.Size());
  if (cut.IsEmpty() || !target.pixels) return;
  const std::array<uint64_t, 256>& masks = ByteMasks();
  const uint64_t fill = uint64_t{index} * 0x0101010101010101u;
  for (int32_t y = cut.top; y < cut.bottom; ++y) {
    const int32_t row = y - origin.y;
    const auto [first, last] = m_ink[row];
    if (first > last) continue;
    const uint8_t* bits = m_bits.data() + static_cast<size_t>(row) * m_rowBytes;
    uint8_t* out = target.pixels + static_cast<ptrdiff_t>(y) * target.rowStep + origin.x;
    // Mask bytes whose eight pixels lie wholly inside the cut go as words;
    // the bytes at its edges bit by bit.
    const int32_t from = std::max(first, (cut.left - origin.x + 7) >> 3);
    // With cut columns 3 to 29 and ink in bytes 0 to 3, from is 1 and to is 3: bytes 1 and 2 go as
    // words, columns 3 to 7 and 24 to 28 bit by bit.
    const int32_t to = std::min(last + 1, (cut.right - origin.x) >> 3);
    auto bit = [&](int32_t x) {
      if (bits[x >> 3] & (0x80 >> (x & 7))) out[x] = index;
    };
    const int32_t left = cut.left - origin.x, right = cut.right - origin.x;
    // No whole byte lies inside. For columns 3 to 6, from is 1 and to is 0, and the two edge loops
    // below would run outside the cut.
    if (from >= to) {
      for (int32_t x = std::max(left, first * 8); x < std::min(right, (last + 1) * 8); ++x) bit(x);
      continue;
    }
    for (int32_t x = std::max(left, first * 8); x < from * 8; ++x) bit(x);
    for (int32_t b = from; b < to; ++b) {
      if (!bits[b]) continue;
      const uint64_t m = masks[bits[b]];
      uint64_t word;
      // Copied through memcpy because the target address need not be a multiple of eight.
      std::memcpy(&word, out + b * 8, 8);
      word = (word & ~m) | (fill & m);
      std::memcpy(out + b * 8, &word, 8);
    }
    for (int32_t x = to * 8; x < std::min(right, (last + 1) * 8); ++x) bit(x);
  }
}

XRect ZTextImage::MaskBounds(XSize box) {
  // Added in 64 bits, so that a height near INT32_MAX cannot overflow.
  const int64_t height = std::min<int64_t>(int64_t{box.height} + 2, INT32_MAX);
  return XRect(0, 0, box.width, static_cast<int32_t>(height));
}

const ZTextImage& ZTextImage::Find(const char* text, XSize box, const XTextStyle& style, const XRect& kept,
                                   ZTextImage& out) {
  const XRect whole = MaskBounds(box);
  const size_t wholeBytes =
      static_cast<size_t>((int64_t{box.width} + 7) / 8) * static_cast<size_t>(whole.Height());
  // The limit is 131072 bytes: a 640 x 480 box takes 80 * 482 = 38560 and is kept, a 1920 x 1080
  // box takes 240 * 1082 = 259680 and is not.
  if (wholeBytes > kMaxKeptBytes / 4) {
    out = ZTextImage(text, box, style, kept);
    return out;
  }
  ZTextImageCache& cache = ZTextImageCache::Get();
  Key key = MakeKey(text, box, style);
  for (auto it = cache.kept.begin(); it != cache.kept.end(); ++it) {
    if (!(it->first == key)) continue;
    cache.kept.splice(cache.kept.begin(), cache.kept, it);
    return cache.kept.front().second;
  }
  // Rendered whole, not just the part asked for, because a later call with the same key may need
  // another part.
  cache.kept.emplace_front(std::move(key), ZTextImage(text, box, style, whole));
  cache.bytes += cache.kept.front().second.GetByteCount();
  // The new entry holds at most a quarter of the byte limit, so the loop stops before it would
  // drop the front one.
  while (cache.kept.size() > kMaxKept || cache.bytes > kMaxKeptBytes) {
    cache.bytes -= cache.kept.back().second.GetByteCount();
    cache.kept.pop_back();
  }
  return cache.kept.front().second;
}

void ZTextImage::Clear() {
  ZTextImageCache& cache = ZTextImageCache::Get();
  cache.kept.clear();
  cache.bytes = 0;
}
