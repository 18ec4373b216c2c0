#pragma once
// The drawer on a pixel map: a software rasteriser that paints palette
// indices. It clips to the map and to the bounding box of its clip region,
// never to the region's exact shape. The map stays locked while the drawer
// lives; a drawer is made on the stack for one drawing pass.

#include "framework/graphics/CRegion.h"
#include "framework/graphics/XDrawer.h"

class XRasteriser;
struct XRasterTarget;

class XPixelMapDrawer : public XDrawer {
 public:
  explicit XPixelMapDrawer(XPixelMap& map);
  ~XPixelMapDrawer() override;
  XPixelMapDrawer(const XPixelMapDrawer&) = delete;
  XPixelMapDrawer& operator=(const XPixelMapDrawer&) = delete;

  XSize GetSize() override;
  XPoint GetOrigin() override { return m_origin; }
  void SetOrigin(XPoint p) override;
  void OffsetOrigin(XPoint delta) override { SetOrigin(m_origin + delta); }
  // The whole map, in logical coordinates.
  void ResetClip() override;
  // A copy of the region, or without one the clip box.
  void GetClipRegion(CRegion& out) override;
  // A copy of region when it has a handle; else nothing changes.
  void SetClipRegion(const CRegion& region) override;
  void SetClipRect(const XRect& r) override;
  void ExcludeClipRect(const XRect& r) override;
  void IntersectClipRect(const XRect& r) override;
  XRect GetClipBox() override;
  // True without a region.
  bool RectVisible(const XRect& r) override;
  bool PtVisible(XPoint p) override;
  void DrawLine(XPoint from, XPoint to, const XColor& color, int32_t mode = 0) override;
  void FrameRect(const XRect& r, const XColor& color, XPoint pen = XPoint(1, 1), int32_t mode = 0) override;
  void FillRect(const XRect& r, const XColor& color, int32_t mode = 0) override;
  void FrameRoundRect(const XRect& r, int16_t cornerWidth, int16_t cornerHeight, const XColor& color,
                      XPoint pen = XPoint(1, 1), int32_t mode = 0) override;
  void FillRoundRect(const XRect& r, int16_t cornerWidth, int16_t cornerHeight, const XColor& color,
                     int32_t mode = 0) override;
  void FrameOval(const XRect& r, const XColor& color, XPoint pen = XPoint(1, 1), int32_t mode = 0) override;
  void FillOval(const XRect& r, const XColor& color, int32_t mode = 0) override;
  // The text in the static palette's nearest index to the style's colour,
  // through a one-bit mask; the background is left as it is.
  void DrawText(const char* text, const XRect& r, const XTextStyle& style) override;
  void DrawPixelMap(XPixelMap& map, const XRect& srcRect, const XRect& destRect, const XRect* clip,
                    int flags) override;
  using XDrawer::DrawPixelMap;

  XPixelMap& GetPixelMap() const { return m_map; }
  // The clip box in map coordinates: the map's bounds, cut to the region's
  // bounding box when there is a region.
  XRect GetDeviceClipBox();

 private:
  XRasterTarget MakeRasterTarget();
  XRasteriser MakeRasteriser();

  XPixelMap& m_map;
  XPoint m_origin;
  CRegion m_clip;  // logical coordinates; no handle: no clip beyond the map
};
