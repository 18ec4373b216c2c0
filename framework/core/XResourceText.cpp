/*
 * Copies a resource's bytes from a sized handle into a string, keeping the handle locked while
 * they are read.
 */
#include "framework/core/XResourceText.h"

#include "framework/core/XLockable.h"
#include "framework/core/XMemHandle.h"

XString LoadResourceText(uint32_t type, int32_t id) {
  XSizedHandle bytes(type, id);
  if (bytes.GetByteCount() <= 0) return XString();
  XLockGuard lock(bytes);
  return XString(static_cast<const char*>(bytes.GetData()), static_cast<uint32_t>(bytes.GetByteCount()));
}
