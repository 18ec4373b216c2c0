/*
 * Routes commands, keys and broadcasts along supervisor chains and keeps the process's one focus
 * target. Dispatch offers a command or key to a target, then recurses through m_supervisor until
 * one handles it. Targets and watches meet in a shared list under one mutex: a watch is listed
 * while it follows a target, and a dying target clears the watches that point at it.
 */
#include "framework/appbase/XCmdTarget.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {
XCmdTarget* g_focus = nullptr;

// Every watch that follows a target. Targets die on the main thread, but a
// watch may be made where a background read starts.
struct Watches {
  std::mutex mutex;
  std::vector<XCmdTargetWatch*> list;
};

Watches& AllWatches() {
  static Watches* watches = new Watches;  // never destroyed: static targets die late
  return *watches;
}
}  // namespace

XCmdTarget::~XCmdTarget() {
  {
    Watches& w = AllWatches();
    std::lock_guard<std::mutex> lock(w.mutex);
    // A cleared watch stays listed; it leaves the list when it is set to null or destroyed.
    for (XCmdTargetWatch* watch : w.list)
      if (watch->m_target == this) watch->m_target = nullptr;
  }
  if (g_focus != this) return;
  // Walks up past supervisors that refuse; if none accepts, heir ends as null and nothing has the
  // focus.
  XCmdTarget* heir = m_supervisor;
  while (heir && !heir->CanTakeFocus()) heir = heir->m_supervisor;
  g_focus = heir;
  // The derived parts of this are already destroyed, so OnTakeFocus may use the pointer only as a
  // plain XCmdTarget.
  if (heir) heir->OnTakeFocus(this);
}

void XCmdTarget::Broadcast() {
  // Collected first because the links run upward while the calls go from the outermost down.
  std::vector<XCmdTarget*> chain;
  for (XCmdTarget* t = this; t; t = t->m_supervisor) chain.push_back(t);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->OnBroadcast();
}

bool XCmdTarget::DispatchCommand(uint32_t id, XCmdTarget* source) {
  if (id == 0) return false;
  // Read before the handler runs, so no member is touched after it, even if the handler deleted
  // this target.
  XCmdTarget* supervisor = m_supervisor;
  bool handled = HandleCommand(id, source);
  if (handled || !supervisor) return handled;
  return supervisor->DispatchCommand(id, source);
}

bool XCmdTarget::DispatchKeyDown(XEvent* event) {
  bool handled = HandleKeyDown(event);
  if (handled || !m_supervisor) return handled;
  return m_supervisor->DispatchKeyDown(event);
}

bool XCmdTarget::DispatchKeyUp(XEvent* event) {
  bool handled = HandleKeyUp(event);
  if (handled || !m_supervisor) return handled;
  return m_supervisor->DispatchKeyUp(event);
}

XCmdTarget* XCmdTarget::GetFocus() {
  return g_focus;
}

bool XCmdTarget::SetFocus(XCmdTarget* target) {
  XCmdTarget* old = g_focus;
  if (target == old) return true;
  if (target && !target->CanTakeFocus()) return false;
  if (old && !old->CanReleaseFocus(target)) return false;
  // Set before OnTakeFocus, so GetFocus already answers the new target inside it.
  g_focus = target;
  if (target) target->OnTakeFocus(old);
  return true;
}

bool XCmdTarget::IsInFocusChain() const {
  for (const XCmdTarget* t = g_focus; t; t = t->m_supervisor)
    if (t == this) return true;
  return false;
}

bool XCmdTarget::DoCommand(uint32_t id, XCmdTarget* source) {
  DispatchCommand(id, source);
  return true;
}

XCmdTargetWatch::XCmdTargetWatch(XCmdTarget* target) : m_target(nullptr) {
  Set(target);
}

XCmdTargetWatch::~XCmdTargetWatch() {
  Watches& w = AllWatches();
  std::lock_guard<std::mutex> lock(w.mutex);
  w.list.erase(std::remove(w.list.begin(), w.list.end(), this), w.list.end());
}

XCmdTarget* XCmdTargetWatch::Get() const {
  Watches& w = AllWatches();
  std::lock_guard<std::mutex> lock(w.mutex);
  return m_target;
}

void XCmdTargetWatch::Set(XCmdTarget* target) {
  Watches& w = AllWatches();
  std::lock_guard<std::mutex> lock(w.mutex);
  // Keeps the entry single when a watch moves from one target to another.
  const bool listed = std::find(w.list.begin(), w.list.end(), this) != w.list.end();
  if (target && !listed) w.list.push_back(this);
  if (!target && listed) w.list.erase(std::remove(w.list.begin(), w.list.end(), this), w.list.end());
  m_target = target;
}
