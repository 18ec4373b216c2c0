/*
 * Tests the reading of media sequence resources end to end: records are built in memory, turned
 * into bytes by the kit's writer, registered with the fetcher and read back through
 * LoadMediaSequence. The small helpers make one player record each, and Load does the writing,
 * registering and reading in one call. Tests of damaged input patch or cut the written bytes
 * instead, so their offsets must follow the writer's record sizes. Tests with a context check who
 * ends up owning the animations and queues.
 */
#include "framework/media/TMediaSeqResourceContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "content/kit/MsrWriter.h"
#include "framework/media/MediaTesting.h"
#include "framework/media/TClAnimMediaPlayer.h"
#include "framework/media/TDoNothingMediaPlayer.h"
#include "framework/media/TInstPreloadQueue.h"
#include "framework/media/TMediaGroup.h"
#include "framework/media/TMediaSeqOptions.h"
#include "framework/media/TMediaSequence.h"
#include "framework/media/TMediaSet.h"
#include "framework/media/TSeqAnimMediaPlayer.h"
#include "framework/media/TSoundMediaPlayer.h"
#include "platform/Exceptions.h"

namespace {

constexpr XResType kMSR = XMakeResType("MSR ");

// Type 3 reads back as a TDoNothingMediaPlayer, which needs no animation or sound, so it suits
// tests that are about the set around it.
kit::MsrPlayer Pause(int32_t ms, uint32_t weight) {
  kit::MsrPlayer p;
  p.type = 3;
  p.durationMs = ms;
  p.weight = weight;
  return p;
}

kit::MsrPlayer Sound(int32_t id) {
  kit::MsrPlayer p;
  p.type = 2;
  p.soundId = id;
  return p;
}

// The hide flag and the position 4, 6 are what the tests expect back on the player and its
// animation when the caller overrides nothing.
kit::MsrPlayer Classic(int16_t index) {
  kit::MsrPlayer p;
  p.type = 1;
  p.tableIndex = index;
  p.hideAtEnd = 1;
  p.h = 4;
  p.v = 6;
  return p;
}

// With index -1 no table entry is used, and the player makes an animation of its own.
kit::MsrPlayer SeqAnim(int16_t index) {
  kit::MsrPlayer p;
  p.type = 0;
  p.tableIndex = index;
  p.animIds = {40, 41};
  return p;
}

// Sets 5 and 9 in one group, an empty second group.
kit::MsrSequence Sample() {
  kit::MsrSequence s;
  // Comes back as the sequence's id only when both the caller's id and the resource id are 0.
  s.sequenceId = 123;
  kit::MsrSet a;
  a.id = 5;
  a.weighted = 1;
  a.players = {Pause(250, 3), Sound(77)};
  kit::MsrSet b;
  b.id = 9;
  // The start fields hold different values (trigger 5, delay 30, mark 4), so a reader that mixed
  // up their order would fail the comparison.
  b.startMode = TMediaSet::kOnMark;
  b.triggerId = 5;
  b.delay = 30;
  b.mark = 4;
  b.players = {Pause(10, 1)};
  s.groups = {{{a, b}}, {}};
  return s;
}

class MsrTest : public media_testing::MediaTest {
 protected:
  // Each call registers its bytes under resource id 600, so with a sequenceId of 0 the sequence
  // gets id 600. The raw pointer from LoadMediaSequence is the caller's to delete, hence the
  // unique_ptr.
  std::unique_ptr<TMediaSequence> Load(const kit::MsrSequence& s, uint32_t sequenceId = 0,
                                       TMediaSeqResourceContext* context = nullptr,
                                       kit::ByteOrder order = kit::ByteOrder::little,
                                       const TMediaSeqOptions* options = nullptr) {
    fetcher->Add(kMSR, 600, kit::WriteMsr(s, order));
    return std::unique_ptr<TMediaSequence>(LoadMediaSequence(600, sequenceId, context, options));
  }
  static TMediaGroup* Group(TMediaSequence& s, int32_t i) { return s.GetAt(s.NodeAt(i)); }
  static TMediaSet* Set(TMediaGroup& g, int32_t i) { return g.GetAt(g.NodeAt(i)); }
};

// Runs the same checks on both byte orders, since the reader is not told which one the bytes were
// written in.
TEST_F(MsrTest, ReadsGroupsSetsAndPlayersInBothByteOrders) {
  for (kit::ByteOrder order : {kit::ByteOrder::little, kit::ByteOrder::big}) {
    auto s = Load(Sample(), 0, nullptr, order);
    ASSERT_EQ(s->GetCount(), 2);
    EXPECT_EQ(s->GetID(), 600u);  // made with the resource id
    TMediaGroup* g = Group(*s, 0);
    EXPECT_EQ(g->GetID(), TMediaSequence::kFirstGroupID);
    ASSERT_EQ(g->GetCount(), 2);
    TMediaSet* a = Set(*g, 0);
    EXPECT_EQ(a->GetID(), 5u);
    EXPECT_TRUE(a->IsWeighted());
    EXPECT_EQ(a->GetGroup(), g);
    ASSERT_EQ(a->GetCount(), 2);
    EXPECT_EQ(a->GetAt(a->NodeAt(0))->weight, 3u);
    EXPECT_NE(dynamic_cast<TDoNothingMediaPlayer*>(a->GetPlayer(0)), nullptr);
    EXPECT_NE(dynamic_cast<TSoundMediaPlayer*>(a->GetPlayer(1)), nullptr);
    TMediaSetInfo info;
    Set(*g, 1)->GetInfo(info);
    EXPECT_FALSE(info.weighted);
    EXPECT_EQ(info.startMode, TMediaSet::kOnMark);
    EXPECT_EQ(info.triggerId, 5u);
    EXPECT_EQ(info.delay, 30);
    EXPECT_EQ(info.armedMark, 4);
    EXPECT_EQ(Set(*g, 1)->GetMark(), 4);
    EXPECT_EQ(Group(*s, 1)->GetCount(), 0);
  }
}

// The first group was read with sets 5 and 9, so the next id is 9 + 1 = 10 and not the set count
// plus one, which would be 3. The empty group has nothing to follow and gives 1.
TEST_F(MsrTest, NextSetIdFollowsTheLargestReadAndAnEmptyGroupStartsAtOne) {
  auto s = Load(Sample());
  TMediaSet* added = new TMediaSet;
  EXPECT_EQ(Group(*s, 0)->AddSet(added), 10u);
  EXPECT_EQ(Group(*s, 1)->AddSet(new TMediaSet), 1u);
}

TEST_F(MsrTest, SequenceIdFromTheCallerTheResourceOrTheStream) {
  EXPECT_EQ(Load(Sample(), 44)->GetID(), 44u);
  EXPECT_EQ(Load(Sample(), 0)->GetID(), 600u);
  // Only a resource numbered 0 lets the stored 123 through; with any other number the resource id
  // would win.
  fetcher->Add(kMSR, 0, kit::WriteMsr(Sample()));
  std::unique_ptr<TMediaSequence> s(LoadMediaSequence(0, 0, nullptr, nullptr));
  EXPECT_EQ(s->GetID(), 123u);
}

// Covers a wrong tag, a version one below the accepted 770, an unknown player type, a missing
// resource, a negative count and a cut resource. The exception types matter too: bad content
// raises XDomainException, running out of bytes XRangeException.
TEST_F(MsrTest, RefusesBadInput) {
  auto tagged = Sample();
  tagged.tag = XMakeResType("MSX ");
  auto old = Sample();
  old.version = 769;
  auto unknown = Sample();
  // The unknown record goes in front, so the reader meets type 4 before any valid player of that
  // set.
  unknown.groups[0].sets[0].players.insert(unknown.groups[0].sets[0].players.begin(), Pause(0, 1));
  unknown.groups[0].sets[0].players[0].type = 4;
  for (const auto& bad : {tagged, old, unknown}) EXPECT_THROW(Load(bad), XDomainException);
  EXPECT_THROW(LoadMediaSequence(601, 0, nullptr, nullptr), CException);  // missing

  kit::Bytes bytes = kit::WriteMsr(Sample());
  // Two bytes of 0xff read as -1 in either byte order, so this patch does not depend on the order
  // the writer used.
  bytes[18] = 0xff;  // group count -1
  bytes[19] = 0xff;
  fetcher->Add(kMSR, 602, bytes);
  EXPECT_THROW(LoadMediaSequence(602, 0, nullptr, nullptr), XDomainException);
  bytes = kit::WriteMsr(Sample());
  bytes.resize(bytes.size() - 10);
  fetcher->Add(kMSR, 603, bytes);
  EXPECT_THROW(LoadMediaSequence(603, 0, nullptr, nullptr), XRangeException);
}

TEST_F(MsrTest, AWrongTrailerKeepsTheSequence) {
  auto s = Sample();
  s.trailer = 0;
  EXPECT_EQ(Load(s)->GetCount(), 2);
}

// Two players ask for each owned animation. The first gets it and the second finds the slot empty,
// as otherwise both would delete the same object. The table is declared before the sequence, so it
// outlives the sequence that points to it.
TEST_F(MsrTest, ContextSuppliesAnimationsOwnedByOnePlayerOnly) {
  auto* seqAnim = new TSequenceAnimation(nullptr, 3, 0, nullptr);
  auto* classic = new TClassicAnimation(nullptr, 0, 0, 0, 0);
  auto* queue = new TInstPreloadQueue;
  TRepeatTrackerTable table;
  TMediaSeqResourceContext context;
  context.AddSequenceAnimation(2, seqAnim, true);
  context.AddClassicAnimation(1, classic, queue, true, 8);
  context.SetRepeatTrackers(&table);
  // Only index 2 was filled, but the count is the size of the table, so it includes the empty
  // slots 0 and 1.
  EXPECT_EQ(context.CountSequenceAnimations(), 3);
  EXPECT_EQ(context.GetInitialSpriteID(1), 8);

  kit::MsrSequence m;
  kit::MsrSet set;
  set.id = 1;
  set.players = {SeqAnim(2), SeqAnim(2), Classic(1), Classic(1), SeqAnim(-1)};
  m.groups = {{{set}}};
  auto s = Load(m, 0, &context);
  EXPECT_TRUE(s->GetUseRepeatTrackers());
  EXPECT_EQ(s->GetRepeatTrackers(), &table);
  TMediaSet* read = Set(*Group(*s, 0), 0);
  auto* first = dynamic_cast<TSeqAnimMediaPlayer*>(read->GetPlayer(0));
  auto* second = dynamic_cast<TSeqAnimMediaPlayer*>(read->GetPlayer(1));
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->GetAnimation(), seqAnim);
  EXPECT_NE(second->GetAnimation(), seqAnim);  // taken: a fresh one of its own
  auto* cl = dynamic_cast<TClAnimMediaPlayer*>(read->GetPlayer(2));
  auto* cl2 = dynamic_cast<TClAnimMediaPlayer*>(read->GetPlayer(3));
  ASSERT_TRUE(cl && cl2);
  EXPECT_EQ(cl->GetAnimation(), classic);
  EXPECT_EQ(cl->GetQueue(), queue);
  EXPECT_EQ(cl->GetTableIndex(), 1);
  EXPECT_TRUE(cl->GetHideAtEnd());
  EXPECT_EQ(classic->GetPosition(), XPoint(4, 6));
  EXPECT_NE(cl2->GetQueue(), queue);  // one queue, one player
  // Index -1 and no caller options leave the track count to the default of 10.
  EXPECT_EQ(dynamic_cast<TSeqAnimMediaPlayer*>(read->GetPlayer(4))->GetAnimation()->GetTrackCount(), 10);
  // The sequence's players delete what they own, each once.
}

