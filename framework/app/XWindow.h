#pragma once
// The framework's window: the command target that stands for the system
// window the screens are shown in (the view). It takes the view's mouse and
// key messages, offers them first to the scanning manager and otherwise
// routes them: mouse events to the pane under the point (or to the pane of
// the tracker that is dragging), key events to the focus target. It passes
// the pane tree's invalidation on to the system window and draws the tree
// when the view paints. Its supervisor is the module built on it.

#include <cstdint>

#include "framework/appbase/XCmdTarget.h"
#include "framework/appbase/XEvent.h"
#include "framework/core/XGeometry.h"
#include "framework/graphics/XPaneHost.h"
#include "platform/Messages.h"

class XBasicPane;
class XTopPane;

namespace platform {
class DeviceContext;
}

class XWindow : public XCmdTarget {
 public:
  // The system window is not owned.
  explicit XWindow(platform::WindowHandle osWindow, XTopPane* topPane = nullptr);
  ~XWindow() override;

  platform::WindowHandle GetOSWindow() const { return m_osWindow; }
  XTopPane* GetTopPane() const { return m_topPane; }
  void SetTopPane(XTopPane* topPane) { m_topPane = topPane; }
  // The system window still exists.
  bool IsValid() const;

  // Marks the rectangle (client coordinates) for repainting without
  // erasing; false when the system window is not valid.
  virtual bool Invalidate(const XRect& r);
  virtual void Validate(const XRect& r);
  // Repaints what is marked, now.
  virtual void Update();
  virtual bool OnKeyDownEvent(const XEventMessage& part);
  virtual bool OnKeyUpEvent(const XEventMessage& part);
  // Selects the application palette and draws the panes in the rectangle,
  // or in the context's clip box when none is given. The view calls it when
  // it paints.
  virtual void Draw(platform::DeviceContext* dc, const XRect* r);
  // The view calls these for left-button presses (and double clicks),
  // releases and moves; each answers whether a receiver handled the event.
  virtual bool OnMouseDownEvent(const XEventMessage& part);
  virtual bool OnMouseUpEvent(const XEventMessage& part);
  virtual bool OnMouseMoveEvent(const XEventMessage& part);
  virtual bool DoMouseUp(const XEventMessage& part);
  virtual bool DoKeyDown(const XEventMessage& part);
  virtual bool DoKeyUp(const XEventMessage& part);
  // Draws the top pane through a port drawer, then the scanning pointer.
  virtual void DrawPanes(platform::DeviceContext* dc, const XRect* r);
  virtual bool DoMouseDown(const XEventMessage& part);
  virtual bool DoMouseMove(const XEventMessage& part);

  // A context of the system window with the application palette selected;
  // null when the system window is gone. Give it back with ReleaseDC.
  platform::DeviceContext* GetDC();
  void ReleaseDC(platform::DeviceContext* dc);
  XRect GetClientRect() const;
  // The client area's top-left on the screen.
  XPoint GetScreenOrigin() const;
  // What the top pane reports its damage to and port drawers draw on.
  XPaneHost* GetPaneHost() { return &m_host; }

  // The pane the previous press reached (none once it is destroyed).
  static XBasicPane* GetLastMouseDownTarget();

 private:
  // The pane tree's view of this window.
  class Host : public XPaneHost {
   public:
    explicit Host(XWindow& window) : m_window(window) {}
    void Invalidate(const XRect& r) override { m_window.Invalidate(r); }
    void Validate(const XRect& r) override { m_window.Validate(r); }
    void Update() override { m_window.Update(); }
    XPoint GetScreenOrigin() override { return m_window.GetScreenOrigin(); }
    platform::WindowHandle GetSystemWindow() override { return m_window.GetOSWindow(); }
    platform::DeviceContext* GetDC() override { return m_window.GetDC(); }
    void ReleaseDC(platform::DeviceContext* dc) override { m_window.ReleaseDC(dc); }

   private:
    XWindow& m_window;
  };

  // The event in the top pane's coordinates, or false without a top pane
  // or when the point misses it.
  bool MakeTopPaneEvent(const XEventMessage& part, XEvent& event);

  platform::WindowHandle m_osWindow;
  XTopPane* m_topPane;
  Host m_host{*this};
};
