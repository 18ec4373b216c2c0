/*
 * Checks how a scene item and a list of items are read, written, copied and walked, mostly by
 * building byte records by hand and comparing what comes back. TestItem puts one 32-bit field
 * behind the common part, so a common part read with the wrong length shows up as a wrong value
 * there. Records go into a file in the fixture's temp folder, opened with a counting sink, or into
 * a memory handle. The call log and the count of live items outlast a single test, so the fixture
 * empties the one first and checks the other last.
 */
#include "activity/TSceneItem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "activity/ActivityTesting.h"
#include "activity/TBadRecordSink.h"
#include "activity/TDeleteSceneItemActMsg.h"
#include "activity/TInActFileStream.h"
#include "activity/TOutActFileStream.h"
#include "activity/TRecordedSound.h"
#include "activity/TSceneItemList.h"
#include "content/kit/VrkWriter.h"
#include "framework/core/XInHandleStream.h"
#include "framework/core/XOutHandleStream.h"
#include "framework/core/XStreamTesting.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/graphics/XPixelMapDrawer.h"
#include "framework/media/XMemorySound.h"
#include "framework/media/XSound.h"
#include "framework/panes/XReanimator.h"
#include "platform/Exceptions.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

constexpr uint32_t kItemTag = 0x74545354u;   // 'tTST'
constexpr uint32_t kOtherTag = 0x744E4F54u;  // 'tNOT'
constexpr uint32_t kMarker = 0xCAFEF00Du;

// Callbacks in the order they ran. The vector is shared by the whole process, so entries stay
// until a test or the fixture clears them.
std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

// A scene item with one field of its own after the common part.
class TestItem : public TSceneItem {
 public:
  explicit TestItem(std::string name = "") : TSceneItem(kShape), m_name(std::move(name)) { ++s_alive; }
  // Counts as well, because Clone() builds through here and the destructor takes one off for each
  // object, however it was made.
  TestItem(const TestItem& other) : TSceneItem(other), m_name(other.m_name), m_extra(other.m_extra) { ++s_alive; }
  // C++ builds the base before the members, so the common part is read first and m_extra takes the
  // four bytes after it, the order Write() uses. If a read throws, neither this body nor the
  // destructor runs, and the count stays balanced.
  explicit TestItem(XInStream& s) : TSceneItem(kShape, s), m_extra(s.ReadULong()) { ++s_alive; }
  ~TestItem() override { --s_alive; }

  void Write(XOutStream& s) const override {
    TSceneItem::Write(s);
    s.WriteULong(m_extra);
  }
  uint32_t GetClassTag() const override { return kItemTag; }
  TSceneItem* Clone() const override { return new TestItem(*this); }
  bool HasSound() override { return GetSound() != nullptr; }
  void PlaySound() override {}
  void Activate() override { Calls().push_back("on " + m_name); }
  void Deactivate() override {
    TSceneItem::Deactivate();
    Calls().push_back("off " + m_name);
  }
  void DrawInto(XPixelMapDrawer&, const XRect*) override { Calls().push_back("draw " + m_name); }

  std::string m_name;
  uint32_t m_extra = 0;
  static int s_alive;
};
int TestItem::s_alive = 0;

// A streamed class that is no scene item.
class OtherRecord : public XStreamable {
 public:
  // The value is dropped, but its four bytes must be consumed, or the next entry's tag would be
  // read from the wrong place.
  explicit OtherRecord(XInStream& s) { s.ReadULong(); }
  uint32_t GetClassTag() const override { return kOtherTag; }
};

// Registered during static initialization, before a test runs. A list record names each entry's
// class by tag, and the reanimator needs a creator under that tag to build the entry.
XReanimatorRegistrar g_item(kItemTag, new XClassCreator<TestItem>);
XReanimatorRegistrar g_other(kOtherTag, new XClassCreator<OtherRecord>);

class CountingSink : public TBadRecordSink {
 public:
  void ReportBadRecord() override { ++reports; }
  int reports = 0;
};

