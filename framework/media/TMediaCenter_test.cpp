/*
 * Plays short media sequences through the centre and checks which messages come out, in what
 * order, and that nothing stays behind. The fixture starts them with a listener that forwards
 * their messages, and a hearer on the activity dispatcher records these. PassAt moves the time on
 * and DrainPostedCallbacks delivers what was posted, so a test chooses how far a sequence gets
 * before a stop or delete. The last two tests fail one allocation after another to try the ways a
 * start can break off.
 */
#include "framework/media/TMediaCenter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "framework/activitymsg/TActivityMsgDispatcher.h"
#include "content/kit/MsrWriter.h"
#include "framework/media/MediaSeqTesting.h"
#include "framework/media/TDoNothingMediaPlayer.h"
#include "framework/media/TMediaSeqActMsgListener.h"
#include "framework/media/TMediaSeqResourceContext.h"
#include "framework/media/TRepeatTrackerTable.h"
#include "platform/Alloc.h"
#include "platform/Exceptions.h"

namespace {

using namespace media_seq_testing;

// Stop broadcasts on this mask to the listeners made by NewListener, which forward on the other
// one. The two share no bit, which keeps stops from the hearer and forwarded messages from the
// sequence listeners.
constexpr uint32_t kSeqMask = 0x10;
constexpr uint32_t kHearMask = 0x20;

// Hears the 77777 messages forwarded with kHearMask.
class Hearer : public TActivityMsgListener {
 public:
  // The hearer is registered for the whole test, which is why the tests expect a listener count of
  // 1, not 0, once a sequence has gone.
  Hearer() : TActivityMsgListener(kHearMask, kHearMask) {
    TActivityMsgDispatcher::Instance().AddListener(this);
  }
  void HandleActivityMessage(TActivityMessage& message, uint32_t) override {
    auto* m = dynamic_cast<TMediaSeqActMessage*>(&message);
    if (!m) return;
    kinds.push_back(m->GetMessage().kind);
    serials.push_back(m->GetMessage().serial);
    values.push_back(m->GetMessage().value);
  }
  Kinds kinds;
  std::vector<uint32_t> serials;
  std::vector<uint32_t> values;
};

class MediaCenterTest : public MediaSeqTest {
 protected:
  // Stopped controllers are deleted by a later callback, so the drain has to come between StopAll
  // and DeleteInstance. The dispatcher goes last, after the drain has removed the sequence
  // listeners registered with it.
  void TearDown() override {
    TMediaCenter::Instance().StopAll(false, false, true, 0);
    DrainPostedCallbacks();
    TMediaCenter::DeleteInstance();
    MediaSeqTest::TearDown();
    DeleteActivityMsgDispatcher();
  }
  TMediaSeqActMsgListener* NewListener() {
    return new TMediaSeqActMsgListener(kSeqMask, kSeqMask, kHearMask);
  }
  // A sequence of `groups` groups of one pause of `ms` each.
  TMediaSequence* Pauses(int groups, int32_t ms) {
    auto s = std::make_unique<TMediaSequence>(3);
    for (int i = 0; i < groups; ++i) {
      auto g = std::make_unique<TMediaGroup>();
      // The group is still empty, so AppendPlayer makes the pause start with the group. Groups
      // play in turn, which makes Pauses(3, 100) last about 300 ms.
      g->AppendPlayer(new TDoNothingMediaPlayer(ms));
      s->AddGroup(g.release());
    }
    return s.release();
  }
  void Stop(bool notify, bool deferDelete, uint32_t value) {
    TMediaSeqStopMessage stop(false, notify, true, deferDelete, value);
    TActivityMsgDispatcher::Instance().Broadcast(stop, kSeqMask);
  }
  int32_t Listeners() { return TActivityMsgDispatcher::Instance().GetListenerCount(); }

