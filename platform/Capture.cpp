/*
 * Reads a window's pixels back from the session's shared 8-bit buffer, raw or as RGB. BufferArea
 * first finds the window's part of that buffer, then the rows are copied or looked up in a
 * palette. CaptureMainWindowPng adds the writing of a file and turns an empty capture into an
 * exception.
 */
#include "platform/Capture.h"

#include "platform/Exceptions.h"
#include "platform/Session.h"
#include "platform/Window.h"

namespace platform {

namespace {

// The window's client area in its buffer, cut to the buffer.
Rect BufferArea(Session& s, WindowHandle window) {
  const WindowRecord* r = s.Windows().Find(window);
  // An unknown window or a missing buffer gives an empty area, which callers treat as nothing to
  // read.
  if (!r || !s.Windows().Buffer()) return {};
  Rect area = Rect::FromSize(s.Windows().ClientOriginInBuffer(window), r->rect.GetSize());
  return Intersect(area, s.Windows().Buffer()->Bounds());
}

}  // namespace

std::vector<uint8_t> ReadWindowPixels(WindowHandle window) {
  Session& s = Session::Get();
  Rect area = BufferArea(s, window);
  std::vector<uint8_t> out;
  for (int y = area.top; y < area.bottom; ++y) {
    const uint8_t* row = s.Windows().Buffer()->Row(y);
    out.insert(out.end(), row + area.left, row + area.right);
  }
  return out;
}

RgbImage ToRgb(const PixelBuffer& pixels, const Rect& area, const PaletteEntries& palette) {
  Rect a = Intersect(area, pixels.Bounds());
  RgbImage image{a.Width(), a.Height(), {}};
  // Widened before multiplying, so the product is not formed in int; a 4 by 2 area reserves 24
  // bytes.
  image.rgb.reserve(static_cast<size_t>(a.Width()) * a.Height() * 3);
  for (int y = a.top; y < a.bottom; ++y) {
    const uint8_t* row = pixels.Row(y);
    for (int x = a.left; x < a.right; ++x) {
      const PaletteEntry& e = palette[row[x]];
      image.rgb.insert(image.rgb.end(), {e.red, e.green, e.blue});
    }
  }
  return image;
}

RgbImage CaptureWindow(WindowHandle window) {
  Session& s = Session::Get();
  Rect area = BufferArea(s, window);
  // Must come before the buffer is dereferenced, since an empty area may mean there is none.
  if (area.IsEmpty()) return {};
  return ToRgb(*s.Windows().Buffer(), area, s.GetSystemPalette().Entries());
}

void CaptureMainWindowPng(const std::string& path) {
  RgbImage image = CaptureWindow(GetMainWindow());
  // Zero width is how CaptureWindow's empty picture shows itself.
  if (image.width == 0) throw CFileException(CFileException::genericException, -1, path);
  WritePng(path, image);
}

}  // namespace platform
