/*
 * Converts 8-bit bitmaps to RGB pictures and draws them on the printer's device. StretchDIBits
 * cuts the source to the bitmap, builds a colour table, copies the rows top first and shrinks the
 * destination to match the cut. A palette chosen beforehand with SelectPalette supplies the
 * colours when the bitmap's table holds palette indices.
 */
#include "framework/graphics/XPrinterDC.h"

#include <array>
#include <cstdlib>

#include "platform/Palette.h"

XPrinterDC::XPrinterDC(const platform::PrinterSettings& settings)
    : m_device(std::make_unique<platform::PrinterDevice>(settings)) {}

XPrinterDC::~XPrinterDC() = default;

// The palette is borrowed, not owned; the previous one is returned so that a caller can put it
// back.
platform::LogicalPalette* XPrinterDC::SelectPalette(platform::LogicalPalette* palette, bool) {
  platform::LogicalPalette* previous = m_palette;
  m_palette = palette;
  return previous;
}

void XPrinterDC::StretchDIBits(const XRect& dest, int32_t srcX, int32_t srcY, int32_t srcW, int32_t srcH,
                               const uint8_t* bits, const XDibInfo& info, int colorUse) {
  const int32_t width = info.header.width;
  const int32_t height = std::abs(info.header.height);
  if (!bits || info.header.bitCount != 8 || width <= 0 || height <= 0 || dest.IsEmpty()) return;
  // The source rectangle, kept inside the bitmap; srcY counts from the bottom.
  const int32_t left = std::max(srcX, 0), right = std::min(srcX + srcW, width);
  const int32_t bottomRow = std::max(srcY, 0), topRow = std::min(srcY + srcH, height);
  // This also turns away a zero srcW or srcH before they become divisors below.
  if (left >= right || bottomRow >= topRow) return;

  // What each pixel value stands for.
  std::array<uint8_t, 256 * 3> colors{};
  for (int v = 0; v < 256; ++v) {
    // The table entries are then palette indices, looked up in the selected palette or, without
    // one, in the system's.
    if (colorUse == kDibPalColors) {
      platform::PaletteEntry e{};
      const int index = info.Index(v);
      if (m_palette)
        m_palette->GetEntries(index, 1, &e);
      else
        platform::GetSystemPaletteEntries(index, 1, &e);
      colors[3 * v] = e.red;
      colors[3 * v + 1] = e.green;
      colors[3 * v + 2] = e.blue;
    } else {
      colors[3 * v] = info.Red(v);
      colors[3 * v + 1] = info.Green(v);
      colors[3 * v + 2] = info.Blue(v);
    }
  }

  const int64_t rowBytes = XDibRowBytes(width);
  const bool topDown = info.header.height < 0;
  platform::RgbImage image;
  image.width = right - left;
  image.height = topRow - bottomRow;
  image.rgb.resize(static_cast<size_t>(image.width) * image.height * 3);
  for (int32_t row = 0; row < image.height; ++row) {
    // Row 0 of the picture is the top row of the source rectangle.
    const int32_t fromBottom = topRow - 1 - row;
    // In a bitmap of 48 rows, the top row (47 from the bottom) is stored as row 0 when top-down
    // and as row 47 otherwise.
    const int32_t stored = topDown ? height - 1 - fromBottom : fromBottom;
    const uint8_t* in = bits + stored * rowBytes + left;
    uint8_t* out = &image.rgb[static_cast<size_t>(row) * image.width * 3];
    for (int32_t x = 0; x < image.width; ++x, out += 3) {
      const uint8_t* c = &colors[3 * in[x]];
      out[0] = c[0];
      out[1] = c[1];
      out[2] = c[2];
    }
  }
  // A source rectangle cut at the bitmap's edge keeps its scale.
  const XRect full = dest;
  // With srcX -10, srcW 40 and a destination 80 wide at 0, sx is 2 and the picture starts at 20.
  const double sx = static_cast<double>(full.Width()) / srcW, sy = static_cast<double>(full.Height()) / srcH;
  const platform::Rect target{full.left + static_cast<int32_t>((left - srcX) * sx),
                              full.top + static_cast<int32_t>((srcY + srcH - topRow) * sy),
                              full.left + static_cast<int32_t>((right - srcX) * sx),
                              full.top + static_cast<int32_t>((srcY + srcH - bottomRow) * sy)};
  m_device->DrawRgb(target, image);
}
