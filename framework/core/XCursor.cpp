/*
 * Sets cursors through the platform layer and records the framework's current id in the session,
 * which is what lets XTempCursor restore by id.
 */
#include "framework/core/XCursor.h"

#include "platform/Exceptions.h"
#include "platform/Input.h"
#include "platform/Session.h"
#include "platform/Trace.h"

namespace {
uint32_t& CurrentID() { return platform::Session::Get().Cursors().frameworkId; }
// Ids above this name system cursors.
constexpr uint32_t kLastProgramCursorID = 32000;
}  // namespace

platform::CursorHandle XSetCursor(uint32_t id) {
  // The default id is itself a system id: the arrow.
  bool system = id > kLastProgramCursorID;
  platform::CursorHandle cursor = platform::LoadCursor(!system, id);
  platform::CursorHandle previous = platform::SetCursor(cursor);
  CurrentID() = id;
  return previous;
}

uint32_t GetCurrentCursorID() { return CurrentID(); }

void XShowCursor() {
  // ShowCursor returns the new count, so from -3 this takes three calls; at least one call is
  // always made.
  while (platform::ShowCursor(true) < 0) {
  }
}

void XHideCursor() {
  while (platform::ShowCursor(false) >= 0) {
  }
}

void XSetCursorPos(int32_t x, int32_t y) { platform::SetCursorPos({x, y}); }

// The id must be read before XSetCursor overwrites it; the members' declaration order ensures
// that.
XTempCursor::XTempCursor(uint32_t id) : m_previous(CurrentID()), m_previousCursor(XSetCursor(id)) {}

XTempCursor::~XTempCursor() {
  // An exception leaving a destructor would end the program.
  try {
    if (m_previous != 0) {
      XSetCursor(m_previous);
      return;
    }
    platform::SetCursor(m_previousCursor);
    CurrentID() = 0;
  } catch (const CException&) {
    XTrace("XWarning", "XTempCursor could not restore the cursor.\n");
  }
}
