/*
 * Tests the dispatcher through receivers that add themselves on construction and write "name id"
 * to a shared log, so one comparison checks who was called, for which message and in what order.
 * The cases cover mask matching, listeners added or deleted while a pass runs, visitors,
 * interceptors and posted messages. They share the single global dispatcher, which the fixture
 * deletes after each test.
 */
#include "framework/activitymsg/TActivityMsgDispatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// A receiver that registers itself, records what it gets and may act.
class Receiver : public TActivityMsgListener {
 public:
  Receiver(std::string name, uint32_t mask, Log& log, uint32_t visitorTypes = 0)
      : TActivityMsgListener(mask, visitorTypes), m_name(std::move(name)), m_log(log) {
    TActivityMsgDispatcher::Instance().AddListener(this);
  }
  void HandleActivityMessage(TActivityMessage& message, uint32_t mask) override {
    m_log.push_back(m_name + " " + std::to_string(message.GetId()));
    // The log entry comes first, so in nested sends the outer message is logged before those its
    // handler sends.
    if (onMessage) onMessage(message, mask);
  }
  std::function<void(TActivityMessage&, uint32_t)> onMessage;

 private:
  std::string m_name;
  Log& m_log;
};

class DispatcherTest : public ::testing::Test {
 protected:
  // Receivers local to a test body are gone by now and have left the list themselves. The next
  // test's first use of Instance makes a fresh dispatcher.
  ~DispatcherTest() override { DeleteActivityMsgDispatcher(); }
  void Send(uint32_t id, uint32_t mask) {
    TActivityMessage message(id);
    TActivityMsgDispatcher::Instance().Broadcast(message, mask);
  }
  Log log;
};

TEST_F(DispatcherTest, MasksSelectTheReceivers) {
  Receiver none("none", 0, log), modes("modes", 2, log), pane("pane", 0x80000101, log),
      media("media", 0x80000100, log), record("record", 0x80000080, log), low("low", 0x100, log);
  Send(1, 0xFFFFFFFF);
  EXPECT_EQ(log, (Log{"modes 1", "pane 1", "media 1", "record 1", "low 1"})) << "-1: every non-zero mask";
  log.clear();
  Send(2, 0);
  EXPECT_TRUE(log.empty()) << "0: only all-ones masks, and nobody has one";
  Send(3, 0x80000100);
  // record shares only the top bit with 0x80000100 and low only 0x100; one common bit is not
  // enough, so both are left out.
  EXPECT_EQ(log, (Log{"pane 3", "media 3"}));
}

TEST_F(DispatcherTest, HandlersGetTheMaskAsGiven) {
  Receiver r("r", 2, log);
  std::vector<uint32_t> masks;
  r.onMessage = [&](TActivityMessage&, uint32_t mask) { masks.push_back(mask); };
  // Matching turns this mask into 0 internally, but the handler must still see 0xFFFFFFFF.
  Send(1, 0xFFFFFFFF);
  Send(2, 2);
  EXPECT_EQ(masks, (std::vector<uint32_t>{0xFFFFFFFF, 2}));
}

TEST_F(DispatcherTest, RegistrationIsOncePerListenerAndFollowsLifetime) {
  auto& dispatcher = TActivityMsgDispatcher::Instance();
  {
    Receiver r("r", 2, log);
    // The constructor has already added r, so both calls answer that existing entry and the count
    // stays 1.
    XPosition first = dispatcher.AddListener(&r);
    EXPECT_EQ(dispatcher.AddListener(&r), first);
    EXPECT_EQ(dispatcher.GetListenerCount(), 1);
  }
  EXPECT_EQ(dispatcher.GetListenerCount(), 0) << "the destructor unregisters";
  Receiver stranger("s", 2, log);
  dispatcher.RemoveListener(&stranger);
  // The first call took the entry out; a repeated removal finds nothing and does nothing, as does
  // the later one from the destructor.
  dispatcher.RemoveListener(&stranger);
  EXPECT_EQ(dispatcher.GetListenerCount(), 0);
}

