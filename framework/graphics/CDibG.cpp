/*
 * Keeps 8-bit palette-indexed pixels in one allocated block and reaches them through a table of
 * row offsets, so copying code needn't know whether rows are stored top-down or bottom-up. PreInit
 * sets the size and palette, then makes the pixels and the table; until that succeeds the drawing
 * calls do nothing. The copy methods reduce to two loops, one scaled and one unscaled, which clip
 * before touching memory. Blits hand the same pixels to a context with a header whose height sign
 * tells the row order. Row order, colour mode, colour templates and the bitmap source are shared
 * by all surfaces, so SetUpSurfaces belongs before the first one is made.
 */
#include "framework/graphics/CDibG.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "framework/graphics/CPalId.h"
#include "framework/graphics/XDibTarget.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/graphics/XRowBlock.h"
#include "framework/graphics/XSystemPalette.h"
#include "platform/Alloc.h"
#include "platform/DeviceContext.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"

namespace {

// Shared by every surface and accessed without a lock. rgbTemplate holds the colours that the
// searches and the printing paths use; bitmaps is borrowed and is not freed here.
struct SurfaceState {
  int orientation = CDibG::kBottomUp;
  bool paletteDevice = false;
  int dibColorUse = kDibRgbColors;
  XDibInfo rgbTemplate;
  XDibInfo indexTemplate;
  XBitmapResources* bitmaps = nullptr;
};

// The function-local static is built on first use, so a surface made during static initialisation
// of another unit still finds it ready.
SurfaceState& State() {
  static SurfaceState state;
  return state;
}

void ResetTemplate(XDibInfo& info) {
  info = XDibInfo{};
}

// Zero counts as a failure here, so callers must deal with empty surfaces first. The upper limit
// keeps every byte offset within the int32_t entries of the row table.
uint8_t* AllocateBytes(int64_t size) {
  if (size <= 0 || size > std::numeric_limits<int32_t>::max()) CDibG::ThrowMemory();
  return static_cast<uint8_t*>(platform::Allocate(static_cast<size_t>(size)));
}

// The source position of each destination pixel of [first, last) along one
// axis, or -1 where it falls outside the source [0, limit).
std::vector<int32_t> SourceMap(int32_t first, int32_t last, int64_t origin, int64_t destStart,
                               int64_t destEnd, int64_t step, bool reversed, int32_t limit) {
  // Positions are 16.16 fixed point. Stretching 4 source pixels over 8 gives step 32768, so offset
  // 3 yields 98304 >> 16 = 1; shrinking 8 to 4 gives step 131072, and offset 3 yields 6.
  std::vector<int32_t> map(static_cast<size_t>(last - first));
  for (int32_t d = first; d < last; ++d) {
    // The offset counts from the edges of the whole destination, not from first, so a clipped copy
    // picks the same source pixels as an unclipped one. Reversed, the last destination pixel has
    // offset 0.
    int64_t offset = reversed ? destEnd - 1 - d : d - destStart;
    int64_t s = (origin * 65536 + offset * step) >> 16;
    map[d - first] = (s >= 0 && s < limit) ? static_cast<int32_t>(s) : -1;
  }
  return map;
}

int SumOfDifferences(const XDibInfo& info, int i, const XColor& c) {
  return std::abs(info.Red(i) - c.GetRed()) + std::abs(info.Green(i) - c.GetGreen()) +
         std::abs(info.Blue(i) - c.GetBlue());
}

// Starts above the largest possible sum for 8-bit channels, 3 x 255 = 765, so the first entry is
// always taken. The strict comparison keeps the lower index on a tie; 255 is returned only for an
// empty range.
uint8_t Nearest(const XColor& color, int first, int last) {
  const XDibInfo& info = State().rgbTemplate;
  int best = 29999;
  int answer = 255;
  for (int i = first; i <= last; ++i) {
    int d = SumOfDifferences(info, i, color);
    if (d < best) {
      best = d;
      answer = i;
    }
  }
  return static_cast<uint8_t>(answer);
}

// Cuts a blit to the clip: the destination to the clip, the source by the
// same share (16.16 ratios), kept inside the source rectangle. False when
// nothing is left.
bool ClipBlit(XRect& dest, XRect& src, const XRect& clip) {
  const int64_t dw = dest.Width(), dh = dest.Height();
  // Also guards the divisions below against a zero width or height.
  if (dw <= 0 || dh <= 0) return false;
  // Source pixels per destination pixel. A source 50 wide on a destination 100 wide gives 32768,
  // so a clip that removes 20 pixels on the left moves the source start by 10.
  const int64_t rx = int64_t{src.Width()} * 65536 / dw;
  const int64_t ry = int64_t{src.Height()} * 65536 / dh;
  XRect clipped = dest & clip;
  if (clipped.IsEmpty()) return false;
  XRect cut = XRect::FromSize(static_cast<int32_t>(src.left + (((clipped.left - dest.left) * rx) >> 16)),
                              static_cast<int32_t>(src.top + (((clipped.top - dest.top) * ry) >> 16)),
                              static_cast<int32_t>((clipped.Width() * rx) >> 16),
                              static_cast<int32_t>((clipped.Height() * ry) >> 16));
  // The shares are truncated, so a very thin piece can end with an empty source: 1 destination
  // pixel at ratio 0.5 has width 0, and the blit is skipped.
  cut &= src;
  if (cut.IsEmpty()) return false;
  // Both rectangles are written only on success; after false the caller's values are unchanged.
  dest = clipped;
  src = cut;
  return true;
}

// Assembles values byte by byte, so neither the alignment of the data nor the byte order of the
// machine matters. The top byte is widened before its shift because a value of 128 or more would
// not fit a signed int.
struct Le {
  static uint32_t U32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t{p[3]} << 24; }
  static uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
};

}  // namespace

