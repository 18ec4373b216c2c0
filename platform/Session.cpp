/*
 * Runs the window layer's message loop, window calls, presentation and palette on top of one host
 * back-end. Host input goes through the input router, and TakeMessage then picks the next message
 * from the queue, a pending quit, windows to paint or due timers. CallWindow runs the window's
 * procedure on a message. Drawing goes the other way: the main window's buffer and the system
 * palette are bundled into a frame for the host. A session makes itself current when built and
 * brings the previous one back when destroyed, so nested sessions must end in reverse order.
 */
#include "platform/Session.h"

#include <algorithm>
#include <atomic>
#include <limits>

#include "platform/Clock.h"
#include "platform/Exceptions.h"
#include "platform/QuitSignals.h"
#include "platform/StartSteps.h"
#include "platform/Trace.h"
#include "platform/Wakeup.h"
#include "platform/WinApp.h"
#include "platform/Window.h"

namespace platform {

namespace {
std::atomic<Session*> g_current{nullptr};
}  // namespace

// Remembers the session that was current. The wake handler is installed only once the waker has
// its host, and the arrow is both the first system cursor and the current one.
Session::Session(std::unique_ptr<Host> host)
    : m_host(std::move(host)), m_waker(std::make_shared<Waker>()), m_previous(g_current.load()) {
  m_waker->host = m_host.get();
  SetWakeupHandler(WakeHandler());
  g_current.store(this);
  auto arrow = std::make_unique<Cursor>(IDC_ARROW, true, CursorImage{});
  m_cursors.current = arrow.get();
  m_cursors.system.emplace(IDC_ARROW, std::move(arrow));
}

Session::~Session() {
  // Windows go without messages: their owners are being torn down too.
  if (m_windows.Main() != kNoWindow) m_host->CloseWindow();
  // The host is told to drop each cursor while the cursor objects still exist.
  for (auto& [id, c] : m_cursors.system) m_host->ForgetCursor(c.get());
  for (auto& [id, c] : m_cursors.program) m_host->ForgetCursor(c.get());
  for (auto& c : m_cursors.made) m_host->ForgetCursor(c.get());
  m_dcs.clear();
  {
    // Another thread may be inside the wake handler. Taking its lock waits for that call to end,
    // and later calls find no host.
    std::lock_guard lock(m_waker->mutex);
    m_waker->host = nullptr;
  }
  SetWakeupHandler(m_previous ? m_previous->WakeHandler() : nullptr);
  // The host goes while this session is still current; only then does the previous one take over.
  m_host.reset();
  g_current.store(m_previous);
}

std::function<void()> Session::WakeHandler() const {
  // Captures the shared waker and not the session, so a copy of the handler that outlives the
  // session still has a valid mutex and finds a null host.
  return [waker = m_waker] {
    std::lock_guard lock(waker->mutex);
    if (waker->host) waker->host->Wake();
  };
}

Session* Session::Current() { return g_current.load(); }

Session& Session::Get() {
  Session* s = g_current.load();
  if (!s) {
    XTrace("XWarning", "The window layer was used before a session was opened.\n");
    throw CNotSupportedException();
  }
  return *s;
}

Message Session::MakeMessage(WindowHandle window, uint32_t message, WParam wParam, LParam lParam) const {
  return {window, message, wParam, lParam, GetTickCount(), m_input.CursorPos()};
}

void Session::PumpHost(bool wait, int timeoutMs) {
  std::vector<InputEvent> events;
  if (wait)
    m_host->WaitEvents(events, timeoutMs);
  else
    m_host->PollEvents(events);
  // The events were all collected before the first is handled, so handling never runs inside the
  // host's collecting call.
  for (const InputEvent& e : events) m_input.Handle(*this, e);
  // Every loop, modal ones too, comes here: a quit signal ends them all.
  if (TakeQuitSignal()) PostQuit(0);
}

// The order of the sources is the priority: queued messages, quit, paint, timers. Paint and timer
// messages are made up on demand and never sit in the queue.
bool Session::TakeMessage(Message& out, WindowHandle filter, uint32_t first, uint32_t last, bool remove) {
  auto windowMatches = [&](WindowHandle h) {
    return filter == kNoWindow || m_windows.IsSelfOrDescendant(h, filter);
  };
  bool found = m_queue.Take(
      out, [&](const Message& m) { return windowMatches(m.hwnd) && InMessageRange(m.message, first, last); },
      remove);
  // Quit ignores both the window filter and the message range, so a loop with a narrow filter
  // still ends. A peek without removal leaves it pending.
  if (!found && m_quit) {
    out = MakeMessage(kNoWindow, WM_QUIT, static_cast<WParam>(*m_quit), 0);
    if (remove) m_quit.reset();
    found = true;
  }
  // `remove` changes nothing here: taking the message does not mark the window as painted.
  if (!found && InMessageRange(WM_PAINT, first, last)) {
    if (WindowHandle h = m_windows.FirstToPaint(windowMatches)) {
      out = MakeMessage(h, WM_PAINT, 0, 0);
      found = true;
    }
  }
  if (!found && InMessageRange(WM_TIMER, first, last)) {
    uint64_t now = CurrentClock().NowMilliseconds();
    if (auto due = m_timers.FindDue(now, windowMatches)) {
      out = MakeMessage(due->window, WM_TIMER, due->id, 0);
      // Only a removal restarts the timer, so a peek leaves it due.
      if (remove) m_timers.Restart(due->window, due->id, now);
      found = true;
    }
  }
  if (found && remove) m_lastTaken = out;
  return found;
}

int Session::WaitTimeout(WindowHandle filter, uint32_t first, uint32_t last) {
  // A loop that does not accept WM_TIMER has no reason to wake for one, so it gets the same -1 as
  // when no timer runs.
  if (!InMessageRange(WM_TIMER, first, last)) return -1;
  auto next = m_timers.NextDue(
      [&](WindowHandle h) { return filter == kNoWindow || m_windows.IsSelfOrDescendant(h, filter); });
  if (!next) return -1;
  uint64_t now = CurrentClock().NowMilliseconds();
  // Catches overdue timers first, as the unsigned subtraction below would wrap. Due at 1500 with
  // now at 1200 gives a wait of 300 ms.
  if (*next <= now) return 0;
  return static_cast<int>(std::min<uint64_t>(*next - now, std::numeric_limits<int>::max()));
}

// Quit is a flag beside the queue, so messages already queued that fit the filter come first, and
// a second call replaces the exit code. The wake makes a waiting loop look again.
void Session::PostQuit(int exitCode) {
  m_quit = exitCode;
  m_host->Wake();
}

LResult Session::CallWindow(WindowHandle window, const Message& message) {
  const WindowRecord* r = m_windows.Find(window);
  if (!r) return 0;
  WindowProc proc = r->proc;  // the window may go while its procedure runs
  // Calls nest when a procedure calls another window; the outer message must be current again
  // afterwards.
  Message saved = m_current;
  m_current = message;
  LResult result = 0;
  try {
    result = proc ? proc(window, message.message, message.wParam, message.lParam)
                  : DefWindowProc(window, message.message, message.wParam, message.lParam);
  } catch (CException& e) {
    // A CException goes to the application, whose answer becomes the message's result. Without an
    // application it travels on to the caller, as any other exception does.
    WinApp* app = WinApp::Current();
    if (!app) {
      m_current = saved;
      throw;
    }
    result = app->ProcessWndProcException(e, message);
  } catch (...) {
    m_current = saved;
    throw;
  }
  m_current = saved;
  return result;
}

void Session::SetActive(bool active) {
  // Repeated reports of the same state post no second WM_ACTIVATEAPP.
  if (m_active == active) return;
  m_active = active;
  if (WindowHandle main = m_windows.Main())
    m_queue.Post(MakeMessage(main, WM_ACTIVATEAPP, active ? 1 : 0, 0));
  if (active) ShowCurrentCursor();
}

Size Session::ScreenSize() { return m_displayMode ? *m_displayMode : m_host->DesktopSize(); }

// An empty mode returns to the desktop size. The native window depends on the screen size, so it
// is synchronised at once.
void Session::SetDisplayMode(std::optional<Size> mode) {
  m_displayMode = mode;
  SyncNativeWindow();
}

void Session::SyncNativeWindow() {
  const WindowRecord* main = m_windows.Find(m_windows.Main());
  if (!main) return;
  NativeWindowState state;
  state.title = main->title;
  state.clientOnScreen = main->rect;
  state.visible = main->visible;
  state.screen = ScreenSize();
  Rect screen{0, 0, state.screen.width, state.screen.height};
  // A switched display mode is always full screen. Otherwise it takes a popup main window that
  // covers the screen, such as 800x600 at the origin on an 800x600 desktop.
  state.fullScreen = m_displayMode.has_value() || ((main->style & WS_POPUP) && main->rect.Contains(screen));
  m_host->UpdateWindow(state);
  if (state.visible) Present({});
}

// The frame points into the session's buffer and palette and copies neither, so use it at once.
// Without a main window it comes back with its defaults.
Frame Session::CurrentFrame() const {
  Frame f;
  const WindowRecord* main = m_windows.Find(m_windows.Main());
  if (!main) return f;
  f.pixels = m_windows.Buffer().get();
  f.clientOnScreen = main->rect;
  f.palette = &m_palette.Entries();
  return f;
}

void Session::Present(const std::vector<Rect>& bufferRects) {
  const WindowRecord* main = m_windows.Find(m_windows.Main());
  if (!main || !main->visible || !m_windows.Buffer()) return;
  m_host->Present(CurrentFrame(), bufferRects);
  // Reached only when a frame really went to the host, not when the window is hidden or has no
  // buffer.
  StartSteps::Process().Presented();
}

DeviceContext* Session::AddDC(std::unique_ptr<DeviceContext> dc) {
  // The raw pointer must be read before the move; it serves as both the key and the caller's
  // handle.
  DeviceContext* raw = dc.get();
  m_dcs.emplace(raw, std::move(dc));
  return raw;
}

// Hands ownership back to the caller, or null for a context the session does not hold. Moving it
// out before the erase keeps it alive.
std::unique_ptr<DeviceContext> Session::TakeDC(DeviceContext* dc) {
  auto it = m_dcs.find(dc);
  if (it == m_dcs.end()) return nullptr;
  std::unique_ptr<DeviceContext> owned = std::move(it->second);
  m_dcs.erase(it);
  return owned;
}

void Session::PaletteChanged() {
  if (m_windows.Main() && m_windows.Buffer()) m_host->PaletteChanged(CurrentFrame());
}

int Session::RealizePalette(LogicalPalette* palette) {
  m_realized = palette;
  std::vector<PaletteEntry> entries(kPaletteSize);
  int n = palette->GetEntries(0, kPaletteSize, entries.data());
  int first = kFirstFreeIndex;
  // Entries keep their index. Only those from kFirstFreeIndex to kLastFreeIndex reach the system
  // palette, and a palette too short to reach the first free index changes nothing.
  int count = std::min(n, kLastFreeIndex + 1) - first;
  if (count <= 0) return 0;
  int changed = m_palette.SetEntries(first, count, entries.data() + first);
  if (changed) PaletteChanged();
  return changed;
}

void Session::AnimateRealized(LogicalPalette* palette, int start, int count) {
  // Animating a palette that is not the realized one leaves the screen alone.
  if (palette != m_realized) return;
  std::vector<PaletteEntry> entries(count);
  palette->GetEntries(start, count, entries.data());
  int changed = 0;
  // Entries go one at a time because only those flagged PC_RESERVED may change; the host still
  // hears of the whole run just once.
  for (int i = 0; i < count; ++i)
    if (entries[i].flags & PC_RESERVED) changed += m_palette.SetEntries(start + i, 1, &entries[i]);
  if (changed) PaletteChanged();
}

// Clears the session's bare pointers to the palette, in the realized slot and in every device
// context held, so that none dangles once it is destroyed. The system palette keeps its colours.
void Session::ForgetPalette(LogicalPalette* palette) {
  if (m_realized == palette) m_realized = nullptr;
  for (auto& [raw, dc] : m_dcs)
    if (dc->GetPalette() == palette) dc->SelectPalette(nullptr, false);
}

// A negative show count hides the cursor without forgetting which one is current.
void Session::ShowCurrentCursor() { m_host->SetCursor(m_cursors.current, m_cursors.showCount >= 0); }

std::unique_ptr<Session> OpenSession() {
  return std::make_unique<Session>(CurrentBackendFactories().makeHost());
}

}  // namespace platform
