#pragma once
// The framework's drawing interface: panes, layers and tools draw through
// it onto an 8-bit pixel map (XPixelMapDrawer) or a window's device context
// (XPortDrawer) alike. Coordinates are logical: the drawer adds its origin.
// Modes: 0 copies the colour, 1 exclusive-ors it with what is there; the
// pixel-map drawer draws nothing for other modes, the port drawer ignores
// the mode. Copy flags are those of XPixelMap::CopyBits (1 transparent, 2
// mirrored, 4 flipped).

#include <cstdint>

#include "framework/core/XGeometry.h"
#include "framework/graphics/XColor.h"

class CRegion;
class XPixelMap;
class XTextCanvas;
class XTextStyle;

class XDrawer {
 public:
  virtual ~XDrawer() = default;

  virtual XSize GetSize() = 0;
  virtual XPoint GetOrigin() = 0;
  // The clip stays where it was on the target.
  virtual void SetOrigin(XPoint p) = 0;
  virtual void OffsetOrigin(XPoint delta) = 0;
  // No clipping beyond the target itself.
  virtual void ResetClip() = 0;
  virtual void GetClipRegion(CRegion& out) = 0;
  virtual void SetClipRegion(const CRegion& region) = 0;
  virtual void SetClipRect(const XRect& r) = 0;
  virtual void ExcludeClipRect(const XRect& r) = 0;
  virtual void IntersectClipRect(const XRect& r) = 0;
  virtual XRect GetClipBox() = 0;
  virtual bool RectVisible(const XRect& r) = 0;
  virtual bool PtVisible(XPoint p) = 0;
  virtual void DrawLine(XPoint from, XPoint to, const XColor& color, int32_t mode = 0) = 0;
  // pen: the frame's width and height.
  virtual void FrameRect(const XRect& r, const XColor& color, XPoint pen = XPoint(1, 1),
                         int32_t mode = 0) = 0;
  virtual void FillRect(const XRect& r, const XColor& color, int32_t mode = 0) = 0;
  virtual void FrameRoundRect(const XRect& r, int16_t cornerWidth, int16_t cornerHeight, const XColor& color,
                              XPoint pen = XPoint(1, 1), int32_t mode = 0) = 0;
  virtual void FillRoundRect(const XRect& r, int16_t cornerWidth, int16_t cornerHeight, const XColor& color,
                             int32_t mode = 0) = 0;
  virtual void FrameOval(const XRect& r, const XColor& color, XPoint pen = XPoint(1, 1),
                         int32_t mode = 0) = 0;
  virtual void FillOval(const XRect& r, const XColor& color, int32_t mode = 0) = 0;
  // A NUL-terminated text laid out in r by the style's format.
  virtual void DrawText(const char* text, const XRect& r, const XTextStyle& style) = 0;
  // The source rectangle of map into the destination rectangle, scaled,
  // cut to the clip and, when given, to clip.
  virtual void DrawPixelMap(XPixelMap& map, const XRect& srcRect, const XRect& destRect, const XRect* clip,
                            int flags) = 0;

  // The same operations under the names the panes and animations use.
  // Saves the clip into a region object.
  void SaveClip(CRegion& out) { GetClipRegion(out); }
  // Puts a saved clip back; a saved "no clip" removes the clip.
  void RestoreClip(const CRegion& saved);
  void ClipToRect(const XRect& r) { IntersectClipRect(r); }
  bool IsRectVisible(const XRect& r) { return RectVisible(r); }
  void CopyPixelMap(XPixelMap& map, const XRect& srcRect, const XRect& destRect, const XRect* clip,
                    int flags) {
    DrawPixelMap(map, srcRect, destRect, clip, flags);
  }
  // The source rectangle unscaled, its top-left at destPoint.
  void CopyPixelMap(XPixelMap& map, const XRect& srcRect, XPoint destPoint, const XRect* clip, int flags);
  // The whole map with its top-left at the point, cut to update when given.
  void DrawPixelMap(XPoint at, XPixelMap& map, const XRect* update, int flags);
};

// The text helper of both drawers: draws text into rect on the canvas in
// the style's font, with the style's format plus expanded tabs, no prefix
// characters, and single-line when it asks for vertical centring or bottom
// alignment. Answers the text call's result.
int32_t DrawTextInRect(XTextCanvas& canvas, const XRect& rect, const char* text, const XTextStyle& style);