// Construction and storage.

CDibG::CDibG(bool makeHeader) {
  // The header starts without this surface's size or colours; PreInit fills in both.
  if (makeHeader) m_header = std::make_unique<XDibInfo>();
}

CDibG::~CDibG() {
  Release();
}

// Size and palette pointer stay, but IsValid turns false and PreInit may run again. The header
// goes too, so the next blit makes a new one from the static palette.
void CDibG::Release() {
  if (!m_preInited) return;
  FreeStorage();
  m_header.reset();
}

// Nulling the row table matters as much as freeing it: BuildRowTable reuses a table that is not
// null, and an old one could be too short for a new height.
void CDibG::FreeStorage() {
  platform::Free(m_bits);
  platform::Free(m_rowTable);
  m_bits = nullptr;
  m_rowTable = nullptr;
  m_preInited = false;
}

void CDibG::Create(int32_t width, int32_t height, CPalId* palette) {
  PreInit(width, height, palette);
}

// The order counts: CreateBits needs the row bytes from SetWidth and the height, and BuildRowTable
// relies on CreateBits having limited the total size. A second call keeps the old size and
// palette.
void CDibG::PreInit(int32_t width, int32_t height, CPalId* palette) {
  if (m_preInited) {
    XTrace("XDebug", "CDibg::PreInit() - Object is already pre-inited!\n");
    return;
  }
  SetWidth(width);
  SetHeight(height);
  if (m_header) {
    // m_height is negative here, which in a DIB header means top-down. Blits replace it in their
    // own copy with the sign that fits the row table.
    m_header->header.width = m_width;
    m_header->header.height = m_height;
  }
  SetPalette(palette);
  try {
    CreateBits();
    BuildRowTable();
  } catch (...) {
    // A failure leaves no half-made surface: both blocks are freed, m_preInited stays false and
    // the exception goes on to the caller.
    FreeStorage();
    throw;
  }
  m_preInited = true;
}

void CDibG::SetWidth(int32_t width) {
  m_width = width;
  // Computed in 64 bits so that an oversized width is caught before it is narrowed to m_rowBytes.
  int64_t rowBytes = XDibRowBytes(width);
  if (rowBytes > std::numeric_limits<int32_t>::max()) ThrowMemory();
  m_rowBytes = static_cast<int32_t>(rowBytes);
}

void CDibG::CreateBits() {
  platform::Free(m_bits);
  // Cleared before the allocation: if that throws, FreeStorage would otherwise free the old block
  // a second time.
  m_bits = nullptr;
  int64_t size = int64_t{m_rowBytes} * GetHeight();
  if (size == 0) return;  // an empty surface has no pixels
  m_bits = AllocateBytes(size);
  // Zero is also the value that transparent copies skip, so a new surface is fully transparent as
  // a source.
  std::memset(m_bits, 0, static_cast<size_t>(size));
}

