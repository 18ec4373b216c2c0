/*
 * Decodes 8-bit bitmap resources and blits them as palette indices. Loading checks the bytes and
 * unpacks them into top-down rows without padding. Drawing then maps the stored colours to a
 * palette, puts the resulting pixels in a memory context and blits from there. The calls that take
 * an id load the resource anew each time. Transparent drawing is built from two raster steps, an
 * AND with a mask followed by an OR with the source.
 */
#include "framework/graphics/CBitmapExt.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "framework/graphics/CDibG.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"

namespace {

constexpr size_t kInfoHeaderBytes = 40;
constexpr size_t kColorTableBytes = 256 * 4;

// Reads the bytes one by one, so neither alignment nor the machine's byte order matters. The top
// byte is widened to unsigned first, because shifting a value of 0x80 or more by 24 would overflow
// a signed int.
uint32_t U32(const uint8_t* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | uint32_t{p[3]} << 24;
}
uint16_t U16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}

// The palette's entries, or the system palette's.
std::vector<platform::PaletteEntry> TargetEntries(const platform::LogicalPalette* palette) {
  if (palette) return palette->Entries();
  std::vector<platform::PaletteEntry> entries(platform::kPaletteSize);
  try {
    // The list is cut to the number of entries actually returned.
    entries.resize(platform::GetSystemPaletteEntries(0, platform::kPaletteSize, entries.data()));
  } catch (const CException&) {
    entries.clear();  // no display: nothing to match against
  }
  return entries;
}

// The entry nearest to the colour (squared distance, lowest index on ties).
uint8_t Nearest(const std::vector<platform::PaletteEntry>& entries, XColor color) {
  // An empty list also answers 0, so a caller that must tell "no palette" from "entry 0" has to
  // test for emptiness itself, as MakeDisplayPixels does.
  int best = 0;
  int64_t bestDistance = std::numeric_limits<int64_t>::max();
  for (size_t i = 0; i < entries.size(); ++i) {
    const int dr = entries[i].red - color.GetRed();
    const int dg = entries[i].green - color.GetGreen();
    const int db = entries[i].blue - color.GetBlue();
    const int64_t d = int64_t{dr} * dr + int64_t{dg} * dg + int64_t{db} * db;
    if (d < bestDistance) {
      bestDistance = d;
      best = static_cast<int>(i);
    }
  }
  // The index must fit in a byte, so the list may hold at most 256 entries.
  return static_cast<uint8_t>(best);
}

platform::Rect ToP(const XRect& r) {
  return {r.left, r.top, r.right, r.bottom};
}

// A mask of the source's area: 255 where the source shows the transparent
// colour (the pixel value nearest to it), 0 elsewhere. It answers in the
// source's coordinates, so it is read from the same point as the source.
std::unique_ptr<platform::DeviceContext> MakeMask(const platform::DeviceContext& src, XSize size,
                                                  XPoint srcPoint, XColor transparent,
                                                  const platform::LogicalPalette* palette) {
  const uint8_t key = Nearest(TargetEntries(palette), transparent);
  auto bits = std::make_shared<platform::PixelBuffer>(platform::Size{size.width, size.height});
  const std::shared_ptr<platform::PixelBuffer>& from = src.Buffer();
  const platform::Point origin = src.Origin();
  for (int32_t y = 0; y < bits->Height(); ++y)
    for (int32_t x = 0; x < bits->Width(); ++x) {
      // The context's origin turns its coordinates into buffer positions. The sums are made in 64
      // bits so that extreme points fail the bounds test below instead of wrapping into the
      // buffer.
      const int64_t sx = int64_t{srcPoint.x} + x + origin.x;
      const int64_t sy = int64_t{srcPoint.y} + y + origin.y;
      const bool inside = from && sx >= 0 && sy >= 0 && sx < from->Width() && sy < from->Height();
      // Points outside the source buffer, or a source without one, count as not transparent and
      // give 0.
      bits->Row(y)[x] = inside && from->At(int(sx), int(sy)) == key ? 0xFF : 0x00;
    }
  const platform::Rect bounds = bits->Bounds();
  // The origin is the negated source point, so reading the mask at srcPoint reaches its pixel (0,
  // 0). With srcPoint (1, 0) the origin is (-1, 0), and 1 - 1 = 0.
  return std::make_unique<platform::DeviceContext>(bits, platform::Point{-srcPoint.x, -srcPoint.y},
                                                   std::vector<platform::Rect>{bounds}, platform::kNoWindow);
}

}  // namespace

