#include "framework/graphics/XDibTarget.h"

#include <cstdlib>
#include <vector>

#include "platform/DeviceContext.h"
#include "platform/Palette.h"

namespace {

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

// What each pixel value becomes on the display.
std::vector<uint8_t> PixelTranslation(const XDibInfo& info, int colorUse) {
  std::vector<uint8_t> map(256);
  if (colorUse == kDibPalColors) {
    for (int v = 0; v < 256; ++v) map[v] = static_cast<uint8_t>(info.Index(v));
    return map;
  }
  platform::PaletteEntries system{};
  platform::GetSystemPaletteEntries(0, platform::kPaletteSize, system.data());
  for (int v = 0; v < 256; ++v)
    map[v] = static_cast<uint8_t>(NearestSystemIndex(system, info.Red(v), info.Green(v), info.Blue(v)));
  return map;
}

bool IsIdentity(const std::vector<uint8_t>& map) {
  for (int v = 0; v < 256; ++v)
    if (map[v] != v) return false;
  return true;
}

}  // namespace

int XScreenDibTarget::GetDeviceCaps(int index) const {
  return m_dc ? m_dc->GetDeviceCaps(index) : 0;
}

platform::LogicalPalette* XScreenDibTarget::SelectPalette(platform::LogicalPalette* palette,
                                                          bool background) {
  return m_dc ? m_dc->SelectPalette(palette, background) : nullptr;
}

void XScreenDibTarget::StretchDIBits(const XRect& dest, int32_t srcX, int32_t srcY, int32_t srcW,
                                     int32_t srcH, const uint8_t* bits, const XDibInfo& info, int colorUse) {
  const int32_t width = info.header.width;
  const int32_t height = std::abs(info.header.height);
  if (!m_dc || !bits || width <= 0 || height <= 0 || srcW <= 0 || srcH <= 0 || dest.IsEmpty()) return;
  const int64_t rowBytes = XDibRowBytes(width);
  const bool topDown = info.header.height < 0;
  const uint8_t* top = topDown ? bits : bits + (height - 1) * rowBytes;
  int pitch = static_cast<int>(topDown ? rowBytes : -rowBytes);

  std::vector<uint8_t> map = PixelTranslation(info, colorUse);
  std::vector<uint8_t> translated;
  if (!IsIdentity(map)) {
    translated.resize(static_cast<size_t>(width) * height);
    for (int32_t y = 0; y < height; ++y) {
      const uint8_t* row = top + y * static_cast<int64_t>(pitch);
      for (int32_t x = 0; x < width; ++x) translated[static_cast<size_t>(y) * width + x] = map[row[x]];
    }
    top = translated.data();
    pitch = width;
  }
  const int32_t srcTop = height - srcY - srcH;
  m_dc->StretchPixels(platform::Rect{dest.left, dest.top, dest.right, dest.bottom}, top, pitch,
                      platform::Size{width, height},
                      platform::Rect{srcX, srcTop, srcX + srcW, srcTop + srcH});
}