void CDibG::BuildRowTable() {
  const int32_t height = GetHeight();
  if (height <= 0) return;
  if (!m_rowTable) m_rowTable = reinterpret_cast<int32_t*>(AllocateBytes(int64_t{height} * sizeof(int32_t)));
  // Remembered per surface because the program-wide orientation may change later, while blits must
  // describe the order these pixels really have.
  m_rowOrder = State().orientation;
  for (int32_t i = 0; i < height; ++i) {
    int32_t offset = i * m_rowBytes;
    // With height 3 and 8 row bytes, bottom-up gives the offsets 16, 8, 0 for rows 0, 1, 2;
    // top-down gives 0, 8, 16.
    if (m_rowOrder == kBottomUp)
      m_rowTable[height - 1 - i] = offset;
    else
      m_rowTable[i] = offset;
  }
}

void CDibG::SetPalette(CPalId* palette) {
  // Only the pointer is kept and the palette is not freed here, so it must outlive its use by this
  // surface.
  m_palette = palette;
  // Without a header the shared templates are left alone, so the colour searches go on using the
  // palette set last on a surface that has one.
  if (!m_header) return;
  SurfaceState& s = State();
  if (s.paletteDevice)
    m_header->SetIndexTable();
  else if (!palette || !palette->GetColors(m_header->colors.data()))
    m_header->colors.fill(0);
  platform::PaletteEntries entries{};
  // Only the entries the palette delivers are replaced. With a null palette n is 0: the header's
  // table is cleared, but the shared template keeps its earlier colours.
  int n = palette ? palette->GetPaletteEntries(0, platform::kPaletteSize, entries.data()) : 0;
  for (int i = 0; i < n; ++i) s.rgbTemplate.SetColor(i, entries[i].red, entries[i].green, entries[i].blue);
  s.indexTemplate.SetIndexTable();
}

void CDibG::CreateHeader() {
  if (m_header) return;
  m_header = std::make_unique<XDibInfo>();
  m_header->header.width = m_width;
  m_header->header.height = m_height;
  // This also replaces m_palette with the static palette and refreshes the shared colour template.
  // A surface that already has a header returned above and keeps its own.
  SetPalette(XPixelMap::GetStaticPalette());
}

void CDibG::SetColors(int first, int end, const void* entries) {
  SetPalette(XPixelMap::GetStaticPalette());
}

void CDibG::Assign(const CDibG& other) {
  if (&other == this) return;
  // A surface that already has pixels is not resized: a source of another size is ignored without
  // an error.
  if (m_preInited && GetSize() != other.GetSize()) return;
  CopyFrom(other, true);
}

void CDibG::CopyFrom(const CDibG& other, bool withColors) {
  if (&other == this) return;
  // A destination without pixels takes over the size and the palette pointer of the source.
  if (!m_preInited) PreInit(other.GetWidth(), other.GetHeight(), other.GetPalette());
  if (GetSize() != other.GetSize()) return;
  // Two empty surfaces of equal size also end here, because a surface without pixels is not valid.
  if (!IsValid() || !other.IsValid()) ThrowMemory();
  // Goes row by row through both tables because the two surfaces may store their rows in opposite
  // orders. Equal widths give equal row bytes, so padding is copied as well.
  for (int32_t y = 0; y < GetHeight(); ++y) std::memcpy(GetRowAddress(y), other.GetRowAddress(y), m_rowBytes);
  if (withColors && m_header && other.m_header) m_header->colors = other.m_header->colors;
}

// The source must hold row bytes x height bytes, padding included; its length can't be tested
// here. For a bottom-up source of height 3, row 0 comes from the third row in memory.
void CDibG::SetBits(const uint8_t* source, int sourceOrientation) {
  if (!IsValid() || !source) return;
  const int32_t height = GetHeight();
  for (int32_t y = 0; y < height; ++y) {
    int32_t memoryRow = sourceOrientation == kBottomUp ? height - 1 - y : y;
    std::memcpy(GetRowAddress(y), source + int64_t{memoryRow} * m_rowBytes, m_rowBytes);
  }
}

void CDibG::FillRect(const XRect& rect, uint8_t value) {
  if (!IsValid()) return;
  // Cutting to the bounds first makes the unchecked GetPixelAddress valid for every row of the
  // loop.
  XRect area = rect & GetBounds();
  if (area.IsEmpty()) return;
  for (int32_t y = area.top; y < area.bottom; ++y)
    std::memset(GetPixelAddress(area.left, y), value, area.Width());
}

void CDibG::Fill(uint8_t value) {
  // One pass over the whole block, so the row padding is overwritten too, unlike in FillRect.
  if (m_bits) std::memset(m_bits, value, static_cast<size_t>(GetImageSize()));
}

void CDibG::ThrowMemory() {
  throw CMemoryException();
}
void CDibG::ThrowResource() {
  throw CResourceException("the bitmap is damaged");
}