CBitmapExt::CBitmapExt(int32_t id) {
  if (id != 0) LoadBitmap(id);
}

bool CBitmapExt::LoadBitmap(int32_t id) {
  // The old picture goes first, so a failed load leaves an empty bitmap and not the previous one.
  DeleteObject();
  XBitmapResources* source = XGetBitmapResources();
  std::vector<uint8_t> bytes;
  try {
    if (!source || !source->Find(id, XString(), bytes)) {
      XTrace("XWarning", "CBitmapExt: there is no bitmap %d.\n", id);
      return false;
    }
  } catch (const CException& e) {
    // A read failure is turned into false here, so callers, the constructor among them, treat it
    // like a missing resource.
    XTrace("XWarning", "CBitmapExt: bitmap %d could not be read (%s).\n", id, e.what());
    return false;
  }
  return LoadFromBytes(bytes.data(), bytes.size());
}

bool CBitmapExt::LoadFromBytes(const uint8_t* data, size_t size) {
  DeleteObject();
  // This minimum makes the header reads below stay inside the data and keeps size -
  // kColorTableBytes from going below zero.
  if (!data || size < kInfoHeaderBytes + kColorTableBytes) return false;
  const uint32_t headerSize = U32(data);
  const int32_t width = static_cast<int32_t>(U32(data + 4));
  const int32_t height = static_cast<int32_t>(U32(data + 8));
  // The header size is compared by subtraction, so a huge value cannot wrap, and pixelsAt is then
  // at most size. The height is limited before it is negated, since negating INT32_MIN would
  // overflow. Only 8 bits per pixel without compression pass.
  if (headerSize < kInfoHeaderBytes || headerSize > size - kColorTableBytes || width <= 0 || width > 0x8000 ||
      height == 0 || height < -0x8000 || height > 0x8000 || U16(data + 14) != 8 || U32(data + 16) != 0)
    return false;
  const bool bottomUp = height > 0;
  const int32_t rows = bottomUp ? height : -height;
  // Stored rows are padded to a multiple of four bytes: a width of 3 takes 4 bytes, a width of 5
  // takes 8.
  const size_t rowBytes = (static_cast<size_t>(width) + 3) & ~size_t{3};
  const size_t pixelsAt = headerSize + kColorTableBytes;
  // The last row must have its padding too. With both sides limited to 0x8000, the product is at
  // most 2^30.
  if (rowBytes * rows > size - pixelsAt) return false;

  m_colors.resize(256);
  const uint8_t* table = data + headerSize;
  // The table stores blue, green, red and an unused fourth byte, hence the reversed indices.
  for (int i = 0; i < 256; ++i) m_colors[i] = XColor(table[4 * i + 2], table[4 * i + 1], table[4 * i]);
  m_bits.resize(static_cast<size_t>(width) * rows);
  for (int32_t y = 0; y < rows; ++y) {
    // A positive height means that the bottom row is stored first. With 2 rows, y = 0 then reads
    // stored row 1 and y = 1 reads row 0.
    const uint8_t* row = data + pixelsAt + rowBytes * (bottomUp ? rows - 1 - y : y);
    std::copy_n(row, width, m_bits.begin() + static_cast<ptrdiff_t>(y) * width);
  }
  // HasHandle looks at the width, so it is set after the arrays are filled. If an allocation above
  // throws, the object still counts as empty.
  m_width = width;
  m_height = rows;
  return true;
}

void CBitmapExt::DeleteObject() {
  m_width = m_height = 0;
  m_bits.clear();
  m_colors.clear();
}

std::shared_ptr<platform::PixelBuffer> CBitmapExt::MakeDisplayPixels(
    const platform::LogicalPalette* palette) const {
  if (!HasHandle()) return nullptr;
  const std::vector<platform::PaletteEntry> entries = TargetEntries(palette);
  uint8_t map[256];
  // The nearest entry is searched once per colour, not once per pixel. Without entries to match
  // against, the stored values pass through unchanged.
  for (int i = 0; i < 256; ++i)
    map[i] = entries.empty() ? static_cast<uint8_t>(i) : Nearest(entries, m_colors[i]);
  auto pixels = std::make_shared<platform::PixelBuffer>(platform::Size{m_width, m_height});
  for (int32_t y = 0; y < m_height; ++y) {
    const uint8_t* from = m_bits.data() + static_cast<size_t>(y) * m_width;
    uint8_t* to = pixels->Row(y);
    for (int32_t x = 0; x < m_width; ++x) to[x] = map[from[x]];
  }
  return pixels;
}

