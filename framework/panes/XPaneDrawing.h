#pragma once
// TEMPORARY stand-in for the graphics layer, until its drawers and pixel
// maps are merged.

#include <cstdint>
#include <memory>

#include "framework/core/XGeometry.h"
#include "framework/graphics/XPixelMap.h"

class XBasicPane;

class CRegion {
 public:
  XRect box;
  bool has = false;
};

class XDrawer {
 public:
  virtual ~XDrawer() = default;
  virtual XPoint GetOrigin() = 0;
  virtual void SetOrigin(XPoint p) = 0;
  virtual void OffsetOrigin(XPoint d) = 0;
  virtual void SaveClip(CRegion& r) = 0;
  virtual void RestoreClip(const CRegion& r) = 0;
  virtual void ClipToRect(const XRect& r) = 0;
  virtual bool IsRectVisible(const XRect& r) = 0;
  virtual void DrawPixelMap(XPoint at, XPixelMap& map, const XRect* update, uint8_t flags) = 0;
};

std::unique_ptr<XDrawer> XMakePaneDrawer(XBasicPane& pane);
std::unique_ptr<XPixelMap> XLoadPanePicture(uint32_t id);
inline XSize XPanePictureSize(const XPixelMap& m) {
  return m.GetSize();
}
inline void XDrawPanePicture(XDrawer& d, XPoint at, XPixelMap& m, const XRect* u, uint8_t f) {
  d.DrawPixelMap(at, m, u, f);
}
