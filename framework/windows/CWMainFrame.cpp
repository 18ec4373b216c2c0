#include "framework/windows/CWMainFrame.h"

#include <cstdlib>

#include "framework/app/XApplication.h"
#include "framework/windows/CWKeyTable.h"
#include "framework/windows/CWPrefs.h"
#include "platform/Trace.h"

CWMainFrame::CWMainFrame(const CWPrefs& prefs) {
  SetResizingAllowed(prefs.IsFullAccess() || !prefs.IsFullScreen());
  SetCoverDesktop(prefs.IsFullScreen(), true);
  SetDisplaySwitching(prefs.IsDisplaySwitching());
  // No window yet: only the state is recorded.
  ApplyDisplayMode(IsDisplaySwitching());
}

bool CWMainFrame::GetDisplayMode(int candidate, int32_t& width, int32_t& height, int32_t& bitsPerPixel) {
  if (candidate != 1) return false;
  width = 640;
  height = 480;
  return true;
}

int CWMainFrame::OnCreate() {
  if (CWXMainFrame::OnCreate() == -1) return -1;
  // The tool bar (0xE800) and the status bar (0xE801) would show beside an
  // ordinary window only; this layer has no control bars, so none are made
  // and the layout keeps no room for them.
  SetCoverDesktop(IsCoverDesktop(), true);
  return 0;
}

bool CWMainFrame::OnCommand(uint32_t id) {
  switch (id) {
    case cw_commands::kSwitchModule:
      // No module has such an id: a way to try the switch's failure path.
      if (XApplication* app = XApplication::GetApplication())
        app->PostModuleSwitch(static_cast<uint32_t>(std::rand()));
      return true;
    case cw_commands::kCoverDesktop:
      SetCoverDesktop(!IsCoverDesktop(), false);
      return true;
    case cw_commands::kAutoSize:
      SetDisplaySwitching(!IsDisplaySwitching());
      ApplyDisplayMode(IsDisplaySwitching());
      return true;
    case cw_commands::kAllowResizing:
      SetResizingAllowed(!IsResizingAllowed());
      return true;
    case cw_commands::kNothing5024:
    case cw_commands::kNothing5026:
      return true;
    default:
      return CWXMainFrame::OnCommand(id);
  }
}