// Deletes itself from its own handler.
class OneShot : public TActivityMsgListener {
 public:
  OneShot(Log& log) : TActivityMsgListener(2, 0), m_log(log) {
    TActivityMsgDispatcher::Instance().AddListener(this);
  }
  void HandleActivityMessage(TActivityMessage&, uint32_t) override {
    m_log.push_back("one-shot");
    // The base destructor empties this listener's entry while the broadcast is running. No member
    // may be touched after this line, so the log is written before it.
    delete this;
  }

 private:
  Log& m_log;
};

TEST_F(DispatcherTest, AListenerMayDeleteItselfFromItsHandler) {
  new OneShot(log);
  Receiver after("after", 2, log);
  Send(1, 2);
  Send(2, 2);
  // The second message finds only the other receiver, as the emptied entry was swept when the
  // first broadcast ended.
  EXPECT_EQ(log, (Log{"one-shot", "after 1", "after 2"}));
  EXPECT_EQ(TActivityMsgDispatcher::Instance().GetListenerCount(), 1);
}

TEST_F(DispatcherTest, AListenerDeletedByAnEarlierHandlerGetsNoCall) {
  Receiver first("first", 2, log);
  auto* second = new Receiver("second", 2, log);
  Receiver third("third", 2, log);
  first.onMessage = [&](TActivityMessage&, uint32_t) {
    // The broadcast already holds the position of this entry as its next one. The removal leaves
    // the entry in place but null, and the loop passes over it to third.
    delete second;
    second = nullptr;
  };
  Send(1, 2);
  EXPECT_EQ(log, (Log{"first 1", "third 1"}));
  EXPECT_EQ(TActivityMsgDispatcher::Instance().GetListenerCount(), 2) << "swept after the broadcast";
}

TEST_F(DispatcherTest, NestedBroadcastsCompleteFirstAndSweepAtTheOutermost) {
  Receiver a("a", 2, log);
  auto* b = new Receiver("b", 2, log);
  Receiver c("c", 2, log);
  auto& dispatcher = TActivityMsgDispatcher::Instance();
  a.onMessage = [&](TActivityMessage& m, uint32_t) {
    // Message 2 is the nested one. Returning here also keeps the handler from sending again
    // without end.
    if (m.GetId() == 2) {
      delete b;
      b = nullptr;
      return;
    }
    Send(2, 2);
    // The count includes the emptied entry of b: the nested pass has only brought the depth from 2
    // back to 1. The outer pass goes on to c, and its end brings the count to 2.
    EXPECT_EQ(dispatcher.GetListenerCount(), 3) << "no sweep inside the outer pass";
  };
  Send(1, 2);
  EXPECT_EQ(log, (Log{"a 1", "a 2", "c 2", "c 1"}));
  EXPECT_EQ(dispatcher.GetListenerCount(), 2);
}

TEST_F(DispatcherTest, AListenerAddedByTheFirstHandlerGetsTheSameMessage) {
  Receiver first("first", 2, log);
  Receiver second("second", 2, log);
  std::unique_ptr<Receiver> late;
  first.onMessage = [&](TActivityMessage&, uint32_t) {
    // The new entry goes behind second, which the loop has yet to pass, so it is reached in the
    // same broadcast. The test on late keeps a further message from replacing it.
    if (!late) late = std::make_unique<Receiver>("late", 2, log);
  };
  Send(1, 2);
  EXPECT_EQ(log, (Log{"first 1", "second 1", "late 1"}));
}

TEST_F(DispatcherTest, VisitorsCountListenersByVisitorType) {
  Receiver pane("pane", 0x80000101, log);
  Receiver sfx("sfx", 0x40000000, log, 0x40000000);
  // Visits compare the last argument, not the mask. seq2's 0x80080100 holds all bits of
  // 0x80000100, so it counts there beside seq1, and alone for 0x00080000; pane has no types and
  // counts only for 0.
  Receiver seq1("seq1", 0x80000100, log, 0x80000100), seq2("seq2", 0x80000300, log, 0x80080100);
  EXPECT_EQ(TActivityMsgListenerVisitor(0x80000100).VisitAll(), 2);
  EXPECT_EQ(TActivityMsgListenerVisitor(0x40000000).VisitAll(), 1);
  EXPECT_EQ(TActivityMsgListenerVisitor(0).VisitAll(), 4) << "types 0 visit every listener";
  EXPECT_EQ(TActivityMsgListenerVisitor(0x00080000).VisitAll(), 1);
  EXPECT_TRUE(log.empty()) << "visits send nothing";
}

