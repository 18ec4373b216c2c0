/*
 * Draws palette indices into a shared 8-bit buffer. Each drawing call shifts its client rectangle
 * by the origin into buffer coordinates, cuts it against every clip rectangle, writes the pixels
 * and records the area as dirty. The constructor keeps the clip inside the buffer and later clip
 * calls only shrink it or restore a saved one, so the pixel loops need no bounds checks of their
 * own on the destination.
 */
#include "platform/DeviceContext.h"

#include <algorithm>
#include <cstring>

#include "platform/Session.h"

namespace platform {

namespace {
// Past this many drawn rectangles they are merged into one.
constexpr size_t kMaxDirtyRects = 16;

// Nearest sampling along one axis without a division per step: the source
// index of destination offset k is first + floor(k x srcLength /
// destLength), kept inside [0, limit).
class ScaleStepper {
 public:
  // Splits the ratio into a whole step and a carry. For 7 source pixels over 3, the step is 2 and
  // the carry 1, giving indices 0, 2, 4. k must not be negative, or the remainder would start
  // below 0.
  ScaleStepper(int64_t first, int64_t srcLength, int64_t destLength, int64_t k, int32_t limit)
      : m_step(srcLength / destLength), m_carry(srcLength % destLength), m_dest(destLength), m_limit(limit) {
    // The product is taken in 128 bits so that it cannot overflow.
    const __int128 start = static_cast<__int128>(k) * srcLength;
    m_index = first + static_cast<int64_t>(start / destLength);
    m_remainder = static_cast<int64_t>(start % destLength);
  }
  // Clamps only the answer; the running index stays exact, so a start left of the picture still
  // steps in at the right place.
  int32_t Index() const { return static_cast<int32_t>(std::clamp<int64_t>(m_index, 0, m_limit - 1)); }
  void Next() {
    m_index += m_step;
    m_remainder += m_carry;
    // Remainder and carry are each below m_dest, so one subtraction is enough.
    if (m_remainder >= m_dest) {
      m_remainder -= m_dest;
      ++m_index;
    }
  }

