#pragma once
// What the pane tree needs of the window that shows it: damage and repaint
// of its client area, where that area lies on the screen, and the device
// context the port drawer paints on. The framework window implements it; a
// root pane reaches it through GetPaneHost.

#include "framework/core/XGeometry.h"
#include "framework/graphics/XPortDrawer.h"
#include "platform/Messages.h"

class XPaneHost : public XPortWindow {
 public:
  virtual ~XPaneHost() = default;

  // Rectangles in client coordinates. Invalidate never erases; both do
  // nothing while the system window does not exist.
  virtual void Invalidate(const XRect& r) = 0;
  virtual void Validate(const XRect& r) = 0;
  // Repaints the invalid area now.
  virtual void Update() = 0;
  // The screen position of the client area's top-left.
  virtual XPoint GetScreenOrigin() = 0;
  // The system window of the client area (movies play in it); none here.
  virtual platform::WindowHandle GetSystemWindow() { return platform::kNoWindow; }
};