// Loads one record twice, first with options left unset and then with every tested field given.
// The unset run must show the record's own values, for example 500 thousandths as a scale of 0.5;
// the given run must show the caller's, such as 2.0.
TEST_F(MsrTest, TheCallersOptionsOverrideAClassicRecord) {
  kit::MsrPlayer record = Classic(1);
  record.showFirst = 0;
  record.initialSpriteId = 5;
  record.stacking = 30;
  record.scaleThousandths = 500;
  kit::MsrSet set;
  set.players = {record};
  kit::MsrSequence m;
  m.groups = {{{set}}};
  TMediaSeqOptions given;
  given.hideAtEnd = 0;
  given.showFirstFrame = 1;
  given.position = XPoint(70, 80);
  given.stackingValue = 900;
  given.scale = XFixed(2.0);
  struct Case {
    const TMediaSeqOptions* options;
    bool hide, show;
    int32_t sprite, stacking;
    XPoint at;
    XFixed scale;
  };
  const TMediaSeqOptions unset;
  for (const Case& c : {Case{&unset, true, false, 5, 30, XPoint(4, 6), XFixed(0.5)},
                        Case{&given, false, true, 8, 900, XPoint(70, 80), XFixed(2.0)}}) {
    // A new animation and queue are needed for each run, because the player of the previous
    // sequence owned and deleted the last ones. The raw pointer stays usable here while the
    // sequence lives.
    auto* classic = new TClassicAnimation(nullptr, 0, 0, 0, 0);
    TMediaSeqResourceContext context;
    context.AddClassicAnimation(1, classic, new TInstPreloadQueue, true, 8);
    auto s = Load(m, 0, &context, kit::ByteOrder::little, c.options);
    auto* player = dynamic_cast<TClAnimMediaPlayer*>(Set(*Group(*s, 0), 0)->GetPlayer(0));
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->GetHideAtEnd(), c.hide);
    EXPECT_EQ(player->GetShowInitialSprite(), c.show);
    EXPECT_EQ(player->GetInitialSpriteID(), c.sprite);  // the context's, when the caller asks to show it
    EXPECT_EQ(classic->GetLayer(), c.stacking);
    EXPECT_EQ(classic->GetPosition(), c.at);
    XFixed h, v;
    classic->GetScale(h, v);
    EXPECT_EQ(h, c.scale);
    EXPECT_EQ(v, c.scale);
  }
}

