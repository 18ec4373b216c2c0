#pragma once
// The port drawer of the printer: pixel maps go to the device in horizontal
// bands, so that each band's conversion to colours stays small. The number
// of bands is the preference "XScreenPrinter Banding Steps" of section
// "Special" (4 unless set). Everything else is the port drawer's.

#include <memory>

#include "framework/graphics/XPortDrawer.h"

class XDibTarget;
class XPrinterDC;

class XPrinterDrawer : public XPortDrawer {
 public:
  // On the printer's context.
  explicit XPrinterDrawer(XPrinterDC& printer);
  // On a pane's or a window's context, as the port drawer makes it (given
  // back at destruction).
  explicit XPrinterDrawer(XPortPane& pane);
  explicit XPrinterDrawer(XPortWindow& window);
  ~XPrinterDrawer() override;

  // The source rectangle of the map into the destination rectangle, cut to
  // clip when given (the source is not cut with it), in bands.
  void DrawPixelMap(XPixelMap& map, const XRect& srcRect, const XRect& destRect, const XRect* clip,
                    int flags) override;
  using XPortDrawer::DrawPixelMap;

  // The bands: at least 1, and no more than there are rows to print.
  static int32_t GetBandingSteps();

 private:
  XDibTarget* Target();

  XPrinterDC* m_printer = nullptr;
  std::unique_ptr<XDibTarget> m_screen;  // a window's context as a bitmap target
};
