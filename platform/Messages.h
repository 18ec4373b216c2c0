/*
 * Gives the emulated windowing layer its shared vocabulary: a plain message record, the Windows
 * numbers for messages, flags, commands and keys, and helpers that pack two 16-bit values into one
 * parameter and take them out again. A message pairs a number with wParam and lParam, whose
 * meaning depends on that number. MakeLParam builds an lParam from two halves; PointFromLParam
 * reads them back as signed coordinates, LoWord and HiWord as unsigned ones. The code holds no
 * state, and its constants and packing can be used at compile time.
 */
#pragma once
// The window messages of the framework's view, with the numbers and
// parameter packing the framework reads from them (its input events keep
// the message number and both parameters).

#include <cstdint>

#include "platform/Geometry.h"

namespace platform {

// A window of this layer; 0 is no window. Handles are never reused, so a
// handle of a destroyed window stays invalid.
using WindowHandle = uint32_t;
constexpr WindowHandle kNoWindow = 0;

using WParam = uintptr_t;
using LParam = intptr_t;
using LResult = intptr_t;

struct Message {
  WindowHandle hwnd = kNoWindow;
  uint32_t message = 0;
  WParam wParam = 0;
  LParam lParam = 0;
  // The count is 32 bits wide and wraps to 0, so intervals hold across the wrap when taken as an
  // unsigned 32-bit difference.
  uint32_t time = 0;  // tick count when the message was queued
  Point pt;           // cursor position in screen coordinates at that moment
};

// Message numbers.
constexpr uint32_t WM_NULL = 0x0000;
constexpr uint32_t WM_CREATE = 0x0001;
constexpr uint32_t WM_DESTROY = 0x0002;
constexpr uint32_t WM_MOVE = 0x0003;
constexpr uint32_t WM_SIZE = 0x0005;
constexpr uint32_t WM_SETFOCUS = 0x0007;
constexpr uint32_t WM_KILLFOCUS = 0x0008;
constexpr uint32_t WM_PAINT = 0x000F;
constexpr uint32_t WM_CLOSE = 0x0010;
constexpr uint32_t WM_QUIT = 0x0012;
constexpr uint32_t WM_ERASEBKGND = 0x0014;
constexpr uint32_t WM_SHOWWINDOW = 0x0018;
constexpr uint32_t WM_ACTIVATEAPP = 0x001C;
// Lies outside WM_MOUSEFIRST to WM_MOUSELAST, so a range filter with those bounds does not take
// it.
constexpr uint32_t WM_NCMOUSEMOVE = 0x00A0;
// The first and last numbers are inclusive bounds for InMessageRange; the range takes in the
// character messages as well as key presses and releases.
constexpr uint32_t WM_KEYFIRST = 0x0100;
constexpr uint32_t WM_KEYDOWN = 0x0100;
constexpr uint32_t WM_KEYUP = 0x0101;
constexpr uint32_t WM_CHAR = 0x0102;
constexpr uint32_t WM_DEADCHAR = 0x0103;
constexpr uint32_t WM_SYSKEYDOWN = 0x0104;
constexpr uint32_t WM_SYSKEYUP = 0x0105;
constexpr uint32_t WM_KEYLAST = 0x0108;
constexpr uint32_t WM_COMMAND = 0x0111;
constexpr uint32_t WM_SYSCOMMAND = 0x0112;
constexpr uint32_t WM_TIMER = 0x0113;
constexpr uint32_t WM_MOUSEFIRST = 0x0200;
constexpr uint32_t WM_MOUSEMOVE = 0x0200;
constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr uint32_t WM_LBUTTONUP = 0x0202;
constexpr uint32_t WM_LBUTTONDBLCLK = 0x0203;
constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
constexpr uint32_t WM_RBUTTONUP = 0x0205;
constexpr uint32_t WM_RBUTTONDBLCLK = 0x0206;
constexpr uint32_t WM_MBUTTONDOWN = 0x0207;
constexpr uint32_t WM_MBUTTONUP = 0x0208;
constexpr uint32_t WM_MBUTTONDBLCLK = 0x0209;
constexpr uint32_t WM_MOUSELAST = 0x0209;
constexpr uint32_t WM_CAPTURECHANGED = 0x0215;
constexpr uint32_t WM_QUERYNEWPALETTE = 0x030F;
constexpr uint32_t WM_PALETTECHANGED = 0x0311;
// Base for private message numbers: MovieWindow.h counts its notifications from here, the first
// being 0x0400 + 200 = 0x04C8.
constexpr uint32_t WM_USER = 0x0400;

// PeekMessage flags.
constexpr uint32_t PM_NOREMOVE = 0;
constexpr uint32_t PM_REMOVE = 1;

// Mouse message wParam flags.
constexpr uint32_t MK_LBUTTON = 0x0001;
constexpr uint32_t MK_RBUTTON = 0x0002;
constexpr uint32_t MK_SHIFT = 0x0004;
constexpr uint32_t MK_CONTROL = 0x0008;
// The flags are separate bits and combine: the middle button with Shift gives 0x0010 | 0x0004 =
// 0x0014.
constexpr uint32_t MK_MBUTTON = 0x0010;

// WM_SYSCOMMAND commands.
constexpr uint32_t SC_SIZE = 0xF000;
// In WM_SYSCOMMAND Windows uses the low four bits of wParam internally, so mask with 0xFFF0 before
// comparing: 0xF012 becomes 0xF010.
constexpr uint32_t SC_MOVE = 0xF010;
constexpr uint32_t SC_MINIMIZE = 0xF020;
constexpr uint32_t SC_MAXIMIZE = 0xF030;
constexpr uint32_t SC_NEXTWINDOW = 0xF040;
constexpr uint32_t SC_PREVWINDOW = 0xF050;
constexpr uint32_t SC_CLOSE = 0xF060;
constexpr uint32_t SC_VSCROLL = 0xF070;
constexpr uint32_t SC_HSCROLL = 0xF080;
constexpr uint32_t SC_MOUSEMENU = 0xF090;
constexpr uint32_t SC_KEYMENU = 0xF100;
constexpr uint32_t SC_RESTORE = 0xF120;
constexpr uint32_t SC_TASKLIST = 0xF130;
constexpr uint32_t SC_SCREENSAVE = 0xF140;
constexpr uint32_t SC_HOTKEY = 0xF150;

// Key message lParam bits above the repeat count (low 16 bits) and the scan code (bits 16-23).
constexpr uint32_t kKeyExtended = 1u << 24;
constexpr uint32_t kKeyAltDown = 1u << 29;
constexpr uint32_t kKeyWasDown = 1u << 30;
// The unsigned literal keeps the shift into bit 31 from producing a negative mask. A release with
// repeat count 1, ignoring the scan code, has 0xC0000001: this bit, kKeyWasDown and the count.
constexpr uint32_t kKeyReleased = 1u << 31;

// Virtual-key codes.
constexpr uint32_t VK_LBUTTON = 0x01;
constexpr uint32_t VK_RBUTTON = 0x02;
constexpr uint32_t VK_MBUTTON = 0x04;
constexpr uint32_t VK_BACK = 0x08;
constexpr uint32_t VK_TAB = 0x09;
constexpr uint32_t VK_CLEAR = 0x0C;
constexpr uint32_t VK_RETURN = 0x0D;
constexpr uint32_t VK_SHIFT = 0x10;
constexpr uint32_t VK_CONTROL = 0x11;
// The Alt key.
constexpr uint32_t VK_MENU = 0x12;
constexpr uint32_t VK_PAUSE = 0x13;
constexpr uint32_t VK_CAPITAL = 0x14;
constexpr uint32_t VK_ESCAPE = 0x1B;
constexpr uint32_t VK_SPACE = 0x20;
constexpr uint32_t VK_PRIOR = 0x21;
constexpr uint32_t VK_NEXT = 0x22;
constexpr uint32_t VK_END = 0x23;
constexpr uint32_t VK_HOME = 0x24;
constexpr uint32_t VK_LEFT = 0x25;
constexpr uint32_t VK_UP = 0x26;
constexpr uint32_t VK_RIGHT = 0x27;
constexpr uint32_t VK_DOWN = 0x28;
constexpr uint32_t VK_SNAPSHOT = 0x2C;
constexpr uint32_t VK_INSERT = 0x2D;
constexpr uint32_t VK_DELETE = 0x2E;
constexpr uint32_t VK_HELP = 0x2F;
// '0'-'9' are 0x30-0x39 and 'A'-'Z' 0x41-0x5A.
constexpr uint32_t VK_LWIN = 0x5B;
constexpr uint32_t VK_RWIN = 0x5C;
constexpr uint32_t VK_APPS = 0x5D;
constexpr uint32_t VK_NUMPAD0 = 0x60;
// The keypad digits are contiguous, so a digit is the code minus VK_NUMPAD0: 0x67 gives 7.
constexpr uint32_t VK_NUMPAD9 = 0x69;
constexpr uint32_t VK_MULTIPLY = 0x6A;
constexpr uint32_t VK_ADD = 0x6B;
constexpr uint32_t VK_SEPARATOR = 0x6C;
constexpr uint32_t VK_SUBTRACT = 0x6D;
constexpr uint32_t VK_DECIMAL = 0x6E;
constexpr uint32_t VK_DIVIDE = 0x6F;
constexpr uint32_t VK_F1 = 0x70;
// Function keys run without gaps from VK_F1, so Fn is VK_F1 + n - 1: F5 is 0x74.
constexpr uint32_t VK_F24 = 0x87;
constexpr uint32_t VK_NUMLOCK = 0x90;
constexpr uint32_t VK_SCROLL = 0x91;
constexpr uint32_t VK_LSHIFT = 0xA0;
constexpr uint32_t VK_RSHIFT = 0xA1;
constexpr uint32_t VK_LCONTROL = 0xA2;
constexpr uint32_t VK_RCONTROL = 0xA3;
constexpr uint32_t VK_LMENU = 0xA4;
constexpr uint32_t VK_RMENU = 0xA5;
constexpr uint32_t VK_OEM_1 = 0xBA;       // ;:
constexpr uint32_t VK_OEM_PLUS = 0xBB;    // =+
constexpr uint32_t VK_OEM_COMMA = 0xBC;   // ,<
constexpr uint32_t VK_OEM_MINUS = 0xBD;   // -_
constexpr uint32_t VK_OEM_PERIOD = 0xBE;  // .>
constexpr uint32_t VK_OEM_2 = 0xBF;       // /?
constexpr uint32_t VK_OEM_3 = 0xC0;       // `~
constexpr uint32_t VK_OEM_4 = 0xDB;       // [{
constexpr uint32_t VK_OEM_5 = 0xDC;       // \|
constexpr uint32_t VK_OEM_6 = 0xDD;       // ]}
constexpr uint32_t VK_OEM_7 = 0xDE;       // '"
constexpr uint32_t VK_OEM_102 = 0xE2;     // the extra key of 102-key keyboards

// Parameter packing.
constexpr LParam MakeLParam(int32_t low, int32_t high) {
  // Each half is cut to 16 bits first; otherwise the sign bits of a negative low value would
  // overwrite the high half. So (-5, 10) packs to 0x000AFFFB. The int32_t step sign-extends the
  // result where LParam is 64 bits wide. Halves outside -32768 to 32767 do not survive as signed
  // values: 40000 reads back as -25536.
  return static_cast<LParam>(
      static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(low)) |
                           (static_cast<uint32_t>(static_cast<uint16_t>(high)) << 16)));
}
constexpr uint16_t LoWord(uintptr_t v) { return static_cast<uint16_t>(v & 0xFFFF); }
// Bits above 31, such as those a sign-extended lParam carries, are dropped.
constexpr uint16_t HiWord(uintptr_t v) { return static_cast<uint16_t>((v >> 16) & 0xFFFF); }
// The client point of a mouse message: both halves are signed.
constexpr Point PointFromLParam(LParam l) {
  // The int16_t casts restore the sign that LoWord and HiWord lose: 0x000AFFFB gives (-5, 10),
  // where the bare low word would read 65531. Negative values occur when a captured mouse is left
  // of or above the client area.
  return {static_cast<int16_t>(LoWord(static_cast<uintptr_t>(l))),
          static_cast<int16_t>(HiWord(static_cast<uintptr_t>(l)))};
}

}  // namespace platform
