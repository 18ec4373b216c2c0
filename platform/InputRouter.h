#pragma once
// Turns the back-end's raw input into window messages (internal to the
// layer): mouse messages to the capture window or the window under the
// mouse, with double clicks; key messages to the focus window, with the key
// state that GetKeyState reports; typed characters as WM_CHAR.

#include <array>
#include <cstdint>

#include "platform/Host.h"
#include "platform/Messages.h"

namespace platform {

class Session;

class InputRouter {
 public:
  static constexpr uint32_t kDoubleClickTime = 500;

  void Handle(Session& session, const InputEvent& event);

  bool IsDown(uint32_t vk) const { return vk < m_down.size() && m_down[vk]; }
  bool IsToggled(uint32_t vk) const { return vk < m_toggled.size() && m_toggled[vk]; }
  Point CursorPos() const { return m_cursor; }
  void SetCursorPos(Point screen) { m_cursor = screen; }

  WindowHandle Capture() const { return m_capture; }
  void SetCaptureWindow(WindowHandle window) { m_capture = window; }
  // A window went: it neither holds the capture nor counts for a double click.
  void ForgetWindow(WindowHandle window);

 private:
  struct Press {
    bool valid = false;
    MouseButton button = MouseButton::left;
    WindowHandle window = kNoWindow;
    uint64_t time = 0;
    Point point;
  };

  void TakeModifiers(const InputEvent& event);
  void Mouse(Session& session, const InputEvent& event);
  void Key(Session& session, const InputEvent& event, bool down);
  void Text(Session& session, const InputEvent& event);
  WParam MouseFlags() const;
  uint32_t PressMessage(Session& session, const InputEvent& event, WindowHandle target);

  std::array<bool, 256> m_down{};
  std::array<bool, 256> m_toggled{};
  Point m_cursor;
  WindowHandle m_capture = kNoWindow;
  Press m_lastPress;
};

}  // namespace platform
