/*
 * Turns window messages into XEvent values. XMakeEventMessage copies the message and reads the
 * modifier keys; Mouse or Key then derives the position and the press flag from that part.
 */
#include "framework/appbase/XEvent.h"

#include "framework/core/XClock.h"
#include "platform/Input.h"
#include "platform/MessageLoop.h"

XEvent::XEvent() {
  m_part.stamp = static_cast<uint32_t>(XGetMilliseconds());
}

XEvent::XEvent(const XEventMessage& part)
    : m_part(part), m_shift(part.shift != 0), m_control(part.control != 0), m_alt(part.alt != 0) {}

XEvent XEvent::Mouse(const XEventMessage& part) {
  XEvent e(part);
  const auto bits = static_cast<uint32_t>(part.lParam);
  // The int16_t casts keep points left of or above the origin negative: a low half of 0xFFFD gives
  // x = -3.
  e.m_where = XPoint(static_cast<int16_t>(bits & 0xFFFF), static_cast<int16_t>(bits >> 16));
  e.m_pressed = part.message == kLeftButtonDown;
  return e;
}

XEvent XEvent::Key(const XEventMessage& part) {
  XEvent e(part);
  e.m_where = XPoint(part.character, static_cast<int32_t>(part.wParam));
  // A count of 1, a first press, leaves the flag clear; a count of 3 sets it.
  e.m_pressed = (static_cast<uint32_t>(part.lParam) & 0xFFFF) > 1;
  return e;
}

XEventMessage XMakeEventMessage(const platform::Message& message, int32_t clickCount) {
  XEventMessage part;
  part.window = message.hwnd;
  part.message = message.message;
  part.wParam = message.wParam;
  part.lParam = message.lParam;
  part.time = message.time;
  part.cursorX = message.pt.x;
  part.cursorY = message.pt.y;
  // The top bit of the result means the key is down, which makes the value negative.
  part.shift = platform::GetAsyncKeyState(platform::VK_SHIFT) < 0 ? 1 : 0;
  part.control = platform::GetAsyncKeyState(platform::VK_CONTROL) < 0 ? 1 : 0;
  part.alt = platform::GetAsyncKeyState(platform::VK_MENU) < 0 ? 1 : 0;
  part.stamp = message.time;
  part.clickCount = clickCount;
  return part;
}

XEventMessage XMakeEventMessage(int32_t clickCount) {
  return XMakeEventMessage(platform::GetCurrentMessage(), clickCount);
}
