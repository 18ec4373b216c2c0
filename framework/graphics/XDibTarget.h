#pragma once
// A device that takes device-independent bitmaps: a window's context
// (XScreenDibTarget) or a printer page (the printing layer's own target).

#include <cstdint>

#include "framework/core/XGeometry.h"
#include "framework/graphics/XDibInfo.h"

namespace platform {
class DeviceContext;
class LogicalPalette;
}  // namespace platform

class XDibTarget {
 public:
  virtual ~XDibTarget() = default;
  // False for a context that was never made.
  virtual bool HasHandle() const = 0;
  virtual bool IsPrinting() const = 0;
  virtual int GetDeviceCaps(int index) const = 0;
  // Answers the palette selected before.
  virtual platform::LogicalPalette* SelectPalette(platform::LogicalPalette* palette, bool background) = 0;
  // Puts the source rectangle of an 8-bit bitmap onto dest, scaled. As in
  // every device-independent bitmap, srcY counts from the bottom row of the
  // picture, whatever order its rows are stored in. colorUse says how the
  // colour table reads (kDibRgbColors or kDibPalColors).
  virtual void StretchDIBits(const XRect& dest, int32_t srcX, int32_t srcY, int32_t srcW, int32_t srcH,
                             const uint8_t* bits, const XDibInfo& info, int colorUse) = 0;
  // The same, changing only the destination pixels inside clip: each takes
  // the source pixel it takes without the clip, so pieces of one picture
  // drawn through several clips meet without seams. By default the
  // clipped part is scaled here and handed on unscaled.
  virtual void StretchDIBitsClipped(const XRect& dest, int32_t srcX, int32_t srcY, int32_t srcW, int32_t srcH,
                                    const uint8_t* bits, const XDibInfo& info, int colorUse,
                                    const XRect& clip);
};

// The context of a window, an 8-bit buffer shown through the system
// palette: pixels given as indices pass unchanged; colours are matched to
// the nearest entry of the system palette.
class XScreenDibTarget final : public XDibTarget {
 public:
  explicit XScreenDibTarget(platform::DeviceContext* dc) : m_dc(dc) {}
  bool HasHandle() const override { return m_dc != nullptr; }
  bool IsPrinting() const override { return false; }
  int GetDeviceCaps(int index) const override;
  platform::LogicalPalette* SelectPalette(platform::LogicalPalette* palette, bool background) override;
  void StretchDIBits(const XRect& dest, int32_t srcX, int32_t srcY, int32_t srcW, int32_t srcH,
                     const uint8_t* bits, const XDibInfo& info, int colorUse) override;
  void StretchDIBitsClipped(const XRect& dest, int32_t srcX, int32_t srcY, int32_t srcW, int32_t srcH,
                            const uint8_t* bits, const XDibInfo& info, int colorUse,
                            const XRect& clip) override;

 private:
  void Stretch(const XRect& dest, int32_t srcX, int32_t srcY, int32_t srcW, int32_t srcH, const uint8_t* bits,
               const XDibInfo& info, int colorUse, const XRect* clip);

  platform::DeviceContext* m_dc;
};