 private:
  int64_t m_step, m_carry, m_dest;
  int32_t m_limit;
  int64_t m_index = 0, m_remainder = 0;
};

// Writes n destination pixels from a source row: straight (columns null:
// the n pixels from `from`) or through the column map.
using RowWriter = void (*)(uint8_t* out, const uint8_t* from, const int32_t* columns, int32_t n,
                           const uint8_t* translate);

// The three choices are fixed at compile time, so no pixel pays for a test it does not need.
template <bool kStraight, bool kTranslate, bool kTransparent>
void WriteRow(uint8_t* out, const uint8_t* from, const int32_t* columns, int32_t n,
              const uint8_t* translate) {
  if constexpr (kStraight && !kTranslate && !kTransparent) {
    std::memcpy(out, from, static_cast<size_t>(n));
  } else if constexpr (!kStraight && !kTranslate && !kTransparent) {
    // Gathered eight at a time and stored as one word: byte stores next to
    // the loads are what a scaled blit would wait on.
    int32_t x = 0;
    for (; x + 8 <= n; x += 8) {
      uint64_t word = 0;
      // Pixel k goes into bits 8k and up, which the store below lays out in pixel order on a
      // little-endian processor.
      for (int k = 0; k < 8; ++k) word |= uint64_t{from[columns[x + k]]} << (8 * k);
      std::memcpy(out + x, &word, 8);
    }
    for (; x < n; ++x) out[x] = from[columns[x]];
  } else {
    for (int32_t x = 0; x < n; ++x) {
      uint8_t v = kStraight ? from[x] : from[columns[x]];
      if constexpr (kTranslate) v = translate[v];
      // Tested after translation: a value that translates to 0 is transparent, and a source 0 that
      // translates to something else is drawn.
      if (kTransparent && v == 0) continue;
      out[x] = v;
    }
  }
}

RowWriter PickRowWriter(bool straight, bool translate, bool transparent) {
  // The order must match the index below: straight counts 4, translate 2, transparent 1. Straight
  // and transparent gives 5, WriteRow<true, false, true>.
  static constexpr RowWriter kWriters[8] = {WriteRow<false, false, false>, WriteRow<false, false, true>,
                                            WriteRow<false, true, false>,  WriteRow<false, true, true>,
                                            WriteRow<true, false, false>,  WriteRow<true, false, true>,
                                            WriteRow<true, true, false>,   WriteRow<true, true, true>};
  return kWriters[(straight ? 4 : 0) + (translate ? 2 : 0) + (transparent ? 1 : 0)];
}
}  // namespace

// Cuts each rectangle into up to four pieces around the common part. The top and bottom strips
// take the full width, the side pieces only the height between them, so the pieces never overlap.
std::vector<Rect> SubtractRect(const std::vector<Rect>& from, const Rect& cut) {
  std::vector<Rect> out;
  for (const Rect& r : from) {
    Rect common = Intersect(r, cut);
    if (common.IsEmpty()) {
      out.push_back(r);
      continue;
    }
    auto add = [&](Rect piece) {
      // A cut that reaches an edge leaves an empty piece on that side, which is dropped.
      if (!piece.IsEmpty()) out.push_back(piece);
    };
    add({r.left, r.top, r.right, common.top});
    add({r.left, common.bottom, r.right, r.bottom});
    add({r.left, common.top, common.left, common.bottom});
    add({common.right, common.top, r.right, common.bottom});
  }
  return out;
}

DeviceContext::DeviceContext(std::shared_ptr<PixelBuffer> buffer, Point origin, std::vector<Rect> clip,
                             WindowHandle window)
    : m_buffer(std::move(buffer)), m_origin(origin), m_window(window) {
  // Reads the member because the parameter has been moved from. A null buffer gives empty bounds,
  // hence an empty clip, and the drawing calls then never touch the buffer.
  Rect bounds = m_buffer ? m_buffer->Bounds() : Rect{};
  for (const Rect& r : clip) {
    Rect inside = Intersect(r, bounds);
    if (!inside.IsEmpty()) m_clip.push_back(inside);
  }
}

// The answers are constants, whatever the buffer's real size. The millimetre sizes follow from the
// others: 480 pixels at 96 per inch are 5 inches, or 127 mm; 640 give 169.3, kept as 169.
int DeviceContext::GetDeviceCaps(int index) const {
  switch (index) {
    case HORZSIZE:
      return 169;
    case VERTSIZE:
      return 127;
    case HORZRES:
      return 640;
    case VERTRES:
      return 480;
    case BITSPIXEL:
      return 8;
    case PLANES:
      return 1;
    case NUMCOLORS:
      return kStaticColorCount;
    case RASTERCAPS:
      return RC_BITBLT | RC_DI_BITMAP | RC_PALETTE | RC_STRETCHBLT | RC_STRETCHDIB;
    case LOGPIXELSX:
    case LOGPIXELSY:
      return 96;
    case SIZEPALETTE:
      return kPaletteSize;
    case NUMRESERVED:
      return kStaticColorCount;
    case COLORRES:
      return 18;
    default:
      return 0;
  }
}

Rect DeviceContext::GetClipBox() const {
  Rect box;
  // The fold starts from an empty box, so it relies on Union ignoring an empty operand.
  for (const Rect& r : m_clip) box = Union(box, r);
  return box.IsEmpty() ? Rect{} : box.Offset(-m_origin.x, -m_origin.y);
}

std::vector<Rect> DeviceContext::GetClipRects() const {
  std::vector<Rect> out;
  for (const Rect& r : m_clip) out.push_back(r.Offset(-m_origin.x, -m_origin.y));
  return out;
}

bool DeviceContext::IsVisible(Point p) const {
  Point b = p + m_origin;
  return std::any_of(m_clip.begin(), m_clip.end(), [&](const Rect& r) { return r.Contains(b); });
}

// Cutting disjoint rectangles by one rectangle leaves them disjoint, which the drawing loops rely
// on. The clip can grow again only through RestoreDC.
void DeviceContext::IntersectClipRect(const Rect& r) {
  Rect b = r.Offset(m_origin);
  std::vector<Rect> out;
  for (const Rect& c : m_clip) {
    Rect common = Intersect(c, b);
    if (!common.IsEmpty()) out.push_back(common);
  }
  m_clip = std::move(out);
}

void DeviceContext::ExcludeClipRect(const Rect& r) {
  m_clip = SubtractRect(m_clip, r.Offset(m_origin));
}

int DeviceContext::SaveDC() {
  m_saved.push_back({m_clip, m_palette, m_background});
  return static_cast<int>(m_saved.size());
}

bool DeviceContext::RestoreDC(int saved) {
  int depth = static_cast<int>(m_saved.size());
  // With two saves, -1 gives 2 + 1 - 1 = 2, the latest, and -2 gives 1. Zero gives level 0 and is
  // refused.
  int level = saved < 0 ? depth + 1 + saved : saved;
  if (level < 1 || level > depth) return false;
  Saved& s = m_saved[level - 1];
  m_clip = std::move(s.clip);
  m_palette = s.palette;
  m_background = s.background;
  // Drops the restored save as well as the later ones, so its number is not valid again until
  // another save takes it. It must come last, because s refers to that entry.
  m_saved.resize(level - 1);
  return true;
}

// Stores only the pointer and changes nothing on the display; the palette must outlive its use
// here and in saved states.
LogicalPalette* DeviceContext::SelectPalette(LogicalPalette* palette, bool background) {
  LogicalPalette* previous = m_palette;
  m_palette = palette;
  m_background = background;
  return previous;
}

int DeviceContext::RealizePalette() {
  if (!m_palette || m_background) return 0;
  Session* s = Session::Current();
  return s ? s->RealizePalette(m_palette) : 0;
}

void DeviceContext::MarkDirty(const Rect& bufferRect) {
  if (bufferRect.IsEmpty()) return;
  // Only an older rectangle that holds the new one is looked for; smaller ones inside the new one
  // stay in the list.
  for (const Rect& r : m_dirty)
    if (r.Contains(bufferRect)) return;
  m_dirty.push_back(bufferRect);
  if (m_dirty.size() <= kMaxDirtyRects) return;
  // The 17th rectangle collapses the list to one bounding box, which may also cover pixels that
  // were not drawn.
  Rect all;
  for (const Rect& r : m_dirty) all = Union(all, r);
  m_dirty.assign(1, all);
}

void DeviceContext::FillRect(const Rect& r, uint8_t index) {
  Rect b = r.Offset(m_origin);
  for (const Rect& c : m_clip) {
    Rect area = Intersect(c, b);
    if (area.IsEmpty()) continue;
    for (int y = area.top; y < area.bottom; ++y)
      std::memset(m_buffer->Row(y) + area.left, index, area.Width());
    MarkDirty(area);
  }
}

// x1 is exclusive, and a span with x1 <= x0 draws nothing.
void DeviceContext::FillSpan(int y, int x0, int x1, uint8_t index) {
  FillRect({x0, y, x1, y + 1}, index);
}

void DeviceContext::SetPixel(Point p, uint8_t index) {
  FillRect({p.x, p.y, p.x + 1, p.y + 1}, index);
}

int DeviceContext::GetPixel(Point p) const {
  // A visible point lies in the clip and so in the buffer, which makes the read below valid.
  if (!IsVisible(p)) return -1;
  Point b = p + m_origin;
  return m_buffer->At(b.x, b.y);
}

// Works out the source columns once for the whole reachable box, then for each clip rectangle
// steps through the source rows and hands each row to the chosen writer.
void DeviceContext::StretchPixels(const Rect& dst, const uint8_t* src, int srcPitch, Size srcSize,
                                  const Rect& srcRect, bool transparentZero, const uint8_t* translate,
                                  const Rect* limit) {
  if (!src || dst.IsEmpty() || srcRect.IsEmpty() || srcSize.width <= 0 || srcSize.height <= 0) return;
  const Rect b = dst.Offset(m_origin);
  Rect reach = b;
  // The limit narrows only reach. Sampling offsets are still counted from b, so each pixel keeps
  // the source it would have without a limit.
  if (limit) reach = Intersect(reach, limit->Offset(m_origin));
  Rect box;
  for (const Rect& c : m_clip) box = Union(box, Intersect(c, reach));
  if (box.IsEmpty()) return;

  // The source column of every destination column the clip can reach,
  // found once; a 1:1 copy whose columns all lie inside the picture reads
  // each row straight.
  const bool unscaledX = srcRect.Width() == dst.Width();
  const int64_t firstColumn = int64_t{srcRect.left} + (box.left - b.left);
  const bool straight = unscaledX && firstColumn >= 0 && firstColumn + box.Width() <= srcSize.width;
  std::vector<int32_t> columns;
  if (!straight) {
    // Sized by the reachable box, not by dst, so a hugely magnified picture costs only its visible
    // width.
    columns.resize(static_cast<size_t>(box.Width()));
    ScaleStepper sx(srcRect.left, srcRect.Width(), dst.Width(), box.left - b.left, srcSize.width);
    for (int32_t& c : columns) {
      c = sx.Index();
      sx.Next();
    }
  }
  const RowWriter write = PickRowWriter(straight, translate != nullptr, transparentZero);
  for (const Rect& c : m_clip) {
    const Rect area = Intersect(c, reach);
    if (area.IsEmpty()) continue;
    // Starts afresh for each clip rectangle, at the offset of its top row within dst.
    ScaleStepper sy(srcRect.top, srcRect.Height(), dst.Height(), area.top - b.top, srcSize.height);
    // The column map and firstColumn both start at box.left, so an area further right skips that
    // many entries.
    const int32_t skip = area.left - box.left;
    // Index() is never negative, so -1 makes the first row of each area be sampled; the row above
    // it may not have been drawn.
    int32_t lastRow = -1;
    for (int y = area.top; y < area.bottom; ++y, sy.Next()) {
      uint8_t* out = m_buffer->Row(y) + area.left;
      // A magnified opaque row repeats the one above it.
      if (sy.Index() == lastRow && !transparentZero) {
        std::memcpy(out, out - m_buffer->Pitch(), static_cast<size_t>(area.Width()));
        continue;
      }
      lastRow = sy.Index();
      const uint8_t* row = src + static_cast<ptrdiff_t>(lastRow) * srcPitch;
      const uint8_t* from = straight ? row + (firstColumn + skip) : row;
      write(out, from, straight ? nullptr : columns.data() + skip, area.Width(), translate);
    }
    // Marks the whole area, even if transparent pixels left parts of it unchanged.
    MarkDirty(area);
  }
}

bool DeviceContext::BitBlt(const Rect& dst, const DeviceContext& src, Point srcPoint, uint32_t rop) {
  auto combine = [rop](uint8_t d, uint8_t s) -> uint8_t {
    switch (rop) {
      case SRCCOPY:
        return s;
      case SRCPAINT:
        return d | s;
      case SRCAND:
        return d & s;
      case SRCINVERT:
        return d ^ s;
      case BLACKNESS:
        return 0;
      default:
        return 255;  // WHITENESS
    }
  };
  // Refuses unknown operations before any pixel changes, which leaves WHITENESS as the only value
  // to reach the default above.
  if (rop != SRCCOPY && rop != SRCPAINT && rop != SRCAND && rop != SRCINVERT && rop != BLACKNESS &&
      rop != WHITENESS)
    return false;
  if (dst.IsEmpty() || !src.m_buffer) return true;
  // The source rectangle in the source's buffer, moved onto this buffer.
  Point srcInBuffer = srcPoint + src.m_origin;
  Rect b = dst.Offset(m_origin);
  Rect srcArea = Rect::FromSize(srcInBuffer, dst.GetSize());
  Rect shown = Intersect(srcArea, src.m_buffer->Bounds());
  if (shown.IsEmpty()) return true;
  // The readable part of the source, moved onto the destination. With a 3 x 2 source at (0, 0) and
  // b starting at (3, 2), limit is {3, 2, 6, 4}. BLACKNESS and WHITENESS are held to it too.
  Rect limit = shown.Offset(b.left - srcInBuffer.x, b.top - srcInBuffer.y);
  // Rows are copied through a line, so source and destination may overlap.
  std::vector<uint8_t> line;
  for (const Rect& c : m_clip) {
    Rect area = Intersect(Intersect(c, b), limit);
    if (area.IsEmpty()) continue;
    line.resize(area.Width());
    // When the source lies higher in the same buffer, rows go bottom to top; top to bottom would
    // overwrite rows of the area before they are read.
    bool upward = src.m_buffer == m_buffer && srcInBuffer.y < b.top;
    for (int i = 0; i < area.Height(); ++i) {
      int y = upward ? area.bottom - 1 - i : area.top + i;
      const uint8_t* from =
          src.m_buffer->Row(y - b.top + srcInBuffer.y) + (area.left - b.left + srcInBuffer.x);
      // The whole row is read before any of it is written, so a sideways overlap within a row does
      // no harm.
      std::copy_n(from, line.size(), line.begin());
      uint8_t* out = m_buffer->Row(y) + area.left;
      for (size_t x = 0; x < line.size(); ++x) out[x] = combine(out[x], line[x]);
    }
    MarkDirty(area);
  }
  return true;
}

std::unique_ptr<DeviceContext> CreateMemoryDC(std::shared_ptr<PixelBuffer> picture) {
  // A null picture becomes one of size 0 x 0, whose empty clip lets nothing be drawn.
  if (!picture) picture = std::make_shared<PixelBuffer>(Size{});
  // Taken before the pointer is moved into the context below.
  Rect bounds = picture->Bounds();
  return std::make_unique<DeviceContext>(std::move(picture), Point{}, std::vector<Rect>{bounds}, kNoWindow);
}

}  // namespace platform