// Stream bytes in either byte order, with the stream header.
class Record {
 public:
  explicit Record(kit::ByteOrder order) : m_big(order == kit::ByteOrder::big) {
    // These two bytes are the same in both orders. The 16-bit 2 after them is 02 00 in little and
    // 00 02 in big order, which is what lets a reader tell them apart. The header is four bytes in
    // all.
    bytes = {0, 1};
    U16(2);
  }
  Record& U16(uint16_t v) {
    if (m_big) bytes.insert(bytes.end(), {uint8_t(v >> 8), uint8_t(v)});
    else bytes.insert(bytes.end(), {uint8_t(v), uint8_t(v >> 8)});
    return *this;
  }
  // The halves follow the byte order too: 0xCAFEF00D becomes CA FE F0 0D in big order and 0D F0 FE
  // CA in little.
  Record& U32(uint32_t v) {
    if (m_big) U16(uint16_t(v >> 16)).U16(uint16_t(v));
    else U16(uint16_t(v)).U16(uint16_t(v >> 16));
    return *this;
  }
  Record& Raw(size_t n, uint8_t value) {
    bytes.insert(bytes.end(), n, value);
    return *this;
  }
  uint32_t Position() const { return uint32_t(bytes.size()); }

  // The common part; with a sound of `length` bytes whose stored offset is
  // where they lie plus `offsetError`.
  Record& Item(uint16_t version, XPoint position, int64_t length = -1, int32_t offsetError = 0,
               uint32_t total = 0) {
    // These fields take 18 bytes, and the sound flag makes it 20. The casts keep negative
    // coordinates in two's complement, so -12 is stored as 0xFFFFFFF4.
    U16(version).U16(1).U16(1).U32(0).U32(uint32_t(position.x)).U32(uint32_t(position.y));
    U16(length >= 0 ? 1 : 0);
    // A negative length means no block at all; a length of 0 would still set the flag and write an
    // empty block.
    if (length < 0) return *this;
    U32(uint32_t(length));
    // Position() is taken before this field is appended, so the 4 steps over the field itself. For
    // an item right after the header that is 4 + 20 + 4 = 28, and the sound bytes start at 32.
    U32(Position() + 4 + uint32_t(offsetError));
    return Raw(size_t(length), 0x5A).U32(total);
  }

  Bytes bytes;

 private:
  bool m_big;
};

class SceneItemTest : public ::testing::Test, public activity_testing::ProductFixture {
 protected:
  SceneItemTest() {
    app.HandleOpen();
    Calls().clear();
  }
  ~SceneItemTest() override {
    XSound::DumpAllSounds();
    // The locals of the test body are gone by now, so a count above zero means that an item was
    // leaked.
    EXPECT_EQ(TestItem::s_alive, 0);
  }

  XDirPath Folder() const { return XDirPath(temp.Path().c_str()); }
  std::string Put(const std::string& name, const Bytes& bytes) {
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the name is handed to Open(). An older file of that name is truncated, which lets loops
    // reuse "work".
    std::ofstream(Host(name), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                       std::streamsize(bytes.size()));
    return name;
  }
  std::unique_ptr<TInActFileStream> Open(const std::string& name) {
    auto in = std::make_unique<TInActFileStream>(Folder(), name.c_str());
    in->SetBadRecordSink(&sink);
    return in;
  }
  static TRecordedSound* Recording(int32_t sampleBytes) {
    XMemHandle samples(sampleBytes);
    XLockGuard lock(samples);
    // The samples count up and wrap at 256, so byte 300 is 44. A range that starts a little off
    // therefore gives different bytes, which a constant fill would hide.
    for (int32_t i = 0; i < sampleBytes; ++i) static_cast<uint8_t*>(samples.GetData())[i] = uint8_t(i);
    return new TRecordedSound(new XMemorySound(samples, 22050, 8));
  }
  static Bytes DataOf(TRecordedSound& sound) {
    // With true the stream carries no four-byte header, so the result can be compared directly
    // with the plain sound bytes.
    XOutHandleStream out(true);
    sound.CopyDataTo(out);
    return BytesOf(out.GetHandle());
  }

  CountingSink sink;
};

