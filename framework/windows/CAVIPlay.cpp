/*
 * Plays a video in a movie window and reports what happens there to the current callback.
 * CreateAVIPlayer joins the parts: the notification window becomes the movie window's owner, and a
 * filter is placed in front of the movie window's procedure. Notifications then go through
 * ZAVINotifyWnd::Procedure to HandleNotification, which updates the player's state before it calls
 * the callback, while clicks and keys go through AbortFilter. Open has to succeed before Play has
 * a video to start.
 */
#include "framework/windows/CAVIPlay.h"

#include "framework/windows/ZAVIPlayCallback.h"
#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/MessageLoop.h"

namespace {

// Clicks on a window's frame. The window layer's windows have no frame, so
// these never come from it; they are filtered all the same.
constexpr uint32_t kNcLButtonDown = 0x00A1;
constexpr uint32_t kNcLButtonUp = 0x00A2;
constexpr uint32_t kNcMButtonDown = 0x00A7;
constexpr uint32_t kNcMButtonUp = 0x00A8;

// A right press counts but its release is not listed, so that release still reaches the movie
// window's own procedure.
bool IsAbortInput(uint32_t message) {
  switch (message) {
    case platform::WM_LBUTTONDOWN:
    case platform::WM_LBUTTONUP:
    case platform::WM_RBUTTONDOWN:
    case platform::WM_MBUTTONDOWN:
    case platform::WM_MBUTTONUP:
    case platform::WM_KEYDOWN:
    case platform::WM_KEYUP:
    case kNcLButtonDown:
    case kNcLButtonUp:
    case kNcMButtonDown:
    case kNcMButtonUp:
      return true;
    default:
      return false;
  }
}

XString Text(const std::string& s) {
  return XString(s.c_str(), static_cast<uint32_t>(s.size()));
}

}  // namespace

// ---- the notification window ----

ZAVINotifyWnd::ZAVINotifyWnd(CAVIPlay& player) : m_player(player) {
  platform::WindowSpec spec;
  spec.parent = platform::GetMainWindow();
  spec.style = platform::WS_CHILD;
  spec.rect = kRect;
  spec.id = kControlId;
  spec.proc = &ZAVINotifyWnd::Procedure;
  spec.data = this;
  // Without a main window nothing is created, and m_window stays kNoWindow.
  if (spec.parent != platform::kNoWindow) m_window = platform::CreateWindow(spec);
}

ZAVINotifyWnd::~ZAVINotifyWnd() {
  if (!platform::IsWindow(m_window)) return;
  // Clearing the data first means that messages sent during the destruction find no object in
  // Procedure and get only the default handling.
  platform::SetWindowData(m_window, nullptr);
  platform::DestroyWindow(m_window);
}

platform::LResult ZAVINotifyWnd::Procedure(platform::WindowHandle window, uint32_t message,
                                           platform::WParam wParam, platform::LParam lParam) {
  auto* self = static_cast<ZAVINotifyWnd*>(platform::GetWindowData(window));
  // The test relies on the notification codes lying between these two values; a code in the range
  // without a case of its own is ignored by HandleNotification.
  if (self && message >= platform::MCIWNDM_NOTIFYMODE && message <= platform::MCIWNDM_NOTIFYERROR)
    self->m_player.HandleNotification(message, wParam, lParam);
  return platform::DefWindowProc(window, message, wParam, lParam);
}

// ---- the player ----

CAVIPlay::CAVIPlay() {
  m_movie = platform::MovieWindow::Create(platform::GetMainWindow(), kMovieStyle);
  if (m_movie) m_movie->GetDeviceId();
}

CAVIPlay::~CAVIPlay() {
  Stop();
  // The movie window goes before the notification window because that window is its owner. While
  // it closes, m_movie is already null, which is why HandleNotification tests it.
  m_movie.reset();
  m_notify.reset();
}

std::unique_ptr<CAVIPlay> CreateAVIPlayer() {
  std::unique_ptr<CAVIPlay> player(new CAVIPlay);
  player->m_notify = std::make_unique<ZAVINotifyWnd>(*player);
  platform::MovieWindow* movie = player->m_movie.get();
  if (!movie) return player;
  movie->SetOwner(player->m_notify->GetWindow());
  // The filter holds the player's bare address. That works because the player lives on the heap,
  // cannot be copied and owns the movie window.
  CAVIPlay* self = player.get();
  // The replaced procedure is kept so that AbortFilter can pass on whatever is not an abort.
  player->m_movieProc = platform::SetWindowProc(
      movie->GetWindow(),
      [self](platform::WindowHandle window, uint32_t message, platform::WParam wParam,
             platform::LParam lParam) { return self->AbortFilter(window, message, wParam, lParam); });
  movie->SetTimers(CAVIPlay::kTimerMs, CAVIPlay::kTimerMs);
  movie->SetTimeFormat("ms");
  return player;
}