// Offset of the first player record's type in a resource of one group of
// one set.
constexpr size_t kFirstPlayer = 20 + 2 + 30;

// Patches one 16-bit field at a time in a resource that is otherwise valid. Negative counts and
// unknown types must be refused as bad content, while a count that is too large may also end in
// running out of bytes.
TEST_F(MsrTest, HostileCountsAndTypesAreRefused) {
  kit::MsrSet set;
  set.players = {SeqAnim(-1)};
  kit::MsrSequence one;
  one.groups = {{{set}}};
  const kit::Bytes good = kit::WriteMsr(one);
  // Writes the low byte first: 0xff, 0x7f gives 0x7fff, which is 32767, and 0xfe, 0xff gives -2.
  auto patched = [&](size_t at, uint8_t lo, uint8_t hi) {
    kit::Bytes b = good;
    b[at] = lo;
    b[at + 1] = hi;
    return b;
  };
  // The first player starts at 20 + 2 + 30 = 52, so its animation id count lies at 52 + 2 + 12 +
  // 12 = 78. A change to the record layout in the writer moves this offset.
  const size_t animCount = kFirstPlayer + 2 + 2 * 6 + 4 * 3;
  struct Case {
    const char* name;
    kit::Bytes bytes;
    bool range;  // cut short rather than refused
  };
  for (const Case& c :
       {Case{"groups 32767", patched(18, 0xff, 0x7f), true}, Case{"sets -2", patched(20, 0xfe, 0xff), false},
        Case{"players 32767", patched(20 + 2 + 12, 0xff, 0x7f), false},  // the trailer reads as a type
        Case{"players -1", patched(20 + 2 + 12, 0xff, 0xff), false},
        Case{"type -1", patched(kFirstPlayer, 0xff, 0xff), false},
        Case{"type 4", patched(kFirstPlayer, 4, 0), false},
        Case{"ids 32767", patched(animCount, 0xff, 0x7f), true},
        Case{"ids -1", patched(animCount, 0xff, 0xff), false}}) {
    SCOPED_TRACE(c.name);
    fetcher->Add(kMSR, 610, c.bytes);
    if (c.range)
      EXPECT_THROW(LoadMediaSequence(610, 0, nullptr, nullptr), XRangeException);
    else
      EXPECT_THROW(LoadMediaSequence(610, 0, nullptr, nullptr), XDomainException);
  }
}

