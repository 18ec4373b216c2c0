/*
 * Turns host input events into window messages and keeps the key, button, toggle and cursor state
 * that the calls of Input.h read. Handle sorts events by kind: mouse events go to the capturing
 * window or the one under the cursor, keys and text to the focus window or else the main one.
 * State changes before a message is built, so its flags already reflect the event. Input messages
 * are queued, while a window move is sent directly.
 */
#include "platform/InputRouter.h"

#include <cstdlib>

#include "platform/Clock.h"
#include "platform/Input.h"
#include "platform/MessageLoop.h"
#include "platform/Session.h"
#include "platform/TextCodec.h"
#include "platform/Window.h"

namespace platform {

namespace {

// Any button other than left and right counts as the middle one.
uint32_t ButtonVk(MouseButton b) {
  switch (b) {
    case MouseButton::left: return VK_LBUTTON;
    case MouseButton::right: return VK_RBUTTON;
    default: return VK_MBUTTON;
  }
}

// WM_xBUTTONDOWN; up is one more, double click two more.
uint32_t DownMessage(MouseButton b) {
  switch (b) {
    case MouseButton::left: return WM_LBUTTONDOWN;
    case MouseButton::right: return WM_RBUTTONDOWN;
    default: return WM_MBUTTONDOWN;
  }
}

}  // namespace

void InputRouter::ForgetWindow(WindowHandle window) {
  // Capture outranks the hit test in Mouse, so one left on a window that is gone would keep mouse
  // input from the others.
  if (m_capture == window) m_capture = kNoWindow;
  if (m_lastPress.window == window) m_lastPress.valid = false;
}

void InputRouter::TakeModifiers(const InputEvent& event) {
  if (!event.modifiers) return;
  const KeyModifiers& m = *event.modifiers;
  // The host's report replaces the tracked state, so a Shift release that never arrived as a key
  // event is put right by the next event that carries modifiers.
  m_down[VK_SHIFT] = m.shift;
  m_down[VK_CONTROL] = m.control;
  m_down[VK_MENU] = m.alt;
  m_toggled[VK_CAPITAL] = m.capsLock;
}

void InputRouter::Handle(Session& session, const InputEvent& event) {
  using Kind = InputEvent::Kind;
  switch (event.kind) {
    case Kind::mouseMove:
    case Kind::mouseDown:
    case Kind::mouseUp:
      // Must precede Mouse, whose message flags include Shift and Control.
      TakeModifiers(event);
      Mouse(session, event);
      break;
    case Kind::keyDown:
    case Kind::keyUp:
      Key(session, event, event.kind == Kind::keyDown);
      break;
    case Kind::text:
      Text(session, event);
      break;
    case Kind::activate:
    case Kind::deactivate:
      session.SetActive(event.kind == Kind::activate);
      break;
    case Kind::closeRequest:
      // Nothing is closed here: the main window gets the close command in its turn from the queue.
      // Without a main window the request is dropped.
      if (WindowHandle main = session.Windows().Main())
        session.Queue().Post(session.MakeMessage(main, WM_SYSCOMMAND, SC_CLOSE, 0));
      break;
    case Kind::windowMoved:
      if (WindowRecord* main = session.Windows().Find(session.Windows().Main())) {
        // A report of the position already held sends no WM_MOVE.
        if (main->rect.TopLeft() == event.point) break;
        // Stored before the message goes out, so a WM_MOVE handler that looks up the window finds
        // the new place; the size is kept.
        main->rect = Rect::FromSize(event.point, main->rect.GetSize());
        SendMessage(main->handle, WM_MOVE, 0, MakeLParam(event.point.x, event.point.y));
      }
      break;
    case Kind::exposed:
      session.Present({});
      break;
  }
}

// Mouse updates the button state first, so a press message includes its own button and a release
// message does not.
WParam InputRouter::MouseFlags() const {
  WParam flags = 0;
  if (m_down[VK_LBUTTON]) flags |= MK_LBUTTON;
  if (m_down[VK_RBUTTON]) flags |= MK_RBUTTON;
  if (m_down[VK_MBUTTON]) flags |= MK_MBUTTON;
  if (m_down[VK_SHIFT]) flags |= MK_SHIFT;
  if (m_down[VK_CONTROL]) flags |= MK_CONTROL;
  return flags;
}

// Chooses between a plain press and a double click. The second press needs the same button and
// window, must come in time, and may lie 2 pixels off each way: after a press at x 100, 102 still
// pairs and 103 does not. A press that fails any test becomes the first of a new pair.
uint32_t InputRouter::PressMessage(Session& session, const InputEvent& event, WindowHandle target) {
  uint64_t now = CurrentClock().NowMilliseconds();
  const Press& last = m_lastPress;
  bool isDouble = last.valid && last.button == event.button && last.window == target &&
                  now - last.time <= kDoubleClickTime &&
                  std::abs(event.point.x - last.point.x) <= kDoubleClickDistance &&
                  std::abs(event.point.y - last.point.y) <= kDoubleClickDistance;
  if (isDouble) {
    // A third press starts a new pair.
    m_lastPress.valid = false;
    return DownMessage(event.button) + 2;
  }
  m_lastPress = {true, event.button, target, now, event.point};
  return DownMessage(event.button);
}

void InputRouter::Mouse(Session& session, const InputEvent& event) {
  using Kind = InputEvent::Kind;
  // Position and buttons are recorded even when no window receives the event, so the state calls
  // stay current.
  m_cursor = event.point;
  if (event.kind == Kind::mouseDown) m_down[ButtonVk(event.button)] = true;
  if (event.kind == Kind::mouseUp) m_down[ButtonVk(event.button)] = false;

  WindowHandle target = m_capture != kNoWindow ? m_capture : session.Windows().HitTest(event.point);
  if (target == kNoWindow) return;
  // While a window holds the capture the cursor may be outside it, so these coordinates can be
  // negative or beyond its size.
  Point client = event.point - session.Windows().ClientOriginOnScreen(target);
  uint32_t message = WM_MOUSEMOVE;
  if (event.kind == Kind::mouseDown) message = PressMessage(session, event, target);
  if (event.kind == Kind::mouseUp) message = DownMessage(event.button) + 1;
  Message m = session.MakeMessage(target, message, MouseFlags(), MakeLParam(client.x, client.y));
  if (message == WM_MOUSEMOVE)
    session.Queue().PostMouseMove(m);
  else
    session.Queue().Post(m);
}

void InputRouter::Key(Session& session, const InputEvent& event, bool down) {
  uint32_t vk = event.vk & 0xFF;
  // Read before the state is overwritten: it tells a first press from the repeats of a held key,
  // both for the toggles and for the message flags.
  bool wasDown = m_down[vk];
  m_down[vk] = down;
  if (event.sideVk) m_down[event.sideVk & 0xFF] = down;
  bool toggles = vk == VK_CAPITAL || vk == VK_NUMLOCK || vk == VK_SCROLL;
  // Only the first press flips a toggle; otherwise holding Caps Lock would switch it back and
  // forth.
  if (down && !wasDown && toggles) m_toggled[vk] = !m_toggled[vk];
  // Comes after the flip so that the host's word on Caps Lock, when given, is final and replaces
  // the flip.
  TakeModifiers(event);

  WindowHandle target = session.Focus();
  // A focus window that can no longer be found gives way to the main window.
  if (!session.Windows().Find(target)) target = session.Windows().Main();
  if (target == kNoWindow) return;
  // The low word is a repeat count of 1 and the scan code fills bits 16 to 23: scan code 0x1E
  // gives 0x001E0001.
  uint32_t flags = 1 | ((event.scanCode & 0xFF) << 16);
  if (event.extended) flags |= kKeyExtended;
  if (m_down[VK_MENU]) flags |= kKeyAltDown;
  // A release counts as previously down whatever the tracked state says, as Windows has it.
  if (!down || wasDown || event.repeat) flags |= kKeyWasDown;
  if (!down) flags |= kKeyReleased;
  // Keys keep WM_KEYDOWN and WM_KEYUP with Alt held too, so the view sees them.
  session.Queue().Post(session.MakeMessage(target, down ? WM_KEYDOWN : WM_KEYUP, vk,
                                           static_cast<LParam>(static_cast<int32_t>(flags))));
}

void InputRouter::Text(Session& session, const InputEvent& event) {
  WindowHandle target = session.Focus();
  if (!session.Windows().Find(target)) target = session.Windows().Main();
  if (target == kNoWindow) return;
  // Each code page byte becomes one WM_CHAR: "é" is two bytes in UTF-8 but arrives as the single
  // code 0xE9.
  for (uint8_t code : Utf8ToCp1252(event.text))
    session.Queue().Post(session.MakeMessage(target, WM_CHAR, code, 1));
}

// The calls of Input.h.

int16_t GetAsyncKeyState(uint32_t vk) {
  Session* s = Session::Current();
  // As a 16-bit signed value 0x8000 is -32768, so callers can simply test for a negative answer.
  // Without a session every key reads as up.
  return (s && s->Input().IsDown(vk)) ? static_cast<int16_t>(0x8000) : 0;
}

int16_t GetKeyState(uint32_t vk) {
  Session* s = Session::Current();
  if (!s) return 0;
  int16_t state = s->Input().IsDown(vk) ? static_cast<int16_t>(0x8000) : 0;
  // A toggle that is on while its key is held gives 0x8001, still negative.
  if (s->Input().IsToggled(vk)) state |= 1;
  return state;
}

Point GetCursorPos() {
  Session* s = Session::Current();
  return s ? s->Input().CursorPos() : Point{};
}

void SetCursorPos(Point screen) {
  Session* s = Session::Current();
  if (!s) return;
  // Recorded here first, so GetCursorPos answers the new place at once without waiting for a mouse
  // event from the host.
  s->Input().SetCursorPos(screen);
  s->GetHost().WarpMouse(screen);
}

uint32_t GetDoubleClickTime() { return InputRouter::kDoubleClickTime; }

}  // namespace platform
