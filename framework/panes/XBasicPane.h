#pragma once
// The node of the pane tree. A pane is a rectangle of a window with its own
// coordinates: its frame is given in its parent's coordinates and its local
// rectangle is (0, 0, width, height). It draws itself, reports the areas
// that need redrawing up the tree (clipped to every ancestor) to the window,
// is found under the mouse, and passes on to its parent what it does not
// handle. Panes are command targets whose supervisor is the parent pane, and
// streamable (their record: version, id, frame, visible, opaque).

#include <cstdint>

#include "framework/appbase/XCmdTarget.h"
#include "framework/appbase/XEvent.h"
#include "framework/core/XGeometry.h"
#include "framework/core/XSafePtr.h"
#include "framework/panes/XStreamable.h"

class XDrawer;
class XPane;
class XPaneHitTestFilter;
class XPaneHost;
class XTracker;

class XBasicPane : public XCmdTarget, public XStreamable, public MSafePtrTarget {
 public:
  // With a parent, the pane is appended to its children and drawn at once.
  XBasicPane(uint32_t id, XPane* parent, const XRect& frame);
  // From a record; outside any tree until added to a pane.
  explicit XBasicPane(XInStream& s);
  // Leaves its parent (invalidating its area); a tracker on it is deleted
  // and the pane under the mouse is cleared when it is this pane.
  ~XBasicPane() override;

  // Command target: a plain pane never takes the focus.
  void OnTakeFocus(XCmdTarget* previous) override;
  bool CanReleaseFocus(XCmdTarget* next) override;

  // Streaming.
  void Read(XInStream& s) override;
  void Write(XOutStream& s) const override;

  // The redraw flag is accepted and ignored.
  virtual void Show(bool shown, bool redraw);
  // Draws the pane now through a drawer on its window.
  virtual void DrawNow(const XRect* update);
  // Draws the pane, clipped to its local rectangle and to the update
  // rectangle when given; the drawer's origin is this pane's local origin.
  virtual void Draw(XDrawer& d, const XRect* update);
  // The window repaints its invalid area now.
  virtual void Update();
  // The pane's own painting in local coordinates, clip already set.
  virtual void DrawContent(XDrawer& d, const XRect* update) {}
  // Reports r (local) as needing redraw: clipped to this pane, then to each
  // ancestor, then to the window. Hidden panes report nothing.
  virtual void Invalidate(const XRect& r, bool erase);
  // Reports r (local) as drawn, the same way.
  virtual void Validate(const XRect& r);
  // Hooks with the rectangle clipped to the pane.
  virtual void OnInvalidate(const XRect& r, bool erase) {}
  virtual void OnValidate(const XRect& r) {}
  virtual XPaneHitTestFilter* GetHitTestFilter();
  // The filter's test (none: GetHitTestFilter's) of this pane at the point.
  virtual bool HitTest(XPoint local, XPaneHitTestFilter* filter);
  // The top-most, deepest pane under the point that passes the filter.
  virtual XBasicPane* FindPaneAt(XPoint local, XPaneHitTestFilter* filter);
  virtual bool IsActive() { return true; }
  // Routing: the handler here, then the parent with the point converted,
  // until one handles it. While a tracker exists, moves and the mouse-up
  // go to it instead.
  virtual bool DoMouseDown(const XEvent& e);
  virtual bool DoMouseUp(const XEvent& e);
  // Only while this pane is the current tracker's.
  virtual bool WantsMouseMoves() { return IsTrackedPane(); }
  virtual bool DoMouseMove(const XEvent& e);
  virtual bool DoMouseEnter();
  virtual bool DoMouseLeave();
  // Handlers: true when handled.
  virtual bool OnMouseDown(const XEvent& e) { return false; }
  virtual bool OnMouseUp(const XEvent& e) { return false; }
  virtual bool OnMouseMove(const XEvent& e) { return false; }
  virtual bool OnMouseEnter() { return false; }
  virtual bool OnMouseLeave() { return false; }
  // The current tracker is an XTracker on this pane.
  virtual bool IsTrackedPane();
  // Tracking slots, called by an XTracker on this pane.
  virtual void OnTrackBegin(XTracker& tracker, const XEvent& e) {}
  virtual XEvent MapTrackEvent(XTracker& tracker, const XEvent& e) { return e; }
  virtual void OnTrack(XTracker& tracker, const XEvent& e) {}
  virtual void OnTrackEnd(XTracker& tracker, const XEvent& e) {}
  virtual void SetID(uint32_t id) { m_id = id; }
  virtual XBasicPane* FindPaneByID(uint32_t id);
  // The parent's; none without a parent. The top pane answers its window.
  virtual XPaneHost* GetPaneHost();
  // Stores the pointer only.
  virtual void SetParent(XPane* parent);
  // The top-left of the frame.
  virtual XPoint GetLocalOrigin() { return m_frame.TopLeft(); }
  // With redraw, the old area is invalidated (erase) and then the new one.
  virtual void SetFrame(const XRect& frame, bool redraw);

