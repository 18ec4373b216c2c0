#pragma once
// Reading back what a window shows: its 8-bit pixels, or their colours
// through the system palette (as the display shows them).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Messages.h"
#include "platform/Palette.h"
#include "platform/PixelBuffer.h"
#include "platform/Png.h"

namespace platform {

// The pixel values of the window's client area, rows top-down.
std::vector<uint8_t> ReadWindowPixels(WindowHandle window);
RgbImage CaptureWindow(WindowHandle window);
// Writes CaptureWindow's picture of the main window to a PNG file.
void CaptureMainWindowPng(const std::string& path);
// The colours of a part of an 8-bit picture through a palette.
RgbImage ToRgb(const PixelBuffer& pixels, const Rect& area, const PaletteEntries& palette);

}  // namespace platform
