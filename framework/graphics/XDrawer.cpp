/*
 * Expresses the drawer's convenience calls through its virtual ones, and turns a text style into
 * the format bits for XDrawTextOnCanvas.
 */
#include "framework/graphics/XDrawer.h"

#include "framework/graphics/CRegion.h"
#include "framework/graphics/XDrawText.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/graphics/XTextStyle.h"

void XDrawer::RestoreClip(const CRegion& saved) {
  if (saved.HasHandle()) {
    SetClipRegion(saved);
  } else {
    ResetClip();
  }
}

void XDrawer::CopyPixelMap(XPixelMap& map, const XRect& srcRect, XPoint destPoint, const XRect* clip,
                           int flags) {
  // The destination takes the source's size, so nothing is scaled.
  DrawPixelMap(map, srcRect, XRect(destPoint, srcRect.Size()), clip, flags);
}

void XDrawer::DrawPixelMap(XPoint at, XPixelMap& map, const XRect* update, int flags) {
  DrawPixelMap(map, map.GetBounds(), XRect(at, map.GetSize()), update, flags);
}

int32_t DrawTextInRect(XTextCanvas& canvas, const XRect& rect, const char* text, const XTextStyle& style) {
  uint32_t format = style.GetFormat() | DT_EXPANDTABS | DT_NOPREFIX;
  // Vertical alignment has an effect on single lines only, so without this bit a centred text
  // would stay at the top.
  if (format & (DT_VCENTER | DT_BOTTOM)) format |= DT_SINGLELINE;
  return XDrawTextOnCanvas(canvas, style.GetFont().GetFontObject(), text, -1, rect, format);
}