// Colour searches.

uint8_t CDibG::FindColor(const XColor& color) {
  const XDibInfo& info = State().rgbTemplate;
  // Index 0 is left out because it means transparent in copies. When a colour occurs twice the
  // lower index wins.
  for (int i = 1; i < 256; ++i)
    if (info.Red(i) == color.GetRed() && info.Green(i) == color.GetGreen() && info.Blue(i) == color.GetBlue())
      return static_cast<uint8_t>(i);
  return NearestColor(color);
}

uint8_t CDibG::NearestColor(const XColor& color) {
  // The indices 1 to 9 and 246 to 255 can thus come out of FindColor as an exact match, but not as
  // an approximation.
  return Nearest(color, 10, 245);
}
uint8_t CDibG::NearestColorAny(const XColor& color) {
  return Nearest(color, 1, 255);
}

// Copies.

void CDibG::CopyScaled(const CDibG& source, const XRect& destRect, const XRect& srcRect, const XRect* clip,
                       int flags) {
  // Unknown bits are dropped. Plain and transparent copies then go to their own methods; mirrored
  // and flipped ones are sent on from here.
  flags &= kTransparent | kMirrored | kFlipped;
  if (!(flags & (kMirrored | kFlipped))) {
    if (flags & kTransparent)
      CopyScaledTransparent(source, destRect, srcRect, clip);
    else
      CopyScaledOpaque(source, destRect, srcRect, clip);
    return;
  }
  // Equal sizes take the unscaled loop, which moves whole rows and needs no maps.
  if (destRect.Size() == srcRect.Size()) {
    Copy(source, srcRect.TopLeft(), destRect.TopLeft(), destRect.Size(), clip, flags);
    return;
  }
  ScaledCopy(source, destRect, srcRect, clip, flags);
}

void CDibG::CopyScaledTransparent(const CDibG& source, const XRect& destRect, const XRect& srcRect,
                                  const XRect* clip) {
  if (destRect.Size() == srcRect.Size()) {
    CopyTransparent(source, srcRect.TopLeft(), destRect.TopLeft(), destRect.Size(), clip);
    return;
  }
  ScaledCopy(source, destRect, srcRect, clip, kTransparent);
}

void CDibG::CopyScaledOpaque(const CDibG& source, const XRect& destRect, const XRect& srcRect,
                             const XRect* clip) {
  // The rectangles are normalised only on this opaque path. The other paths pass them on as given,
  // and a width or height of zero or less copies nothing there.
  XRect dest = destRect, src = srcRect;
  dest.Normalize();
  src.Normalize();
  if (dest.Size() == src.Size()) {
    CopyOpaque(source, src.TopLeft(), dest.TopLeft(), dest.Size(), clip);
    return;
  }
  ScaledCopy(source, dest, src, clip, 0);
}

void CDibG::Copy(const CDibG& source, const XPoint& srcPoint, const XPoint& destPoint, const XSize& size,
                 const XRect* clip, int flags) {
  UnscaledCopy(source, srcPoint, destPoint, size, clip, flags & (kTransparent | kMirrored | kFlipped));
}

void CDibG::CopyOpaque(const CDibG& source, const XPoint& srcPoint, const XPoint& destPoint,
                       const XSize& size, const XRect* clip) {
  UnscaledCopy(source, srcPoint, destPoint, size, clip, 0);
}

void CDibG::CopyTransparent(const CDibG& source, const XPoint& srcPoint, const XPoint& destPoint,
                            const XSize& size, const XRect* clip) {
  UnscaledCopy(source, srcPoint, destPoint, size, clip, kTransparent);
}