XSize GetBitmapSize(const CBitmapExt& bitmap) {
  return bitmap.GetSize();
}

namespace {

// The whole tile with its top-left at (x, y), the part beyond 32 bits cut.
void BlitTile(platform::DeviceContext& dc, platform::DeviceContext& tile, int64_t x, int64_t y, int32_t bw,
              int32_t bh) {
  // When an edge is cut, the source point moves by the same amount. A tile 4 pixels to the left of
  // INT32_MIN is drawn from INT32_MIN, starting at its own column 4.
  const int64_t left = std::max<int64_t>(x, INT32_MIN), top = std::max<int64_t>(y, INT32_MIN);
  const int64_t right = std::min<int64_t>(x + bw, INT32_MAX), bottom = std::min<int64_t>(y + bh, INT32_MAX);
  const platform::Rect dest{int32_t(left), int32_t(top), int32_t(right), int32_t(bottom)};
  dc.BitBlt(dest, tile, {int32_t(left - x), int32_t(top - y)}, platform::SRCCOPY);
}

}  // namespace

int TileBitmap(platform::DeviceContext* dc, const XRect& rect, int32_t id, XPoint anchor) {
  if (!dc) return 0;
  CBitmapExt bitmap(id);
  std::shared_ptr<platform::PixelBuffer> pixels = bitmap.MakeDisplayPixels(dc->GetPalette());
  // Leaves before SaveDC, so a missing bitmap does not touch the context's state.
  if (!pixels) return 0;
  std::unique_ptr<platform::DeviceContext> memory = platform::CreateMemoryDC(pixels);
  const int32_t bw = pixels->Width();
  const int32_t bh = pixels->Height();
  const int saved = dc->SaveDC();
  // Tiles are drawn whole and may stick out of the rectangle on each side; this clip cuts them.
  // RestoreDC below puts the caller's clip back.
  dc->IntersectClipRect(ToP(rect));
  // The floor remainder: a window partly off the screen to the left or top
  // has a negative anchor, and its first tile must still start at or before
  // the rectangle's edge. In 64 bits, so that edges near the limits do not
  // wrap.
  auto floorMod = [](int32_t v, int32_t m) { return (int64_t(v) % m + m) % m; };
  // With a width of 16, an anchor of 100 gives 4 and tiles start 4 to the left of the rectangle.
  // An anchor of -4 gives 12: the next tile starts at left + 4, which is screen column 0. A loaded
  // bitmap has a width above 0, so the division is defined and the loops advance.
  const int64_t x0 = rect.left - floorMod(anchor.x, bw);
  const int64_t y0 = rect.top - floorMod(anchor.y, bh);
  for (int64_t y = y0; y < rect.bottom; y += bh)
    for (int64_t x = x0; x < rect.right; x += bw) BlitTile(*dc, *memory, x, y, bw, bh);
  dc->RestoreDC(saved);
  return 1;
}

void BlitRect(platform::DeviceContext* dc, const XRect& dest, platform::DeviceContext* src, XPoint srcPoint,
              uint32_t rop) {
  // A missing context makes this a silent no-op, and the result of the blit is not passed on.
  if (dc && src) dc->BitBlt(ToP(dest), *src, {srcPoint.x, srcPoint.y}, rop);
}

// The palette is chosen in three steps: the one given, then the context's own, then the system
// palette inside MakeDisplayPixels. The destination takes the bitmap's size, so nothing is scaled.
int DrawBitmapAt(platform::DeviceContext* dc, XPoint point, const CBitmapExt& bitmap, uint32_t rop,
                 const platform::LogicalPalette* palette) {
  if (!dc) return 0;
  std::shared_ptr<platform::PixelBuffer> pixels =
      bitmap.MakeDisplayPixels(palette ? palette : dc->GetPalette());
  if (!pixels) return 0;
  std::unique_ptr<platform::DeviceContext> memory = platform::CreateMemoryDC(pixels);
  return dc->BitBlt(platform::Rect::FromSize({point.x, point.y}, pixels->GetSize()), *memory, {0, 0}, rop)
             ? 1
             : 0;
}