// Checks that extreme but readable values do not stop a sequence from loading and starting:
// weights whose sum does not fit in 32 bits, and a scale stored in the other byte order.
TEST_F(MsrTest, AForeignDoubleOrHugeWeightsStillPlay) {
  kit::MsrPlayer classic = Classic(-1);
  classic.scaleForm = 0;
  classic.scaleDouble = 1.0;
  // Two such weights add up to 8589934590, about twice what a uint32_t can hold.
  kit::MsrPlayer heavy = Pause(0, 0xffffffffu);
  kit::MsrSet set;
  set.weighted = 1;
  set.players = {heavy, heavy, classic};
  kit::MsrSequence m;
  m.groups = {{{set}}};
  kit::Bytes bytes = kit::WriteMsr(m);
  // The scale's eight bytes as a machine of the other order wrote them.
  const size_t scale = kFirstPlayer + 2 * 10 + 22;
  // On a little-endian machine the reversed bytes of 1.0 read as a denormal near 3e-319, and those
  // of 1e300 as a tiny negative number. Both come out as zero in fixed point.
  for (const double d : {1.0, 1e300}) {
    SCOPED_TRACE(d);
    uint8_t raw[sizeof d];
    std::memcpy(raw, &d, sizeof d);
    std::reverse(raw, raw + sizeof d);
    std::copy(raw, raw + sizeof d, bytes.begin() + std::ptrdiff_t(scale));
    TInstPreloadQueue* queue = new TInstPreloadQueue;
    TMediaSeqResourceContext context;
    // The classic record has index -1, so no player takes this queue and the context deletes it.
    context.AddClassicAnimation(0, nullptr, queue, false, 0);
    fetcher->Add(kMSR, 611, bytes);
    std::unique_ptr<TMediaSequence> s(LoadMediaSequence(611, 0, &context, nullptr));
    TMediaSet* read = Set(*Group(*s, 0), 0);
    ASSERT_EQ(read->GetCount(), 3);
    EXPECT_EQ(read->GetAt(read->NodeAt(0))->weight, 0xffffffffu);
    XFixed h, v;
    dynamic_cast<TClAnimMediaPlayer*>(read->GetPlayer(2))->GetAnimation()->GetScale(h, v);
    EXPECT_EQ(h, XFixed::kZero);  // both read as next to nothing
    // Starting makes the weighted set work with the huge weights; the quiet halt then stops it
    // before the sequence is deleted.
    s->Preload();
    s->Start();
    s->Halt(false, 0);
  }
}

}  // namespace