void CDibG::ScaledCopy(const CDibG& source, const XRect& destRect, const XRect& srcRect, const XRect* clip,
                       int flags) {
  // Builds one map for columns and one for rows, so the inner loop does only lookups. Maps cover
  // just the visible area, but their steps come from the full rectangles, so clipping doesn't
  // shift the image.
  if (!IsValid() || !source.IsValid()) return;
  const int64_t dw = destRect.Width(), dh = destRect.Height();
  const int64_t sw = srcRect.Width(), sh = srcRect.Height();
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
  XRect area = destRect & GetBounds();
  if (clip) area &= *clip;
  if (area.IsEmpty()) return;
  // The step is truncated, which keeps samples inside the source rectangle: 3 pixels over 10 give
  // step 19660, and the last offset, 9, yields 176940 >> 16 = 2.
  const std::vector<int32_t> columns =
      SourceMap(area.left, area.right, srcRect.left, destRect.left, destRect.right, sw * 65536 / dw,
                (flags & kMirrored) != 0, source.GetWidth());
  const std::vector<int32_t> rows =
      SourceMap(area.top, area.bottom, srcRect.top, destRect.top, destRect.bottom, sh * 65536 / dh,
                (flags & kFlipped) != 0, source.GetHeight());
  const bool transparent = (flags & kTransparent) != 0;
  for (int32_t y = area.top; y < area.bottom; ++y) {
    int32_t sy = rows[y - area.top];
    // A map entry of -1 lies outside the source surface; the destination keeps its pixels there.
    if (sy < 0) continue;
    const uint8_t* src = source.GetRowAddress(sy);
    uint8_t* dst = GetRowAddress(y);
    for (int32_t x = area.left; x < area.right; ++x) {
      int32_t sx = columns[x - area.left];
      if (sx < 0) continue;
      uint8_t v = src[sx];
      if (transparent && v == 0) continue;
      dst[x] = v;
    }
  }
}

void CDibG::UnscaledCopy(const CDibG& source, const XPoint& srcPoint, const XPoint& destPoint,
                         const XSize& size, const XRect* clip, int flags) {
  if (!IsValid() || !source.IsValid() || size.width <= 0 || size.height <= 0) return;
  const bool mirrored = (flags & kMirrored) != 0, flipped = (flags & kFlipped) != 0;
  // The destination area: inside the destination rectangle, this surface
  // and the clip, and where the source pixel is inside the source.
  const int64_t dx = destPoint.x, dy = destPoint.y, sx = srcPoint.x, sy = srcPoint.y;
  // All edges are worked out in 64 bits, since a sum such as dx + w could overflow 32 bits before
  // it is cut to the surface.
  const int64_t w = size.width, h = size.height;
  int64_t left = std::max<int64_t>(dx, 0), right = std::min<int64_t>(dx + w, GetWidth());
  int64_t top = std::max<int64_t>(dy, 0), bottom = std::min<int64_t>(dy + h, GetHeight());
  if (clip) {
    left = std::max<int64_t>(left, clip->left);
    right = std::min<int64_t>(right, clip->right);
    top = std::max<int64_t>(top, clip->top);
    bottom = std::min<int64_t>(bottom, clip->bottom);
  }
  // Source column of x: sx + (x - dx), or mirrored sx + (dx + w - 1 - x).
  const int64_t sourceWidth = source.GetWidth(), sourceHeight = source.GetHeight();
  // These limits solve 0 <= source column < sourceWidth for x. Mirrored with dx 10, w 4, sx 0 and
  // a source 3 wide, left becomes 11, and x = 11 reads column 2, the last one.
  if (mirrored) {
    left = std::max(left, dx + w + sx - sourceWidth);
    right = std::min(right, dx + w + sx);
  } else {
    // A source start left of the surface moves the destination edge inward: with sx = -2 and dx =
    // 10 the first pixel written is 12.
    left = std::max(left, dx - sx);
    right = std::min(right, dx - sx + sourceWidth);
  }
  if (flipped) {
    top = std::max(top, dy + h + sy - sourceHeight);
    bottom = std::min(bottom, dy + h + sy);
  } else {
    top = std::max(top, dy - sy);
    bottom = std::min(bottom, dy - sy + sourceHeight);
  }
  if (left >= right || top >= bottom) return;

  // Called only with rows between top and bottom, for which the limits above guarantee a row
  // inside the source. Flipped, y = dy reads the last row, sy + h - 1.
  auto sourceRow = [&](int64_t y) {
    return static_cast<int32_t>(flipped ? sy + (dy + h - 1 - y) : sy + (y - dy));
  };
  const int32_t n = static_cast<int32_t>(right - left);
  const bool transparent = (flags & kTransparent) != 0;
  // Between two surfaces no row overlaps another: the rows go as one block.
  if (!mirrored && &source != this) {
    XRowBlock block;
    block.dst = GetRowAddress(static_cast<int32_t>(top)) + left;
    block.src = source.GetRowAddress(sourceRow(top)) + (sx + (left - dx));
    block.width = n;
    block.rows = static_cast<int32_t>(bottom - top);
    // The steps are measured from the row tables and may be negative, for example with a bottom-up
    // surface or a flipped source. A single row has no next row to measure, and looking one up
    // could run past the table.
    if (block.rows > 1) {
      block.dstStep = GetRowAddress(static_cast<int32_t>(top + 1)) + left - block.dst;
      block.srcStep = source.GetRowAddress(sourceRow(top + 1)) + (sx + (left - dx)) - block.src;
    }
    if (transparent)
      XCopyRowBlockTransparent(block);
    else
      XCopyRowBlock(block);
    return;
  }
  // Within one surface a copy downward runs from the bottom row up, so that
  // no row is read after it was written.
  const bool upward = &source == this && !flipped && sy < dy;
  for (int64_t i = 0; i < bottom - top; ++i) {
    int64_t y = upward ? bottom - 1 - i : top + i;
    const uint8_t* src = source.GetRowAddress(sourceRow(y));
    uint8_t* dst = GetRowAddress(static_cast<int32_t>(y));
    if (mirrored) {
      // Starts at the source column that belongs to left and walks backwards while the destination
      // goes forwards.
      const uint8_t* s = src + (sx + (dx + w - 1 - left));
      for (int32_t k = 0; k < n; ++k, --s)
        if (!transparent || *s) dst[left + k] = *s;
    } else if (transparent) {
      XCopyTransparentRow(dst + left, src + (sx + (left - dx)), n);
    } else {
      // Only copies within one surface get here. A sideways shift makes source and destination
      // overlap in the same row, which memcpy doesn't allow.
      std::memmove(dst + left, src + (sx + (left - dx)), static_cast<size_t>(n));
    }
  }
}

