/*
 * Tests sequences together with their groups, sets and players, mostly by comparing the order of
 * posted reports with an expected list. The fixture supplies the sequence and a recorder
 * registered as its callback; Posted delivers what is waiting and answers the kinds reported since
 * it was last asked. HandPlayer lets a test end or mark a player at a chosen moment, PassAt moves
 * the clock, and ScriptedRandom makes the picks predictable. Players, sets and groups created with
 * new are handed over to the builder that receives them.
 */
#include "framework/media/TMediaSequence.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/appbase/XPostedCallback.h"
#include "framework/core/XTimer.h"
#include "framework/media/MediaSeqTesting.h"
#include "framework/media/MediaTesting.h"
#include "framework/media/TDoNothingMediaPlayer.h"
#include "framework/media/TMediaGroup.h"
#include "framework/media/TMediaPlayer.h"
#include "framework/media/TMediaSeqCallback.h"
#include "framework/media/TMediaSet.h"
#include "platform/Alloc.h"
#include "platform/Exceptions.h"

namespace {

using namespace media_seq_testing;

// A player the test ends and marks by hand; it can refuse to play.
class HandPlayer : public TMediaPlayer {
 public:
  explicit HandPlayer(bool canPlay = true) : canPlay(canPlay) {}
  ~HandPlayer() override {
    if (gone) *gone = true;
  }
  // The attempt is counted even when it is refused. Answering false makes the player finish within
  // the start of its set.
  bool OnPlay() override {
    ++plays;
    return canPlay;
  }
  bool OnHalt() override {
    ++halts;
    return true;
  }
  // Ownership of the item passes to the list, so one item serves one flush; a later flush adds
  // nothing.
  void OnFlush(ZMediaSeqFlushList& list, bool) override {
    if (flushItem) list.AddTail(flushItem.release());
  }
  void End() { OnFinished(); }
  void Mark(int32_t mark) { OnMark(mark); }

