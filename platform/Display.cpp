/*
 * Answers questions about the screen from the current Session and asks that Session for another
 * size. Nothing is kept here: once ChangeDisplaySettings has handed over a size, GetScreenSize and
 * both screen metrics read it back from the Session. A mode is checked in full before the Session
 * is touched.
 */
#include "platform/Display.h"

#include "platform/Input.h"
#include "platform/Session.h"

namespace platform {

int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN: return GetScreenSize().width;
    case SM_CYSCREEN: return GetScreenSize().height;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 2 * kDoubleClickDistance;
    default: return 0;
  }
}

uint32_t GetSysColor(int index) {
  switch (index) {
    case COLOR_WINDOW:
    case COLOR_HIGHLIGHTTEXT: return 0x00FFFFFF;
    case COLOR_HIGHLIGHT: return 0x00800000;
    case COLOR_BTNFACE: return 0x00C0C0C0;
    default: return 0;
  }
}

Size GetScreenSize() { return Session::Get().ScreenSize(); }

int ChangeDisplaySettings(const DisplayMode* mode, uint32_t flags) {
  Session& s = Session::Get();
  if (!mode) {
    if (s.DisplayModeSwitched()) s.SetDisplayMode(std::nullopt);
    return DISP_CHANGE_SUCCESSFUL;
  }
  Size current = s.ScreenSize();
  // A value whose bit is clear keeps the current size: a width of 640 alone on a 1920 x 1080
  // screen asks for 640 x 1080.
  uint32_t width = (mode->fields & DM_PELSWIDTH) ? mode->width : current.width;
  uint32_t height = (mode->fields & DM_PELSHEIGHT) ? mode->height : current.height;
  uint32_t bits = (mode->fields & DM_BITSPERPEL) ? mode->bitsPerPixel : 0;
  bool sizeOk = width >= 320 && width <= 4096 && height >= 200 && height <= 4096;
  // The depth is checked but not passed on; 0 means unset.
  bool bitsOk = bits == 0 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
  if (!sizeOk || !bitsOk) return DISP_CHANGE_BADMODE;
  s.SetDisplayMode(Size{static_cast<int32_t>(width), static_cast<int32_t>(height)});
  return DISP_CHANGE_SUCCESSFUL;
}

bool IsDisplayModeSwitched() { return Session::Get().DisplayModeSwitched(); }

}  // namespace platform
