#pragma once
// A modal dialog on the window layer: a child window of the main window
// with a message loop of its own, which runs until the dialog is ended.
// Subclasses set it up in OnInitDialog and see their window's messages in
// WindowProc.

#include <cstdint>

#include "platform/Geometry.h"
#include "platform/Messages.h"

class CDialog {
 public:
  // The answer of DoModal when the dialog could not be made.
  static constexpr intptr_t kFailed = -1;

  // templateId names the dialog; size is its size in pixels.
  CDialog(uint32_t templateId, platform::Size size, platform::WindowHandle parent = platform::kNoWindow);
  virtual ~CDialog();
  CDialog(const CDialog&) = delete;
  CDialog& operator=(const CDialog&) = delete;

  // Makes the window, initialises the dialog and runs the loop until
  // EndDialog; answers the result. A WM_QUIT met meanwhile ends the dialog
  // with IDCANCEL and is posted again for the program's own loop.
  virtual intptr_t DoModal();
  // Ends the loop with the result; the first call counts.
  void EndDialog(intptr_t result);
  bool IsEnded() const { return m_ended; }

  platform::WindowHandle GetSafeHwnd() const { return m_window; }
  uint32_t GetTemplateId() const { return m_templateId; }

 protected:
  // Answers whether the dialog should get the keyboard focus.
  virtual bool OnInitDialog() { return true; }
  // The window goes, by any route.
  virtual void OnDestroy() {}
  // The dialog's messages; by default WM_CLOSE ends it with IDCANCEL and the
  // rest get the default handling.
  virtual platform::LResult WindowProc(uint32_t message, platform::WParam wParam, platform::LParam lParam);

 private:
  static platform::LResult Procedure(platform::WindowHandle window, uint32_t message, platform::WParam wParam,
                                     platform::LParam lParam);

  uint32_t m_templateId;
  platform::Size m_size;
  platform::WindowHandle m_parent;
  platform::WindowHandle m_window = platform::kNoWindow;
  intptr_t m_result = 0;
  bool m_ended = false;
};
