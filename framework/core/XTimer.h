#pragma once
// Cooperative periodic timers. Timers are polled: each pass of a manager
// fires every running timer whose period has passed since its last firing,
// at most once however late it is, and missed periods are not made up. All
// of it runs on the main thread.
//
// During a pass a timer's OnTime may stop, restart or delete any timer, make
// new ones (they are visited in the same pass) or delete any manager.

#include <cstdint>

#include "framework/core/XPtrList.h"
#include "framework/core/ZPassCursor.h"

class XTimerMgr;

class XTimer {
 public:
  // Registers with the manager (with none, the global one, made on demand).
  // The creation time counts as the last firing.
  XTimer(XTimerMgr* manager, int32_t period, bool stopped);
  XTimer(int32_t period, bool stopped);
  // Leaves the manager; the global manager goes with its last timer.
  virtual ~XTimer();
  XTimer(const XTimer&) = delete;
  XTimer& operator=(const XTimer&) = delete;

  virtual void Stop() { m_stopped = true; }
  // Runs again; the last firing time is kept, so time spent stopped counts.
  virtual void Start() { m_stopped = false; }
  virtual void OnTime() = 0;

  bool IsStopped() const { return m_stopped; }
  int32_t GetPeriod() const { return m_period; }
  void SetPeriod(int32_t period) { m_period = period; }
  int32_t GetLastTime() const { return m_last; }
  XTimerMgr* GetManager() const { return m_manager; }

 protected:
  // Subclasses may move the last firing: now - period fires at the next pass.
  void SetLastTime(int32_t time) { m_last = time; }

 private:
  friend class XTimerMgr;

  XTimerMgr* m_manager;
  bool m_stopped;
  int32_t m_period;
  int32_t m_last;
};

class XTimerMgr {
 public:
  explicit XTimerMgr(bool suspended = false);
  // Leaves the list of managers. The timers live on without a manager.
  virtual ~XTimerMgr();
  XTimerMgr(const XTimerMgr&) = delete;
  XTimerMgr& operator=(const XTimerMgr&) = delete;

  virtual void Suspend() { m_suspended = true; }
  virtual void Resume() { m_suspended = false; }
  // One pass over the timers, in the order they were added.
  virtual void Idle();
  virtual void AddTimer(XTimer* timer);
  // Takes the timer out of the list (it is not deleted); a timer not held
  // is traced and nothing changes.
  virtual void RemoveTimer(XTimer* timer);

  bool IsSuspended() const { return m_suspended; }
  int32_t GetTimerCount() const { return m_timers.GetCount(); }

  // Runs one pass of every manager that is not suspended.
  static void IdleAll();
  // For a main loop that sleeps until the next firing: milliseconds until
  // the first running timer of a manager that is not suspended is due (0
  // when one is due now), or -1 when no timer runs.
  static int32_t TimeToNextFiring();
  // The global manager, or null while no timer needs it.
  static XTimerMgr* GetGlobal();
  static int32_t GetManagerCount();

 private:
  friend class XTimer;
  static XTimerMgr* GlobalOrMake();

  bool m_suspended;
  XPtrList<XTimer*> m_timers;
  ZPassCursor<XPosition>* m_passes = nullptr;
};
