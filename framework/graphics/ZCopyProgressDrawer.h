#pragma once
// The copy-progress pane's drawing on a drawer of the display layer (the
// port drawer on the window, or a pixel-map drawer): colours become XColor
// and text is drawn in the default text style.

#include "framework/core/XProgressDrawer.h"
#include "framework/graphics/XDrawer.h"
#include "framework/graphics/XTextStyle.h"

class ZCopyProgressDrawer : public XProgressDrawer {
 public:
  // The drawer must outlive this one.
  explicit ZCopyProgressDrawer(XDrawer& drawer) : m_drawer(drawer) {}

  void FrameRect(const XRect& rect, XRgbColor color) override;
  void FillRect(const XRect& rect, XRgbColor color) override;
  void DrawText(const XRect& rect, const XString& text) override;

 private:
  XDrawer& m_drawer;
  XTextStyle m_style;
};