TEST_F(SceneItemTest, TheCommonPartReadsInEitherByteOrderAndTheSoundIsARangeOfTheWork) {
  for (kit::ByteOrder order : {kit::ByteOrder::little, kit::ByteOrder::big}) {
    Record r(order);
    // The trailing count says 12345 for a sound of 300 bytes. Reading must go by the length, or 99
    // and the marker would not be found where they are.
    r.Item(1, XPoint(-12, 470), 300, 0, 12345).U32(99).U32(kMarker);
    Put("work", r.bytes);
    auto in = Open("work");
    TestItem item(*in);
    EXPECT_TRUE(item.IsSelected());
    EXPECT_TRUE(item.GetToggleFlag());
    EXPECT_EQ(item.GetPosition(), XPoint(-12, 470));
    EXPECT_EQ(item.GetKind(), TSceneItem::kShape);
    EXPECT_EQ(item.m_extra, 99u);
    EXPECT_EQ(in->ReadULong(), kMarker);  // on after the count, whatever it said
    ASSERT_NE(item.GetSound(), nullptr);
    TRecordedSound& sound = *item.GetSound();
    EXPECT_EQ(sound.GetOffset(), 32);
    EXPECT_EQ(sound.GetLength(), 300);
    EXPECT_EQ(sound.GetFilePath(), in->GetFilePath());
    EXPECT_FALSE(sound.OwnsFile());
    EXPECT_EQ(DataOf(sound), Bytes(300, 0x5A));
    EXPECT_EQ(sink.reports, 0);
  }
  EXPECT_TRUE(fs::exists(Host("work")));  // the sounds never owned it
}

TEST_F(SceneItemTest, ItemsWithoutSoundBytesWriteNoSoundBlock) {
  std::ofstream(Host("range"), std::ios::binary) << std::string(10, 'x');
  const XFilePath range((temp.Path() + "\\range").c_str());
  struct Case {
    const char* what;
    TRecordedSound* sound;
  };
  const Case cases[] = {
      {"no sound", nullptr},
      {"length 0", new TRecordedSound(range, 0, 0)},
      {"no path", new TRecordedSound(XFilePath(), 0, 10)},
  };
  for (const Case& c : cases) {
    TestItem item;
    // The item takes the sound over and frees it at the end of the round, so the table's pointers
    // are good for one use.
    item.SetSound(c.sound);
    item.SetPosition(XPoint(3, 4));
    XOutHandleStream out;
    item.Write(out);
    XInHandleStream in(out.GetHandle());
    // Header, common part with its sound flag at 0, and m_extra. A sound block would add at least
    // 12 bytes for length, offset and count.
    EXPECT_EQ(out.GetHandle().GetSize(), 4 + TSceneItem::kMinRecordBytes + 4) << c.what;
    TestItem back(in);
    EXPECT_EQ(back.GetSound(), nullptr) << c.what;
    EXPECT_EQ(back.GetPosition(), XPoint(3, 4));
    EXPECT_TRUE(in.AtEnd());
  }
}

TEST_F(SceneItemTest, AWrittenSoundIsReadBackFromTheWorkAtItsOffset) {
  TestItem item;
  item.SetSound(Recording(2000));
  item.SetSelected(true);
  const Bytes bytes = DataOf(*item.GetSound());
  {
    TOutActFileStream out(Folder(), "work", 0x54455354u, 0x50524546u);
    // Something written ahead of the item moves it within the file, which shows that the stored
    // offset counts from the start of the file and not from the item.
    out.WriteULong(0x4B534F53u);
    item.Write(out);
  }
  auto in = Open("work");
  in->ReadULong();
  TestItem back(*in);
  ASSERT_NE(back.GetSound(), nullptr);
  // Header 4, leading value 4, common part 20, then length and offset 8: the sound starts at 36.
  EXPECT_EQ(back.GetSound()->GetOffset(), 4 + 4 + 20 + 8);
  EXPECT_EQ(DataOf(*back.GetSound()), bytes);
  EXPECT_TRUE(back.IsSelected());
  EXPECT_TRUE(in->AtEnd());
}

