#include "framework/app/XPaneDialog.h"

#include "framework/core/XCommandHistory.h"
#include "framework/core/XInStream.h"
#include "framework/core/XOutStream.h"
#include "framework/panes/XTracker.h"
#include "platform/Exceptions.h"
#include "platform/MessageLoop.h"
#include "platform/Trace.h"
#include "platform/WinApp.h"

namespace {

XPaneDialog* g_front = nullptr;

XRect CentredIn(XPane* parent, const XSize& size) {
  XRect frame(XPoint(), size);
  if (parent) frame.CenterIn(parent->GetLocalRect());
  return frame;
}

}  // namespace

XPaneDialog::XPaneDialog(uint32_t id, XPane* parent, const XRect& frame) : XPane(id, parent, frame) {
  Show(false, true);
}

XPaneDialog::XPaneDialog(uint32_t id, XPane* parent, const XSize& size)
    : XPaneDialog(id, parent, CentredIn(parent, size)) {}

XPaneDialog::XPaneDialog(XInStream& s) : XPane(s) {
  m_okCommand = static_cast<int32_t>(s.ReadULong());
  m_cancelCommand = static_cast<int32_t>(s.ReadULong());
  Show(false, false);
}

XPaneDialog::~XPaneDialog() {
  // Deleted with its pane tree while open: the history, the focus and the
  // front list must not keep it.
  try {
    Close();
  } catch (...) {
    XTrace("XPane", "XPaneDialog: closing a dying dialog failed\n");
  }
  Unlink();
}

void XPaneDialog::Read(XInStream& s) {
  XPane::Read(s);
  m_okCommand = static_cast<int32_t>(s.ReadULong());
  m_cancelCommand = static_cast<int32_t>(s.ReadULong());
}

void XPaneDialog::Write(XOutStream& s) const {
  XPane::Write(s);
  s.WriteULong(static_cast<uint32_t>(m_okCommand));
  s.WriteULong(static_cast<uint32_t>(m_cancelCommand));
}

bool XPaneDialog::HandleCommand(uint32_t id, XCmdTarget* source) {
  if (IsOpen()) {
    m_result = static_cast<int32_t>(id);
    if (m_result == m_okCommand || m_result == m_cancelCommand) m_done = true;
  }
  return XPane::HandleCommand(id, source);
}

bool XPaneDialog::HandleKeyDown(XEvent* event) {
  if (IsOpen() && event) {
    const int32_t key = event->GetKeyCode();
    const int32_t command = key == kEnterKey ? m_okCommand : key == kEscapeKey ? m_cancelCommand : 0;
    if (command != 0) {
      SendDialogCommand(command);
      return true;
    }
  }
  return XPane::HandleKeyDown(event);
}

bool XPaneDialog::DoMouseDown(const XEvent& e) {
  if (!IsShownInTree() || !IsActive()) return false;
  const uint32_t madeBefore = XBaseTracker::GetMadeCount();
  const bool handled = OnMouseDown(e);
  XTracker* tracker = XTracker::GetCurrent();
  if (!tracker || tracker->GetSerial() <= madeBefore || tracker->IsTracking()) return handled;
  XSafePtr<XBaseTracker> alive(tracker);
  tracker->Begin(e);
  if (alive && !tracker->GetPane()) delete tracker;
  return handled;
}

void XPaneDialog::Open() {
  if (IsOpen()) return;
  m_done = false;
  try {
    m_previousFocus.Set(XCmdTarget::GetFocus());
    m_stage = Stage::kFocus;
    if (CanTakeFocus()) XCmdTarget::SetFocus(this);
    XCommandHistory::Get().PushHistory();
    m_stage = Stage::kHistory;
    OnOpen();
    m_stage = Stage::kOnOpen;
    Show(true, true);
    m_next = g_front;
    g_front = this;
    m_stage = Stage::kFront;
  } catch (...) {
    Close();
    throw;
  }
}

void XPaneDialog::Close() {
  if (!IsOpen()) return;
  const Stage stage = m_stage;
  m_stage = Stage::kClosed;
  // Whatever OnClose does, the rest of the unwinding happens.
  struct Unwind {
    XPaneDialog& dialog;
    Stage stage;
    ~Unwind() {
      XCmdTarget::SetFocus(dialog.m_previousFocus.Get());
      dialog.m_previousFocus.Set(nullptr);
      if (stage >= Stage::kHistory) XCommandHistory::Get().PopHistory();
      dialog.Show(false, true);
      dialog.m_running = false;
      dialog.m_shown = false;
      dialog.m_done = true;
      dialog.Unlink();
    }
  } unwind{*this, stage};
  if (stage >= Stage::kOnOpen) OnClose();
}

void XPaneDialog::Unlink() {
  for (XPaneDialog** link = &g_front; *link; link = &(*link)->m_next) {
    if (*link != this) continue;
    *link = m_next;
    break;
  }
  m_next = nullptr;
}

void XPaneDialog::CloseAndDelete() {
  Close();
  (new ZDialogDeleter(this))->Post();
}

void XPaneDialog::SendDialogCommand(int32_t id) {
  SendCommand(static_cast<uint32_t>(id));
}

void XPaneDialog::RunModalStep() {
  platform::WinApp* app = platform::WinApp::Current();
  if (!app) {
    XTrace("XPane", "XPaneDialog: no message loop to run a modal dialog on\n");
    m_result = kAbort;
    m_done = true;
    return;
  }
  // The run is over as soon as the dialog is done or gone: the idle pass
  // left to the main loop may then delete it.
  XSafePtr<XPaneDialog> self(this);
  platform::Message waiting;
  // The idle passes and the waits of the main loop: idle passes while
  // nothing waits, until they ask for no more, then one message taken by
  // waiting for it (until the next timer at most), so an idle dialog costs
  // no CPU.
  while (m_idle && !platform::PeekMessage(waiting, platform::kNoWindow, 0, 0, platform::PM_NOREMOVE)) {
    const bool more = app->OnIdle(m_idleCount++);
    if (!self || m_done) return;
    if (!more) m_idle = false;
  }
  do {
    if (!app->PumpMessage()) {
      // Quitting: the main loop gets its quit back and the run ends.
      platform::PostQuitMessage(static_cast<int>(app->CurrentLoopMessage().wParam));
      if (!self) return;
      m_result = kAbort;
      m_done = true;
      return;
    }
    if (!self || m_done) return;
    if (app->IsIdleMessage(app->CurrentLoopMessage())) {
      m_idle = true;
      m_idleCount = 0;
    }
  } while (platform::PeekMessage(waiting, platform::kNoWindow, 0, 0, platform::PM_NOREMOVE));
}

void XPaneDialog::ShowModeless() {
  Open();  // unwinds itself when it throws
  m_shown = true;
}

int32_t XPaneDialog::DoModal() {
  XSafePtr<XPaneDialog> self(this);
  try {
    Open();
    m_running = true;
    m_result = 0;
    m_idle = true;
    m_idleCount = 0;
    while (self && !m_done) RunModalStep();
  } catch (CException&) {
    if (!self) return kAbort;
    m_result = kAbort;
  } catch (...) {
    if (self) Close();
    throw;
  }
  if (!self) return kAbort;
  Close();
  return m_result;
}

XPaneDialog* XPaneDialog::GetFrontDialog() {
  return g_front;
}

int32_t XPaneDialog::GetOpenCount() {
  int32_t count = 0;
  for (XPaneDialog* d = g_front; d; d = d->m_next) ++count;
  return count;
}

void ZDialogDeleter::OnCallback() {
  delete m_dialog.Get();
}
