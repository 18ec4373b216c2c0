/*
 * Turns atomic count changes into hook calls, decided by the thread whose own change brought the
 * count to one or zero.
 */
#include "framework/core/XReferenceCounted.h"

void XReferenceCounted::AddReference() {
  if (m_count.fetch_add(1) + 1 == 1) OnFirstReference();
}

void XReferenceCounted::RemoveReference() {
  if (m_count.fetch_sub(1) - 1 == 0) OnLastReference();
}

void XReferenceCounted::OnLastReference() {
  delete this;
}

bool XReferenceCounted::AddReferenceIfLive() {
  int32_t count = m_count.load();
  // A failed exchange refreshes count, so zero is tested again.
  while (count > 0)
    if (m_count.compare_exchange_weak(count, count + 1)) return true;
  return false;
}