  bool canPlay;
  int plays = 0;
  int halts = 0;
  std::unique_ptr<ZMSeqFlushListItem> flushItem;
  bool* gone = nullptr;
};

// Answers a scripted draw and remembers what it was asked.
std::vector<int32_t> gDraws;
std::vector<int32_t> gAsked;
// The limit n is recorded even when the script has run out, in which case the answer is 0. Draws
// are used from the front and are not checked against n.
int32_t ScriptedRandom(int32_t n) {
  gAsked.push_back(n);
  if (gDraws.empty()) return 0;
  const int32_t r = gDraws.front();
  gDraws.erase(gDraws.begin());
  return r;
}

class TMediaSequenceTest : public MediaSeqTest {
 protected:
  // The two vectors are globals and outlive the fixture, so a draw left over here would be
  // answered in the next test.
  void TearDown() override {
    MediaSeqTest::TearDown();
    gDraws.clear();
    gAsked.clear();
  }
};

// The clock stands at 1000 when the sequence starts, so a pause of 500 is still running at 1499
// and ends at 1500. Set-started comes before sequence-started because Start launches the first
// group before it posts its own report.
TEST_F(TMediaSequenceTest, OnePauseReportsEveryStepInPostedOrder) {
  AddGroup()->AddPlayer(new TDoNothingMediaPlayer(500));
  sequence->Start();
  EXPECT_EQ(Posted(), (Kinds{K::kSetStarted, K::kSequenceStarted, K::kGroupStarted}));
  EXPECT_TRUE(sequence->IsStarted());
  PassAt(1499);
  EXPECT_EQ(Posted(), Kinds{});
  PassAt(1500);
  EXPECT_EQ(Posted(), (Kinds{K::kPlayerFinished, K::kSetFinished, K::kGroupFinished, K::kSequenceFinished}));
  EXPECT_FALSE(sequence->IsStarted());
}

TEST_F(TMediaSequenceTest, NextGroupsSetsStartBeforeTheFinishedGroupIsReported) {
  auto* a = new HandPlayer;
  TMediaGroup* groupA = AddGroup();
  groupA->AddPlayer(a);
  TMediaGroup* groupB = AddGroup();
  groupB->AddPlayer(new HandPlayer);
  sequence->Start();
  // Drops the reports of the start, so that the indexes below count from the end of the first
  // player.
  Posted();
  a->End();
  DrainPostedCallbacks();
  ASSERT_EQ(recorder.reports.size(), 5u);
  const Kinds order{K::kPlayerFinished, K::kSetFinished, K::kSetStarted, K::kGroupFinished, K::kGroupStarted};
  for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(recorder.reports[i].kind, order[i]) << i;
  // Index 2 is the set of the second group, started by HandleGroupFinish before it posts the end
  // of the first group at index 3. The start of the second group follows at index 4.
  EXPECT_EQ(recorder.reports[2].group, groupB);
  EXPECT_EQ(recorder.reports[3].group, groupA);
  EXPECT_EQ(recorder.reports[4].group, groupB);
}

TEST_F(TMediaSequenceTest, IdsCountFromTheirCounters) {
  TMediaGroup* first = AddGroup();
  TMediaGroup* second = AddGroup();
  EXPECT_EQ(first->GetID(), XMakeResType("grpA"));
  EXPECT_EQ(second->GetID(), XMakeResType("grpA") + 1);
  auto* s1 = new TMediaSet;
  auto* s2 = new TMediaSet;
  EXPECT_EQ(first->AddSet(s1), XMakeResType("setA"));
  EXPECT_EQ(first->AddSet(s2), XMakeResType("setA") + 1);
  EXPECT_EQ(first->GetSetID(s2), XMakeResType("setA") + 1);
  // The set belongs to the first group, so the second one answers the id that stands for no set of
  // its own.
  EXPECT_EQ(second->GetSetID(s2), XMakeResType("set-"));
  const uint32_t p1 = s1->AddPlayer(new HandPlayer, 1);
  // The second set's player continues the count of the first set's player: player ids do not begin
  // again with each set.
  EXPECT_EQ(s2->AddPlayer(new HandPlayer, 1), p1 + 1);
}

TEST_F(TMediaSequenceTest, AfterSetWithADelayStartsOnTheTimerAndAHaltDropsIt) {
  TMediaGroup* g = AddGroup();
  auto* p1 = new HandPlayer;
  auto* p2 = new HandPlayer;
  g->AddPlayer(p1);
  TMediaSet* s1 = g->GetHead();
  g->AddPlayerAfterSet(p2, s1, 300);
  TMediaSet* s2 = g->GetTail();

  // The first player ends at 1000, which puts the delayed set at 1000 + 300 = 1300: nothing has
  // played at 1299, and it plays at 1300.
  sequence->Start();
  p1->End();
  EXPECT_TRUE(s2->HasPendingTimer());
  PassAt(1299);
  EXPECT_EQ(p2->plays, 0);
  PassAt(1300);
  EXPECT_EQ(p2->plays, 1);
  EXPECT_FALSE(s2->HasPendingTimer());

  sequence->Halt(false, 0);
  Posted();
  sequence->Start();
  p1->End();
  ASSERT_TRUE(s2->HasPendingTimer());
  // This second wait began at 1300 and would be over at 1600. The halt removes the timer, so
  // passing 5000 leaves the play count at 1.
  sequence->Halt(true, 42);
  EXPECT_FALSE(s2->HasPendingTimer());
  PassAt(5000);
  EXPECT_EQ(p2->plays, 1);
  const Kinds kinds = Posted();
  EXPECT_EQ(kinds.back(), K::kSequenceHalted);
  // A halted group is not a finished one: HandleGroupFinish is not reached, so no group-finished
  // report is posted.
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), K::kGroupFinished), 0);
}

TEST_F(TMediaSequenceTest, AnAfterSetTriggerOutsideTheGroupIsRefusedAndTheSetDeleted) {
  TMediaGroup* g = AddGroup();
  TMediaGroup* other = AddGroup();
  other->AddPlayer(new HandPlayer);
  // The trigger is a real set, but of the other group. The builder answers kNoSetID, and its own
  // group stays empty.
  EXPECT_EQ(g->AddPlayerAfterSet(new HandPlayer, other->GetHead(), 0), TMediaGroup::kNoSetID);
  EXPECT_TRUE(g->IsEmpty());
}

