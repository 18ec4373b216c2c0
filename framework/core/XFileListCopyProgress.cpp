/*
 * Limits how often Update runs; a tick exactly 100 ms after the last update is still dropped.
 */
#include "framework/core/XFileListCopyProgress.h"

#include "framework/core/XClock.h"
#include "framework/core/XWrapArith.h"

void XFileListCopyProgress::Tick() {
  const int32_t now = XGetMilliseconds();
  if (m_ticked && XElapsed(now, m_nextUpdate) <= 0) return;
  m_ticked = true;
  m_nextUpdate = XWrapAdd(now, kIntervalMs);
  Update();
}
