#pragma once
// The root of command routing. Commands and keys a target does not handle
// climb its supervisor chain (pane, parent panes, top pane, window, module,
// application). One target in the process holds the focus; key events and
// commands posted without a target start there.

#include <cstdint>

class XEvent;

class XCmdTarget {
 public:
  explicit XCmdTarget(XCmdTarget* supervisor = nullptr) : m_supervisor(supervisor) {}
  // A dying focus target hands the focus to the first supervisor that takes it.
  virtual ~XCmdTarget();
  XCmdTarget(const XCmdTarget&) = delete;
  XCmdTarget& operator=(const XCmdTarget&) = delete;

  // OnBroadcast on every target of the chain, the outermost first, this one last.
  virtual void Broadcast();
  // Offers the command to this target, then up the chain; true when handled.
  // Id 0 is never handled.
  virtual bool DispatchCommand(uint32_t id, XCmdTarget* source);
  virtual bool HandleCommand(uint32_t id, XCmdTarget* source) { return false; }
  virtual void OnBroadcast() {}
  virtual bool CanTakeFocus() { return false; }
  // Told after this target became the focus; previous may be null.
  virtual void OnTakeFocus(XCmdTarget* previous) {}
  // Asked before the focus moves from this target to next (may be null).
  virtual bool CanReleaseFocus(XCmdTarget* next) { return true; }
  virtual bool DispatchKeyDown(XEvent* event);
  virtual bool DispatchKeyUp(XEvent* event);
  virtual bool HandleKeyDown(XEvent* event) { return false; }
  virtual bool HandleKeyUp(XEvent* event) { return false; }
  virtual void ExtensionHook1() {}
  virtual void ExtensionHook2() {}

  XCmdTarget* GetSupervisor() const { return m_supervisor; }
  void SetSupervisor(XCmdTarget* supervisor) { m_supervisor = supervisor; }

  static XCmdTarget* GetFocus();
  // Asks the new target, then the old one; true when target now has the focus.
  static bool SetFocus(XCmdTarget* target);
  // This target is the focus or one of the focus target's supervisors.
  bool IsInFocusChain() const;

  // Dispatches and always answers true, handled or not.
  bool DoCommand(uint32_t id, XCmdTarget* source);
  // Sends the command through this target's own chain, as its source.
  bool SendCommand(uint32_t id) { return DoCommand(id, this); }

 private:
  XCmdTarget* m_supervisor;
};

// Follows a command target until it is destroyed: from then on Get answers
// null. Work that outlives the call that made it (a posted command) keeps
// its target this way. Watches may be made and read on any thread.
class XCmdTargetWatch {
 public:
  explicit XCmdTargetWatch(XCmdTarget* target = nullptr);
  ~XCmdTargetWatch();
  XCmdTargetWatch(const XCmdTargetWatch&) = delete;
  XCmdTargetWatch& operator=(const XCmdTargetWatch&) = delete;

  XCmdTarget* Get() const;
  void Set(XCmdTarget* target);

 private:
  friend class XCmdTarget;
  XCmdTarget* m_target;
};
