/*
 * Enters one nesting level, checking the limit before the increment because a constructor that
 * throws gets no destructor call to undo it.
 */
#include "framework/core/XReadDepthScope.h"

#include "platform/Exceptions.h"
#include "platform/Trace.h"

XReadDepthScope::XReadDepthScope(int32_t& depth, int32_t limit, const char* what) : m_depth(depth) {
  if (m_depth >= limit) {
    XTrace("XWarning", "%s nested too deeply.\n", what);
    throw XRangeException();
  }
  ++m_depth;
}