// Every builder takes what it is given even when memory runs out: it is
// deleted, and the group or sequence stays as it was.
TEST_F(TMediaSequenceTest, ABuilderOutOfMemoryDeletesWhatItWasGiven) {
  using Build = std::function<void(TMediaGroup& g, const TMediaSet* trigger, TMediaPlayer* p)>;
  auto inSet = [](TMediaPlayer* p) {
    auto set = std::make_unique<TMediaSet>();
    set->AddPlayer(p, 1);
    return set.release();
  };
  const std::vector<std::pair<const char*, Build>> builds = {
      {"AddPlayer", [](TMediaGroup& g, const TMediaSet*, TMediaPlayer* p) { g.AddPlayer(p); }},
      {"AddPlayerAfterID",
       [](TMediaGroup& g, const TMediaSet*, TMediaPlayer* p) { g.AddPlayerAfterID(p, 1, 0); }},
      {"AddPlayerAfterSet",
       [](TMediaGroup& g, const TMediaSet* t, TMediaPlayer* p) { g.AddPlayerAfterSet(p, t, 0); }},
      {"AddPlayerOnMarkOfID",
       [](TMediaGroup& g, const TMediaSet*, TMediaPlayer* p) { g.AddPlayerOnMarkOfID(p, 2, 1); }},
      {"AddPlayerOnMark", [](TMediaGroup& g, const TMediaSet*, TMediaPlayer* p) { g.AddPlayerOnMark(p, 2); }},
      {"AddPlayerOnMarkOfSet",
       [](TMediaGroup& g, const TMediaSet* t, TMediaPlayer* p) { g.AddPlayerOnMarkOfSet(p, 2, t); }},
      {"AppendPlayer", [](TMediaGroup& g, const TMediaSet*, TMediaPlayer* p) { g.AppendPlayer(p); }},
      {"InsertSet", [&](TMediaGroup& g, const TMediaSet*, TMediaPlayer* p) { g.InsertSet(inSet(p)); }},
      {"AddSet", [&](TMediaGroup& g, const TMediaSet*, TMediaPlayer* p) { g.AddSet(inSet(p)); }},
      {"AddSetAfterSet",
       [&](TMediaGroup& g, const TMediaSet* t, TMediaPlayer* p) { g.AddSetAfterSet(inSet(p), t, 0); }},
      {"AddSetOnMark",
       [&](TMediaGroup& g, const TMediaSet*, TMediaPlayer* p) { g.AddSetOnMark(inSet(p), 2); }},
      {"ChainSet", [&](TMediaGroup& g, const TMediaSet*, TMediaPlayer* p) { g.ChainSet(inSet(p)); }},
  };
  TMediaGroup* g = AddGroup();
  g->AddPlayer(new HandPlayer);
  for (const auto& [name, build] : builds) {
    // Each pass lets one more allocation succeed before one fails. A builder that allocates three
    // times would fail in passes 0, 1 and 2 and get through in pass 3, where the loop ends because
    // no failure was met.
    for (int pass = 0;; ++pass) {
      SCOPED_TRACE(std::string(name) + " failing after " + std::to_string(pass));
      bool gone = false;
      auto* player = new HandPlayer;
      player->gone = &gone;
      // The group is shared by all the builders and gains a set from each successful one, so the
      // count is compared with its value before the call.
      const int32_t sets = g->GetCount();
      bool threw = false;
      bool failed = false;
      {
        // The inner block ends the shortage before the checks below run, as they may allocate
        // themselves. The number of failures has to be read before this object goes.
        platform::ScopedAllocFailure noMemory(pass, 1);
        try {
          build(*g, g->GetHead(), player);
        } catch (const CMemoryException&) {
          threw = true;
        }
        failed = noMemory.Failures() > 0;
      }
      if (!failed) {
        EXPECT_FALSE(threw);
        EXPECT_EQ(g->GetCount(), sets + 1);
        break;
      }
      EXPECT_TRUE(threw);
      EXPECT_TRUE(gone);
      EXPECT_EQ(g->GetCount(), sets);
    }
  }
  for (int pass = 0;; ++pass) {
    SCOPED_TRACE("AddGroup failing after " + std::to_string(pass));
    bool gone = false;
    auto* player = new HandPlayer;
    player->gone = &gone;
    auto* group = new TMediaGroup;
    // The group gets its player before the shortage begins, so the failure falls into AddGroup.
    // Deleting the group deletes the player too, and that sets gone.
    group->AddPlayer(player);
    const int32_t groups = sequence->GetCount();
    platform::ScopedAllocFailure noMemory(pass, 1);
    try {
      sequence->AddGroup(group);
    } catch (const CMemoryException&) {
      EXPECT_TRUE(gone);
      EXPECT_EQ(sequence->GetCount(), groups);
      continue;
    }
    EXPECT_EQ(noMemory.Failures(), 0);
    EXPECT_EQ(sequence->GetCount(), groups + 1);
    break;
  }
}

