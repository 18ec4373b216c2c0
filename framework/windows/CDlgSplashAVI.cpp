/*
 * Plays the start-up video for as long as the dialog's modal loop runs. OnInitDialog sets up the
 * callback, the player and a watch timer; after that a stop notification, an abort or the passed
 * deadline ends the loop. OnDestroy then takes the player down.
 */
#include "framework/windows/CDlgSplashAVI.h"

#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/MessageLoop.h"
#include "platform/Trace.h"
#include "platform/Window.h"

namespace {

constexpr uintptr_t kWatchTimer = 1;
// 9 x 9 dialog units.
constexpr platform::Size kDialogSize{18, 18};

}  // namespace

CDlgSplashAVI::CDlgSplashAVI(platform::WindowHandle parent) : CDialog(kTemplateId, kDialogSize, parent) {}

CDlgSplashAVI::~CDlgSplashAVI() {
  DeletePlayer();
}

bool CDlgSplashAVI::OnInitDialog() {
  m_callback = std::make_unique<ZAVICallback>(this);
  // The callback is made current before the player exists, so that no early notification is
  // missed.
  SetCurrentAVICallback(m_callback.get());
  m_player = CreateAVIPlayer();
  m_started = false;
  // Without a video that opens and starts, nothing would ever end the
  // dialog: it ends at once instead.
  if (!m_player->HasMovieWindow() || !m_player->Open(m_videoPath) || !m_player->Play()) {
    XReportFailure("the start-up video %s cannot be played.", m_videoPath.c_str());
    EndDialog(0);
    return false;
  }
  const int64_t length = m_player->GetMovieLength();
  // A video of 20000 ms gets 25000 ms from now; one without a known length gets 65000 ms.
  m_deadline =
      platform::GetTickCount() + static_cast<uint32_t>((length > 0 ? length : kUnknownLengthMs) + kOverrunMs);
  platform::SetTimer(GetSafeHwnd(), kWatchTimer, kWatchTimerMs);
  return true;
}

void CDlgSplashAVI::OnModeChange(const XString&, int32_t mode) {
  if (mode == platform::MCI_MODE_PLAY) {
    m_started = true;
    return;
  }
  if (mode == platform::MCI_MODE_STOP && m_player && !m_player->IsPlaying() && !m_player->IsPaused())
    EndDialog(platform::IDOK);
}

void CDlgSplashAVI::OnAbort() {
  // Ending comes before stopping: the stop may be notified and make OnModeChange end the dialog
  // with IDOK, but the first result counts.
  EndDialog(0);
  if (m_player) m_player->Stop();
  // The player's own window is handling the input: the player goes once
  // the dialog's loop has returned.
  if (platform::IsWindow(GetSafeHwnd())) {
    platform::ShowWindow(GetSafeHwnd(), false);
    platform::InvalidateRect(GetSafeHwnd(), nullptr, true);
  }
}

void CDlgSplashAVI::OnDestroy() {
  platform::KillTimer(GetSafeHwnd(), kWatchTimer);
  DeletePlayer();
}

void CDlgSplashAVI::DeletePlayer() {
  // Runs from both OnDestroy and the destructor; the second run finds null pointers and does
  // nothing.
  m_player.reset();
  m_callback.reset();
}

platform::LResult CDlgSplashAVI::WindowProc(uint32_t message, platform::WParam wParam,
                                            platform::LParam lParam) {
  if (message == platform::WM_TIMER && wParam == kWatchTimer) {
    // The signed difference stays right when the tick count wraps: 0xFFFFFFF0 against a deadline
    // of 100 gives -116, so the time has not come.
    if (static_cast<int32_t>(platform::GetTickCount() - m_deadline) >= 0) {
      XTrace("XFlow", "The start-up video ran past its length; it is ended.\n");
      if (m_player) m_player->Stop();
      EndDialog(0);
    }
    return 0;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}
