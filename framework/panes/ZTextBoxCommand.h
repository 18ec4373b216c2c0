#pragma once
// The undo steps of a text box: an edit command (Cut, Copy, Paste, Clear)
// and a typing group. Both undo and redo by restoring snapshots of the box.
// They follow their box safely: once it is destroyed they do nothing, and a
// typing group is followed by its box the same way, so the history may
// delete it at any time.

#include <memory>

#include "framework/appbase/XCommand.h"
#include "framework/core/XSafePtr.h"
#include "framework/panes/XTextBox.h"

class ZEditCommand : public XCommand {
 public:
  ZEditCommand(XTextBox* box, XTextBox::EditOperation operation);

  // Snapshot, the operation on the box, snapshot.
  void Do() override;
  void Undo() override;
  void Redo() override;

  XTextBox* GetBox() const { return m_box.Get(); }

 private:
  XSafePtr<XTextBox> m_box;
  XTextBox::EditOperation m_operation;
  std::unique_ptr<STextBoxState> m_before;
  std::unique_ptr<STextBoxState> m_after;
};

class ZTypingCommand : public XCommand, public MSafePtrTarget {
 public:
  // Both snapshots are the box as it is now.
  explicit ZTypingCommand(XTextBox* box);

  // The typing has already happened.
  void Do() override {}
  void Undo() override;
  void Redo() override;
  // The after snapshot becomes the box as it is now.
  void UpdateAfter();
  // Undone and not redone since: the group is over, whatever the selection.
  bool IsUndone() const { return m_undone; }

  XTextBox* GetBox() const { return m_box.Get(); }
  const STextBoxState& GetBefore() const { return *m_before; }
  const STextBoxState& GetAfter() const { return *m_after; }

 private:
  XSafePtr<XTextBox> m_box;
  std::unique_ptr<STextBoxState> m_before;
  std::unique_ptr<STextBoxState> m_after;
  bool m_undone = false;
};