TEST_F(SceneItemTest, DamagedSoundBlocksLeaveTheItemSilentOrAreRefused) {
  // An offset elsewhere than the bytes: reported, silent, read on.
  for (int32_t error : {-1, 1, 100000}) {
    Record r(kit::ByteOrder::big);
    // The bytes lie at 32, so the stored offsets are 31, 33 and 100032. The block is still passed
    // by its length, which is why the marker is found afterwards.
    r.Item(1, XPoint(1, 2), 50, error).U32(5).U32(kMarker);
    Put("work", r.bytes);
    auto in = Open("work");
    const int before = sink.reports;
    TestItem item(*in);
    EXPECT_EQ(item.GetSound(), nullptr) << error;
    EXPECT_EQ(sink.reports, before + 1);
    EXPECT_EQ(in->ReadULong(), kMarker);
  }
  // A length past the end of the file (with or without its count) is refused.
  for (uint32_t cut : {0u, 4u, 60u}) {
    Record r(kit::ByteOrder::little);
    r.Item(1, XPoint(1, 2), 50);
    // The record is 86 bytes: 4 + 20 + 8 + 50 + 4. Cut 0 keeps the block whole but ends where
    // m_extra should follow; cut 4 takes the count away as well.
    r.bytes.resize(r.bytes.size() - cut);
    if (cut == 60) {  // the length field itself claims more than is there
      r = Record(kit::ByteOrder::little);
      // Only four bytes follow a claimed length of 0xFFFFFFF0, which would be -16 as a signed
      // number. It has to end as end of file, not as a negative size or a huge allocation.
      r.U16(1).U16(0).U16(0).U32(0).U32(0).U32(0).U16(1).U32(0xFFFFFFF0u).U32(32).U32(0);
    }
    Put("work", r.bytes);
    auto in = Open("work");
    EXPECT_EQ(platform::FileCauseOf([&] { TestItem item(*in); }), CFileException::endOfFile) << cut;
  }
}

TEST_F(SceneItemTest, AnUnknownVersionIsToldAndReadingGoesOn) {
  Record r(kit::ByteOrder::little);
  r.Item(7, XPoint(5, 6)).U32(1);
  Put("work", r.bytes);
  auto in = Open("work");
  TestItem item(*in);
  EXPECT_EQ(sink.reports, 1);
  EXPECT_EQ(item.GetPosition(), XPoint(5, 6));
  EXPECT_EQ(item.m_extra, 1u);
}

TEST_F(SceneItemTest, OutsideAnActivityFileTheSoundBlockIsSkipped) {
  Record r(kit::ByteOrder::big);
  // A memory stream has no file for a recorded sound to point into. The 40 bytes and the count are
  // passed over all the same, so m_extra still reads 3.
  r.Item(2, XPoint(1, 1), 40).U32(3);
  XInHandleStream in(HandleOf(r.bytes));
  TestItem item(in);
  EXPECT_EQ(item.GetSound(), nullptr);
  EXPECT_EQ(item.m_extra, 3u);
}

TEST_F(SceneItemTest, ACopyIsNeverSelectedAndOwnsItsOwnSound) {
  TestItem original("a");
  original.SetSelected(true);
  original.SetToggleFlag(true);
  original.SetPosition(XPoint(10, 20));
  original.SetSound(Recording(500));
  std::unique_ptr<TSceneItem> copy(original.Clone());
  EXPECT_FALSE(copy->IsSelected());
  EXPECT_TRUE(copy->GetToggleFlag());
  EXPECT_EQ(copy->GetPosition(), XPoint(10, 20));
  EXPECT_EQ(copy->GetKind(), TSceneItem::kShape);
  ASSERT_NE(copy->GetSound(), nullptr);
  EXPECT_NE(copy->GetSound()->GetFilePath(), original.GetSound()->GetFilePath());
  EXPECT_TRUE(copy->GetSound()->OwnsFile());
  // Read before the original lets go of its sound. The copy must give the same bytes afterwards,
  // which it could not do from a file shared with the original.
  const Bytes bytes = DataOf(*original.GetSound());
  original.SetSound(nullptr);
  EXPECT_EQ(DataOf(*copy->GetSound()), bytes);
}

