#pragma once
// A device context: drawing in palette indices onto a window's part of the
// 8-bit window buffer, inside a clip made of rectangles. Coordinates are the
// window's client coordinates. What a context draws is shown when it is
// released (ReleaseDC, EndPaint).

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Geometry.h"
#include "platform/Messages.h"
#include "platform/PixelBuffer.h"

namespace platform {

class LogicalPalette;

// GetDeviceCaps indices and the raster capability bits.
constexpr int HORZSIZE = 4;
constexpr int VERTSIZE = 6;
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int NUMCOLORS = 24;
constexpr int RASTERCAPS = 38;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr int SIZEPALETTE = 104;
constexpr int NUMRESERVED = 106;
constexpr int COLORRES = 108;
constexpr int RC_BITBLT = 0x0001;
constexpr int RC_DI_BITMAP = 0x0080;
constexpr int RC_PALETTE = 0x0100;
constexpr int RC_STRETCHBLT = 0x0800;
constexpr int RC_STRETCHDIB = 0x2000;

// Raster operations of BitBlt, on pixel values (palette indices).
constexpr uint32_t SRCCOPY = 0x00CC0020;    // source
constexpr uint32_t SRCPAINT = 0x00EE0086;   // destination | source
constexpr uint32_t SRCAND = 0x008800C6;     // destination & source
constexpr uint32_t SRCINVERT = 0x00660046;  // destination ^ source
constexpr uint32_t BLACKNESS = 0x00000042;  // 0
constexpr uint32_t WHITENESS = 0x00FF0062;  // 255

class DeviceContext {
 public:
  // origin: where client (0, 0) lies in the buffer; clip: buffer coordinates.
  DeviceContext(std::shared_ptr<PixelBuffer> buffer, Point origin, std::vector<Rect> clip,
                WindowHandle window);

  WindowHandle GetWindow() const { return m_window; }
  // The display's facts: an 8-bit palette device at 96 dots per inch.
  int GetDeviceCaps(int index) const;

  // The bounding box of the clip (empty when nothing can be drawn).
  Rect GetClipBox() const;
  std::vector<Rect> GetClipRects() const;
  bool IsVisible(Point p) const;
  void IntersectClipRect(const Rect& r);
  void ExcludeClipRect(const Rect& r);
  // Keeps the clip and the palette on a stack; answers the new depth (1 for
  // the first save).
  int SaveDC();
  // Back to the state of that save (a negative number counts from the top);
  // later saves are dropped. False for a save that is not there.
  bool RestoreDC(int saved);

  // The palette selected into the context (null: the default palette of the
  // static colours). Answers the previous one.
  LogicalPalette* SelectPalette(LogicalPalette* palette, bool background);
  LogicalPalette* GetPalette() const { return m_palette; }
  // Realises the selected palette onto the display (only a foreground
  // palette changes it); answers how many system entries changed.
  int RealizePalette();

  void FillRect(const Rect& r, uint8_t index);
  void FillSpan(int y, int x0, int x1, uint8_t index);
  void SetPixel(Point p, uint8_t index);
  // The pixel value, or -1 outside the clip.
  int GetPixel(Point p) const;
  // Copies a part of an 8-bit picture (rows top-down) onto dst, scaled by
  // nearest sampling: destination pixel dst.left + k takes source column
  // srcRect.left + k x srcWidth / dstWidth (rounded down), and rows alike.
  // Each value passes through translate (256 entries) when one is given;
  // with transparentZero, a value of 0 leaves the destination. Source
  // coordinates are kept inside the picture. With limit (client
  // coordinates) only the destination pixels inside it change, each taking
  // the same source pixel as without it.
  void StretchPixels(const Rect& dst, const uint8_t* src, int srcPitch, Size srcSize, const Rect& srcRect,
                     bool transparentZero = false, const uint8_t* translate = nullptr,
                     const Rect* limit = nullptr);
  // Combines the pixels of a rectangle of another context (from srcPoint in
  // its coordinates) with this context's by the raster operation. Only
  // destination pixels inside the clip whose source lies inside the source's
  // picture change; the source's clip does not matter. False for an
  // operation that is not one of the above.
  bool BitBlt(const Rect& dst, const DeviceContext& src, Point srcPoint, uint32_t rop);

  // What was drawn, in buffer coordinates.
  const std::vector<Rect>& DirtyRects() const { return m_dirty; }
  const std::shared_ptr<PixelBuffer>& Buffer() const { return m_buffer; }
  Point Origin() const { return m_origin; }

 private:
  void MarkDirty(const Rect& bufferRect);

  std::shared_ptr<PixelBuffer> m_buffer;
  Point m_origin;
  std::vector<Rect> m_clip;  // buffer coordinates, disjoint
  WindowHandle m_window;
  LogicalPalette* m_palette = nullptr;
  bool m_background = false;
  std::vector<Rect> m_dirty;
  struct Saved {
    std::vector<Rect> clip;
    LogicalPalette* palette;
    bool background;
  };
  std::vector<Saved> m_saved;
};

// A memory context over a picture of its own (a bitmap selected into it):
// no window, the whole picture as its clip.
std::unique_ptr<DeviceContext> CreateMemoryDC(std::shared_ptr<PixelBuffer> picture);

// Removes one rectangle from a set of disjoint rectangles.
std::vector<Rect> SubtractRect(const std::vector<Rect>& from, const Rect& cut);

}  // namespace platform
