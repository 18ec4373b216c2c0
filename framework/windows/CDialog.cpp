/*
 * Runs a modal dialog as a child window with a nested message loop. DoModal creates the window,
 * calls OnInitDialog, and dispatches messages until EndDialog sets the flag that the loop tests.
 * Procedure finds the object through the window's data and hands its messages to the virtual
 * WindowProc.
 */
#include "framework/windows/CDialog.h"

#include "platform/MessageBox.h"
#include "platform/MessageLoop.h"
#include "platform/Window.h"

CDialog::CDialog(uint32_t templateId, platform::Size size, platform::WindowHandle parent)
    : m_templateId(templateId), m_size(size), m_parent(parent) {}

CDialog::~CDialog() {
  if (platform::IsWindow(m_window)) {
    platform::SetWindowData(m_window, nullptr);
    platform::DestroyWindow(m_window);
  }
}

intptr_t CDialog::DoModal() {
  const platform::WindowHandle parent =
      m_parent != platform::kNoWindow ? m_parent : platform::GetMainWindow();
  platform::WindowSpec spec;
  spec.parent = parent;
  spec.style = platform::WS_CHILD | platform::WS_VISIBLE;
  spec.rect = platform::Rect::FromSize({0, 0}, m_size);
  spec.id = m_templateId;
  spec.proc = &CDialog::Procedure;
  spec.data = this;
  // Reset before the window exists, because messages already arrive during its creation and the
  // same object may be run again.
  m_ended = false;
  m_result = 0;
  m_window = platform::CreateWindow(spec);
  if (m_window == platform::kNoWindow) return kFailed;

  if (OnInitDialog() && platform::IsWindow(m_window)) platform::SetFocus(m_window);
  platform::Message message;
  // If OnInitDialog has already ended the dialog, no message is fetched.
  while (!m_ended) {
    if (!platform::GetMessage(message)) {
      platform::PostQuitMessage(static_cast<int>(message.wParam));
      EndDialog(platform::IDCANCEL);
      break;
    }
    platform::TranslateMessage(message);
    platform::DispatchMessage(message);
  }
  // Called while m_window is still set, so a subclass can release what belongs to the window, such
  // as a timer.
  OnDestroy();
  if (platform::IsWindow(m_window)) {
    platform::SetWindowData(m_window, nullptr);
    platform::DestroyWindow(m_window);
  }
  m_window = platform::kNoWindow;
  return m_result;
}

void CDialog::EndDialog(intptr_t result) {
  if (m_ended) return;
  m_ended = true;
  m_result = result;
}

platform::LResult CDialog::WindowProc(uint32_t message, platform::WParam wParam, platform::LParam lParam) {
  if (message == platform::WM_CLOSE) {
    EndDialog(platform::IDCANCEL);
    return 0;
  }
  return platform::DefWindowProc(m_window, message, wParam, lParam);
}

platform::LResult CDialog::Procedure(platform::WindowHandle window, uint32_t message, platform::WParam wParam,
                                     platform::LParam lParam) {
  auto* dialog = static_cast<CDialog*>(platform::GetWindowData(window));
  if (!dialog) return platform::DefWindowProc(window, message, wParam, lParam);
  // CreateWindow has not returned yet at this point, but WindowProc needs the handle for the
  // default handling.
  if (dialog->m_window == platform::kNoWindow) dialog->m_window = window;  // during WM_CREATE
  return dialog->WindowProc(message, wParam, lParam);
}
