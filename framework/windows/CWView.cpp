/*
 * Gives the program's view its fixed size without shifting it, and answers the print commands with
 * a trace line.
 */
#include "framework/windows/CWView.h"

#include "framework/windows/CWKeyTable.h"
#include "platform/Trace.h"
#include "platform/Window.h"

void CWView::OnInitialUpdate() {
  if (!IsWindow()) return;
  const platform::WindowHandle view = GetSafeHwnd();
  const platform::Rect onScreen = platform::GetWindowRect(view);
  platform::Point at = onScreen.TopLeft();
  // A child is moved in its parent's client coordinates: screen point 110,120 under a client area
  // starting at 100,100 becomes 10,20.
  if (platform::WindowHandle parent = platform::GetParent(view)) at = platform::ScreenToClient(parent, at);
  platform::MoveWindow(view, platform::Rect::FromSize(at, {640, 480}), false);
}

bool CWView::OnCommand(uint32_t id) {
  if (id != cw_commands::ID_FILE_PRINT && id != cw_commands::ID_FILE_PRINT_PREVIEW) return false;
  XTrace("XFlow", "CWView: printing the view is not available.\n");
  // True marks the command as handled.
  return true;
}