// Blits.

void CDibG::Blit(XDibTarget& dc, int32_t destX, int32_t destY, int32_t destW, int32_t destH, int32_t srcX,
                 int32_t srcY, int32_t srcW, int32_t srcH, const XRect* clip) {
  BlitEx(dc, destX, destY, destW, destH, srcX, srcY, srcW, srcH, clip);
}

void CDibG::Blit(XDibTarget& dc, const XRect& destRect, const XRect& srcRect, const XRect* clip) {
  Blit(dc, destRect.left, destRect.top, destRect.Width(), destRect.Height(), srcRect.left, srcRect.top,
       srcRect.Width(), srcRect.Height(), clip);
}

void CDibG::Blit(XDibTarget& dc, int32_t x, int32_t y) {
  Blit(dc, x, y, GetWidth(), GetHeight(), 0, 0, GetWidth(), GetHeight(), nullptr);
}

void CDibG::BlitEx(XDibTarget& dc, int32_t destX, int32_t destY, int32_t destW, int32_t destH, int32_t srcX,
                   int32_t srcY, int32_t srcW, int32_t srcH, const XRect* clip) {
  // Must come before the header is copied below. On the printing path the header isn't read, but
  // making it refreshes the shared colours that path uses.
  CreateHeader();
  if (dc.IsPrinting()) {
    StretchToDevice(dc, destX, destY, destW, destH, srcX, srcY, srcW, srcH, clip);
    return;
  }
  if (!IsValid()) return;
  const XRect dest = XRect::FromSize(destX, destY, destW, destH);
  if (dest.IsEmpty() || srcW <= 0 || srcH <= 0) return;
  // Works on a copy, so the height sign and the index table set here don't change the stored
  // header.
  XDibInfo info = *m_header;
  info.header.height = m_rowOrder == kTopDown ? -GetHeight() : GetHeight();
  const int colorUse = State().dibColorUse;
  // A header made before the set-up holds colours; indices are what is read.
  if (colorUse == kDibPalColors) info.SetIndexTable();
  // The source position is passed on counted from the bottom edge: in a surface 100 high, 20 rows
  // starting at row 10 give 100 - 10 - 20 = 70.
  const int32_t bottomY = GetHeight() - srcY - srcH;
  // A clip cuts the destination only: cutting the source in proportion
  // would round, and pieces drawn through the rectangles of one region
  // would not meet.
  if (clip) {
    dc.StretchDIBitsClipped(dest, srcX, bottomY, srcW, srcH, m_bits, info, colorUse, *clip);
    return;
  }
  dc.StretchDIBits(dest, srcX, bottomY, srcW, srcH, m_bits, info, colorUse);
}

void CDibG::StretchToDevice(XDibTarget& dc, int32_t destX, int32_t destY, int32_t destW, int32_t destH,
                            int32_t srcX, int32_t srcY, int32_t srcW, int32_t srcH, const XRect* clip) {
  if (!IsValid()) return;
  XRect dest = XRect::FromSize(destX, destY, destW, destH);
  XRect src = XRect::FromSize(srcX, srcY, srcW, srcH);
  // Unlike BlitEx, this path cuts the source in proportion with the destination, so the context
  // gets no clip.
  if (clip && !ClipBlit(dest, src, *clip)) return;
  StretchToDeviceSimple(dc, dest.left, dest.top, dest.Width(), dest.Height(), src.left,
                        GetHeight() - src.top - src.Height(), src.Width(), src.Height());
}

