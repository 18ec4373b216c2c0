/*
 * Scales part of an 8-bit bitmap onto a destination rectangle, with or without a clip. The general
 * clipped version samples the visible pixels into a temporary top-down bitmap and passes that to
 * the device's own StretchDIBits at equal size. The screen target sends both calls to Stretch,
 * which turns the bottom-up source coordinates into top-down ones and hands the pixels to the
 * device context with a translation table. That table lives in static storage shared by all screen
 * targets, so a pointer to it holds only until the next translation is made.
 */
#include "framework/graphics/XDibTarget.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/DeviceContext.h"
#include "platform/Palette.h"

namespace {

// Compares squared distances over the three components. The strict comparison lets the lowest
// index win a tie, and the starting value lies above the largest distance for 0..255 components, 3
// * 255 * 255 = 195075.
int NearestSystemIndex(const platform::PaletteEntries& system, int red, int green, int blue) {
  int best = 0;
  int bestDistance = 1 << 30;
  for (int i = 0; i < platform::kPaletteSize; ++i) {
    int dr = system[i].red - red, dg = system[i].green - green, db = system[i].blue - blue;
    int d = dr * dr + dg * dg + db * db;
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

// What each pixel value becomes on the display, or null when each stays
// as it is. Colours are matched once per colour table and system palette:
// every frame of the screen comes through here.
const uint8_t* PixelTranslation(const XDibInfo& info, int colorUse) {
  static std::array<uint8_t, 256> map;
  if (colorUse == kDibPalColors) {
    if (info.HoldsIndexTable()) return nullptr;
    bool identity = true;
    for (int v = 0; v < 256; ++v) {
      // Only the low byte of an index is kept, so 300 would become 44.
      map[v] = static_cast<uint8_t>(info.Index(v));
      identity = identity && map[v] == v;
    }
    return identity ? nullptr : map.data();
  }
  struct Matched {
    bool valid = false;
    std::array<uint8_t, 1024> colors{};
    platform::PaletteEntries system{};
    std::array<uint8_t, 256> map{};
    bool identity = false;
  };
  static Matched last;
  platform::PaletteEntries system{};
  platform::GetSystemPaletteEntries(0, platform::kPaletteSize, system.data());
  // A change in either the colour table or the system palette makes the kept map stale. Matching
  // again costs 256 * 256 comparisons, which is why both are compared first.
  if (!last.valid || last.colors != info.colors ||
      std::memcmp(last.system.data(), system.data(), sizeof system) != 0) {
    last.valid = true;
    last.colors = info.colors;
    last.system = system;
    last.identity = true;
    for (int v = 0; v < 256; ++v) {
      last.map[v] =
          static_cast<uint8_t>(NearestSystemIndex(system, info.Red(v), info.Green(v), info.Blue(v)));
      // One value that moves is enough to need the map. This happens even for equal colours: if
      // entries 5 and 9 are the same, value 9 is matched to 5.
      last.identity = last.identity && last.map[v] == v;
    }
  }
  return last.identity ? nullptr : last.map.data();
}

}  // namespace

void XDibTarget::StretchDIBitsClipped(const XRect& dest, int32_t srcX, int32_t srcY, int32_t srcW,
                                      int32_t srcH, const uint8_t* bits, const XDibInfo& info, int colorUse,
                                      const XRect& clip) {
  const int32_t width = info.header.width;
  const int32_t height = std::abs(info.header.height);
  const XRect area = dest & clip;
  // Past this line the area is not empty, so dest has a width and a height and the divisions by dw
  // and dh below cannot be by zero.
  if (!bits || width <= 0 || height <= 0 || srcW <= 0 || srcH <= 0 || area.IsEmpty()) return;
  // The clipped part at the destination's scale, top-down; its pixels are
  // those the whole picture would put there.
  const int64_t rowBytes = XDibRowBytes(width), partBytes = XDibRowBytes(area.Width());
  std::vector<uint8_t> part(static_cast<size_t>(partBytes * area.Height()));
  const int64_t dw = dest.Width(), dh = dest.Height();
  // The source column depends only on x, so it is worked out once and reused for each row. With
  // srcX 0, 10 source pixels across 20, offset 7 takes column 7 * 10 / 20 = 3. The offset counts
  // from dest and not from the clip, and the clamp repeats the edge pixel where the source
  // rectangle leaves the bitmap.
  std::vector<int32_t> columns(static_cast<size_t>(area.Width()));
  for (int32_t x = area.left; x < area.right; ++x)
    columns[x - area.left] =
        std::clamp<int32_t>(static_cast<int32_t>(srcX + int64_t{x - dest.left} * srcW / dw), 0, width - 1);
  for (int32_t y = area.top; y < area.bottom; ++y) {
    // srcY counts from the bottom row of the picture.
    const int64_t fromTop = int64_t{height} - srcY - srcH + int64_t{y - dest.top} * srcH / dh;
    const int64_t stored = std::clamp<int64_t>(fromTop, 0, height - 1);
    const int64_t at = info.header.height < 0 ? stored : height - 1 - stored;
    const uint8_t* row = bits + at * rowBytes;
    uint8_t* out = part.data() + (y - area.top) * partBytes;
    for (size_t k = 0; k < columns.size(); ++k) out[k] = row[columns[k]];
  }
  XDibInfo partInfo = info;
  partInfo.header.width = area.Width();
  // The part was filled from its top row down, so the height must be negative or it would be shown
  // upside down.
  partInfo.header.height = -area.Height();
  StretchDIBits(area, 0, 0, area.Width(), area.Height(), part.data(), partInfo, colorUse);
}

int XScreenDibTarget::GetDeviceCaps(int index) const {
  return m_dc ? m_dc->GetDeviceCaps(index) : 0;
}

platform::LogicalPalette* XScreenDibTarget::SelectPalette(platform::LogicalPalette* palette,
                                                          bool background) {
  return m_dc ? m_dc->SelectPalette(palette, background) : nullptr;
}

void XScreenDibTarget::StretchDIBits(const XRect& dest, int32_t srcX, int32_t srcY, int32_t srcW,
                                     int32_t srcH, const uint8_t* bits, const XDibInfo& info, int colorUse) {
  Stretch(dest, srcX, srcY, srcW, srcH, bits, info, colorUse, nullptr);
}

void XScreenDibTarget::StretchDIBitsClipped(const XRect& dest, int32_t srcX, int32_t srcY, int32_t srcW,
                                            int32_t srcH, const uint8_t* bits, const XDibInfo& info,
                                            int colorUse, const XRect& clip) {
  Stretch(dest, srcX, srcY, srcW, srcH, bits, info, colorUse, &clip);
}

void XScreenDibTarget::Stretch(const XRect& dest, int32_t srcX, int32_t srcY, int32_t srcW, int32_t srcH,
                               const uint8_t* bits, const XDibInfo& info, int colorUse, const XRect* clip) {
  const int32_t width = info.header.width;
  const int32_t height = std::abs(info.header.height);
  if (!m_dc || !bits || width <= 0 || height <= 0 || srcW <= 0 || srcH <= 0 || dest.IsEmpty()) return;
  const int64_t rowBytes = XDibRowBytes(width);
  const bool topDown = info.header.height < 0;
  // For bottom-up rows the top of the picture is the last stored row, and a negative pitch walks
  // back from it: 3 rows of 8 bytes start at offset 16 and go on to 8 and 0.
  const uint8_t* top = topDown ? bits : bits + (height - 1) * rowBytes;
  const int pitch = static_cast<int>(topDown ? rowBytes : -rowBytes);
  const int32_t srcTop = height - srcY - srcH;
  // The rectangle is a local one and its address is passed only when there is a clip; a null
  // pointer means no limit.
  const platform::Rect limit =
      clip ? platform::Rect{clip->left, clip->top, clip->right, clip->bottom} : platform::Rect{};
  m_dc->StretchPixels(platform::Rect{dest.left, dest.top, dest.right, dest.bottom}, top, pitch,
                      platform::Size{width, height}, platform::Rect{srcX, srcTop, srcX + srcW, srcTop + srcH},
                      false, PixelTranslation(info, colorUse), clip ? &limit : nullptr);
}