platform::LResult CAVIPlay::AbortFilter(platform::WindowHandle window, uint32_t message,
                                        platform::WParam wParam, platform::LParam lParam) {
  // Abort input is swallowed even when no callback is current.
  if (IsAbortInput(message)) {
    if (ZAVIPlayCallback* callback = GetCurrentAVICallback()) callback->OnAbort();
    return 0;
  }
  return m_movieProc ? m_movieProc(window, message, wParam, lParam)
                     : platform::DefWindowProc(window, message, wParam, lParam);
}

// Opening does not start the video: on success both flags are clear and Play must follow. A
// running video is stopped and rewound first.
bool CAVIPlay::Open(const XString& path) {
  if (!m_movie) return false;
  if (m_playing) {
    Stop();
    m_movie->Seek(0);
  }
  m_movie->Seek(0);
  if (!m_movie->Open(std::string(path.c_str(), path.length()))) return false;
  m_playing = false;
  m_paused = false;
  return true;
}

bool CAVIPlay::Play() {
  if (!m_movie) return false;
  if (m_playing) Stop();
  // Playback starts from the beginning each time. If the seek fails, playing is not tried.
  if (!m_movie->Seek(0) || !m_movie->Play()) return false;
  m_playing = true;
  m_paused = false;
  return true;
}

bool CAVIPlay::Stop() {
  // The flags are cleared only if the movie window accepts the stop; after a refusal m_playing
  // stays true.
  if (m_playing && m_movie && m_movie->Stop()) {
    m_playing = false;
    m_paused = false;
  }
  return true;
}

void CAVIPlay::CenterOnScreen() {
  if (!m_movie) return;
  const platform::WindowHandle window = m_movie->GetWindow();
  const platform::Rect rect = platform::GetWindowRect(window);
  const platform::Size screen = platform::GetScreenSize();
  // A 320 by 240 window on an 800 by 600 screen goes to (240, 180).
  const platform::Point at{(screen.width - rect.Width()) / 2, (screen.height - rect.Height()) / 2};
  m_rect = platform::Rect::FromSize(at, rect.GetSize());
  // m_rect keeps screen coordinates, while the move is given in the parent's client coordinates.
  const platform::Point client = platform::ScreenToClient(platform::GetParent(window), at);
  platform::MoveWindow(window, platform::Rect::FromSize(client, rect.GetSize()), true);
  // Shown on top, it becomes the active window and takes the keys.
  platform::ShowWindow(window, true);
  platform::SetFocus(window);
}

void CAVIPlay::TakeSize() {
  if (!m_movie) return;
  m_rect = platform::GetWindowRect(m_movie->GetWindow());
  CenterOnScreen();
}

XString CAVIPlay::ModeName(int32_t mode) {
  switch (mode) {
    case platform::MCI_MODE_NOT_READY:
      return "MCI_MODE_NOT_READY";
    case platform::MCI_MODE_STOP:
      return "MCI_MODE_STOP";
    case platform::MCI_MODE_PLAY:
      return "MCI_MODE_PLAY";
    case platform::MCI_MODE_RECORD:
      return "MCI_MODE_RECORD";
    case platform::MCI_MODE_SEEK:
      return "MCI_MODE_SEEK";
    case platform::MCI_MODE_PAUSE:
      return "MCI_MODE_PAUSE";
    case platform::MCI_MODE_OPEN:
      return "MCI_MODE_OPEN";
    default:
      return XString();
  }
}

void CAVIPlay::HandleNotification(uint32_t message, platform::WParam, platform::LParam lParam) {
  ZAVIPlayCallback* callback = GetCurrentAVICallback();
  switch (message) {
    case platform::MCIWNDM_NOTIFYMODE: {
      const int32_t mode = static_cast<int32_t>(lParam);
      // The flags must be cleared before the callback is told, since CDlgSplashAVI::OnModeChange
      // ends the dialog only when the player is neither playing nor paused. The length is also
      // stored first, so the callback can read it.
      if (mode == platform::MCI_MODE_STOP) {
        m_mediaLength = GetMovieLength();
        m_playing = false;
        m_paused = false;
      }
      // The only stamp of the start time comes with a record mode, which a
      // playing window never reports.
      if (mode == platform::MCI_MODE_RECORD) m_startTime = platform::GetTickCount();
      if (callback) callback->OnModeChange(ModeName(mode), mode);
      break;
    }
    case platform::MCIWNDM_NOTIFYPOS:
      m_elapsed = static_cast<int32_t>(platform::GetTickCount() - m_startTime);
      if (callback) callback->OnPosition(m_elapsed);
      break;
    case platform::MCIWNDM_NOTIFYMEDIA:
      if (callback && m_movie) callback->OnMedia(Text(m_movie->GetMediaName()));
      // A new medium can bring a new picture size, so it is also centred and reported as a size
      // change.
      [[fallthrough]];
    case platform::MCIWNDM_NOTIFYSIZE:
      TakeSize();
      if (callback && m_movie) callback->OnSize(m_movie->GetWindow());
      break;
    case platform::MCIWNDM_NOTIFYERROR:
      // Without a movie window the callback receives the last error text stored.
      if (m_movie) m_lastError = Text(m_movie->GetError(kMaxErrorText + 1));
      if (callback) callback->OnError(m_lastError);
      break;
    default:
      break;
  }
}
