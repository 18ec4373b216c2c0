#pragma once
// The scanning pointer: an image drawn over a window at a position in the
// root pane's coordinates. It is never drawn into any pane's pixels: it is
// composed in a buffer of its own size over a copy of the background (the
// screen's layer pane) and painted last, over the window. A move
// invalidates only its own rectangle.

#include <cstdint>
#include <memory>

#include "framework/appbase/XCmdTarget.h"
#include "framework/core/XGeometry.h"

class XDrawer;
class XPixelMap;
class XWindow;

class XScanPointer {
 public:
  explicit XScanPointer(XWindow* window = nullptr);
  virtual ~XScanPointer();
  XScanPointer(const XScanPointer&) = delete;
  XScanPointer& operator=(const XScanPointer&) = delete;

  virtual void SetVisible(bool visible);
  // Invalidates the pointer's rectangle of the window when visible (or
  // forced); nothing without a window or an image.
  virtual void Invalidate(bool force);
  virtual void MoveTo(XPoint position);
  // Takes the image over; null leaves no image.
  virtual void SetImage(XPixelMap* image);
  // Raises when the image cannot be loaded; the old image stays then.
  virtual void SetImageID(int32_t imageId);
  virtual void SetWindow(XWindow* window);
  // The clip is in the window's client coordinates (null: no clip).
  virtual void Draw(XDrawer& drawer, const XRect* clip);

  XWindow* GetWindow() const;
  XPoint GetPosition() const { return m_position; }
  bool IsVisible() const { return m_visible; }
  XPixelMap* GetImage() const { return m_image.get(); }
  // The pointer's rectangle in the root pane's coordinates.
  XRect GetRect() const;

 private:
  // Where the root pane's (0, 0) lies in the window's client area.
  XPoint RootOrigin() const;
  // Copies what the screen's layer pane shows under the pointer.
  void CopyBackground();

  XCmdTargetWatch m_window;
  XPoint m_position;
  std::unique_ptr<XPixelMap> m_image;
  std::unique_ptr<XPixelMap> m_buffer;
  bool m_visible = false;
};
