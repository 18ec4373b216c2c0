/*
 * Turns message parts into events; mouse and key input share the point and pressed fields but fill
 * them differently.
 */
#include "framework/app/XEvent.h"

#include "framework/core/XClock.h"

XEvent::XEvent() {
  m_part.stamp = static_cast<uint32_t>(XGetMilliseconds());
}

XEvent::XEvent(const XEventMessage& part)
    : m_part(part), m_shift(part.shift != 0), m_control(part.control != 0), m_alt(part.alt != 0) {}

XEvent XEvent::Mouse(const XEventMessage& part) {
  XEvent e(part);
  const auto bits = static_cast<uint32_t>(part.lParam);
  // The casts keep the sign: a low word of 0xFFFD gives -3.
  e.m_where = XPoint(static_cast<int16_t>(bits & 0xFFFF), static_cast<int16_t>(bits >> 16));
  e.m_pressed = part.message == kLeftButtonDown;
  return e;
}

XEvent XEvent::Key(const XEventMessage& part) {
  XEvent e(part);
  e.m_where = XPoint(part.character, static_cast<int32_t>(part.wParam));
  // The low word is the key's repeat count; 1 gives false.
  e.m_pressed = (static_cast<uint32_t>(part.lParam) & 0xFFFF) > 1;
  return e;
}
