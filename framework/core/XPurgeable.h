#pragma once
// Data that the memory manager may discard while nobody has it locked and
// bring back on the next first lock. An object is on the process-wide purge
// list exactly while its listed flag is set; a higher purge level is
// discarded earlier, level 0 never.

#include <cstdint>

#include "framework/core/XLockable.h"

class XPurgeable : public XLockable {
 public:
  explicit XPurgeable(bool initiallyPurged = false);
  // Copies take level, allowed count, purged and listed; last use is now.
  XPurgeable(const XPurgeable& other);
  XPurgeable& operator=(const XPurgeable& other);
  ~XPurgeable() override;

  // Nest: purging is allowed only while the allowed count is above 0.
  virtual void PreventPurge();
  virtual void AllowPurge();
  // Level 0 leaves the list; a level above 0 joins it unless purged.
  virtual void SetPurgeLevel(int16_t level);
  // True when not locked; the mode is the subclass's.
  virtual bool CanPurge(int32_t mode);
  // The bytes Purge would free (0 here).
  virtual int32_t GetPurgeSize();
  // Leaves the list and marks the data purged; subclasses free their data
  // and call this.
  virtual void Purge();
  // Joins the list and marks the data present; subclasses reload their data
  // and call this. The first lock calls it.
  virtual void Restore();

  // Level above 0, purging allowed and not locked.
  bool IsPurgeable() const;
  int16_t GetPurgeLevel() const { return m_purgeLevel; }
  bool IsPurged() const { return m_purged; }
  bool IsListed() const { return m_listed; }
  // A reading of the program clock (XGetMilliseconds); compare two by XElapsed.
  int32_t GetLastUse() const { return m_lastUse; }

  // While one lives on a thread, the uses stamped there take one reading of
  // the clock, made at the first of them: drawing a run locks every glyph,
  // and a reading costs more than a lock. Uses within one are equally
  // recent, those before it older and those after it newer, so the purge
  // order holds. Meant for a short stretch of work, such as one run; scopes
  // nest, the outermost one's reading serving them all.
  class StampScope {
   public:
    StampScope();
    ~StampScope();
    StampScope(const StampScope&) = delete;
    StampScope& operator=(const StampScope&) = delete;
  };

 protected:
  void OnFirstLock(int32_t flag) override;
  void OnLastUnlock() override {}

 private:
  friend class ZPurgeList;
  void Join();
  void Leave();

  int32_t m_lastUse;
  int16_t m_purgeLevel = 0;
  int16_t m_allowCount = 1;
  bool m_purged;
  bool m_listed = false;
  // Links of the purge list, valid while listed.
  XPurgeable* m_prevListed = nullptr;
  XPurgeable* m_nextListed = nullptr;
};