TEST_F(DispatcherTest, AListenerRemovedDuringAVisitIsSweptAfterIt) {
  Receiver a("a", 2, log, 1);
  auto* b = new Receiver("b", 2, log, 1);
  struct Deleter : TVisitor {
    Receiver** victim;
    int visits = 0;
    bool Visit(TActivityMsgListener*) override {
      ++visits;
      // Visiting a deletes b, whose emptied entry is then skipped, hence one visit. Visits use the
      // same depth counter as broadcasts, so the sweep waits for the end of the walk.
      delete *victim;
      *victim = nullptr;
      return true;
    }
  } visitor;
  visitor.victim = &b;
  TActivityMsgDispatcher::Instance().VisitListeners(visitor, 1);
  EXPECT_EQ(visitor.visits, 1);
  EXPECT_EQ(TActivityMsgDispatcher::Instance().GetListenerCount(), 1);
}

class Gate : public TActivityMsgInterceptor {
 public:
  using TActivityMsgInterceptor::TActivityMsgInterceptor;
  bool ConsumeActivityMessage(TActivityMessage& message, uint32_t) override {
    ++offered;
    return message.GetId() == consumes;
  }
  uint32_t consumes = 0;
  int offered = 0;
};

TEST_F(DispatcherTest, InterceptorsMayConsumeBeforeTheListeners) {
  Receiver r("r", 2, log);
  // Messages here go out with mask 2, which gate holds and other (8) does not, so other is never
  // offered one.
  Gate gate(2), other(8);
  auto& dispatcher = TActivityMsgDispatcher::Instance();
  dispatcher.AddInterceptor(&gate);
  dispatcher.AddInterceptor(&other);
  gate.consumes = 5;
  Send(5, 2);
  // gate is offered this message too but declines it, so it goes on to r.
  Send(6, 2);
  EXPECT_EQ(log, (Log{"r 6"}));
  EXPECT_EQ(gate.offered, 2);
  EXPECT_EQ(other.offered, 0);
  dispatcher.RemoveInterceptor(&gate);
  Send(5, 2);
  EXPECT_EQ(log, (Log{"r 6", "r 5"}));
  // Interceptors do not take themselves off the list when destroyed, unlike listeners, so the test
  // removes both by hand.
  dispatcher.RemoveInterceptor(&other);
}

TEST_F(DispatcherTest, PostedMessagesArriveInOrderFromTheQueue) {
  Receiver r("r", 2, log);
  struct Counted : TActivityMessage {
    Counted(uint32_t id, int& deleted) : TActivityMessage(id), deleted(deleted) {}
    ~Counted() override { ++deleted; }
    int& deleted;
  };
  int deleted = 0;
  PostActivityMessage(new Counted(10, deleted), 2);
  PostActivityMessage(new Counted(11, deleted), 2);
  EXPECT_TRUE(log.empty()) << "nothing before the idle loop";
  // Draining runs the callbacks and also destroys them, and each deletes its message, which brings
  // deleted to 2.
  EXPECT_TRUE(DrainPostedCallbacks());
  EXPECT_EQ(log, (Log{"r 10", "r 11"}));
  EXPECT_EQ(deleted, 2);
}

TEST_F(DispatcherTest, DeletingTheDispatcherLeavesListenersAlive) {
  auto* r = new Receiver("r", 2, log);
  DeleteActivityMsgDispatcher();
  EXPECT_EQ(TActivityMsgDispatcher::Existing(), nullptr);
  delete r;  // no dispatcher is made again to unregister it
  EXPECT_EQ(TActivityMsgDispatcher::Existing(), nullptr);
}

}  // namespace