TEST_F(TMediaSequenceTest, AMarkStartsItsSetOncePerPlayAndIsArmedAgainOnReplay) {
  TMediaGroup* g = AddGroup();
  auto* marker = new HandPlayer;
  auto* waiting = new HandPlayer;
  g->AddPlayer(marker);
  g->AddPlayerOnMark(waiting, 3);
  TMediaSet* onMark = g->GetTail();

  sequence->Start();
  marker->Mark(2);
  EXPECT_EQ(waiting->plays, 0);
  marker->Mark(3);
  // The first mark 3 started the set and disarmed it, leaving the armed mark at 0, so the second
  // one changes nothing.
  marker->Mark(3);
  EXPECT_EQ(waiting->plays, 1);
  EXPECT_EQ(onMark->GetArmedMark(), 0);

  sequence->Halt(false, 0);
  sequence->Start();
  // Starting again arms the mark with its original 3, and the waiting player can be set off a
  // second time.
  EXPECT_EQ(onMark->GetArmedMark(), 3);
  marker->Mark(3);
  EXPECT_EQ(waiting->plays, 2);
}

TEST_F(TMediaSequenceTest, AMarkOfAnotherSetThanTheTriggerIsIgnored) {
  TMediaGroup* g = AddGroup();
  auto* a = new HandPlayer;
  auto* b = new HandPlayer;
  auto* waiting = new HandPlayer;
  g->AddPlayer(a);
  g->AddPlayer(b);
  // GetTail is evaluated before the new set is added, so the trigger is the set of b and not the
  // waiting set itself.
  g->AddPlayerOnMarkOfSet(waiting, 5, g->GetTail());
  sequence->Start();
  a->Mark(5);
  EXPECT_EQ(waiting->plays, 0);
  b->Mark(5);
  EXPECT_EQ(waiting->plays, 1);
}

TEST_F(TMediaSequenceTest, WeightedPickWalksTheRunningSum) {
  TMediaSet::SetRandomSource(&ScriptedRandom);
  auto* set = new TMediaSet(true);
  std::vector<TMediaPlayer*> players;
  for (uint32_t w : {1u, 1u, 2u}) {
    players.push_back(new HandPlayer);
    set->AddPlayer(players.back(), w);
  }
  AddGroup()->AddSet(set);
  // The weights 1, 1, 2 give running sums of 1, 2, 4, and the first sum that reaches r wins. Draw
  // 0 gives r = 1 and player 0, draw 1 gives r = 2 and player 1, and draws 2 and 3 give r = 3 and
  // 4, both player 2.
  const int expected[] = {0, 1, 2, 2};  // r = draw + 1 in 1..4
  for (int32_t draw = 0; draw < 4; ++draw) {
    gDraws = {draw};
    EXPECT_EQ(set->PickPlayer(), players[size_t(expected[draw])]) << draw;
  }
  EXPECT_EQ(gAsked, (std::vector<int32_t>{4, 4, 4, 4}));
}

// A total weight of 0 leaves no range to draw from. The pick then asks for an index among the 2
// players, and draw 1 takes the second.
TEST_F(TMediaSequenceTest, WeightsOfZeroFallBackToAnEvenPick) {
  TMediaSet::SetRandomSource(&ScriptedRandom);
  auto* set = new TMediaSet(true);
  auto* second = new HandPlayer;
  set->AddPlayer(new HandPlayer, 0);
  set->AddPlayer(second, 0);
  AddGroup()->AddSet(set);
  gDraws = {1};
  EXPECT_EQ(set->PickPlayer(), second);
  EXPECT_EQ(gAsked, (std::vector<int32_t>{2}));
}

TEST_F(TMediaSequenceTest, HugeWeightsStayUnsigned) {
  TMediaSet::SetRandomSource(&ScriptedRandom);
  auto* set = new TMediaSet(true);
  auto* heavy = new HandPlayer;
  set->AddPlayer(new HandPlayer, 1);
  // Read as signed, 0xF0000000 is -268435456 and the running sum would drop below zero. Unsigned
  // it goes from 1 to 4026531841, which is past r = 6, so the second player is picked.
  set->AddPlayer(heavy, 0xF0000000u);
  set->AddPlayer(new HandPlayer, 0xF0000000u);
  AddGroup()->AddSet(set);
  gDraws = {0, 5};  // r = 6: past the first player's weight of 1
  EXPECT_EQ(set->PickPlayer(), heavy);
}

