#pragma once
// Trackers own the mouse from a mouse-down to the matching mouse-up: while
// one is current, every move and the mouse-up go to it. There is at most
// one current tracker; a new tracker becomes current when it is made (the
// one it replaces is neither ended nor deleted), and deleting any tracker
// leaves none current. A tracker never deletes itself: the pane tree, or
// whoever began it, deletes it after its End.

#include <cstdint>

#include "framework/appbase/XEvent.h"
#include "framework/core/XSafePtr.h"

class XBasicPane;

class XBaseTracker : public MSafePtrTarget {
 public:
  explicit XBaseTracker(bool reportUnmoved);
  ~XBaseTracker() override;
  XBaseTracker(const XBaseTracker&) = delete;
  XBaseTracker& operator=(const XBaseTracker&) = delete;

  // Keeps e as the begin event and maps it; OnBegin sees e as it came.
  virtual void Begin(const XEvent& e);
  // OnTrack with the mapped event when its point moved (or always when
  // unmoved events are reported).
  virtual void Track(const XEvent& e);
  // OnEnd with the mapped event, moved or not.
  virtual void End(const XEvent& e);
  virtual void OnBegin(const XEvent& e) {}
  virtual XEvent MapEvent(const XEvent& e) { return e; }
  virtual void OnTrack(const XEvent& e) {}
  virtual void OnEnd(const XEvent& e) {}

  bool IsTracking() const { return m_tracking; }
  bool ReportsUnmoved() const { return m_reportUnmoved; }
  const XEvent& GetBeginEvent() const { return m_beginEvent; }
  const XEvent& GetPreviousEvent() const { return m_previousEvent; }
  const XEvent& GetCurrentEvent() const { return m_currentEvent; }
  // True while Begin, Track or End runs.
  bool IsInCall() const { return m_callDepth > 0; }
  // Trackers made so far; a tracker's number is the count when it was made.
  static uint32_t GetMadeCount();
  uint32_t GetSerial() const { return m_serial; }

  // The current tracker of whatever kind.
  static XBaseTracker* GetCurrentBase();

 protected:
  bool m_tracking = false;
  XEvent m_beginEvent;
  XEvent m_previousEvent;
  XEvent m_currentEvent;
  bool m_reportUnmoved;

 private:
  class CallScope;

  int32_t m_callDepth = 0;
  uint32_t m_serial;
};

// A tracker that forwards its hooks to a pane's tracking slots. Points are
// in that pane's local coordinates. The pane is not owned; when it is
// destroyed the tracker is deleted with it (or, when that happens inside
// one of the tracker's own calls, right after that call, by whoever made
// the call).
class XTracker : public XBaseTracker {
 public:
  XTracker(XBasicPane* pane, bool reportUnmoved);

  void OnBegin(const XEvent& e) override;
  XEvent MapEvent(const XEvent& e) override;
  void OnTrack(const XEvent& e) override;
  void OnEnd(const XEvent& e) override;

  // The pane, or none once it has been destroyed.
  XBasicPane* GetPane() const { return m_pane.Get(); }
  // The current tracker when it is an XTracker, else none.
  static XTracker* GetCurrent();

 private:
  XSafePtr<XBasicPane> m_pane;
};
