/*
 * Undoes and redoes text box edits by putting back whole saved states. An edit command saves one
 * on each side of its operation in Do, while a typing command starts with two equal states and
 * moves the later one forward through UpdateAfter.
 */
#include "framework/panes/ZTextBoxCommand.h"

ZEditCommand::ZEditCommand(XTextBox* box, XTextBox::EditOperation operation)
    : m_box(box), m_operation(operation) {}

void ZEditCommand::Do() {
  XTextBox* box = m_box.Get();
  if (!box) return;
  m_before.reset(box->SaveState());
  (box->*m_operation)();
  // The operation may have sent 'TXTC' to a parent that destroyed the box.
  if ((box = m_box.Get())) m_after.reset(box->SaveState());
}

void ZEditCommand::Undo() {
  if (XTextBox* box = m_box.Get(); box && m_before) box->RestoreState(*m_before);
}

void ZEditCommand::Redo() {
  if (XTextBox* box = m_box.Get(); box && m_after) box->RestoreState(*m_after);
}

ZTypingCommand::ZTypingCommand(XTextBox* box)
    : m_box(box), m_before(box->SaveState()), m_after(box->SaveState()) {}

void ZTypingCommand::Undo() {
  m_undone = true;
  if (XTextBox* box = m_box.Get()) box->RestoreState(*m_before);
}

void ZTypingCommand::Redo() {
  m_undone = false;
  if (XTextBox* box = m_box.Get()) box->RestoreState(*m_after);
}

void ZTypingCommand::UpdateAfter() {
  if (XTextBox* box = m_box.Get()) m_after.reset(box->SaveState());
}
