#pragma once
// The framework's input event: the window message it came from, the state
// of the modifier keys, a time stamp, a click count and a position, which is
// the mouse point (in the receiving pane's coordinates once routed) or, for
// keys, the character and the virtual-key code. Copied by value.

#include <cstdint>

#include "framework/core/XGeometry.h"
#include "platform/Messages.h"

// The message part of an event (fields 1 to 13), as the view fills it from
// the current window message.
struct XEventMessage {
  uintptr_t window = 0;
  uint32_t message = 0;
  uintptr_t wParam = 0;
  intptr_t lParam = 0;
  uint32_t time = 0;    // the message's own time
  int32_t cursorX = 0;  // screen coordinates
  int32_t cursorY = 0;
  int32_t character = 0;
  int32_t shift = 0;  // 1 when down
  int32_t control = 0;
  int32_t alt = 0;
  uint32_t stamp = 0;
  int32_t clickCount = 1;
};

class XEvent {
 public:
  static constexpr uint32_t kLeftButtonDown = 0x201;

  // An empty event: message part zero, stamped with the framework clock,
  // click count 1, no modifiers, where (0, 0), press flag clear.
  XEvent();
  // The mouse form: where is the client point of the second parameter
  // (low and high 16 bits, each sign-extended); pressed for a plain
  // left-button press.
  static XEvent Mouse(const XEventMessage& part);
  // The key form: where is (character, virtual-key code); pressed when the
  // repeat count (low 16 bits of the second parameter) is above 1.
  static XEvent Key(const XEventMessage& part);

  const XEventMessage& GetMessagePart() const { return m_part; }
  uint32_t GetMessage() const { return m_part.message; }

  XPoint GetWhere() const { return m_where; }
  void SetWhere(XPoint where) { m_where = where; }
  int32_t GetCharacter() const { return m_where.x; }
  int32_t GetKeyCode() const { return m_where.y; }
  uint32_t GetTime() const { return m_part.stamp; }
  int32_t GetClickCount() const { return m_part.clickCount; }
  void SetClickCount(int32_t count) { m_part.clickCount = count; }
  bool IsShiftDown() const { return m_shift; }
  bool IsControlDown() const { return m_control; }
  bool IsAltDown() const { return m_alt; }
  bool IsPressed() const { return m_pressed; }

 private:
  explicit XEvent(const XEventMessage& part);

  XEventMessage m_part;
  bool m_shift = false;
  bool m_control = false;
  bool m_alt = false;
  XPoint m_where;
  bool m_pressed = false;
};

// The message-part form, as the view makes it for every mouse and key
// message: the message's own fields, the modifier keys as they are at this
// moment, the message time as stamp, character 0 (the view sets it for a
// key-down) and the click count given.
XEventMessage XMakeEventMessage(const platform::Message& message, int32_t clickCount);
// The same for the message being handled now.
XEventMessage XMakeEventMessage(int32_t clickCount);