  Hearer hearer;
};

TEST_F(MediaCenterTest, AnEndOnlyListenerHearsOneEndingMessageAndGoes) {
  StartMediaSequence(Pauses(3, 100), 3, NewListener(), true, true);
  EXPECT_EQ(Listeners(), 2);
  // The comma keeps the drain inside the loop, so messages are delivered after each step of 10 ms.
  // The last step is 1490, well past the 300 ms of three pauses.
  for (int32_t t = 1000; t < 1500; t += 10) PassAt(t), DrainPostedCallbacks();
  EXPECT_EQ(hearer.kinds, Kinds{K::kSequenceFinished});
  EXPECT_EQ(Listeners(), 1);
  EXPECT_EQ(TMediaCenter::Instance().GetControllerCount(), 0);
  EXPECT_EQ(TMediaCenter::Instance().GetFunctionCount(), 0);
}

TEST_F(MediaCenterTest, AnAllMessagesListenerHearsEveryReportInOrder) {
  StartMediaSequence(Pauses(1, 100), 3, NewListener(), false, true);
  for (int32_t t = 1000; t < 1300; t += 10) PassAt(t), DrainPostedCallbacks();
  // The set's start is reported ahead of the sequence's and the group's. The endings run from the
  // inside out, because TMediaGroup::OnSetFinished reports the player and then the set before it
  // hands on the finish of the group.
  EXPECT_EQ(hearer.kinds, (Kinds{K::kSetStarted, K::kSequenceStarted, K::kGroupStarted, K::kPlayerFinished,
                                 K::kSetFinished, K::kGroupFinished, K::kSequenceFinished}));
}

TEST_F(MediaCenterTest, AnUnplayableSoundEndsBeforeItsStartsAreReported) {
  // No resource 4242 is added, so the player ends from inside its own start. The whole chain of
  // endings is posted before the sequence and group would report their starts, hence neither start
  // is in the list and no time has to pass.
  StartSoundAnimMediaSeq(XMakeResType("IMA "), 4242, 3, NewListener(), false, nullptr);
  DrainPostedCallbacks();
  EXPECT_EQ(hearer.kinds, (Kinds{K::kSetStarted, K::kPlayerFinished, K::kSetFinished, K::kGroupFinished,
                                 K::kSequenceFinished}));
}

TEST_F(MediaCenterTest, StopMessagesEndARunningSequence) {
  struct Case {
    bool notify;
    bool defer;
    Kinds heard;
  };
  // All three cases must clean up alike, but only the one with notify is heard. The trace number
  // packs both flags: 11, 1 and 0.
  for (const Case& c :
       {Case{true, true, {K::kSequenceHalted}}, Case{false, true, {}}, Case{false, false, {}}}) {
    SCOPED_TRACE(c.notify * 10 + c.defer);
    hearer.kinds.clear();
    hearer.values.clear();
    StartMediaSequence(Pauses(1, 100), 3, NewListener(), true, true);
    DrainPostedCallbacks();
    Stop(c.notify, c.defer, 55);
    DrainPostedCallbacks();
    EXPECT_EQ(hearer.kinds, c.heard);
    if (c.notify) {
      EXPECT_EQ(hearer.values, std::vector<uint32_t>{55});
    }
    EXPECT_EQ(Listeners(), 1);
    EXPECT_EQ(TMediaCenter::Instance().GetControllerCount(), 0);
    EXPECT_EQ(TMediaCenter::Instance().GetFunctionCount(), 0);
  }
}

TEST_F(MediaCenterTest, AStopAfterTheEndingMessageWasPostedDoesNothing) {
  StartMediaSequence(Pauses(1, 0), 3, NewListener(), true, true);
  // With no drain between these steps and the stop, the pause of 0 ms has ended but its ending
  // message still waits. The stop must neither take that message back nor add a kSequenceHalted
  // with the value 9.
  PassAt(1001);
  PassAt(1002);
  Stop(true, true, 9);
  DrainPostedCallbacks();
  EXPECT_EQ(hearer.kinds, Kinds{K::kSequenceFinished});
}

TEST_F(MediaCenterTest, AnUnknownTypeNeverEndsUntilStopped) {
  StartSoundAnimMediaSeq(XMakeResType("XYZ "), 1, 3, NewListener(), false, nullptr);
  for (int32_t t = 1000; t < 5000; t += 500) PassAt(t), DrainPostedCallbacks();
  // There is no kSetStarted because the group has no set. Nor does it finish by itself:
  // TMediaGroup checks its count of running sets only when a set finishes, and here none can.
  EXPECT_EQ(hearer.kinds, (Kinds{K::kSequenceStarted, K::kGroupStarted}));
  Stop(true, true, 1);
  DrainPostedCallbacks();
  EXPECT_EQ(hearer.kinds.back(), K::kSequenceHalted);
}

TEST_F(MediaCenterTest, SequencesOfOneIdHaveTheirOwnSerials) {
  StartMediaSequence(Pauses(1, 0), 3, NewListener(), true, true);
  StartMediaSequence(Pauses(1, 0), 3, NewListener(), true, true);
  for (int32_t t = 1000; t < 1100; t += 10) PassAt(t), DrainPostedCallbacks();
  ASSERT_EQ(hearer.serials.size(), 2u);
  EXPECT_NE(hearer.serials[0], hearer.serials[1]);
}

TEST_F(MediaCenterTest, AfterStopAllALaterStopTouchesNoFreedController) {
  StartMediaSequence(Pauses(1, 100), 3, NewListener(), true, true);
  StartMediaSequence(Pauses(1, 100), 3, NewListener(), false, true);
  // The start messages of both sequences are still waiting here, and the second listener takes
  // every kind. The empty list at the end shows that a StopAll without notice drops those too, and
  // that the later stop adds nothing.
  TMediaCenter::Instance().StopAll(false, false, true, 0);
  DrainPostedCallbacks();
  EXPECT_EQ(Listeners(), 1);
  Stop(true, true, 3);
  DrainPostedCallbacks();
  EXPECT_EQ(hearer.kinds, Kinds{});
}

TEST_F(MediaCenterTest, StopAllWithNoticeEndsEachListenerWithOneHalt) {
  StartMediaSequence(Pauses(1, 100), 3, NewListener(), true, true);
  StartMediaSequence(Pauses(1, 100), 3, NewListener(), false, true);
  DrainPostedCallbacks();
  hearer.kinds.clear();
  hearer.values.clear();
  TMediaCenter::Instance().StopAll(false, true, true, 7);
  DrainPostedCallbacks();
  EXPECT_EQ(hearer.kinds, (Kinds{K::kSequenceHalted, K::kSequenceHalted}));
  EXPECT_EQ(hearer.values, (std::vector<uint32_t>{7, 7}));
  EXPECT_EQ(Listeners(), 1);
  EXPECT_EQ(TMediaCenter::Instance().GetFunctionCount(), 0);
  Stop(true, true, 3);
  DrainPostedCallbacks();
  EXPECT_EQ(hearer.kinds.size(), 2u);
}

TEST_F(MediaCenterTest, AMessageOfAGoneSequenceCarriesNoObjects) {
  TMediaSequence* s = Pauses(1, 100);
  TMediaSeqMessage seen;
  struct Keep : TMediaCenter::TMediaMsgBCastFunction {
    TMediaSeqMessage* out;
    void operator()(const TMediaSeqMessage& m) override {
      if (m.kind == K::kSetStarted) *out = m;
    }
  };
  auto* keep = new Keep;
  keep->out = &seen;
  TMediaSeqController* c = TMediaCenter::Instance().PlaySequence(s, 3, keep, false, false);
  // The controller now owns s, so deleting it also deletes the set and group for which the waiting
  // kSetStarted message was posted. The message is still delivered, with its kind kept and its
  // object pointers null.
  c->SetOwnsSequence(true);
  delete c;
  DrainPostedCallbacks();
  EXPECT_EQ(seen.kind, K::kSetStarted);
  EXPECT_EQ(seen.sequence, nullptr);
  EXPECT_EQ(seen.set, nullptr);
  EXPECT_EQ(seen.group, nullptr);
}

TEST_F(MediaCenterTest, AnMsrResourcePlaysToItsEndThroughTheCentre) {
  kit::MsrPlayer pause;
  pause.durationMs = 100;
  kit::MsrSet first;
  first.id = 1;
  first.players = {pause, pause};
  // A weighted set plays one of its two pauses, so the first group gives a single kPlayerFinished
  // in the list below.
  first.weighted = 1;
  kit::MsrSet second;
  second.id = 2;
  second.players = {pause};
  kit::MsrSequence m;
  m.groups = {{{first}}, {{second}}};
  fetcher->Add(XMakeResType("MSR "), 700, kit::WriteMsr(m, kit::ByteOrder::big));
  TRepeatTrackerTable table;
  TMediaSeqResourceContext context;
  context.SetRepeatTrackers(&table);
  StartMSRMediaSeq(700, 3, NewListener(), false, nullptr, &context);
  EXPECT_EQ(TMediaCenter::Instance().GetControllerCount(), 1);
  for (int32_t t = 1000; t < 1500; t += 10) PassAt(t), DrainPostedCallbacks();
  // The next group's set is started as the first group ends.
  EXPECT_EQ(hearer.kinds,
            (Kinds{K::kSetStarted, K::kSequenceStarted, K::kGroupStarted, K::kPlayerFinished, K::kSetFinished,
                   K::kSetStarted, K::kGroupFinished, K::kGroupStarted, K::kPlayerFinished, K::kSetFinished,
                   K::kGroupFinished, K::kSequenceFinished}));
  EXPECT_EQ(Listeners(), 1);
  EXPECT_EQ(TMediaCenter::Instance().GetControllerCount(), 0);
  EXPECT_EQ(TMediaCenter::Instance().GetFunctionCount(), 0);
}

TEST_F(MediaCenterTest, AnMsrResourceThatCannotBeReadStartsNothing) {
  kit::MsrPlayer unknown;
  unknown.type = 7;
  kit::MsrSet set;
  set.players = {unknown};
  kit::MsrSequence m;
  m.groups = {{{set}}};
  fetcher->Add(XMakeResType("MSR "), 701, kit::WriteMsr(m));
  for (int32_t id : {701, 702}) {  // unreadable, missing
    // Both ids fail while the resource is read, so no controller remains; the listener already
    // handed over must go, which leaves the hearer alone.
    StartMSRMediaSeq(id, 3, NewListener(), false, nullptr, nullptr);
    DrainPostedCallbacks();
    EXPECT_EQ(Listeners(), 1);
    EXPECT_EQ(TMediaCenter::Instance().GetControllerCount(), 0);
  }
  EXPECT_EQ(hearer.kinds, Kinds{});
}

// Tells when it is deleted.
struct TrackedFunction : TMediaCenter::TMediaMsgBCastFunction {
  explicit TrackedFunction(bool* gone) : gone(gone) {}
  ~TrackedFunction() override { *gone = true; }
  bool* gone;
};

// Memory running out at any step of building and starting a sequence
// reaches the caller and leaves nothing behind: the listener, the
// controller, its function and the owned sequence go, and nothing is heard
// later. An 'MSR ' that cannot be read for want of memory starts nothing.
TEST_F(MediaCenterTest, OutOfMemoryAtAnyStepOfAStartLeavesNothingBehind) {
  kit::MsrPlayer pause;
  pause.durationMs = 100;
  kit::MsrPlayer animation;
  animation.type = 0;
  kit::MsrSet set;
  set.players = {pause};
  kit::MsrSet animated;
  animated.players = {animation};
  kit::MsrSequence m;
  m.groups = {{{set}}, {{animated}}};
  fetcher->Add(XMakeResType("MSR "), 700, kit::WriteMsr(m));
  // Both pointers turn null when their object is deleted, so they can still be asked after a
  // failed start.
  XSafePtr<TMediaSequence> made;
  XSafePtr<TMediaSeqActMsgListener> listener;
  int32_t now = 1000;
  // Each builds what it plays before it makes the listener it hands over.
  struct Case {
    const char* name;
    std::function<void()> start;
    bool readsResource = false;
  };
  const Case cases[] = {
      {"built", [&] {
         made = Pauses(2, 100);
         StartMediaSequence(made, 3, listener = NewListener(), true, true);
       }},
      {"all messages", [&] {
         made = Pauses(1, 100);
         StartMediaSequence(made, 3, listener = NewListener(), false, true);
       }},
      {"sound", [&] {
         StartSoundAnimMediaSeq(XMakeResType("IMA "), 4242, 3, listener = NewListener(), false, nullptr);
       }},
      {"no player", [&] {
         StartSoundAnimMediaSeq(XMakeResType("XYZ "), 1, 3, listener = NewListener(), true, nullptr);
       }},
      {"msr", [&] { StartMSRMediaSeq(700, 3, listener = NewListener(), false, nullptr, nullptr); }, true},
  };
  for (const Case& c : cases) {
    // Pass n lets n allocations succeed and fails the next: pass 0 breaks the first, pass 1 the
    // second. The case ends with the first pass that starts without a failure, when each
    // allocation of the start has had its turn.
    for (int pass = 0;; ++pass) {
      // Built before noMemory, so the allocations of the trace text itself are not counted.
      SCOPED_TRACE(std::string(c.name) + " failing after " + std::to_string(pass));
      bool threw = false;
      bool failed = false;
      {
        // Limited to this block because the checks and drains below need memory themselves;
        // Failures has to be read before the block closes.
        platform::ScopedAllocFailure noMemory(pass, 1);
        try {
          c.start();
        } catch (const CMemoryException&) {
          threw = true;
        }
        failed = noMemory.Failures() > 0;
      }
      // Started, with no failure or one that only left something out.
      if (!threw && TMediaCenter::Instance().GetControllerCount() == 1) {
        TMediaCenter::Instance().StopAll(false, false, true, 0);
        DrainPostedCallbacks();
        EXPECT_EQ(Listeners(), 1);
        hearer.kinds.clear();
        if (!failed) break;
        continue;
      }
      EXPECT_TRUE(failed);
      // EXPECT_TRUE does not leave the test, so without this break a start that fails for another
      // reason would repeat for ever.
      if (!failed) break;
      EXPECT_TRUE(threw || c.readsResource);
      EXPECT_EQ(listener.Get(), nullptr);
      EXPECT_EQ(made.Get(), nullptr);
      EXPECT_EQ(TMediaCenter::Instance().GetControllerCount(), 0);
      EXPECT_EQ(TMediaCenter::Instance().GetFunctionCount(), 0);
      EXPECT_EQ(Listeners(), 1);
      // Ten steps of 50 ms outlast the 200 ms of two pauses, so a sequence left running would be
      // heard.
      for (int i = 0; i < 10; ++i) PassAt(now += 50), DrainPostedCallbacks();
      EXPECT_EQ(hearer.kinds, Kinds{});
    }
  }
}

// The play forms take their function: one that does not start deletes it,
// and a sequence the caller keeps is left to it stopped.
TEST_F(MediaCenterTest, APlayThatCannotStartDeletesItsFunction) {
  TMediaCenter& center = TMediaCenter::Instance();
  bool gone = false;
  EXPECT_EQ(center.PlaySequence(nullptr, 3, new TrackedFunction(&gone), true, false), nullptr);
  EXPECT_TRUE(gone);
  std::unique_ptr<TMediaSequence> kept(Pauses(1, 100));
  for (int pass = 0;; ++pass) {
    SCOPED_TRACE(pass);
    gone = false;
    // Made before noMemory, so that the failure falls inside PlaySequence and not on the test's
    // own allocation.
    auto* function = new TrackedFunction(&gone);
    platform::ScopedAllocFailure noMemory(pass, 1);
    try {
      center.PlaySequence(kept.get(), 3, function, false, false);
    } catch (const CMemoryException&) {
      EXPECT_TRUE(gone);
      EXPECT_FALSE(kept->IsStarted());
      EXPECT_EQ(center.GetControllerCount(), 0);
      EXPECT_EQ(center.GetFunctionCount(), 0);
      continue;
    }
    EXPECT_EQ(noMemory.Failures(), 0);
    EXPECT_TRUE(kept->IsStarted());
    break;
  }
  // This cannot wait for TearDown: kept and gone are locals that are destroyed before it runs,
  // while the centre still plays the one and its function writes to the other when deleted.
  center.StopAll(false, false, true, 0);
  DrainPostedCallbacks();
}

}  // namespace
