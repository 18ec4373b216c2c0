#pragma once
// The framework's cursor by id. Ids above 32000 name system cursors, the
// others the program's cursor resources; 0x7f00 stands for the default
// cursor (the arrow). The current id can be restored by a scope.

#include <cstdint>

#include "platform/Cursor.h"

constexpr uint32_t kDefaultCursorID = 0x7f00;

// Makes the cursor of the id current; an id that cannot be loaded leaves no
// cursor over the window. Answers the previous cursor.
platform::CursorHandle XSetCursor(uint32_t id);
// The id set last (0 before any).
uint32_t GetCurrentCursorID();
// Shows the cursor whatever was hidden before (display count 0 or more).
void XShowCursor();
// Hides it whatever was shown before (display count below 0).
void XHideCursor();
// Puts the mouse pointer at a point in screen coordinates.
void XSetCursorPos(int32_t x, int32_t y);

// Sets a cursor for its lifetime, then the one that was current. Before any
// id was set the cursor that was showing comes back (id 0 loads nothing).
class XTempCursor {
 public:
  explicit XTempCursor(uint32_t id);
  ~XTempCursor();
  XTempCursor(const XTempCursor&) = delete;
  XTempCursor& operator=(const XTempCursor&) = delete;

 private:
  uint32_t m_previous;
  platform::CursorHandle m_previousCursor;
};