// The set is not weighted, so the weights of 9 play no part: the limit asked for is the player
// count 3, not the weight sum 27.
TEST_F(TMediaSequenceTest, UnweightedPickDrawsAnIndex) {
  TMediaSet::SetRandomSource(&ScriptedRandom);
  auto* set = new TMediaSet(false);
  auto* third = new HandPlayer;
  set->AddPlayer(new HandPlayer, 9);
  set->AddPlayer(new HandPlayer, 9);
  set->AddPlayer(third, 9);
  AddGroup()->AddSet(set);
  gDraws = {2};
  EXPECT_EQ(set->PickPlayer(), third);
  EXPECT_EQ(gAsked, (std::vector<int32_t>{3}));
}

class KeyTable : public TRepeatTrackerTable {
 public:
  // Gives the fixed answer whatever the key, and notes whether weights came along; a null pointer
  // means an unweighted choice.
  int32_t ChoosePlayer(uint32_t key, int32_t count, const std::vector<uint32_t>* weights) override {
    keys.push_back(key);
    lastCount = count;
    weighted = weights != nullptr;
    return answer;
  }
  std::vector<uint32_t> keys;
  int32_t lastCount = 0;
  bool weighted = false;
  int32_t answer = 1;
};

TEST_F(TMediaSequenceTest, RepeatTrackersAreAskedByTheSetsKey) {
  KeyTable table;
  sequence->SetRepeatTrackers(&table);
  sequence->SetUseRepeatTrackers(true);
  TMediaGroup* g = AddGroup();
  g->AddSet(new TMediaSet);
  auto* set = new TMediaSet(true);
  auto* second = new HandPlayer;
  set->AddPlayer(new HandPlayer, 1);
  set->AddPlayer(second, 1);
  g->AddSet(set);
  // The table's answer of 1 is used as an index, which is the second player. Both the count of 2
  // and the weights are passed on to the table.
  EXPECT_EQ(set->PickPlayer(), second);
  EXPECT_EQ(table.keys, std::vector<uint32_t>{798});
  EXPECT_EQ(table.lastCount, 2);
  EXPECT_TRUE(table.weighted);
  table.answer = 9;  // out of range: the first
  EXPECT_EQ(set->PickPlayer(), set->GetPlayer(0));
}

// With an empty list Start leaves m_started false but still posts sequence-started. No group
// exists that could finish, so no end is reported however long the clock runs.
TEST_F(TMediaSequenceTest, WithoutGroupsStartReportsAndNothingEnds) {
  sequence->Start();
  PassAt(100000);
  EXPECT_EQ(Posted(), Kinds{K::kSequenceStarted});
  EXPECT_FALSE(sequence->IsStarted());
}

TEST_F(TMediaSequenceTest, APlayerThatCannotPlayEndsTheSequenceInsideItsStart) {
  AddGroup()->AddPlayer(new HandPlayer(false));
  sequence->Start();
  // The end runs inside the first group's Start, so the four finish reports are posted before
  // Start gets to post sequence-started and group-started.
  EXPECT_EQ(Posted(), (Kinds{K::kSetStarted, K::kPlayerFinished, K::kSetFinished, K::kGroupFinished,
                             K::kSequenceFinished, K::kSequenceStarted, K::kGroupStarted}));
}

TEST_F(TMediaSequenceTest, AReplayAfterAHaltCountsThisPlaysSets) {
  TMediaGroup* g = AddGroup();
  auto* quick = new HandPlayer;
  auto* slow = new HandPlayer;
  g->AddPlayer(quick);
  g->AddPlayer(slow);
  sequence->Start();
  quick->End();  // one set of two left
  sequence->Halt(false, 0);
  quick->canPlay = false;
  Posted();

  // The count has to begin again at 2. With the 1 left over from the halted play, or with sets
  // counted one by one as they start, the quick set would bring it to 0 and finish the group while
  // the slow player still plays.
  sequence->Start();  // the quick set ends inside the start
  EXPECT_EQ(g->GetRunning(), 1);
  Kinds kinds = Posted();
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), K::kGroupFinished), 0);
  slow->End();
  kinds = Posted();
  EXPECT_EQ(kinds, (Kinds{K::kPlayerFinished, K::kSetFinished, K::kGroupFinished, K::kSequenceFinished}));
}

