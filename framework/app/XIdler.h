#pragma once
// An object that wants calls while the program is idle. The idlers form
// one process-wide list in the order they were made; the application calls
// BeginIdle, Idle and EndIdle of each one that is not suspended.

#include <cstdint>

class XIdler {
 public:
  explicit XIdler(bool suspended = false);
  // Leaves the list.
  virtual ~XIdler();
  XIdler(const XIdler&) = delete;
  XIdler& operator=(const XIdler&) = delete;

  virtual void Suspend() { m_suspended = true; }
  virtual void Resume() { m_suspended = false; }
  virtual void Idle() = 0;
  virtual void BeginIdle() {}
  virtual void EndIdle() {}

  bool IsSuspended() const { return m_suspended; }

  // The same call on every idler that is not suspended, in list order; an
  // idler may delete itself or others meanwhile.
  static void BeginIdleAll();
  static void IdleAll();
  static void EndIdleAll();
  static int32_t GetIdlerCount();

 private:
  bool m_suspended;
};