void CDibG::StretchToDeviceSimple(XDibTarget& dc, int32_t destX, int32_t destY, int32_t destW, int32_t destH,
                                  int32_t srcX, int32_t srcY, int32_t srcW, int32_t srcH) {
  if (!IsValid()) return;
  const SurfaceState& s = State();
  // The colours come from the shared templates, not from this surface's header, so they are those
  // of the last SetPalette on a surface with a header.
  XDibInfo info = s.dibColorUse == kDibPalColors ? s.indexTemplate : s.rgbTemplate;
  info.header.width = GetWidth();
  info.header.height = m_rowOrder == kTopDown ? -GetHeight() : GetHeight();
  dc.StretchDIBits(XRect::FromSize(destX, destY, destW, destH), srcX, srcY, srcW, srcH, m_bits, info,
                   s.dibColorUse);
}

void CDibG::PrintRegion(XDibTarget& dc, int32_t destX, int32_t destY, int32_t destW, int32_t destH,
                        int32_t srcX, int32_t srcY, int32_t srcW, int32_t srcH) {
  if (!dc.HasHandle() || destW == 0 || destH == 0 || srcW <= 0 || srcH <= 0 || !IsValid()) return;
  XDibInfo info = State().rgbTemplate;
  // The header describes the temporary buffer, which holds just the region, so the blit below
  // reads it from 0, 0.
  info.header.width = srcW;
  info.header.height = srcH;  // bottom-up
  const int64_t rowBytes = XDibRowBytes(srcW);
  const int64_t bytes = rowBytes * srcH;
  if (bytes > std::numeric_limits<int32_t>::max()) return;
  // The buffer is freed on every way out. A failed allocation gives up quietly instead of
  // throwing.
  std::unique_ptr<uint8_t, decltype(&platform::Free)> buffer(
      static_cast<uint8_t*>(platform::Malloc(static_cast<size_t>(bytes))), &platform::Free);
  if (!buffer) return;
  std::memset(buffer.get(), 0, static_cast<size_t>(bytes));
  // Only the part of the region inside the surface is copied; the rest stays 0.
  const int32_t left = std::max(srcX, 0), right = std::min<int64_t>(int64_t{srcX} + srcW, GetWidth());
  for (int32_t row = 0; row < srcH && left < right; ++row) {
    int64_t y = int64_t{srcY} + row;
    if (y < 0 || y >= GetHeight()) continue;
    // Rows are turned over to match the positive height: with srcH 3 and 8 row bytes, region row 0
    // lands at offset 16.
    uint8_t* out = buffer.get() + (srcH - 1 - row) * rowBytes;
    // The shift keeps columns in place when the region starts left of the surface: with srcX = -2,
    // surface column 0 is written to buffer column 2.
    std::memcpy(out + (left - srcX), GetPixelAddress(left, static_cast<int32_t>(y)), right - left);
  }
  platform::LogicalPalette* previous = nullptr;
  bool selected = false;
  if (m_palette && m_palette->IsValid() && (dc.GetDeviceCaps(platform::RASTERCAPS) & platform::RC_PALETTE)) {
    previous = dc.SelectPalette(m_palette->GetHandle(), true);
    // Kept apart from previous because a null result doesn't tell whether a selection took place.
    selected = true;
  }
  dc.StretchDIBits(XRect::FromSize(destX, destY, destW, destH), 0, 0, srcW, srcH, buffer.get(), info,
                   kDibRgbColors);
  if (selected) dc.SelectPalette(previous, true);
}

// Bitmap resources.