// There is no player to pick, so no player-finished report appears, and the set, group and
// sequence end within Start.
TEST_F(TMediaSequenceTest, AnEmptySetFinishesAsSoonAsItStarts) {
  TMediaGroup* g = AddGroup();
  g->AddSet(new TMediaSet(true));
  sequence->Start();
  EXPECT_EQ(Posted(), (Kinds{K::kSetStarted, K::kSetFinished, K::kGroupFinished, K::kSequenceFinished,
                             K::kSequenceStarted, K::kGroupStarted}));
}

TEST_F(TMediaSequenceTest, HaltingHaltsEveryPlayerAndReportsOnlyWhenAsked) {
  TMediaGroup* g = AddGroup();
  auto* p = new HandPlayer;
  g->AddPlayer(p);
  sequence->Start();
  Posted();
  sequence->Halt(false, 0);
  EXPECT_EQ(p->halts, 1);
  EXPECT_EQ(Posted(), Kinds{});
  EXPECT_FALSE(sequence->IsStarted());
  // The halt also undoes the preload and the pick, leaving the set without a current player.
  EXPECT_FALSE(g->IsPreloaded());
  EXPECT_EQ(g->GetHead()->GetCurrentPlayer(), nullptr);
}

// The null animation is never touched, because this Apply replaces the one that would use it. The
// counters belong to the test and are reached by reference, so they can still be read once the
// item is deleted.
class CountedItem : public ZMSeqFlushListItem {
 public:
  CountedItem(int& applied, int& deleted)
      : ZMSeqFlushListItem(nullptr, 3), m_applied(applied), m_deleted(deleted) {}
  ~CountedItem() override { ++m_deleted; }
  void Apply() override { ++m_applied; }

 private:
  int& m_applied;
  int& m_deleted;
};

TEST_F(TMediaSequenceTest, FlushPicksUnpickedSetsAndAppliesAndDeletesTheList) {
  TMediaGroup* g = AddGroup();
  auto* p = new HandPlayer;
  int applied = 0;
  int deleted = 0;
  p->flushItem = std::make_unique<CountedItem>(applied, deleted);
  g->AddPlayer(p);
  // The sequence was not started, so no player had been picked; the item reaches the list because
  // the flush makes the pick itself.
  sequence->Flush(true, false, 9);
  EXPECT_EQ(applied, 1);
  EXPECT_EQ(deleted, 1);
  // The items are applied within Flush, but the report is posted and arrives with the drain.
  ASSERT_EQ(recorder.reports.size(), 0u);
  DrainPostedCallbacks();
  ASSERT_EQ(recorder.reports.size(), 1u);
  EXPECT_EQ(recorder.reports[0].kind, K::kSequenceFlushed);
  EXPECT_EQ(recorder.reports[0].value, 9);
}

TEST_F(TMediaSequenceTest, AReportWhoseCallbackHasGoneDoesNothing) {
  auto gone = std::make_unique<Recorder>();
  sequence->AddCallback(gone.get());
  AddGroup()->AddPlayer(new HandPlayer);
  sequence->Start();
  // The reports of the start are already waiting for this callback. Taking it off the list stops
  // later ones, while those waiting must be dropped on delivery because their receiver has been
  // deleted.
  sequence->RemoveCallback(gone.get());
  gone.reset();
  EXPECT_EQ(Posted(), (Kinds{K::kSetStarted, K::kSequenceStarted, K::kGroupStarted}));
}

TEST_F(TMediaSequenceTest, AReportWhoseSequenceHasGoneCarriesNoPointers) {
  AddGroup()->AddPlayer(new HandPlayer);
  sequence->Start();
  // Deletes the groups and sets along with the sequence while three reports are still waiting:
  // set, sequence and group started. They are delivered all the same, with null in place of the
  // pointers to what has been deleted.
  sequence.reset();
  DrainPostedCallbacks();
  ASSERT_EQ(recorder.reports.size(), 3u);
  for (const Report& r : recorder.reports) {
    EXPECT_EQ(r.sequence, nullptr);
    EXPECT_EQ(r.group, nullptr);
    EXPECT_EQ(r.set, nullptr);
  }
}

}  // namespace
