/*
 * Keeps an object's place on the purge list in step with its level and purged flag, and stamps its
 * last use. The first lock runs Restore, which lists the object, marks it present and stamps it;
 * Purge unlists it and marks it purged.
 */
#include "framework/core/XPurgeable.h"

#include "framework/core/XClock.h"
#include "framework/core/XMemoryManager.h"

namespace {
// The reading shared by the uses within the stamp scopes of this thread.
struct SharedStamp {
  int32_t depth = 0;
  bool taken = false;
  int32_t stamp = 0;
};
thread_local SharedStamp t_shared;

// Last-use stamps are readings of the program's clock, which counts from
// the program's start; they are compared by their wrapping difference.
int32_t Now() {
  SharedStamp& shared = t_shared;
  if (shared.depth == 0) return XGetMilliseconds();
  if (!shared.taken) {
    shared.stamp = XGetMilliseconds();
    shared.taken = true;
  }
  return shared.stamp;
}
}  // namespace

XPurgeable::StampScope::StampScope() {
  // Only the outermost scope discards the old reading; a nested one must keep the reading already
  // shared.
  if (t_shared.depth++ == 0) t_shared.taken = false;
}

XPurgeable::StampScope::~StampScope() {
  --t_shared.depth;
}

XPurgeable::XPurgeable(bool initiallyPurged) : m_lastUse(Now()), m_purged(initiallyPurged) {}

XPurgeable::XPurgeable(const XPurgeable& other)
    : XLockable(other),
      m_lastUse(Now()),
      m_purgeLevel(other.m_purgeLevel),
      m_allowCount(other.m_allowCount),
      m_purged(other.m_purged) {
  // The listed flag and links are not copied, since they describe the other object's place; Join
  // gives this one its own.
  if (other.m_listed) Join();
}

XPurgeable& XPurgeable::operator=(const XPurgeable& other) {
  if (this == &other) return *this;
  XLockable::operator=(other);
  // Leaving first means the Join below cannot add an object that is already listed.
  if (m_listed) Leave();
  m_lastUse = Now();
  m_purgeLevel = other.m_purgeLevel;
  m_allowCount = other.m_allowCount;
  m_purged = other.m_purged;
  if (other.m_listed) Join();
  return *this;
}

XPurgeable::~XPurgeable() {
  // The list links run through the object itself, so it must be off the list before its memory
  // goes.
  if (m_listed) Leave();
}

void XPurgeable::PreventPurge() {
  --m_allowCount;
}

void XPurgeable::AllowPurge() {
  ++m_allowCount;
  m_lastUse = Now();
}

void XPurgeable::SetPurgeLevel(int16_t level) {
  if (level == m_purgeLevel) return;
  m_purgeLevel = level;
  if (m_listed && level == 0)
    Leave();
  else if (!m_listed && level > 0 && !m_purged)
    Join();
}

bool XPurgeable::CanPurge(int32_t) {
  return !IsLocked();
}

int32_t XPurgeable::GetPurgeSize() {
  return 0;
}

void XPurgeable::Purge() {
  if (m_listed) Leave();
  m_purged = true;
}

void XPurgeable::Restore() {
  // The level is not checked, so a level 0 object is listed too; IsPurgeable still refuses it.
  if (!m_listed) Join();
  m_purged = false;
  m_lastUse = Now();
}

bool XPurgeable::IsPurgeable() const {
  return m_purgeLevel > 0 && m_allowCount > 0 && !IsLocked();
}

void XPurgeable::OnFirstLock(int32_t) {
  Restore();
}

void XPurgeable::Join() {
  ZPurgeList::Add(this);
}

void XPurgeable::Leave() {
  ZPurgeList::Remove(this);
}
