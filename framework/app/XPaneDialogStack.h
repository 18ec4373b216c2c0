#pragma once
// The open pane dialogs, front-most first. While a dialog is open the
// window sends mouse input only to the front dialog's panes. The pane
// dialogs push themselves when they open and leave when they close; a
// dialog pane that is destroyed leaves by itself.

class XBasicPane;

class XPaneDialogStack {
 public:
  XPaneDialogStack() = delete;

  // Makes the dialog the front one (taking it out first when it is open).
  static void Push(XBasicPane* dialog);
  static void Remove(XBasicPane* dialog);
  // The front dialog, or none.
  static XBasicPane* GetFront();
  static int GetCount();
};
