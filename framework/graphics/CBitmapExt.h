#pragma once
// Bitmaps of the program's resources and the blits of the Windows back-end
// around them: the backdrop tiled around the view, bitmaps drawn at a point
// or centred, and blits through a mask or with a transparent colour. A
// bitmap is made for the display when it is drawn: each of its colours
// becomes the nearest entry of the palette given (or of the system palette),
// as the display's own bitmaps are. None of these calls throws; a step that
// cannot be done answers 0.

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/core/XGeometry.h"
#include "framework/graphics/XColor.h"
#include "platform/DeviceContext.h"
#include "platform/Palette.h"
#include "platform/PixelBuffer.h"

class CBitmapExt {
 public:
  CBitmapExt() = default;
  // Loads the program's bitmap resource of that id (none for 0).
  explicit CBitmapExt(int32_t id);
  ~CBitmapExt() = default;
  CBitmapExt(const CBitmapExt&) = delete;
  CBitmapExt& operator=(const CBitmapExt&) = delete;

  // False (and no bitmap) when the resource is missing or is not an 8-bit
  // bitmap: a 40-byte header or more, 256 colour quads, rows of pixels.
  bool LoadBitmap(int32_t id);
  // The same from the bytes of a bitmap resource.
  bool LoadFromBytes(const uint8_t* data, size_t size);
  void DeleteObject();

  bool HasHandle() const { return m_width > 0; }
  XSize GetSize() const { return {m_width, m_height}; }
  // Pixel values as stored, rows top-down, and the colours they stand for.
  const std::vector<uint8_t>& GetBits() const { return m_bits; }
  const std::vector<XColor>& GetColors() const { return m_colors; }

  // The picture for the display: each colour the nearest entry of the
  // palette (null: the system palette). Null without a bitmap.
  std::shared_ptr<platform::PixelBuffer> MakeDisplayPixels(const platform::LogicalPalette* palette) const;

 private:
  int32_t m_width = 0;
  int32_t m_height = 0;
  std::vector<uint8_t> m_bits;
  std::vector<XColor> m_colors;
};

// (width, height), or (0, 0) without a bitmap.
XSize GetBitmapSize(const CBitmapExt& bitmap);

// Paints the rectangle with the bitmap resource repeated, the tiles lying
// on multiples of the bitmap's size counted from the anchor (the screen
// position of the rectangle's top-left corner, so the pattern stays in
// place on the screen). 1 on success, 0 when the bitmap cannot be had.
int TileBitmap(platform::DeviceContext* dc, const XRect& rect, int32_t id, XPoint anchor);

// The source's rectangle of the destination's size from srcPoint onto dest.
void BlitRect(platform::DeviceContext* dc, const XRect& dest, platform::DeviceContext* src, XPoint srcPoint,
              uint32_t rop);

// The whole bitmap with its top-left at the point; 0 when a context or the
// bitmap is missing.
int DrawBitmapAt(platform::DeviceContext* dc, XPoint point, const CBitmapExt& bitmap, uint32_t rop,
                 const platform::LogicalPalette* palette);
int DrawBitmapAt(platform::DeviceContext* dc, XPoint point, int32_t id, uint32_t rop,
                 const platform::LogicalPalette* palette);
// The whole bitmap centred in the rectangle.
int DrawBitmapCentred(platform::DeviceContext* dc, const XRect& rect, const CBitmapExt& bitmap, uint32_t rop,
                      const platform::LogicalPalette* palette);
int DrawBitmapCentred(platform::DeviceContext* dc, const XRect& rect, int32_t id, uint32_t rop,
                      const platform::LogicalPalette* palette);

// The mask (255 where the destination shows through, 0 elsewhere) ANDed
// onto the destination, then the source ORed onto it. 1; 0 when a context
// is missing.
int MaskBlit(platform::DeviceContext* dc, const XRect& dest, platform::DeviceContext* src, XPoint srcPoint,
             platform::DeviceContext* mask);
// The same composed off the screen first: in `offscreen` (of at least the
// destination's size) or in a picture of its own, then copied to dest.
int MaskBlitOffscreen(platform::DeviceContext* dc, const XRect& dest, platform::DeviceContext* src,
                      XPoint srcPoint, platform::DeviceContext* mask, platform::DeviceContext* offscreen,
                      const platform::LogicalPalette* palette);
// The source with the pixels of the transparent colour left out. Without a
// mask one is made from the source: the transparent colour is the source
// pixel value nearest to it in the palette (null: the system palette).
int DrawTransparentBitmap(platform::DeviceContext* dc, const XRect& dest, platform::DeviceContext* src,
                          XPoint srcPoint, XColor transparent, platform::DeviceContext* mask, bool offscreen,
                          platform::DeviceContext* offscreenDC, const platform::LogicalPalette* palette);
