/*
 * Keeps the one current tracker and turns raw mouse events into tracker hooks. Begin comes first,
 * then any number of Track calls, then End; each stores the mapped event before calling its hook.
 * XTracker passes the hooks on to its pane for as long as that pane exists.
 */
#include "framework/panes/XTracker.h"

#include "framework/panes/XBasicPane.h"

namespace {
XBaseTracker* g_current = nullptr;
uint32_t g_made = 0;
}  // namespace

class XBaseTracker::CallScope {
 public:
  explicit CallScope(XBaseTracker& t) : m_tracker(t) { ++m_tracker.m_callDepth; }
  // Writes to the tracker after the hook has returned, so a tracker must not be deleted inside its
  // own call.
  ~CallScope() { --m_tracker.m_callDepth; }
  CallScope(const CallScope&) = delete;
  CallScope& operator=(const CallScope&) = delete;

 private:
  XBaseTracker& m_tracker;
};

XBaseTracker::XBaseTracker(bool reportUnmoved) : m_reportUnmoved(reportUnmoved), m_serial(++g_made) {
  g_current = this;
}

XBaseTracker::~XBaseTracker() {
  g_current = nullptr;
}

XBaseTracker* XBaseTracker::GetCurrentBase() {
  return g_current;
}

uint32_t XBaseTracker::GetMadeCount() {
  return g_made;
}

void XBaseTracker::Begin(const XEvent& e) {
  CallScope scope(*this);
  m_tracking = true;
  m_beginEvent = e;
  // Mapped while m_currentEvent is still unset, so a map that answers with the current event
  // yields an empty one here.
  m_currentEvent = MapEvent(e);
  OnBegin(m_beginEvent);
}

void XBaseTracker::Track(const XEvent& e) {
  CallScope scope(*this);
  m_previousEvent = m_currentEvent;
  m_currentEvent = MapEvent(e);
  if (m_currentEvent.GetWhere() != m_previousEvent.GetWhere() || m_reportUnmoved) OnTrack(m_currentEvent);
}

void XBaseTracker::End(const XEvent& e) {
  CallScope scope(*this);
  m_previousEvent = m_currentEvent;
  m_currentEvent = MapEvent(e);
  OnEnd(m_currentEvent);
  // Cleared last, so OnEnd still sees IsTracking() as true.
  m_tracking = false;
}

XTracker::XTracker(XBasicPane* pane, bool reportUnmoved) : XBaseTracker(reportUnmoved), m_pane(pane) {}

void XTracker::OnBegin(const XEvent& e) {
  if (XBasicPane* pane = GetPane()) pane->OnTrackBegin(*this, e);
}

XEvent XTracker::MapEvent(const XEvent& e) {
  XBasicPane* pane = GetPane();
  return pane ? pane->MapTrackEvent(*this, e) : e;
}

void XTracker::OnTrack(const XEvent& e) {
  if (XBasicPane* pane = GetPane()) pane->OnTrack(*this, e);
}

void XTracker::OnEnd(const XEvent& e) {
  if (XBasicPane* pane = GetPane()) pane->OnTrackEnd(*this, e);
}

XTracker* XTracker::GetCurrent() {
  return dynamic_cast<XTracker*>(XBaseTracker::GetCurrentBase());
}
