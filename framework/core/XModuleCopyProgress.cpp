/*
 * Puts a progress pane on the window while files are copied, passes the copier's figures to it on
 * each update, and takes down on destruction only what it put up.
 */
#include "framework/core/XModuleCopyProgress.h"

#include "framework/core/XCopyProgressWindow.h"
#include "framework/core/XFileListCopier.h"
#include "platform/Trace.h"

XModuleCopyProgress::XModuleCopyProgress(XFileListCopier& copier, XCopyProgressWindow& window)
    : XFileListCopyProgress(copier), m_window(window) {}

// The pane leaves the window before it is freed, and before the top pane it stands on is deleted.
XModuleCopyProgress::~XModuleCopyProgress() {
  if (m_pane) {
    m_window.RemovePane(*m_pane);
    m_pane.reset();
  }
  if (m_madeTopPane) m_window.DeleteTopPane();
}

void XModuleCopyProgress::Open() {
  if (!m_window.HasTopPane()) {
    m_window.MakeTopPane(kTopPaneId);
    m_madeTopPane = true;
  }
  m_pane = CreatePane(m_window.GetTopPaneRect());
  m_window.AddPane(*m_pane);
  m_window.UpdatePane(*m_pane);
}

std::unique_ptr<XModuleCopyProgressPane> XModuleCopyProgress::CreatePane(const XRect& parentRect) {
  XRect frame(XPoint(0, 0), kPaneSize);
  frame.CenterIn(parentRect);
  return std::make_unique<ZModuleCopyProgressPane>(m_window, kPaneId, frame);
}

void XModuleCopyProgress::Update() {
  int32_t total = 0;
  int32_t done = 0;
  float rate = 0;
  XString name;
  m_copier.GetProgress(total, done, rate, name);
  if (!m_pane) {
    // Widened first, because done * 100 overflows 32 bits once done exceeds 21474836.
    const int64_t percent = total > 0 ? int64_t(done) * 100 / total : 0;
    XTrace("XDebug", "Copying %s: %d%% done\n", name.c_str(), static_cast<int>(percent));
    return;
  }
  m_pane->SetProgress(total, done, rate, name);
  m_window.UpdatePane(*m_pane);
}