TEST_F(SceneItemTest, DetachingCopiesOnlyASoundThatLivesInAWork) {
  std::ofstream(Host("work"), std::ios::binary) << std::string(64, 'w');
  TestItem inWork;
  inWork.SetSound(new TRecordedSound(XFilePath((temp.Path() + "\\work").c_str()), 8, 32));
  inWork.DetachSound();
  ASSERT_NE(inWork.GetSound(), nullptr);
  EXPECT_TRUE(inWork.GetSound()->OwnsFile());
  // With the work file gone, the 32 bytes can come only from the copy that detaching made.
  fs::remove(Host("work"));
  EXPECT_EQ(DataOf(*inWork.GetSound()), Bytes(32, 'w'));

  TestItem own;
  own.SetSound(Recording(10));
  TRecordedSound* before = own.GetSound();
  own.DetachSound();
  // The same pointer shows that a sound with a file of its own was left in place rather than
  // copied.
  EXPECT_EQ(own.GetSound(), before);
  TestItem none;
  none.DetachSound();
  EXPECT_EQ(none.GetSound(), nullptr);
}

std::vector<std::string> NamesOf(const TSceneItemList& list) {
  std::vector<std::string> names;
  // GetNext() returns the item at p and moves p on, so the names come head first, front to back.
  // The cast holds because the tests put only TestItem objects into these lists.
  for (XPosition p = list.GetHeadPosition(); p;) names.push_back(static_cast<TestItem*>(list.GetNext(p))->m_name);
  return names;
}

TEST_F(SceneItemTest, AListKeepsItsFrontToBackOrderThroughASave) {
  TSceneItemList list;
  for (const char* name : {"back", "middle", "front"}) {
    auto* item = new TestItem(name);
    // The name is not part of the record, so its first letter travels in m_extra and identifies
    // the item after reading.
    item->m_extra = uint32_t(name[0]);
    list.AddHead(item);
  }
  // The head is the first entry in the record. The two behind it read correctly only if its sound
  // block is passed to the byte.
  list.GetHead()->SetSound(Recording(100));
  {
    TOutActFileStream out(Folder(), "work", 0x54455354u, 0x50524546u);
    XReanimator::GetInstance().WriteObject(out, list);
  }
  auto in = Open("work");
  std::unique_ptr<XStreamable> object(XReanimator::GetInstance().ReadObject(*in));
  auto* back = dynamic_cast<TSceneItemList*>(object.get());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetCount(), 3);
  EXPECT_TRUE(in->AtEnd());
  std::vector<uint32_t> extras;
  for (XPosition p = back->GetHeadPosition(); p;) extras.push_back(static_cast<TestItem*>(back->GetNext(p))->m_extra);
  EXPECT_EQ(extras, (std::vector<uint32_t>{'f', 'm', 'b'}));
  EXPECT_NE(back->GetHead()->GetSound(), nullptr);
  EXPECT_EQ(back->GetTail()->GetSound(), nullptr);
}

TEST_F(SceneItemTest, AListFromTheOtherByteOrderDropsWhatIsNoItem) {
  Record r(kit::ByteOrder::big);
  // A list record starts with a 16-bit 1 and the entry count; each entry is a class tag followed
  // by that object's own record.
  r.U16(1).U32(3);
  r.U32(kItemTag).Item(1, XPoint(1, 1)).U32(1);
  r.U32(kOtherTag).U32(77);
  r.U32(kItemTag).Item(1, XPoint(2, 2)).U32(2);
  XInHandleStream in(HandleOf(r.bytes));
  TSceneItemList list(in);
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(static_cast<TestItem*>(list.GetHead())->m_extra, 1u);
  EXPECT_EQ(static_cast<TestItem*>(list.GetTail())->m_extra, 2u);
  EXPECT_TRUE(in.AtEnd());
}

TEST_F(SceneItemTest, ABrokenListLeavesNothingHalfRead) {
  struct Case {
    const char* what;
    uint32_t count;
    uint32_t secondTag;
  };
  for (const Case& c : {Case{"count beyond the bytes", 1000000, kItemTag}, Case{"unknown class", 2, 0x3F3F3F3Fu},
                        Case{"cut short", 3, kItemTag}}) {
    Record r(kit::ByteOrder::little);
    r.U16(1).U32(c.count);
    r.U32(kItemTag).Item(1, XPoint(1, 1)).U32(1);
    r.U32(c.secondTag).Item(1, XPoint(2, 2)).U32(2);
    XInHandleStream in(HandleOf(r.bytes));
    TSceneItemList list;
    list.AddHead(new TestItem("kept"));
    EXPECT_ANY_THROW(list.Read(in)) << c.what;
    // The entry read before the failure must not reach the list, and must be freed too, or the
    // fixture's count of live items would be off.
    EXPECT_EQ(NamesOf(list), std::vector<std::string>{"kept"}) << c.what;
  }
}

