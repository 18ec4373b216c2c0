/*
 * Checks how animation data is parsed, refused, loaded from resources and played forward into
 * track states. The tests share one small sequence of two frames by two tracks, written in either
 * byte order, and damage, cut or seek through it. Refused data must throw CResourceException and
 * leave an already loaded sequence as it was.
 */
#include "framework/media/XSequence.h"

#include <gtest/gtest.h>

#include <cstring>

#include "content/kit/AnimWriter.h"
#include "framework/media/MediaTesting.h"
#include "platform/Exceptions.h"

namespace {

using namespace media_testing;

kit::AnimSequence TwoByTwo() {
  kit::AnimSequence s;
  s.tracks = 2;
  s.references = {{kPCX, 1}, {XMakeResType("TEXT"), 9}, {kPCX, 2}};
  s.secondList = 1;
  // Track 0 is marked absent here, yet the reader must report it present, because the first frame
  // sets every track. In the second frame track 0 is present with sprite 0 and track 1 is absent,
  // so track 1 keeps what the first frame gave it.
  kit::AnimFrame f0{100, 7, 300, 0, {{1, false, 10, -20, 0, 0}, {2, true, 1, 2, 4, -1}}};
  kit::AnimFrame f1{0, 0, 0, 301, {{0, true, 3, 4, 0, 0}, {0, false, 0, 0, 0, 0}}};
  s.frames = {f0, f1};
  return s;
}

// Writes in the host's byte order, so the little-endian cases read back the value given only on a
// little-endian host. `at` + 4 must lie within the bytes.
void PutWord(kit::Bytes& bytes, size_t at, uint32_t v) {
  std::memcpy(bytes.data() + at, &v, 4);
}

class XSequenceTest : public MediaTest {};

TEST_F(XSequenceTest, BothByteOrdersReadAlike) {
  for (const kit::ByteOrder order : {kit::ByteOrder::little, kit::ByteOrder::big}) {
    const kit::Bytes bytes = kit::WriteAnim(TwoByTwo(), order);
    XSequence s(bytes.data(), int32_t(bytes.size()), 5, order == kit::ByteOrder::big);
    EXPECT_EQ(s.GetFrameCount(), 2);
    EXPECT_EQ(s.GetTracksPerFrame(), 2);
    ASSERT_EQ(s.GetReferenceCount(), 3);
    EXPECT_EQ(s.GetReference(1).type, XMakeResType("TEXT"));
    EXPECT_EQ(s.GetReference(2).id, 2);
    EXPECT_EQ(s.GetCue(0), 7);
    EXPECT_EQ(s.GetSound(0, 1), 300);
    EXPECT_EQ(s.GetSound(1, 2), 301);
    // A duration of 0 plays as 1 ms; frame 0 sets every track.
    EXPECT_EQ(s.GetDuration(1), 1);
    const XTrackEntry first = s.GetTrackEntry(0, 0);
    EXPECT_EQ(first.present, 1);
    EXPECT_EQ(first.spriteId, 1u);
    EXPECT_EQ(first.h, 10);
    EXPECT_EQ(first.v, -20);
    const XTrackEntry second = s.GetTrackEntry(0, 1);
    EXPECT_EQ(second.widthChange, 4);
    EXPECT_EQ(second.heightChange, -1);
    EXPECT_EQ(s.GetTrackEntry(1, 1).present, 0);
  }
}

TEST_F(XSequenceTest, DataThatDoesNotHoldItsHeaderIsRefused) {
  const kit::Bytes good = kit::WriteAnim(TwoByTwo());
  struct Case {
    const char* what;
    size_t at;  // a header word to overwrite, or 0 to cut the data
    uint32_t value;
    size_t length;
  };
  // The huge values aim at 32-bit wraps: 0x40000000 times any multiple of 4 wraps to 0, and
  // 0xfffffff0 + 16 does too, so a bounds check made after such arithmetic would let them pass.
  const Case cases[] = {
      {"shorter than the header", 0, 0, 51},
      {"track table cut short", 0, 0, good.size() - 1},
      {"frame count beyond the data", 12, 1000, good.size()},
      {"frame count that overflows", 12, 0xffffffff, good.size()},
      {"track count beyond the data", 16, 0x40000000, good.size()},
      {"frame table smaller than its frames", 20, 8, good.size()},
      {"frame table beyond the data", 20, 0xfffffff0, good.size()},
      {"reference lists beyond the data", 24, 0xfffffff8, good.size()},
  };
  for (const Case& c : cases) {
    kit::Bytes bytes(good.begin(), good.begin() + ptrdiff_t(c.length));
    if (c.at) PutWord(bytes, c.at, c.value);
    EXPECT_THROW(XSequence(bytes.data(), int32_t(bytes.size()), 1, false), CResourceException) << c.what;
    // The refusal says what was wrong.
    try {
      XSequence(bytes.data(), int32_t(bytes.size()), 1, false);
    } catch (const CResourceException& e) {
      // Searching backwards from position 0 can match only there, so this tests that the message
      // starts with the text.
      EXPECT_EQ(std::string(e.what()).rfind("the animation 1 is damaged: ", 0), 0u) << e.what();
    }
    // Swapped, the same words are read backwards: still never beyond the data.
    try {
      XSequence(bytes.data(), int32_t(bytes.size()), 1, true);
    } catch (const CResourceException&) {
    }
  }
}

TEST_F(XSequenceTest, AFailedLoadKeepsWhatTheSequenceHad) {
  const kit::Bytes good = kit::WriteAnim(TwoByTwo());
  XSequence s(good.data(), int32_t(good.size()), 1, false);
  s.SetFrame(1);
  // 40 bytes are too few for the header. Load() has to check the data before it replaces anything,
  // or the frame count and the current frame would be lost.
  EXPECT_THROW(s.Load(good.data(), 40, false), CResourceException);
  EXPECT_EQ(s.GetFrameCount(), 2);
  EXPECT_EQ(s.GetCurrentFrame(), 1);
}

TEST_F(XSequenceTest, LoadsFromTheChainInTheContainersOrder) {
  kit::MemoryFetcher* big = new kit::MemoryFetcher(true);
  AddResourceFetcher(big);
  big->Add(XSequence::kType, 40, kit::WriteAnim(TwoByTwo(), kit::ByteOrder::big));
  XSequence s(XSequence::kType, 40);
  EXPECT_EQ(s.GetId(), 40);
  // No byte order is passed in: the value comes out right only if the sequence takes the order
  // from the fetcher.
  EXPECT_EQ(s.GetSound(0, 1), 300);
  EXPECT_EQ(XSequence(XSequence::kType, 40, 77).GetId(), 77);
  EXPECT_THROW(XSequence(XSequence::kType, 41), CResourceException);
}

TEST_F(XSequenceTest, PreloadLoadsPicturesSkipsUnknownTypesAndRetriesAfterAFailure) {
  AddPicture(1, Solid(2, 2));
  const kit::Bytes bytes = kit::WriteAnim(TwoByTwo());
  XSequence s(bytes.data(), int32_t(bytes.size()), 1, false);
  // A missing picture does not throw here; it only leaves the sequence not preloaded, so that the
  // next call tries again. The TEXT reference has no resource either, but does not count as a
  // failure.
  s.Preload();
  EXPECT_FALSE(s.IsPreloaded());  // picture 2 is missing
  AddPicture(2, Solid(3, 3));
  s.Preload();
  EXPECT_TRUE(s.IsPreloaded());
  EXPECT_TRUE(XSprite::IsSpriteLoaded(1));
  EXPECT_TRUE(XSprite::IsSpriteLoaded(2));
}

TEST_F(XSequenceTest, SeekingCopiesThePresentEntriesAndRestartsWhenGoingBack) {
  const kit::Bytes bytes = kit::WriteAnim(TwoByTwo());
  XSequence s(bytes.data(), int32_t(bytes.size()), 1, false);
  XTrackEntry states[3];
  // Frame 9 is clamped to the last, 1. Both frames are applied in turn: track 0 ends with the
  // second frame's sprite 0 at h 3, while track 1 keeps sprite 2 from the first.
  s.AdvanceTo(9, 3, states);
  EXPECT_EQ(s.GetCurrentFrame(), 1);
  EXPECT_EQ(states[0].spriteId, 0u);
  EXPECT_EQ(states[0].h, 3);
  EXPECT_EQ(states[1].spriteId, 2u);
  EXPECT_EQ(states[2].present, 1);  // an unused track is emptied
  // Cleared so that the check below proves the backward seek wrote the entries again from frame 0.
  for (auto& state : states) state.present = 0;
  s.AdvanceTo(0, 3, states);
  EXPECT_EQ(states[0].spriteId, 1u);
  EXPECT_EQ(states[0].present, 1);
}

}  // namespace