  uint32_t GetID() const { return m_id; }
  // None also once the parent has been destroyed.
  XPane* GetParent() const;
  bool IsVisible() const { return m_visible; }
  // This pane and every ancestor are visible.
  bool IsShownInTree() const;
  // The pane paints every pixel of its frame.
  bool IsOpaque() const { return m_opaque; }
  void SetOpaque(bool opaque) { m_opaque = opaque; }
  void Hide(bool redraw) { Show(false, redraw); }

  void InvalidateAll(bool erase);
  void InvalidateRect(const XRect& r, bool erase) { Invalidate(r, erase); }

  const XRect& GetFrame() const { return m_frame; }
  XPoint GetTopLeft() const { return m_frame.TopLeft(); }
  XSize GetSize() const { return m_frame.Size(); }
  int32_t GetWidth() const { return m_frame.Width(); }
  int32_t GetHeight() const { return m_frame.Height(); }
  XRect GetLocalRect() const { return XRect(XPoint(), m_frame.Size()); }
  void MoveTo(XPoint topLeft, bool redraw);
  void MoveBy(XPoint offset, bool redraw);
  void Resize(XSize size, bool redraw);

  XPoint LocalToParent(XPoint p) { return p + GetLocalOrigin(); }
  XRect LocalToParentRect(const XRect& r) { return r + GetLocalOrigin(); }
  XPoint ParentToLocal(XPoint p) { return p - GetLocalOrigin(); }
  XRect ParentToLocalRect(const XRect& r) { return r - GetLocalOrigin(); }
  XPoint LocalToGlobal(XPoint p) { return p + GetGlobalOrigin(); }
  XRect LocalToGlobalRect(const XRect& r) { return r + GetGlobalOrigin(); }
  XPoint GlobalToLocal(XPoint p) { return p - GetGlobalOrigin(); }
  XRect GlobalToLocalRect(const XRect& r) { return r - GetGlobalOrigin(); }
  XPoint LocalToScreen(XPoint p) { return p + GetScreenOrigin(); }
  XRect LocalToScreenRect(const XRect& r) { return r + GetScreenOrigin(); }
  XPoint ScreenToLocal(XPoint p) { return p - GetScreenOrigin(); }
  XRect ScreenToLocalRect(const XRect& r) { return r - GetScreenOrigin(); }

  // The sum of the local origins of this pane and its ancestors below the
  // given one (none: up to and including the root).
  XPoint GetOriginRelativeTo(const XBasicPane* ancestor);
  // Where this pane's (0, 0) lies in the window's client area.
  XPoint GetGlobalOrigin() { return GetOriginRelativeTo(nullptr); }
  // The global origin plus the window's place on the screen.
  XPoint GetScreenOrigin();
  // The top-most ancestor; none for a pane without a parent.
  XBasicPane* GetRoot();

  // The program's pane under the mouse. Changing it tells the old pane it
  // was left and then the new one it was entered.
  static void SetMouseOverPane(XBasicPane* pane);
  static XBasicPane* GetMouseOverPane();

 protected:
  // The id as text for diagnostics.
  const char* IdText() const;

 private:
  void ReadFields(XInStream& s);

  uint32_t m_id = 0;
  // Safe, so a pane taken out of its parent never reaches a dead one.
  XSafePtr<XPane> m_parent;
  XRect m_frame;
  bool m_visible = true;
  bool m_opaque = false;
};