TEST_F(SceneItemTest, ListsNestedInsideListsWithoutEndAreRefused) {
  // Each list holds the next as its one entry; nested lists are dropped.
  auto nested = [](int32_t lists) {
    Record r(kit::ByteOrder::little);
    r.U16(1).U32(1);
    // nested(1) is one list holding the item. Each further round puts another list in between, as
    // tag, 16-bit 1 and count 1, so nested(3) is three lists deep with the item innermost.
    for (int32_t i = 1; i < lists; ++i) r.U32(TSceneItemList::kClassTag).U16(1).U32(1);
    r.U32(kItemTag).Item(1, XPoint(1, 1)).U32(1);
    return r.bytes;
  };
  for (int round = 0; round < 2; ++round) {  // a refusal leaves no depth behind
    XInHandleStream deepest(HandleOf(nested(TSceneItemList::kMaxReadDepth)));
    TSceneItemList list(deepest);
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_TRUE(deepest.AtEnd());
    XInHandleStream deeper(HandleOf(nested(TSceneItemList::kMaxReadDepth + 1)));
    // The braces matter: with parentheses the statement would declare a new list named deeper
    // instead of reading from the stream.
    EXPECT_THROW(TSceneItemList{deeper}, XRangeException);
  }
}

TEST_F(SceneItemTest, ListOperationsWalkInStackingOrder) {
  TSceneItemList list;
  EXPECT_EQ(list.GetSelectedItem(), nullptr);
  list.DeleteSelectedItem();
  for (const char* name : {"c", "b", "a"}) list.AddHead(new TestItem(name));  // a is front-most

  list.ActivateAll();
  // Activating and drawing go from back to front, so that nearer items paint over farther ones;
  // deactivating goes from front to back.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"on c", "on b", "on a"}));
  Calls().clear();
  XPixelMap map(XSize(4, 4));
  XPixelMapDrawer drawer(map);
  list.DrawAll(drawer, nullptr);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"draw c", "draw b", "draw a"}));
  Calls().clear();
  XPosition p = list.GetHeadPosition();
  list.GetNext(p)->SetSelected(true);
  list.GetNext(p)->SetSelected(true);
  list.DeactivateAll();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"off a", "off b", "off c"}));
  EXPECT_EQ(list.GetSelectedItem(), nullptr);  // leaving clears the selection

  p = list.GetHeadPosition();
  list.GetNext(p);
  // The walk has stepped over a, so b and c become selected. The selection calls take the
  // front-most selected item: b is removed and handed to the caller, then c is deleted, and a
  // remains.
  list.GetNext(p)->SetSelected(true);
  list.GetNext(p)->SetSelected(true);
  EXPECT_EQ(static_cast<TestItem*>(list.GetSelectedItem())->m_name, "b");
  std::unique_ptr<TSceneItem> removed(list.RemoveSelectedItem());
  EXPECT_EQ(static_cast<TestItem*>(removed.get())->m_name, "b");
  list.DeleteSelectedItem();
  EXPECT_EQ(NamesOf(list), std::vector<std::string>{"a"});

  const int alive = TestItem::s_alive;
  list.DeleteItem(new TestItem("stranger"));  // not in the list, deleted all the same
  EXPECT_EQ(TestItem::s_alive, alive);
  list.DeleteItem(list.GetHead());
  list.DeleteItem(nullptr);
  EXPECT_TRUE(list.IsEmpty());
}

TEST_F(SceneItemTest, TheDeleteMessageCarriesItsItem) {
  TestItem item;
  // The item is on the stack, so the message must only refer to it and not own it.
  TDeleteSceneItemActMsg message(&item);
  EXPECT_EQ(message.GetId(), 2901005u);
  EXPECT_EQ(message.GetItem(), &item);
  EXPECT_EQ(TDeleteSceneItemActMsg::kMask, 8u);
}

}  // namespace
