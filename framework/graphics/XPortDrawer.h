#pragma once
// The drawer on a device context of the window layer, with the system's
// drawing conventions: lines leave out their end point; round rectangles
// and ovals include their right and bottom edges; frames lie inside their
// shape, pen width wide at the sides and pen height high at top and
// bottom; text has a transparent background; pixel maps are copied opaque
// and unmirrored whatever the flags. The mode is ignored.
//
// The origin is the viewport origin: logical coordinates plus the origin
// give the context's (client) coordinates. The clip region is the
// system's: it lies in client coordinates, so SetClipRect, SetClipRegion
// and GetClipRegion work in those, while ExcludeClipRect,
// IntersectClipRect, GetClipBox and the visibility tests work in logical
// coordinates. Drawing is cut to the clip region and to the context's own
// visible area. Without a context every operation does nothing.

#include "framework/core/XGeometry.h"
#include "framework/graphics/CRegion.h"
#include "framework/graphics/XDrawer.h"
#include "platform/Messages.h"

namespace platform {
class DeviceContext;
}  // namespace platform

// What the port drawer needs of a framework window: a context on it and
// the context's return.
class XPortWindow {
 public:
  virtual platform::DeviceContext* GetDC() = 0;
  virtual void ReleaseDC(platform::DeviceContext* dc) = 0;

 protected:
  ~XPortWindow() = default;
};

// What it needs of a pane: the window that hosts it (none while it is in
// no window) and where its local origin lies in that window.
class XPortPane {
 public:
  virtual XPortWindow* GetPaneHost() = 0;
  virtual XPoint GetWindowOrigin() = 0;

 protected:
  ~XPortPane() = default;
};

// A window of the window layer as a port window.
class XPlatformPortWindow : public XPortWindow {
 public:
  explicit XPlatformPortWindow(platform::WindowHandle window) : m_window(window) {}
  platform::DeviceContext* GetDC() override;
  void ReleaseDC(platform::DeviceContext* dc) override;

 private:
  platform::WindowHandle m_window;
};

class XPortDrawer : public XDrawer {
 public:
  // On a context handed in (never released here); set up for the pane
  // when one is given.
  explicit XPortDrawer(platform::DeviceContext* dc, XPortPane* pane = nullptr);
  // On the context of the pane's host window, set up for the pane; no
  // context when the pane has no host.
  explicit XPortDrawer(XPortPane& pane);
  // On the window's context.
  explicit XPortDrawer(XPortWindow& window);
  // Gives a context taken from a window back.
  ~XPortDrawer() override;
  XPortDrawer(const XPortDrawer&) = delete;
  XPortDrawer& operator=(const XPortDrawer&) = delete;

  // The client size of the context's window.
  XSize GetSize() override;
  XPoint GetOrigin() override { return m_origin; }
  void SetOrigin(XPoint p) override { m_origin = p; }
  void OffsetOrigin(XPoint delta) override { m_origin += delta; }
  void ResetClip() override;
  // out without a handle when there is no clip region; XRangeException
  // without a context.
  void GetClipRegion(CRegion& out) override;
  // A region without a handle removes the clip.
  void SetClipRegion(const CRegion& region) override;
  void SetClipRect(const XRect& r) override;
  void ExcludeClipRect(const XRect& r) override;
  void IntersectClipRect(const XRect& r) override;
  XRect GetClipBox() override;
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
  void DrawText(const char* text, const XRect& r, const XTextStyle& style) override;
  void DrawPixelMap(XPixelMap& map, const XRect& srcRect, const XRect& destRect, const XRect* clip,
                    int flags) override;
  using XDrawer::DrawPixelMap;

  // The origin becomes the pane's origin in its window.
  virtual void SetUpFromPane(XPortPane& pane);

  platform::DeviceContext* GetDC() const { return m_dc; }
  // The palette index a colour is drawn in: the nearest entry of the
  // context's palette, or of the system palette when none is selected.
  uint8_t ColorIndex(const XColor& color) const;

 private:
  // Where drawing may land, in client coordinates: the context's visible
  // area cut to the clip region.
  ZRegion VisibleRegion() const;
  // Fills a shape given in client coordinates.
  void Paint(const ZRegion& shape, uint8_t index);
  // The client rectangle of the context's window.
  XRect ClientBounds() const;

  platform::DeviceContext* m_dc = nullptr;
  XPortWindow* m_window = nullptr;
  XPoint m_origin;
  CRegion m_clip;  // client coordinates; no handle: no clip region
};