void CDibG::LoadBitmap(const uint8_t* data, int32_t size, CPalId& palette) {
  constexpr int32_t kTableBytes = 1024;
  // Ensures that the fixed header fields can be read before any of them is looked at.
  if (!data || size < 40 + kTableBytes) ThrowResource();
  const uint32_t headerSize = Le::U32(data);
  const int32_t width = static_cast<int32_t>(Le::U32(data + 4));
  const int32_t height = static_cast<int32_t>(Le::U32(data + 8));
  const uint16_t bitCount = Le::U16(data + 14);
  const uint32_t compression = Le::U32(data + 16);
  // The smallest int32_t is refused as a height because it has no positive counterpart. A negative
  // height is accepted and means top-down rows.
  if (headerSize < 40 || headerSize > static_cast<uint32_t>(size) || width <= 0 || height == 0 ||
      height == std::numeric_limits<int32_t>::min() || bitCount != 8 || compression != 0)
    ThrowResource();
  const int64_t pixelsAt = int64_t{headerSize} + kTableBytes;
  const int64_t absHeight = height < 0 ? -int64_t{height} : height;
  // Checked in 64 bits, and it covers the colour table as well. A bitmap 5 wide and 3 high with a
  // 40-byte header needs 40 + 1024 + 3 x 8 = 1088 bytes.
  if (pixelsAt + XDibRowBytes(width) * absHeight > size) ThrowResource();
  // A palette that is already valid is left as it is; the pixel indices are not remapped to it.
  if (!palette.IsValid()) palette.CreateFromQuads(data + headerSize);
  // PreInit ignores a surface that already has pixels, so the old ones must go first. As the
  // checks come earlier, damaged data leaves the surface untouched. The surface then keeps a
  // pointer to the caller's palette.
  Release();
  PreInit(width, static_cast<int32_t>(absHeight), &palette);
  SetBits(data + pixelsAt, height > 0 ? kBottomUp : kTopDown);
}

void CDibG::LoadBitmap(int32_t id, CPalId& palette) {
  std::vector<uint8_t> bytes;
  XBitmapResources* source = State().bitmaps;
  // The size test protects the narrowing to int32_t in the call below.
  if (!source || !source->Find(id, XString(), bytes) ||
      bytes.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
    ThrowResource();
  LoadBitmap(bytes.data(), static_cast<int32_t>(bytes.size()), palette);
}

void CDibG::LoadBitmap(const XString& name, CPalId& palette) {
  std::vector<uint8_t> bytes;
  XBitmapResources* source = State().bitmaps;
  if (!source || !source->Find(0, name, bytes) ||
      bytes.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
    ThrowResource();
  LoadBitmap(bytes.data(), static_cast<int32_t>(bytes.size()), palette);
}

XBitmapResources* XGetBitmapResources() {
  return State().bitmaps;
}

// The source is borrowed and must live as long as it is set. Returning the previous one lets a
// caller put it back afterwards.
XBitmapResources* XSetBitmapResources(XBitmapResources* source) {
  XBitmapResources* previous = State().bitmaps;
  State().bitmaps = source;
  return previous;
}

// Program-wide state.

int CDibG::GetOrientation() {
  return State().orientation;
}

void CDibG::SetOrientation(int orientation) {
  // Anything but kBottomUp counts as top-down, so the row table code has only two cases to handle.
  State().orientation = orientation == kBottomUp ? kBottomUp : kTopDown;
}

bool CDibG::IsPaletteDisplay() {
  return State().paletteDevice;
}
int CDibG::GetDibColorUse() {
  return State().dibColorUse;
}
void CDibG::SetDibColorUse(int colorUse) {
  // Changes only how colours are passed to blits; the palette device flag that SetPalette tests
  // stays as the set-up left it.
  State().dibColorUse = colorUse == kDibPalColors ? kDibPalColors : kDibRgbColors;
}
const XDibInfo& CDibG::GetRgbTemplate() {
  return State().rgbTemplate;
}
const XDibInfo& CDibG::GetIndexTemplate() {
  return State().indexTemplate;
}

void SetUpSurfaces(const char* message, int noWinG, int forcedOrientation) {
  SurfaceState& s = State();
  s.orientation = CDibG::kBottomUp;
  // The colour searches have no palette colours to work with again until SetPalette runs on a
  // surface with a header. The bitmap source is not reset.
  ResetTemplate(s.rgbTemplate);
  ResetTemplate(s.indexTemplate);
  // The platform is of the 95 family and WinG is absent: the plain path
  // with rows top-down.
  if (LoadWinG(nullptr) == 0) {
    s.orientation = CDibG::kTopDown;
    XTrace("XDebug", "WinG will not be used...\n");
  }
  // Decided once here: on a palette device, headers carry indices and blits pass palette colours;
  // elsewhere both use RGB values.
  s.paletteDevice = IsPaletteDevice();
  s.dibColorUse = s.paletteDevice ? kDibPalColors : kDibRgbColors;
}

int LoadWinG(const char* message) {
  return 0;
}

// Nothing is released: the templates, the colour mode and the bitmap source stay as they are.
void ShutDownSurfaces() {}
