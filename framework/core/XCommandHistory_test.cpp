/*
 * Drives an XCommandHistory with commands that write each call and their own deletion into a
 * shared log, so order and ownership can be read from one list of strings. The fixture holds the
 * log and a history with the default limit of 1, and most tests raise the limit first. The cases
 * cover trimming, the redo chain, transactions, steps that throw, and saved histories. Raw Step
 * pointers stay usable only while the history still holds the command.
 */
#include "framework/core/XCommandHistory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Exceptions.h"

namespace {

using Log = std::vector<std::string>;

// Each step logs before it may throw, so a failed call still shows up in the log. No expected log
// has a "do" entry, because Add takes commands that were already performed.
class Step : public XUndoableCommand {
 public:
  Step(std::string name, Log& log) : m_name(std::move(name)), m_log(log) {}
  ~Step() override { m_log.push_back("~" + m_name); }
  void Do() override { m_log.push_back("do " + m_name); }
  void Undo() override {
    m_log.push_back("undo " + m_name);
    if (throwOnUndo) throw CUserException();
  }
  void Redo() override {
    m_log.push_back("redo " + m_name);
    if (throwOnRedo) throw CUserException();
  }
  void Discard() override {
    m_log.push_back("discard " + m_name);
    if (throwOnDiscard) throw CUserException();
  }
  bool throwOnUndo = false;
  bool throwOnRedo = false;
  bool throwOnDiscard = false;

