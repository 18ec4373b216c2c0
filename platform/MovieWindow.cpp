/*
 * Plays a movie in a child window by driving a decoder from two window timers. Create ties the
 * object to its window through the window data, where Procedure finds it to turn timer and paint
 * messages into Advance, Tick and Paint. The frame timer moves the picture on; the position timer
 * does so too, then posts position and mode to the owner. While playing, the position is the tick
 * count less m_playStart, so Play and Seek both set that base anew. The decoder factory and the
 * device id counter are shared by all movie windows under g_mutex.
 */
#include "platform/MovieWindow.h"

#include <algorithm>
#include <mutex>

#include "platform/Clock.h"
#include "platform/HostPaths.h"
#include "platform/HostSystem.h"
#include "platform/MessageLoop.h"
#include "platform/Window.h"

namespace platform {
namespace {

constexpr uintptr_t kPositionTimer = 1;
constexpr uintptr_t kFrameTimer = 2;

std::mutex g_mutex;
MovieDecoderFactory g_factory;
uint32_t g_lastDeviceId = 0;

// 16 bits, as the notifications carry them, and never 0.
uint32_t NextDeviceId() {
  std::lock_guard<std::mutex> lock(g_mutex);
  // After 65535 the count starts again: 65535 % 65535 + 1 is 1.
  g_lastDeviceId = g_lastDeviceId % 0xFFFF + 1;
  return g_lastDeviceId;
}

}  // namespace

MovieDecoderFactory SetMovieDecoderFactory(MovieDecoderFactory factory) {
  std::lock_guard<std::mutex> lock(g_mutex);
  MovieDecoderFactory previous = std::move(g_factory);
  g_factory = std::move(factory);
  SetAviPlayback(static_cast<bool>(g_factory));
  return previous;
}

bool HasMoviePlayback() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return static_cast<bool>(g_factory);
}

std::unique_ptr<MovieWindow> MovieWindow::Create(WindowHandle parent, uint32_t style) {
  MovieDecoderFactory factory;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    // Copied so that the lock is not held while the window is made; a later change of factory does
    // not touch this window.
    factory = g_factory;
  }
  if (!factory) return nullptr;
  if (parent == kNoWindow) parent = GetMainWindow();
  if (!IsWindow(parent)) return nullptr;
  WindowSpec spec;
  spec.parent = parent;
  // A child window cannot be a popup as well, and it starts hidden and empty until Open gives it
  // the movie's size.
  spec.style = (style & ~(WS_POPUP | WS_VISIBLE)) | WS_CHILD;
  spec.rect = {0, 0, 0, 0};
  spec.proc = &MovieWindow::Procedure;
  const WindowHandle window = CreateWindow(spec);
  if (window == kNoWindow) return nullptr;
  std::unique_ptr<MovieWindow> movie(new MovieWindow(window, std::move(factory)));
  SetWindowData(window, movie.get());
  return movie;
}

MovieWindow::MovieWindow(WindowHandle window, MovieDecoderFactory factory)
    : m_window(window), m_deviceId(NextDeviceId()), m_factory(std::move(factory)) {}

MovieWindow::~MovieWindow() {
  // The window may already be gone, for example with its parent; then there is nothing left to
  // undo.
  if (!IsWindow(m_window)) return;
  KillTimer(m_window, kPositionTimer);
  KillTimer(m_window, kFrameTimer);
  // Cleared before DestroyWindow, so that messages sent during destruction do not reach this
  // object.
  SetWindowData(m_window, nullptr);
  DestroyWindow(m_window);
}

