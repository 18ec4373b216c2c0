/*
 * Exercises broadcasting from both ends: order by priority, disabling, duplicates, destruction of
 * either side, changes made while a broadcast runs, and a failed allocation. Listeners append
 * their name and the message to one shared log, which a test compares with the deliveries it
 * expects. A listener can also carry an action that runs inside its delivery; this is how the
 * tests add, remove or delete participants in mid-broadcast.
 */
#include "framework/core/XBroadcaster.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Alloc.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"

namespace {

// Entries read name:message, so "5:7" is the listener named 5 hearing message 7. The log is
// global, hence the fixture empties it before each test.
std::vector<std::string> g_heard;

// Records its name when it hears a message, then runs its action.
class Ear : public XMsgListener<int> {
 public:
  Ear(std::string name, int32_t priority) : m_name(std::move(name)) { SetPriority(priority); }
  void OnMessage(const int& message) override {
    g_heard.push_back(m_name + ":" + std::to_string(message));
    if (!m_action) return;
    auto action = m_action;  // the action may delete this listener
    action();
  }
  std::function<void()> m_action;

 private:
  std::string m_name;
};

using Speaker = XMsgBroadcaster<int>;

class BroadcastTest : public ::testing::Test {
 protected:
  void SetUp() override { g_heard.clear(); }
};

TEST_F(BroadcastTest, HighestPriorityFirstAndEqualPrioritiesBoth) {
  Speaker speaker;
  Ear a("5", 5), b("1", 1), c("3", 3), d("3b", 3);
  for (Ear* e : {&a, &b, &c}) speaker.AddListener(e);
  speaker.Broadcast(7);
  EXPECT_EQ(g_heard, (std::vector<std::string>{"5:7", "3:7", "1:7"}));

  g_heard.clear();
  speaker.AddListener(&d);
  speaker.Broadcast(8);
  // The two listeners with priority 3 may come in either order, so only the count and both ends
  // can be checked exactly.
  ASSERT_EQ(g_heard.size(), 4u);
  EXPECT_EQ(g_heard.front(), "5:8");
  EXPECT_EQ(g_heard.back(), "1:8");
}

TEST_F(BroadcastTest, DisabledSidesSendOrHearNothingAndStayRegistered) {
  Speaker speaker;
  Ear a("a", 2), b("b", 1);
  speaker.AddListener(&a);
  speaker.AddListener(&b);
  a.SetEnabled(false);
  speaker.Broadcast(1);
  EXPECT_EQ(g_heard, std::vector<std::string>{"b:1"});
  EXPECT_TRUE(a.IsListeningTo(&speaker));
  EXPECT_EQ(speaker.GetListenerCount(), 2);

  speaker.SetEnabled(false);
  speaker.Broadcast(2);
  // Still only the entry from the first message.
  EXPECT_EQ(g_heard.size(), 1u);
}

TEST_F(BroadcastTest, DuplicatesAndMissingListenersAreTraced) {
  Speaker speaker;
  Ear a("a", 0), b("b", 0);
  speaker.AddListener(&a);
  platform::TraceCapture trace;
  speaker.AddListener(&a);
  EXPECT_TRUE(trace.Contains("This listener has already been added to the broadcaster!"));
  EXPECT_EQ(speaker.GetListenerCount(), 1);
  speaker.RemoveListener(&b);
  EXPECT_TRUE(trace.Contains("Listener not found"));
  EXPECT_EQ(speaker.GetListenerCount(), 1);

  Speaker empty;  // no list yet
  // Drops the earlier "Listener not found", which would otherwise satisfy the check below by
  // itself.
  trace.Clear();
  empty.RemoveListener(&a);
  empty.Broadcast(1);
  EXPECT_TRUE(trace.Contains("Listener not found"));
  EXPECT_TRUE(g_heard.empty());
}

TEST_F(BroadcastTest, PrioritiesGivenAtRegistrationOrChangedLater) {
  Speaker speaker;
  Ear a("a", 0), b("b", 0);
  speaker.AddListener(&a, 10);
  speaker.AddListener(&b, 20);
  EXPECT_EQ(speaker.GetListenerPriority(&a), 10);
  speaker.SetListenerPriority(&a, 30);
  EXPECT_EQ(speaker.GetListenerPriority(&a), 30);
  EXPECT_EQ(a.GetPriority(), 0);  // the listener's own field stays
  // The change inserts a new link before it removes the old one; a link left over would make this
  // 3.
  EXPECT_EQ(speaker.GetListenerCount(), 2);
  speaker.Broadcast(1);
  // Moving from 10 to 30 takes a past b at 20; under the old priorities b would be heard first.
  EXPECT_EQ(g_heard, (std::vector<std::string>{"a:1", "b:1"}));
}

TEST_F(BroadcastTest, DestroyingEitherSideUnhooksTheOther) {
  Ear kept("kept", 0);
  auto* speaker = new Speaker;
  auto* other = new Speaker;
  speaker->AddListener(&kept);
  other->AddListener(&kept);
  delete speaker;
  // The speaker is gone; its address only serves as a key to look up in the listener's set.
  EXPECT_FALSE(kept.IsListeningTo(speaker));
  EXPECT_TRUE(kept.IsListeningTo(other));

  auto* gone = new Ear("gone", 1);
  other->AddListener(gone);
  delete gone;
  EXPECT_EQ(other->GetListenerCount(), 1);
  other->Broadcast(3);
  EXPECT_EQ(g_heard, std::vector<std::string>{"kept:3"});
  delete other;
  EXPECT_FALSE(kept.IsListeningTo(other));
}

TEST_F(BroadcastTest, ListenersChangedDuringTheBroadcast) {
  Speaker speaker;
  Ear top("top", 9), self("self", 7), next("next", 5), low("low", 1);
  auto* doomed = new Ear("doomed", 4);
  Ear late("late", 0);
  for (Ear* e : {&top, &self, &next, doomed, &low}) speaker.AddListener(e);

  // While this runs, the pass already points at next (5). Removing next moves it to doomed (4),
  // and deleting doomed moves it to low (1). The late listener (0) then goes in below low and is
  // reached last.
  self.m_action = [&] {
    speaker.RemoveListener(&self);  // itself
    speaker.RemoveListener(&next);  // the one due next
    delete doomed;                  // and one further on
    doomed = nullptr;
    speaker.AddListener(&late);  // lower: still reached
  };
  speaker.Broadcast(1);
  EXPECT_EQ(g_heard, (std::vector<std::string>{"top:1", "self:1", "low:1", "late:1"}));
  // Five registered, three removed and one added: 5 - 3 + 1 = 3.
  EXPECT_EQ(speaker.GetListenerCount(), 3);
  EXPECT_FALSE(self.IsListeningTo(&speaker));
}

TEST_F(BroadcastTest, ListenersAddedBelowTheCurrentOneAreReachedInOrder) {
  Speaker speaker;
  Ear top("top", 9), mid("mid", 5), low("low", 1);
  Ear above("above", 10), eight("eight", 8), six("six", 6), bottom("bottom", 0);
  for (Ear* e : {&top, &mid, &low}) speaker.AddListener(e);
  // The pass points at mid (5) here. The link below above is top, not mid, so above is not
  // reached. The link below six is mid, so the pass moves back to six; then eight lands just over
  // six and becomes the next in turn.
  top.m_action = [&] {
    speaker.AddListener(&above);  // above the current one: already passed
    speaker.AddListener(&six);    // between the current and the next
    speaker.AddListener(&eight);  // between the current and the one just added
  };
  // The pass has run out of links by now, and the new link has none below it either; that match is
  // what makes the pass pick it up.
  low.m_action = [&] { speaker.AddListener(&bottom); };  // below the last one
  speaker.Broadcast(1);
  EXPECT_EQ(g_heard, (std::vector<std::string>{"top:1", "eight:1", "six:1", "mid:1", "low:1", "bottom:1"}));
}

TEST_F(BroadcastTest, NestedBroadcastsAndDeletingTheBroadcasterMidway) {
  auto* speaker = new Speaker;
  Ear a("a", 3), b("b", 2), c("c", 1);
  for (Ear* e : {&a, &b, &c}) speaker->AddListener(e);
  bool nested = false;
  a.m_action = [&] {
    // The inner broadcast reaches a again, so without this flag the action would recurse without
    // end.
    if (nested) return;
    nested = true;
    speaker->Broadcast(2);
  };
  speaker->Broadcast(1);
  // Message 2 is delivered completely inside a's handling of message 1; the outer pass keeps its
  // own position and then goes on with b.
  EXPECT_EQ(g_heard, (std::vector<std::string>{"a:1", "a:2", "b:2", "c:2", "b:1", "c:1"}));

  g_heard.clear();
  a.m_action = nullptr;
  // The broadcaster's destructor ends the running pass, so the loop stops after this delivery and
  // c never hears message 5.
  b.m_action = [&] {
    delete speaker;
    speaker = nullptr;
  };
  speaker->Broadcast(5);
  EXPECT_EQ(g_heard, (std::vector<std::string>{"a:5", "b:5"}));
  EXPECT_FALSE(c.IsListeningTo(speaker));
}

TEST_F(BroadcastTest, OutOfMemoryLeavesNoHalfRegistration) {
  Speaker speaker;
  Ear first("first", 0), a("a", 0);
  speaker.AddListener(&first);  // makes the broadcaster's list
  {
    // The link succeeds, the listener's half fails.
    platform::ScopedAllocFailure fail(1);
    EXPECT_THROW(speaker.AddListener(&a), CMemoryException);
  }
  // The link was already in the list when the listener's half failed, so it must have been taken
  // out again.
  EXPECT_EQ(speaker.GetListenerCount(), 1);
  EXPECT_FALSE(a.IsListeningTo(&speaker));
  // A half registration left behind would make this second attempt be refused as a duplicate or
  // counted twice.
  speaker.AddListener(&a);
  EXPECT_EQ(speaker.GetListenerCount(), 2);
}

}  // namespace
