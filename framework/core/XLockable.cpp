#include "framework/core/XLockable.h"

#include "platform/Trace.h"

void XLockable::Lock(int32_t flag) {
  if (m_lockCount == 0) OnFirstLock(flag);
  ++m_lockCount;
}

void XLockable::Unlock() {
  // An unlock without a lock would leave a negative count, and the next
  // lock would then skip OnFirstLock and use data that may be gone.
  if (m_lockCount <= 0) {
    XTrace("XWarning", "Unlock of an object that is not locked.\n");
    return;
  }
  if (m_lockCount == 1) OnLastUnlock();
  --m_lockCount;
}
