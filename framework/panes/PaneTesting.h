#pragma once
// Test doubles for the pane tree: a window that records what reaches it, a
// root pane on that window, and a pane that logs its handlers and answers
// as told.

#include <string>
#include <vector>

#include "framework/appbase/XEvent.h"
#include "framework/core/XStringUtils.h"
#include "framework/graphics/XPaneHost.h"
#include "framework/panes/XPane.h"
#include "framework/panes/XTracker.h"

namespace panes_testing {

using Log = std::vector<std::string>;

inline std::string Text(const XRect& r) {
  return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom) + ")";
}

inline std::string Text(XPoint p) {
  return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
}

// The name padded with spaces to four characters, as a code.
inline uint32_t CodeOf(std::string name) {
  name.resize(4, ' ');
  return (uint32_t(uint8_t(name[0])) << 24) | (uint32_t(uint8_t(name[1])) << 16) |
         (uint32_t(uint8_t(name[2])) << 8) | uint32_t(uint8_t(name[3]));
}

inline XEvent MouseAt(int32_t x, int32_t y) {
  XEvent e;
  e.SetWhere(XPoint(x, y));
  return e;
}

// Modifier bits of the events below.
constexpr int32_t kShift = 1;
constexpr int32_t kControl = 2;
constexpr int32_t kAlt = 4;

// A key-down as the window makes it.
inline XEvent KeyEvent(int32_t keyCode, int32_t character = 0, int32_t modifiers = 0, uint32_t time = 0) {
  XEventMessage part;
  part.message = 0x100;
  part.wParam = static_cast<uintptr_t>(keyCode);
  part.character = character;
  part.shift = (modifiers & kShift) ? 1 : 0;
  part.control = (modifiers & kControl) ? 1 : 0;
  part.alt = (modifiers & kAlt) ? 1 : 0;
  part.stamp = time;
  return XEvent::Key(part);
}

// A left-button press as the window makes it.
inline XEvent MouseEvent(XPoint at, int32_t modifiers = 0, int32_t clicks = 1) {
  XEventMessage part;
  part.message = XEvent::kLeftButtonDown;
  part.lParam = static_cast<intptr_t>((uint32_t(uint16_t(at.y)) << 16) | uint16_t(at.x));
  part.clickCount = clicks;
  part.shift = (modifiers & kShift) ? 1 : 0;
  part.control = (modifiers & kControl) ? 1 : 0;
  return XEvent::Mouse(part);
}

// Records damage; paints on a window of the window layer when given one.
class FakeHost : public XPaneHost {
 public:
  explicit FakeHost(platform::WindowHandle window = platform::kNoWindow) : m_port(window), m_window(window) {}

  platform::DeviceContext* GetDC() override {
    return m_window == platform::kNoWindow ? nullptr : m_port.GetDC();
  }
  void ReleaseDC(platform::DeviceContext* dc) override { m_port.ReleaseDC(dc); }
  void Invalidate(const XRect& r) override { invalidated.push_back(r); }
  void Validate(const XRect& r) override { validated.push_back(r); }
  void Update() override { ++updates; }
  XPoint GetScreenOrigin() override { return screenOrigin; }

  std::vector<XRect> invalidated;
  std::vector<XRect> validated;
  int updates = 0;
  XPoint screenOrigin;

 private:
  XPlatformPortWindow m_port;
  platform::WindowHandle m_window;
};

// A root pane shown by a window, as the top pane is.
class HostedRoot : public XPane {
 public:
  HostedRoot(XPaneHost* host, const XRect& frame) : XPane(XMakeCode("Root"), nullptr, frame), m_host(host) {}
  XPaneHost* GetPaneHost() override { return m_host; }

 private:
  XPaneHost* m_host;
};

// Logs "name.what point" for its handlers and tracking slots.
class LogPane : public XPane {
 public:
  LogPane(const char* name, XPane* parent, const XRect& frame, Log* log)
      : XPane(CodeOf(name), parent, frame), m_name(name), m_log(log) {}

  bool OnMouseDown(const XEvent& e) override {
    Note("down", e);
    if (makesTracker) new XTracker(this, reportUnmoved);
    return handlesDown;
  }
  bool OnMouseUp(const XEvent& e) override { return Note("up", e), handlesUp; }
  bool OnMouseMove(const XEvent& e) override { return Note("move", e), handlesMove; }
  bool OnMouseEnter() override { return Note("enter"), handlesEnter; }
  bool OnMouseLeave() override { return Note("leave"), handlesLeave; }
  bool WantsMouseMoves() override { return wantsMoves || XPane::WantsMouseMoves(); }
  bool IsActive() override { return active; }
  void OnTrackBegin(XTracker&, const XEvent& e) override { Note("begin", e); }
  XEvent MapTrackEvent(XTracker& t, const XEvent& e) override {
    if (freezeBeyondX && e.GetWhere().x > freezeBeyondX) return t.GetPreviousEvent();
    return e;
  }
  void OnTrack(XTracker&, const XEvent& e) override {
    Note("track", e);
    if (deleteSelfOnTrack) delete this;
  }
  void OnTrackEnd(XTracker&, const XEvent& e) override {
    Note("end", e);
    if (deleteSelfOnTrackEnd) delete this;
  }
  void OnInvalidate(const XRect& r, bool erase) override {
    if (logInvalidate) m_log->push_back(m_name + ".invalidate " + Text(r) + (erase ? " erase" : ""));
  }

  bool handlesDown = false;
  bool handlesUp = false;
  bool handlesMove = false;
  bool handlesEnter = false;
  bool handlesLeave = false;
  bool wantsMoves = false;
  bool active = true;
  bool makesTracker = false;
  bool reportUnmoved = false;
  bool logInvalidate = false;
  bool deleteSelfOnTrack = false;
  bool deleteSelfOnTrackEnd = false;
  int32_t freezeBeyondX = 0;

 private:
  void Note(const char* what) { m_log->push_back(m_name + "." + what); }
  void Note(const char* what, const XEvent& e) {
    m_log->push_back(m_name + "." + what + " " + Text(e.GetWhere()));
  }

  std::string m_name;
  Log* m_log;
};

}  // namespace panes_testing
