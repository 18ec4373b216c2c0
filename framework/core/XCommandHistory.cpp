/*
 * Keeps done commands in one list and undone ones in another, and moves a command from tail to
 * tail as it is undone or redone. Transaction markers are commands in the same lists and share
 * m_depth with the history; stepping repeats until that depth is 0, so a group goes in one call.
 * The lists own their commands. Whole pairs of lists can be set aside and brought back, last one
 * first.
 */
#include "framework/core/XCommandHistory.h"

#include <functional>
#include <memory>

#include "platform/Exceptions.h"
#include "platform/Trace.h"

namespace {

// Clears the history's current command however the step ends.
class CurrentGuard {
 public:
  CurrentGuard(XUndoableCommand*& current, XUndoableCommand* command) : m_current(current) {
    m_current = command;
  }
  ~CurrentGuard() { m_current = nullptr; }
  CurrentGuard(const CurrentGuard&) = delete;
  CurrentGuard& operator=(const CurrentGuard&) = delete;

 private:
  XUndoableCommand*& m_current;
};

}  // namespace

XCommandHistory::XCommandHistory() {
  // Held by a smart pointer because the destructor does not run if the second allocation throws.
  std::unique_ptr<CommandList> undo(new CommandList);
  m_redo = new CommandList;
  m_undo = undo.release();
}

XCommandHistory::~XCommandHistory() {
  Clear();
  delete m_undo;
  delete m_redo;
  while (!m_saved.IsEmpty()) {
    SavedLists saved = m_saved.RemoveTail();
    DeleteCommands(*saved.redo);
    DeleteCommands(*saved.undo);
    delete saved.undo;
    delete saved.redo;
  }
}

XCommandHistory& XCommandHistory::Get() {
  static XCommandHistory history;
  return history;
}

// Takes ownership at once: a command that cannot be appended is deleted before the exception goes
// on, and with a limit of 0 it is gone before the call returns.
void XCommandHistory::Add(XUndoableCommand* command) {
  if (!command) return;
  try {
    m_undo->AddTail(command);
  } catch (...) {
    delete command;
    throw;
  }
  ClearRedo();
  while (m_undo->GetCount() > m_limit && !m_undo->IsEmpty()) delete m_undo->RemoveHead();
}

// The command is in neither list while its step runs. If the step or the append throws, it is
// deleted, not put back; the guard, declared later, clears m_current before that happens.
void XCommandHistory::Walk(CommandList& from, CommandList& to, void (XUndoableCommand::*step)()) {
  std::unique_ptr<XUndoableCommand> command(from.RemoveTail());
  CurrentGuard guard(m_current, command.get());
  (command.get()->*step)();
  to.AddTail(command.get());
  command.release();
}

// Runs at least one step, so a plain command outside a group ends the loop at once. Running out of
// commands or an exception puts back the depth found on entry.
void XCommandHistory::WalkGroup(const CommandList& from, const std::function<void()>& step) {
  const int32_t depth = m_depth;
  try {
    do {
      // A group cut short (its begin marker trimmed away) ends here.
      if (from.IsEmpty()) {
        m_depth = depth;
        return;
      }
      step();
    } while (m_depth != 0);
  } catch (...) {
    m_depth = depth;
    throw;
  }
}

void XCommandHistory::Undo() {
  WalkGroup(*m_undo, [this] { Walk(*m_undo, *m_redo, &XUndoableCommand::Undo); });
}

void XCommandHistory::Redo() {
  WalkGroup(*m_redo, [this] { Walk(*m_redo, *m_undo, &XUndoableCommand::Redo); });
}

void XCommandHistory::BeginTransaction() {
  // The depth changes only after the marker is in the list, so a failed Add leaves it as it was.
  Add(new ZBeginTransaction(&m_depth));
  ++m_depth;
}

void XCommandHistory::EndTransaction() {
  Add(new ZEndTransaction(&m_depth));
  --m_depth;
}

// Drops the newest command or group without undoing it and without offering it for redo.
void XCommandHistory::DiscardLast() {
  WalkGroup(*m_undo, [this] {
    std::unique_ptr<XUndoableCommand> command(m_undo->RemoveTail());
    CurrentGuard guard(m_current, command.get());
    try {
      command->Discard();
    } catch (const CException&) {
      // A command that cannot discard itself still goes.
    }
  });
}

void XCommandHistory::DeleteCommands(CommandList& list) {
  while (!list.IsEmpty()) delete list.RemoveTail();
}

void XCommandHistory::Clear() {
  ClearRedo();
  DeleteCommands(*m_undo);
  m_depth = 0;  // no marker is left to close a group
}

void XCommandHistory::ClearRedo() {
  DeleteCommands(*m_redo);
}

bool XCommandHistory::Contains(const XUndoableCommand* command) const {
  if (!command) return false;
  // Covers a command that asks during its own step, when neither list holds it.
  if (command == m_current) return true;
  auto* item = const_cast<XUndoableCommand*>(command);
  return m_undo->Find(item) != nullptr || m_redo->Find(item) != nullptr;
}

void XCommandHistory::PushHistory() {
  // Both new lists exist before any member changes, so a failed allocation leaves the current
  // history in use.
  std::unique_ptr<CommandList> undo(new CommandList);
  std::unique_ptr<CommandList> redo(new CommandList);
  m_saved.AddTail(SavedLists{m_undo, m_redo});
  m_undo = undo.release();
  m_redo = redo.release();
}

void XCommandHistory::PopHistory() {
  if (m_saved.IsEmpty()) {
    XTrace("XWarning", "PopHistory without a saved history.\n");
    return;
  }
  SavedLists saved = m_saved.RemoveTail();
  Clear();
  delete m_undo;
  delete m_redo;
  m_undo = saved.undo;
  m_redo = saved.redo;
}
