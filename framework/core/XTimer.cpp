/*
 * Polls timers from a list of managers: IdleAll walks the managers, Idle walks one manager's
 * timers and calls OnTime on those that are due. Passes in progress are chained as cursors, and
 * removals and additions adjust those cursors, so OnTime can change either list under a running
 * pass. The global manager and the list of managers are made on first use and freed with their
 * last user. This shared state has no lock.
 */
#include "framework/core/XTimer.h"

#include <algorithm>

#include "framework/core/XClock.h"
#include "platform/Trace.h"

namespace {
XTimerMgr* g_global = nullptr;
XPtrList<XTimerMgr*>* g_managers = nullptr;
int32_t g_managerCount = 0;
ZPassCursor<XPosition>* g_idleAllPasses = nullptr;

// The position after a node, null after the tail.
template <class T>
XPosition After(const XPtrList<T>& list, XPosition position) {
  list.GetNext(position);
  return position;
}
}  // namespace

XTimer::XTimer(XTimerMgr* manager, int32_t period, bool stopped)
    : m_manager(manager ? manager : XTimerMgr::GlobalOrMake()),
      m_stopped(stopped),
      m_period(period),
      m_last(XGetMilliseconds()) {
  try {
    m_manager->AddTimer(this);
  } catch (...) {
    // The destructor does not run when a constructor throws, so a global manager left without
    // timers is freed here.
    if (m_manager == g_global && m_manager->GetTimerCount() == 0) {
      delete g_global;
      g_global = nullptr;
    }
    throw;
  }
}

XTimer::XTimer(int32_t period, bool stopped) : XTimer(nullptr, period, stopped) {}

XTimer::~XTimer() {
  // The manager was deleted first and cleared this pointer.
  if (!m_manager) return;
  m_manager->RemoveTimer(this);
  if (m_manager == g_global && m_manager->GetTimerCount() == 0) {
    g_global = nullptr;
    delete m_manager;
  }
}

XTimerMgr::XTimerMgr(bool suspended) : m_suspended(suspended) {
  if (!g_managers) g_managers = new XPtrList<XTimerMgr*>;
  try {
    g_managers->AddTail(this);
  } catch (...) {
    // The count is raised only after the list has taken the manager, so 0 means that no other
    // manager uses the list.
    if (g_managerCount == 0) {
      delete g_managers;
      g_managers = nullptr;
    }
    throw;
  }
  ++g_managerCount;
}

XTimerMgr::~XTimerMgr() {
  // Idle may be further up the stack, inside OnTime; ending its passes keeps it from touching the
  // list once this object is gone.
  ZPassCursor<XPosition>::EndAll(m_passes);
  if (this == g_global) g_global = nullptr;
  if (XPosition p = g_managers->Find(this)) {
    // An IdleAll pass about to visit this manager moves on to the one after it. This has to come
    // before RemoveAt, while the node can still be read.
    ZPassCursor<XPosition>::Retarget(g_idleAllPasses, p, After(*g_managers, p));
    g_managers->RemoveAt(p);
  }
  if (--g_managerCount == 0) {
    ZPassCursor<XPosition>::EndAll(g_idleAllPasses);
    delete g_managers;
    g_managers = nullptr;
  }
  // Timers that outlive their manager must not reach back into it.
  for (XPosition p = m_timers.GetHeadPosition(); p;) m_timers.GetNext(p)->m_manager = nullptr;
}

void XTimerMgr::Idle() {
  ZPassCursor<XPosition> pass(m_passes, m_timers.GetHeadPosition());
  while (pass.More()) {
    // The cursor moves past the timer before OnTime runs, so the timer may delete itself.
    XTimer* timer = m_timers.GetNext(pass.Next());
    if (timer->m_stopped) continue;
    const int32_t now = XGetMilliseconds();
    if (XElapsed(now, timer->m_last) < timer->m_period) continue;
    // Set before OnTime, because the timer may be gone afterwards and because a SetLastTime made
    // inside OnTime must stand.
    timer->m_last = now;
    timer->OnTime();  // may delete this manager: the pass then ends
  }
}

void XTimerMgr::AddTimer(XTimer* timer) {
  // A pass that has reached the end (inside its last OnTime) still visits it.
  ZPassCursor<XPosition>::Inserted(m_passes, m_timers.AddTail(timer), nullptr);
}

void XTimerMgr::RemoveTimer(XTimer* timer) {
  XPosition p = m_timers.Find(timer);
  if (!p) {
    XTrace("XDebug", "XTimerMgr::RemoveTimer couldn't find the timer!");
    return;
  }
  ZPassCursor<XPosition>::Retarget(m_passes, p, After(m_timers, p));
  m_timers.RemoveAt(p);
}

void XTimerMgr::IdleAll() {
  if (!g_managers) return;
  ZPassCursor<XPosition> pass(g_idleAllPasses, g_managers->GetHeadPosition());
  while (pass.More()) {
    XTimerMgr* manager = g_managers->GetNext(pass.Next());
    if (!manager->m_suspended) manager->Idle();
  }
}

int32_t XTimerMgr::TimeToNextFiring() {
  if (!g_managers) return -1;
  const int32_t now = XGetMilliseconds();
  int32_t best = -1;
  // No timer code runs in this walk, so plain positions do without a cursor.
  for (XPosition m = g_managers->GetHeadPosition(); m;) {
    const XTimerMgr* manager = g_managers->GetNext(m);
    if (manager->m_suspended) continue;
    for (XPosition t = manager->m_timers.GetHeadPosition(); t;) {
      const XTimer* timer = manager->m_timers.GetNext(t);
      if (timer->m_stopped) continue;
      // With a period of 300, 20 ms elapsed gives 280, while 500 ms elapsed gives -200, raised to
      // 0. Waits are thus never negative, which leaves -1 free to mean that none was found.
      const int32_t wait = std::max(0, timer->m_period - XElapsed(now, timer->m_last));
      if (best < 0 || wait < best) best = wait;
    }
  }
  return best;
}

XTimerMgr* XTimerMgr::GetGlobal() {
  return g_global;
}

int32_t XTimerMgr::GetManagerCount() {
  return g_managerCount;
}

XTimerMgr* XTimerMgr::GlobalOrMake() {
  if (!g_global) g_global = new XTimerMgr(false);
  return g_global;
}
