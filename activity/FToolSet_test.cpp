/*
 * Checks who hears a tool set open and close, and that Close finishes after its object is deleted.
 * Logs with different masks record the broadcasts, and a small subclass counts what reaches the
 * tool set itself.
 */
#include "activity/FToolSet.h"

#include <gtest/gtest.h>

#include <vector>

#include "activity/ActivityTesting.h"

namespace {

using activity_testing::MessageLog;

void Say(uint32_t id, uint32_t mask) {
  TActivityMessage message(id);
  TActivityMsgDispatcher::Instance().Broadcast(message, mask);
}

// A tool set that counts the messages of its mask.
class CountingToolSet : public FToolSet {
 public:
  using FToolSet::FToolSet;
  void HandleActivityMessage(TActivityMessage&, uint32_t) override { ++heard; }
  int heard = 0;
};

TEST(FToolSetTest, OpeningAndClosingAreToldToThePanesAndEveryone) {
  MessageLog panes(FToolSet::kPaneMask);
  MessageLog everyone;
  CountingToolSet tools(nullptr);
  EXPECT_EQ(tools.GetModeId(), 0u);
  tools.Open();
  EXPECT_EQ(panes.ids, std::vector<uint32_t>{FToolSet::kOpened});
  tools.Close();
  EXPECT_EQ(panes.ids,
            (std::vector<uint32_t>{FToolSet::kOpened, FToolSet::kCloseToolSet, FToolSet::kClosed}));
  EXPECT_EQ(everyone.Count(FToolSet::kCloseToolSet), 1);
  EXPECT_EQ(everyone.masks[1], 0xFFFFFFFFu);
  // It hears the tool sets' mask, not the panes'.
  const int before = tools.heard;
  Say(1, FToolSet::kListenerMask);
  Say(2, FToolSet::kPaneMask);
  // Only the first message shares a bit with the tool set's mask 2. The starting count is read
  // after Close, whose message to everyone reaches the tool set too.
  EXPECT_EQ(tools.heard, before + 1);
}

TEST(FToolSetTest, ASetDeletedWhenItClosesFinishesTheClose) {
  auto* tools = new CountingToolSet(nullptr);
  class Deleter : public TActivityMsgListener {
   public:
    explicit Deleter(CountingToolSet*& victim) : TActivityMsgListener(0xFFFFFFFFu, 0), m_victim(victim) {
      TActivityMsgDispatcher::Instance().AddListener(this);
    }
    void HandleActivityMessage(TActivityMessage& message, uint32_t) override {
      if (message.GetId() != FToolSet::kCloseToolSet || !m_victim) return;
      delete m_victim;
      m_victim = nullptr;
    }

   private:
    // Refers to the test's own pointer, so the null written here shows the test that the deletion
    // took place and stops a second one.
    CountingToolSet*& m_victim;
  } deleter(tools);
  MessageLog panes(FToolSet::kPaneMask);
  tools->Close();
  EXPECT_EQ(tools, nullptr);
  EXPECT_EQ(panes.Count(FToolSet::kClosed), 1);
}

}  // namespace
