#pragma once
// A window for tests that logs the messages its procedure receives and
// hands them to a handler (or the default handling).

#include <functional>
#include <optional>
#include <vector>

#include "platform/MessageLoop.h"
#include "platform/Session.h"
#include "platform/Window.h"
#include "platform/headless/HeadlessHost.h"

namespace platform {

class TestWindow {
 public:
  using Handler = std::function<std::optional<LResult>(uint32_t message, WParam, LParam)>;

  explicit TestWindow(WindowSpec spec, Handler handler = {}) : m_handler(std::move(handler)) {
    spec.proc = [this](WindowHandle h, uint32_t m, WParam w, LParam l) -> LResult {
      m_log.push_back({h, m, w, l, 0, {}});
      if (m_handler)
        if (std::optional<LResult> r = m_handler(m, w, l)) return *r;
      return DefWindowProc(h, m, w, l);
    };
    m_handle = CreateWindow(spec);
  }
  ~TestWindow() {
    if (IsWindow(m_handle)) DestroyWindow(m_handle);
  }
  TestWindow(const TestWindow&) = delete;
  TestWindow& operator=(const TestWindow&) = delete;

  WindowHandle Handle() const { return m_handle; }
  operator WindowHandle() const { return m_handle; }
  void SetHandler(Handler handler) { m_handler = std::move(handler); }
  const std::vector<Message>& Log() const { return m_log; }
  void ClearLog() { m_log.clear(); }
  // The numbers of the logged messages, those in [first, last] (0, 0: all).
  std::vector<uint32_t> Numbers(uint32_t first = 0, uint32_t last = 0) const {
    std::vector<uint32_t> out;
    for (const Message& m : m_log)
      if (InMessageRange(m.message, first, last)) out.push_back(m.message);
    return out;
  }

  // A visible main window of the given client rectangle on the screen.
  static WindowSpec Main(Rect rect = {0, 0, 640, 480}) {
    WindowSpec spec;
    spec.title = "Brsk";
    spec.style = WS_POPUP | WS_VISIBLE;
    spec.rect = rect;
    return spec;
  }
  static WindowSpec Child(WindowHandle parent, Rect rect, uint32_t id = 0) {
    WindowSpec spec;
    spec.parent = parent;
    spec.style = WS_CHILD | WS_VISIBLE;
    spec.rect = rect;
    spec.id = id;
    return spec;
  }

 private:
  Handler m_handler;
  WindowHandle m_handle = kNoWindow;
  std::vector<Message> m_log;
};

// Takes the waiting messages without dispatching them, up to WM_QUIT or
// WM_PAINT (which stays until the window is painted).
inline std::vector<Message> DrainMessages(uint32_t first = 0, uint32_t last = 0) {
  std::vector<Message> out;
  Message m;
  while (PeekMessage(m, kNoWindow, first, last, PM_REMOVE)) {
    out.push_back(m);
    if (m.message == WM_QUIT || m.message == WM_PAINT) break;
  }
  return out;
}

// Plays the whole script, waits included, queueing the input it makes.
inline void RunScript(HeadlessHost& host) {
  while (!host.ScriptDone()) Session::Get().PumpHost(true, -1);
}

}  // namespace platform
