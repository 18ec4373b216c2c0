#pragma once
// The screen: its logical size, and the display-mode switch, which shows a
// smaller logical screen full screen (scaled up, with bands around it when
// the shape differs).

#include <cstdint>

#include "platform/Geometry.h"

namespace platform {

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXDOUBLECLK = 36;
constexpr int SM_CYDOUBLECLK = 37;
int GetSystemMetrics(int index);
Size GetScreenSize();

// The system's colours, as colour references 0x00BBGGRR.
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_BTNFACE = 15;
// The profile's colours: highlight (0, 0, 128) with white text, white
// windows with black text, grey buttons; black for any other index.
uint32_t GetSysColor(int index);

constexpr uint32_t DM_BITSPERPEL = 0x00040000;
constexpr uint32_t DM_PELSWIDTH = 0x00080000;
constexpr uint32_t DM_PELSHEIGHT = 0x00100000;
constexpr uint32_t CDS_FULLSCREEN = 0x00000004;
constexpr int DISP_CHANGE_SUCCESSFUL = 0;
constexpr int DISP_CHANGE_FAILED = -1;
constexpr int DISP_CHANGE_BADMODE = -2;

struct DisplayMode {
  uint32_t fields = 0;  // DM_* bits saying which values are set
  uint32_t bitsPerPixel = 0;
  uint32_t width = 0;
  uint32_t height = 0;
};

// Switches to the mode (null: back to the desktop's own). Widths and heights
// from 320 x 200 to 4096 x 4096 at 8, 16, 24 or 32 bits (or unset) are taken.
int ChangeDisplaySettings(const DisplayMode* mode, uint32_t flags);
// True while a switched mode is in force.
bool IsDisplayModeSwitched();

}  // namespace platform
