#pragma once
// A pane subtree shown over a screen as a dialog: while open it holds the
// keyboard focus, runs with an undo history of its own, and takes every
// mouse-down of the window (the front dialog, the last one opened, is the
// only place the top pane looks for click targets). It ends on its OK or
// Cancel command and runs either modally (its own message loop until it
// ends) or modelessly. Subclasses draw it. A dialog may be deleted while
// open (its pane tree going away): it closes itself first.

#include <cstdint>

#include "framework/appbase/XCmdTarget.h"
#include "framework/appbase/XPostedCallback.h"
#include "framework/core/XSafePtr.h"
#include "framework/panes/XPane.h"

class XPaneDialog : public XPane {
 public:
  static constexpr int32_t kOK = 0x4F4B2020;      // 'OK  '
  static constexpr int32_t kCancel = 0x434E434C;  // 'CNCL'
  static constexpr int32_t kAbort = 0x41425254;   // 'ABRT'
  static constexpr int32_t kEnterKey = 13;
  static constexpr int32_t kEscapeKey = 27;

  // Hidden, with the default commands.
  XPaneDialog(uint32_t id, XPane* parent, const XRect& frame);
  // The size centred in the parent's local rectangle.
  XPaneDialog(uint32_t id, XPane* parent, const XSize& size);
  // The pane record, then the OK and Cancel commands.
  explicit XPaneDialog(XInStream& s);
  // Closes the dialog when it is still open.
  ~XPaneDialog() override;

  void Read(XInStream& s) override;
  void Write(XOutStream& s) const override;

  bool CanTakeFocus() override { return true; }
  // While open: the command becomes the result, and OK or Cancel end the
  // dialog; the command goes on up the chain.
  bool HandleCommand(uint32_t id, XCmdTarget* source) override;
  // While open: Enter sends OK, Escape Cancel (when their ids are not 0).
  bool HandleKeyDown(XEvent* event) override;
  // Handled here or nowhere: a click is never passed to the parent.
  bool DoMouseDown(const XEvent& e) override;
  void DrawContent(XDrawer& d, const XRect* update) override = 0;

  // Focus, a fresh undo history, OnOpen, shown, front dialog. When a step
  // throws, what was done is undone and the exception passes on.
  virtual void Open();
  // Undoes exactly what Open did; nothing when the dialog is not open.
  virtual void Close();
  // Closes, then deletes the dialog from the posted-callback queue.
  virtual void CloseAndDelete();
  virtual void OnOpen() {}
  virtual void OnClose() {}
  virtual void SendDialogCommand(int32_t id);
  // The idle passes while no message waits, then the messages, waiting for
  // the first (until the next timer at most); the run ends (result 'ABRT')
  // when the program is quitting.
  virtual void RunModalStep();

  void ShowModeless();
  // Runs until OK or Cancel; answers the result ('ABRT' after an
  // exception or a quit).
  int32_t DoModal();
  bool IsOpen() const { return m_stage != Stage::kClosed; }
  bool IsRunning() const { return m_running; }
  bool IsShownModeless() const { return m_shown; }
  bool IsDone() const { return m_done; }
  int32_t GetResult() const { return m_result; }
  int32_t GetOKCommand() const { return m_okCommand; }
  int32_t GetCancelCommand() const { return m_cancelCommand; }
  void SetOKCommand(int32_t id) { m_okCommand = id; }
  void SetCancelCommand(int32_t id) { m_cancelCommand = id; }
  // The dialog opened before this one, or none.
  XPaneDialog* GetNext() const { return m_next; }

  // The last dialog opened that is still open, or none.
  static XPaneDialog* GetFrontDialog();
  static int32_t GetOpenCount();

 private:
  // How far Open got, so Close undoes that much and no more.
  enum class Stage { kClosed, kFocus, kHistory, kOnOpen, kFront };

  void Unlink();

  int32_t m_okCommand = kOK;
  int32_t m_cancelCommand = kCancel;
  int32_t m_result = 0;
  bool m_running = false;
  bool m_shown = false;
  bool m_done = false;
  Stage m_stage = Stage::kClosed;
  // Where the modal run's idle passes stand, as in the main loop.
  bool m_idle = true;
  long m_idleCount = 0;
  XCmdTargetWatch m_previousFocus;
  XPaneDialog* m_next = nullptr;
};

// Deletes its dialog when it runs; nothing when the dialog is gone already.
class ZDialogDeleter : public XPostedCallback {
 public:
  explicit ZDialogDeleter(XPaneDialog* dialog) : m_dialog(dialog) {}
  void OnCallback() override;

 private:
  XSafePtr<XPaneDialog> m_dialog;
};