 private:
  std::string m_name;
  Log& m_log;
};

class HistoryTest : public ::testing::Test {
 protected:
  Step* Make(const char* name) { return new Step(name, log); }
  // Must stay declared before the history: members are destroyed in reverse order, and the
  // history's destructor deletes steps that still write to this log.
  Log log;
  XCommandHistory history;
};

TEST_F(HistoryTest, LimitOneKeepsTheLatestAndWalksIt) {
  Step* a = Make("A");
  Step* b = Make("B");
  history.Add(a);
  history.Add(b);
  // Trimming deletes A without calling Discard or Undo on it.
  EXPECT_EQ(log, (Log{"~A"}));
  EXPECT_EQ(history.GetUndoList().GetCount(), 1);
  EXPECT_TRUE(history.Contains(b));

  ASSERT_TRUE(history.CanUndo());
  history.Undo();
  EXPECT_FALSE(history.CanUndo());
  EXPECT_TRUE(history.CanRedo());
  history.Redo();
  EXPECT_EQ(log, (Log{"~A", "undo B", "redo B"}));
  EXPECT_EQ(history.GetUndoList().GetTail(), b);
  EXPECT_TRUE(history.GetRedoList().IsEmpty());
}

TEST_F(HistoryTest, AddingAfterAnUndoEndsTheRedoChain) {
  history.SetLimit(10);
  history.Add(Make("A"));
  history.Add(Make("B"));
  history.Undo();
  history.Add(Make("C"));
  // B was waiting on the redo list; adding C deletes it, again with no discard entry.
  EXPECT_EQ(log, (Log{"undo B", "~B"}));
  EXPECT_FALSE(history.CanRedo());
}

TEST_F(HistoryTest, TransactionsWalkAsOneStep) {
  history.SetLimit(10);
  history.Add(Make("X"));
  history.BeginTransaction();
  EXPECT_EQ(history.GetDepth(), 1);
  history.Add(Make("A"));
  history.Add(Make("B"));
  EXPECT_FALSE(history.CanUndo()) << "nothing is undone while a transaction is open";
  history.EndTransaction();
  EXPECT_EQ(history.GetDepth(), 0);

  // The end marker raises the depth from 0 to 1, B and A are undone, and the begin marker brings
  // it back to 0, which stops the walk before X.
  history.Undo();
  EXPECT_EQ(log, (Log{"undo B", "undo A"}));
  // The end marker, B, A and the begin marker have all moved over.
  EXPECT_EQ(history.GetRedoList().GetCount(), 4);
  EXPECT_EQ(history.GetUndoList().GetCount(), 1) << "X stays";
  EXPECT_EQ(history.GetDepth(), 0);

  log.clear();
  history.Redo();
  EXPECT_EQ(log, (Log{"redo A", "redo B"}));
  // X, the begin marker, A, B and the end marker.
  EXPECT_EQ(history.GetUndoList().GetCount(), 5);
  EXPECT_EQ(history.GetDepth(), 0);

  log.clear();
  history.DiscardLast();
  // Each command is deleted right after its own discard, newest first; the markers write no log
  // entries.
  EXPECT_EQ(log, (Log{"discard B", "~B", "discard A", "~A"}));
  EXPECT_EQ(history.GetUndoList().GetCount(), 1);
  EXPECT_EQ(history.GetDepth(), 0);
}

TEST_F(HistoryTest, AThrowingUndoDeletesTheCommandAndPassesTheException) {
  history.SetLimit(10);
  Step* a = Make("A");
  Step* b = Make("B");
  history.Add(a);
  history.Add(b);
  b->throwOnUndo = true;
  EXPECT_THROW(history.Undo(), CUserException);
  // B ends up in neither list, so the pointer b is dead from here on.
  EXPECT_EQ(log, (Log{"undo B", "~B"}));
  EXPECT_FALSE(history.CanRedo());
  EXPECT_TRUE(history.Contains(a));
  EXPECT_EQ(history.GetUndoList().GetCount(), 1);

  // A failing Discard is swallowed; the command still goes.
  a->throwOnDiscard = true;
  history.DiscardLast();
  EXPECT_TRUE(history.GetUndoList().IsEmpty());
}

TEST_F(HistoryTest, AStepThatThrowsInsideAGroupLeavesTheDepthAsItWas) {
  history.SetLimit(10);
  history.Add(Make("X"));
  history.BeginTransaction();
  Step* a = Make("A");
  Step* b = Make("B");
  history.Add(a);
  history.Add(b);
  history.EndTransaction();

  b->throwOnUndo = true;
  // The end marker has already moved to the redo list when B throws. The depth must fall back from
  // 1 to 0, or CanUndo and CanRedo would stay false.
  EXPECT_THROW(history.Undo(), CUserException);
  EXPECT_EQ(history.GetDepth(), 0);
  EXPECT_TRUE(history.CanUndo());
  EXPECT_TRUE(history.CanRedo());
  log.clear();
  history.Undo();  // one step, not the rest of the list
  EXPECT_EQ(log, (Log{"undo A"}));
  EXPECT_EQ(history.GetUndoList().GetCount(), 2) << "X and the begin marker stay";

  history.Undo();  // the begin marker alone
  a->throwOnRedo = true;
  // This call must stop before A, which would throw; only the next Redo reaches it.
  history.Redo();  // the begin marker opens the group again
  EXPECT_THROW(history.Redo(), CUserException);
  EXPECT_EQ(history.GetDepth(), 0);
  EXPECT_TRUE(history.CanUndo());
}

TEST_F(HistoryTest, ClearAndAGroupCutShortCloseTheDepth) {
  history.SetLimit(10);
  history.BeginTransaction();
  history.Add(Make("A"));
  // Clear meets a transaction that is still open. If the depth stayed at 1, CanUndo would be false
  // even after B is added.
  history.Clear();
  EXPECT_EQ(history.GetDepth(), 0);
  history.Add(Make("B"));
  EXPECT_TRUE(history.CanUndo());

  // A limit too small for the group trims its begin marker away.
  history.Clear();
  history.SetLimit(2);
  history.BeginTransaction();
  history.Add(Make("C"));
  history.EndTransaction();
  log.clear();
  // Only C and the end marker are left. The end marker raises the depth to 1 and the list runs out
  // after C, so the walk itself has to put the depth back to 0.
  history.Undo();
  EXPECT_EQ(log, (Log{"undo C"}));
  EXPECT_EQ(history.GetDepth(), 0);
  EXPECT_TRUE(history.CanRedo());
}

TEST_F(HistoryTest, EmptyListsAndAnUnmatchedPopAreSafe) {
  history.Undo();
  history.Redo();
  history.DiscardLast();
  history.PopHistory();
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(history.CanUndo());
  // The pointer to the command in progress starts out null, so a bare comparison with it would
  // answer true here.
  EXPECT_FALSE(history.Contains(nullptr));
}

TEST_F(HistoryTest, PushAndPopRestoreTheEarlierHistory) {
  history.SetLimit(10);
  Step* kept = Make("K");
  history.Add(kept);
  history.PushHistory();
  EXPECT_FALSE(history.CanUndo());
  history.Add(Make("D1"));
  history.Add(Make("D2"));
  EXPECT_FALSE(history.Contains(kept));
  history.PopHistory();
  // D1 outlives the adding of D2, so the limit of 10 also holds in the pushed history; the pop
  // then deletes the newest first.
  EXPECT_EQ(log, (Log{"~D2", "~D1"}));
  EXPECT_EQ(history.GetUndoList().GetCount(), 1);
  EXPECT_TRUE(history.Contains(kept));
}

TEST_F(HistoryTest, ClearAndDestructionDeleteEverything) {
  history.SetLimit(10);
  history.Add(Make("A"));
  history.Add(Make("B"));
  history.Undo();
  history.Clear();
  // The redo list, holding B, is emptied before the undo list.
  EXPECT_EQ(log, (Log{"undo B", "~B", "~A"}));
  log.clear();
  {
    XCommandHistory local;
    local.Add(new Step("L", log));
    local.PushHistory();
    local.Add(new Step("M", log));
  }
  EXPECT_EQ(log, (Log{"~M", "~L"})) << "saved histories go too";
}

}  // namespace