int DrawBitmapAt(platform::DeviceContext* dc, XPoint point, int32_t id, uint32_t rop,
                 const platform::LogicalPalette* palette) {
  CBitmapExt bitmap(id);
  return DrawBitmapAt(dc, point, bitmap, rop, palette);
}

int DrawBitmapCentred(platform::DeviceContext* dc, const XRect& rect, const CBitmapExt& bitmap, uint32_t rop,
                      const platform::LogicalPalette* palette) {
  const XSize size = bitmap.GetSize();
  // The division rounds towards zero. A bitmap 13 wide in a rectangle from 0 to 10 starts at (10 -
  // 13) / 2 = -1. Without a bitmap the size is (0, 0), and DrawBitmapAt answers 0.
  const XPoint at(((rect.left + rect.right) - size.width) / 2, ((rect.top + rect.bottom) - size.height) / 2);
  return DrawBitmapAt(dc, at, bitmap, rop, palette);
}

int DrawBitmapCentred(platform::DeviceContext* dc, const XRect& rect, int32_t id, uint32_t rop,
                      const platform::LogicalPalette* palette) {
  CBitmapExt bitmap(id);
  return DrawBitmapCentred(dc, rect, bitmap, rop, palette);
}

int MaskBlit(platform::DeviceContext* dc, const XRect& dest, platform::DeviceContext* src, XPoint srcPoint,
             platform::DeviceContext* mask) {
  if (!dc || !src || !mask) return 0;
  // The AND keeps the destination under 255 and clears it under 0, making room for the OR. The
  // source must be 0 where the mask is 255, or the bits mix: 0x0F & 0xFF | 0x30 is 0x3F.
  BlitRect(dc, dest, mask, srcPoint, platform::SRCAND);
  BlitRect(dc, dest, src, srcPoint, platform::SRCPAINT);
  return 1;
}

int MaskBlitOffscreen(platform::DeviceContext* dc, const XRect& dest, platform::DeviceContext* src,
                      XPoint srcPoint, platform::DeviceContext* mask, platform::DeviceContext* offscreen,
                      const platform::LogicalPalette* palette) {
  // The offscreen context is not tested here, because null is allowed and asks for a temporary
  // one.
  if (!dc || !src || !mask) return 0;
  const XRect area(XPoint(0, 0), dest.Size());
  std::unique_ptr<platform::DeviceContext> own;
  if (!offscreen) {
    // The temporary context belongs to own and lives until the function returns; offscreen merely
    // borrows it.
    own = platform::CreateMemoryDC(
        std::make_shared<platform::PixelBuffer>(platform::Size{dest.Width(), dest.Height()}));
    offscreen = own.get();
  }
  // Pixels are palette indices here: the palette changes nothing in the
  // composition, which only combines values.
  BlitRect(offscreen, area, dc, dest.TopLeft(), platform::SRCCOPY);
  // Works on the copy of the destination made just before, so that copy has to come first.
  BlitRect(offscreen, area, mask, srcPoint, platform::SRCAND);
  BlitRect(offscreen, area, src, srcPoint, platform::SRCPAINT);
  // The destination changes in this single step, so the half-finished AND state never shows on it.
  BlitRect(dc, dest, offscreen, XPoint(0, 0), platform::SRCCOPY);
  return 1;
}

int DrawTransparentBitmap(platform::DeviceContext* dc, const XRect& dest, platform::DeviceContext* src,
                          XPoint srcPoint, XColor transparent, platform::DeviceContext* mask, bool offscreen,
                          platform::DeviceContext* offscreenDC, const platform::LogicalPalette* palette) {
  if (!dc || !src) return 0;
  std::unique_ptr<platform::DeviceContext> ownMask;
  if (!mask) {
    // The key is compared with the source's pixel values, so the fallback is the source's palette,
    // not the destination's. A mask given by the caller skips this, and the transparent colour is
    // then not used.
    ownMask = MakeMask(*src, dest.Size(), srcPoint, transparent, palette ? palette : src->GetPalette());
    mask = ownMask.get();
  }
  // The caller's offscreenDC matters only when offscreen is true.
  return offscreen ? MaskBlitOffscreen(dc, dest, src, srcPoint, mask, offscreenDC, palette)
                   : MaskBlit(dc, dest, src, srcPoint, mask);
}
