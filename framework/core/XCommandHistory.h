#pragma once
// The process-wide history of performed commands: an undo list and a redo
// list, with marker commands that group a run of commands into one step.
// By default only the latest command is kept (limit 1).

#include <cstdint>
#include <functional>

#include "framework/core/XPtrList.h"

// What the history expects of a command. The application's posted commands
// (XCommand) implement it; the history owns and deletes what it is given.
class XUndoableCommand {
 public:
  virtual ~XUndoableCommand() = default;
  virtual void Do() = 0;
  virtual void Undo() = 0;
  virtual void Redo() = 0;
  // Lets the command drop out without being undone.
  virtual void Discard() {}
};

// Opens a transaction: undoing it closes the walk that its end marker began.
class ZBeginTransaction final : public XUndoableCommand {
 public:
  explicit ZBeginTransaction(int32_t* depth) : m_depth(depth) {}
  void Do() override {}
  void Undo() override { --*m_depth; }
  void Redo() override { ++*m_depth; }
  void Discard() override { --*m_depth; }

 private:
  int32_t* m_depth;
};

class ZEndTransaction final : public XUndoableCommand {
 public:
  explicit ZEndTransaction(int32_t* depth) : m_depth(depth) {}
  void Do() override {}
  void Undo() override { ++*m_depth; }
  void Redo() override { --*m_depth; }
  void Discard() override { ++*m_depth; }

 private:
  int32_t* m_depth;
};

class XCommandHistory {
 public:
  using CommandList = XPtrList<XUndoableCommand*>;

  XCommandHistory();
  // Deletes every command, also those of saved histories.
  ~XCommandHistory();
  XCommandHistory(const XCommandHistory&) = delete;
  XCommandHistory& operator=(const XCommandHistory&) = delete;

  // The process-wide history, made on first use.
  static XCommandHistory& Get();

  // Appends a command that has just been performed and takes it over (also
  // when appending fails); ends the redo chain and trims to the limit.
  void Add(XUndoableCommand* command);
  bool CanUndo() const { return !m_undo->IsEmpty() && m_depth == 0; }
  bool CanRedo() const { return !m_redo->IsEmpty() && m_depth == 0; }
  // Undoes (redoes) the newest command or the whole newest transaction. A
  // command that throws is deleted and the exception passes on, with the
  // depth as it was before the call. On an empty list nothing happens.
  void Undo();
  void Redo();
  void BeginTransaction();
  void EndTransaction();
  // Drops the newest command or transaction without undoing it.
  void DiscardLast();
  // Deletes every command and closes any open transaction.
  void Clear();
  void ClearRedo();
  void SetLimit(int32_t limit) { m_limit = limit; }
  int32_t GetLimit() const { return m_limit; }
  // The command is being undone or redone, or is in either list.
  bool Contains(const XUndoableCommand* command) const;
  // Swap a fresh, empty history in (a pane dialog opening), and the saved
  // one back (closing), deleting the dialog's commands.
  void PushHistory();
  void PopHistory();

  int32_t GetDepth() const { return m_depth; }
  const CommandList& GetUndoList() const { return *m_undo; }
  const CommandList& GetRedoList() const { return *m_redo; }

 private:
  struct SavedLists {
    CommandList* undo;
    CommandList* redo;
  };

  // Moves the tail command of `from` through `step` to the tail of `to`.
  void Walk(CommandList& from, CommandList& to, void (XUndoableCommand::*step)());
  // Runs `step` once, then again while a group is open. When a step throws,
  // or the list runs out inside a group, the depth returns to its value
  // before the walk, so a broken group cannot lock the history.
  void WalkGroup(const CommandList& from, const std::function<void()>& step);
  static void DeleteCommands(CommandList& list);

  CommandList* m_undo;
  CommandList* m_redo;
  XUndoableCommand* m_current = nullptr;
  int32_t m_limit = 1;
  int32_t m_depth = 0;
  XPtrList<SavedLists> m_saved;
};