LResult MovieWindow::Procedure(WindowHandle window, uint32_t message, WParam wParam, LParam lParam) {
  auto* movie = static_cast<MovieWindow*>(GetWindowData(window));
  if (movie && message == WM_TIMER && wParam == kPositionTimer) {
    movie->Tick();
    return 0;
  }
  if (movie && message == WM_TIMER && wParam == kFrameTimer) {
    movie->Advance();
    return 0;
  }
  if (movie && message == WM_PAINT) {
    PaintInfo info;
    BeginPaint(window, info);
    EndPaint(window, info);
    movie->Paint();
    return 0;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

void MovieWindow::SetTimers(uint32_t activeMs, uint32_t inactiveMs) {
  m_activeMs = std::max<uint32_t>(activeMs, 1);
  m_inactiveMs = std::max<uint32_t>(inactiveMs, 1);
  if (m_decoder) StartTimer();
}

bool MovieWindow::SetTimeFormat(const std::string& format) {
  return format == "ms";
}

void MovieWindow::Notify(uint32_t message, LParam lParam) {
  if (m_owner != kNoWindow) PostMessage(m_owner, message, static_cast<WParam>(m_window), lParam);
}

void MovieWindow::SetMode(int32_t mode) {
  m_mode = mode;
  // Stopping, reaching the end and a failed picture all leave play mode through here; Close sets
  // the mode itself and kills both timers.
  if (mode != MCI_MODE_PLAY) KillTimer(m_window, kFrameTimer);
}

void MovieWindow::Complete(WParam how) {
  if (m_completion != kNoWindow)
    PostMessage(m_completion, MM_MCINOTIFY, how, static_cast<LParam>(m_deviceId));
}

void MovieWindow::Fail(int32_t code, const std::string& text) {
  m_error = text;
  Notify(MCIWNDM_NOTIFYERROR, code);
}

void MovieWindow::StartTimer() {
  SetTimer(m_window, kPositionTimer, GetActiveWindow() != kNoWindow ? m_activeMs : m_inactiveMs);
}

void MovieWindow::StartFrameTimer() {
  if (m_decoder) SetTimer(m_window, kFrameTimer, std::max<uint32_t>(m_decoder->GetFrameIntervalMs(), 10));
}

bool MovieWindow::Open(const std::string& path) {
  // The old movie goes first, so a failed open leaves the window without one.
  Close();
  std::string host, error;
  std::unique_ptr<MovieDecoder> decoder = m_factory();
  if (!decoder || ToHostPath(path, host) != 0 || !decoder->Open(host, error)) {
    Fail(kMovieErrorOpen, error.empty() ? "The movie " + path + " cannot be opened." : error);
    return false;
  }
  m_decoder = std::move(decoder);
  m_path = path;
  m_position = 0;
  StartTimer();
  const Size size = m_decoder->GetSize();
  const Rect rect = GetWindowRect(m_window);
  // The window rectangle is in screen coordinates, while a child is placed in its parent's, so the
  // corner is converted to keep the window where it is.
  const Point at = ScreenToClient(GetParent(m_window), rect.TopLeft());
  MoveWindow(m_window, Rect::FromSize(at, size), false);
  SetMode(MCI_MODE_STOP);
  Notify(MCIWNDM_NOTIFYMEDIA, 0);
  Notify(MCIWNDM_NOTIFYSIZE, 0);
  return true;
}

void MovieWindow::Close() {
  if (!m_decoder) return;
  if (m_mode == MCI_MODE_PLAY) Complete(MCI_NOTIFY_ABORTED);
  KillTimer(m_window, kPositionTimer);
  KillTimer(m_window, kFrameTimer);
  m_decoder.reset();
  m_path.clear();
  m_position = 0;
  // Both are reset together, so that the first Tick after the next Open sees stop against not
  // ready and posts the mode.
  m_mode = m_notifiedMode = MCI_MODE_NOT_READY;
  Notify(MCIWNDM_NOTIFYMEDIA, 0);
}

bool MovieWindow::Seek(int64_t ms) {
  if (!m_decoder) return false;
  m_position = std::clamp<int64_t>(ms, 0, GetLength());
  // Shifts the base so that play goes on from here: at tick 10000 a seek to 2500 gives 7500, and
  // 100 ms later Advance gets 2600.
  if (m_mode == MCI_MODE_PLAY) m_playStart = GetTickCount() - static_cast<uint32_t>(m_position);
  Paint();
  return true;
}

bool MovieWindow::Play() {
  if (!m_decoder) return false;
  if (m_mode == MCI_MODE_PLAY) Complete(MCI_NOTIFY_SUPERSEDED);
  m_playStart = GetTickCount() - static_cast<uint32_t>(m_position);
  SetMode(MCI_MODE_PLAY);
  StartFrameTimer();
  Paint();
  return true;
}

bool MovieWindow::Stop() {
  if (!m_decoder) return false;
  if (m_mode == MCI_MODE_PLAY) Complete(MCI_NOTIFY_ABORTED);
  SetMode(MCI_MODE_STOP);
  return true;
}

int64_t MovieWindow::GetLength() const {
  // A negative length counts as 0, which also keeps the bounds of the clamp in Seek in order.
  return m_decoder ? std::max<int64_t>(m_decoder->GetLengthMs(), 0) : 0;
}

int64_t MovieWindow::GetPosition() const {
  return m_position;
}

std::string MovieWindow::GetError(size_t size) const {
  // With size 0, size - 1 would wrap round and let the whole text through.
  if (size == 0) return {};
  return m_error.substr(0, size - 1);
}

Size MovieWindow::GetMovieSize() const {
  return m_decoder ? m_decoder->GetSize() : Size{};
}

void MovieWindow::Advance() {
  if (!m_decoder || m_mode != MCI_MODE_PLAY) return;
  const int64_t length = GetLength();
  // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFF00 to 0x100 is 0x200,
  // or 512 ms.
  m_position = std::min<int64_t>(static_cast<uint32_t>(GetTickCount() - m_playStart), length);
  Paint();  // a picture that fails stops the movie
  // The mode is tested again because a failure in Paint has already told its own completion.
  if (m_mode == MCI_MODE_PLAY && m_position >= length) {
    SetMode(MCI_MODE_STOP);
    Complete(MCI_NOTIFY_SUCCESSFUL);
  }
}

void MovieWindow::Tick() {
  if (!m_decoder) return;
  Advance();
  // The second test sends one last position after play has ended, before the new mode is told.
  if (m_mode == MCI_MODE_PLAY || m_notifiedMode == MCI_MODE_PLAY)
    Notify(MCIWNDM_NOTIFYPOS, static_cast<LParam>(m_position));
  if (m_mode != m_notifiedMode) {
    m_notifiedMode = m_mode;
    Notify(MCIWNDM_NOTIFYMODE, m_mode);
  }
}

void MovieWindow::Paint() {
  // A hidden window decodes nothing, yet Advance still moves the time on.
  if (!m_decoder || !IsWindowVisible(m_window)) return;
  if (!m_decoder->GetFrame(m_position, m_frame)) {
    Fail(kMovieErrorDecode, "The movie " + m_path + " cannot be played.");
    // Must come before SetMode, which would hide that a play was under way.
    if (m_mode == MCI_MODE_PLAY) Complete(MCI_NOTIFY_FAILURE);
    SetMode(MCI_MODE_STOP);
    return;
  }
  if (m_frame.Width() <= 0 || m_frame.Height() <= 0) return;
  ScopedDC dc(m_window);
  if (!dc.get()) return;
  dc->StretchPixels(GetClientRect(m_window), m_frame.Row(0), m_frame.Pitch(), m_frame.GetSize(),
                    m_frame.Bounds());
}

}  // namespace platform
