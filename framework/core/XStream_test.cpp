// The stream format through the handle and file streams.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "framework/core/XFile.h"
#include "framework/core/XInFileStream.h"
#include "framework/core/XInHandleStream.h"
#include "framework/core/XOutFileStream.h"
#include "framework/core/XOutHandleStream.h"
#include "framework/core/XStreamTesting.h"
#include "platform/Alloc.h"
#include "platform/Exceptions.h"
#include "platform/TempFolder.h"
#include "platform/Trace.h"

namespace {

using Bytes = StreamBytes;

// Runs write on a fresh memory stream and returns the bytes it produced. Passing true for noHeader
// leaves out the four header bytes, so a test can compare the encoding of the values alone.
template <typename F>
Bytes Written(F write, bool noHeader = false) {
  XOutHandleStream out(noHeader);
  write(out);
  return BytesOf(out.GetHandle());
}

TEST(XStream, TheHeaderComesBeforeTheFirstValueInTheWritersOrder) {
  // The first two header bytes are 0, 1 in either byte order. The next two hold the number 2 in
  // the writer's own order: 2, 0 from a little-endian writer and 0, 2 from a big-endian one. A
  // reader learns from them whether to swap the values that follow.
  EXPECT_EQ(Written([](XOutStream& s) { s.WriteLong(1); }), (Bytes{0, 1, 2, 0, 1, 0, 0, 0}));
  EXPECT_EQ(Written([](XOutStream& s) { s.WriteLong(1); }, true), (Bytes{1, 0, 0, 0}));

  XInHandleStream big(HandleOf({0, 1, 0, 2, 0, 0, 0, 1}));
  EXPECT_EQ(big.ReadLong(), 1);
  EXPECT_TRUE(big.IsSwapped());
  XInHandleStream little(HandleOf({0, 1, 2, 0, 1, 0, 0, 0}));
  EXPECT_EQ(little.ReadLong(), 1);
  EXPECT_FALSE(little.IsSwapped());
  XInHandleStream bare(HandleOf({1, 0, 0, 0}), 0, true);
  EXPECT_EQ(bare.ReadLong(), 1);
  // Positions count the header's bytes; a stream may start inside a block.
  XInHandleStream inside(HandleOf({9, 9, 0, 1, 2, 0, 7, 0}), 2);
  // The header fills offsets 2 to 5 and the short offsets 6 and 7, so the position ends at 8, the
  // size of the block.
  EXPECT_EQ(inside.ReadShort(), 7);
  EXPECT_EQ(inside.GetPosition(), 8);
  EXPECT_TRUE(inside.AtEnd());
}

TEST(XStream, ABadHeaderIsEndOfFileAndReadsNothingMore) {
  platform::TraceCapture capture;
  // The first pair is 1, 0 instead of 0, 1. The reader refuses it after those two bytes, which is
  // why the position below is 2.
  XInHandleStream s(HandleOf({1, 0, 2, 0, 1, 0, 0, 0}));
  try {
    s.ReadLong();
    FAIL();
  } catch (const CFileException& e) {
    EXPECT_EQ(e.m_cause, CFileException::endOfFile);
    // The error comes from the data and not from the system, so it carries no system error code,
    // and a memory stream has no file name to give.
    EXPECT_EQ(e.m_lOsError, -1);
    EXPECT_EQ(e.m_strFileName, "");
  }
  EXPECT_EQ(s.GetPosition(), 2);
  EXPECT_TRUE(capture.Contains("Incompatible stream header.\n"));
}

TEST(XStream, TypedValuesHaveTheirEncodings) {
  // The first two numbers of the rectangle trade places in the stream: XRect(1, 2, 3, 4) is stored
  // as 2, 1, 3, 4.
  EXPECT_EQ(Written([](XOutStream& s) { s.WriteRect(XRect(1, 2, 3, 4)); }, true),
            (Bytes{2, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0}));
  // The 32-bit count in front of a string includes its ending NUL, so the empty string is written
  // as count 1 and a single 0 byte, and "abc" as count 4.
  EXPECT_EQ(Written([](XOutStream& s) { s.WriteString(""); }, true), (Bytes{1, 0, 0, 0, 0}));
  EXPECT_EQ(Written([](XOutStream& s) { s.WriteString("abc"); }, true),
            (Bytes{4, 0, 0, 0, 'a', 'b', 'c', 0}));
  EXPECT_EQ(Written([](XOutStream& s) { s.WriteBool(true); }, true), (Bytes{1, 0}));
  // Each component takes 16 bits with its value in the low byte, so three components fill six
  // bytes.
  EXPECT_EQ(Written([](XOutStream& s) { s.WriteColorComponents(255, 128, 0); }, true),
            (Bytes{255, 0, 128, 0, 0, 0}));
  EXPECT_EQ(Written(
                [](XOutStream& s) {
                  s.WritePoint({-1, 2});
                  s.WriteSize({3, 4});
                },
                true),
            (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0}));

  // The bool is a 16-bit value, and 7 counts as true. The components are then 0x01FF, 0xAB80 and
  // 0, of which the low bytes 0xFF, 0x80 and 0 are kept.
  XInHandleStream in(HandleOf({7, 0, 0xFF, 0x01, 0x80, 0xAB, 0, 0}), 0, true);
  EXPECT_TRUE(in.ReadBool());
  uint8_t r, g, b;
  in.ReadColorComponents(r, g, b);  // each takes the low byte
  EXPECT_EQ(r, 255);
  EXPECT_EQ(g, 0x80);
  EXPECT_EQ(b, 0);
}

// Every kind of value, written and read back.
void WriteRecord(XOutStream& s) {
  // The order of these calls is the format of the record: CheckRecord and BigEndianRecord must
  // follow it exactly. Several values lie beyond the signed range of their size, such as 250 and
  // 54321, so reading them with the wrong sign would show.
  s.WriteBool(true);
  s.WriteChar('c');
  s.WriteSChar(-5);
  s.WriteUChar(250);
  s.WriteShort(-12345);
  s.WriteUShort(54321);
  s.WriteLong(-123456789);
  s.WriteULong(0xDEADBEEF);
  s.WritePoint({10, -20});
  s.WriteSize({640, 480});
  s.WriteRect(XRect(1, 2, 3, 4));
  s.WriteString("Kid00001");
  s.WriteColorComponents(255, 128, 0);
}

void CheckRecord(XInStream& s) {
  EXPECT_TRUE(s.ReadBool());
  EXPECT_EQ(s.ReadChar(), 'c');
  EXPECT_EQ(s.ReadSChar(), -5);
  EXPECT_EQ(s.ReadUChar(), 250);
  EXPECT_EQ(s.ReadShort(), -12345);
  EXPECT_EQ(s.ReadUShort(), 54321);
  EXPECT_EQ(s.ReadLong(), -123456789);
  EXPECT_EQ(s.ReadULong(), 0xDEADBEEFu);
  EXPECT_EQ(s.ReadPoint(), XPoint(10, -20));
  EXPECT_EQ(s.ReadSize(), XSize(640, 480));
  EXPECT_EQ(s.ReadRect(), XRect(1, 2, 3, 4));
  EXPECT_EQ(s.ReadString(), "Kid00001");
  uint8_t r, g, b;
  s.ReadColorComponents(r, g, b);
  EXPECT_EQ((Bytes{r, g, b}), (Bytes{255, 128, 0}));
  // Nothing may be left over. A value read with too small a size would otherwise go unnoticed at
  // the end of the record.
  EXPECT_TRUE(s.AtEnd());
}

// The record as a big-endian writer makes it.
Bytes BigEndianRecord() {
  // The header 0, 1, 0, 2 is followed by the bool as 0, 1. 0xFB is -5 as a signed byte.
  Bytes b = {0, 1, 0, 2, 0, 1, 'c', 0xFB, 250};
  auto put16 = [&](uint16_t v) { b.insert(b.end(), {uint8_t(v >> 8), uint8_t(v)}); };
  auto put32 = [&](uint32_t v) {
    // Shifting out the highest byte first gives big-endian bytes whatever the byte order of the
    // machine running the test.
    b.insert(b.end(), {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
  };
  put16(static_cast<uint16_t>(-12345));
  put16(54321);
  put32(static_cast<uint32_t>(-123456789));
  put32(0xDEADBEEF);
  // These are the point, the size and the rectangle, the last with its first two numbers exchanged
  // as in the stream.
  for (int32_t v : {10, -20, 640, 480, 2, 1, 3, 4}) put32(static_cast<uint32_t>(v));
  // Eight characters and the ending NUL.
  put32(9);
  for (char c : std::string("Kid00001")) b.push_back(static_cast<uint8_t>(c));
  b.push_back(0);
  for (uint16_t v : {255, 128, 0}) put16(v);
  return b;
}

TEST(XStream, RecordsRoundTripInBothByteOrdersThroughMemoryAndFiles) {
  const Bytes little = Written(WriteRecord);
  XInHandleStream fromLittle(HandleOf(little));
  CheckRecord(fromLittle);
  EXPECT_FALSE(fromLittle.IsSwapped());
  XInHandleStream fromBig(HandleOf(BigEndianRecord()));
  CheckRecord(fromBig);
  EXPECT_TRUE(fromBig.IsSwapped());

  platform::TempFolder temp;
  const XDirPath folder(temp.Path().c_str());
  {
    // The braces close the output stream before the file is opened for reading.
    XOutFileStream out(folder, "record.bin", 0x4B534F53, 0x4252534B);
    WriteRecord(out);
  }
  // The different case is deliberate: the file written as "record.bin" must be found under this
  // name too.
  XInFileStream in(folder, "RECORD.BIN");
  CheckRecord(in);
  // A file holds the same bytes as a memory block, header included, so both lengths agree.
  EXPECT_EQ(in.GetFile().GetLength(), little.size());
  in.SetPosition(0);
  EXPECT_EQ(in.GetPosition(), 0);
}

TEST(XStream, AHandleStreamRefusesAReadPastItsEndAndKeepsItsPosition) {
  XInHandleStream s(HandleOf({1, 2, 3}), 0, true);
  // Four bytes are asked for and three exist. The check comes before the position moves, so the
  // short read after it still starts at 0 and gives 0x0201 from the bytes 1, 2.
  EXPECT_THROW(s.ReadLong(), XRangeException);
  EXPECT_EQ(s.GetPosition(), 0);
  EXPECT_EQ(s.ReadUShort(), 0x0201);
  EXPECT_FALSE(s.AtEnd());
  s.SetPosition(-2);  // a position before the block reads nothing either
  EXPECT_THROW(s.ReadUChar(), XRangeException);
  char none;
  EXPECT_THROW(s.Read(&none, -1), XRangeException);
}

TEST(XStream, TheOutputBlockDoublesAndIsTrimmedToTheBytesWritten) {
  XOutHandleStream s(true);
  XMemHandle view = s.GetHandle();  // an empty block shared with the stream
  s.Reserve(XOutHandleStream::kInitialSize);
  std::vector<int32_t> seen;
  // The view shares the stream's block, so its size shows each growth. It is 4 for the first four
  // bytes, 8 from the fifth, 16 from the ninth and 32 from the seventeenth.
  for (int i = 0; i < 20; ++i) {
    s.WriteUChar(static_cast<unsigned char>(i));
    if (seen.empty() || seen.back() != view.GetSize()) seen.push_back(view.GetSize());
  }
  EXPECT_EQ(seen, (std::vector<int32_t>{4, 8, 16, 32}));

  // Doubling takes ten bytes to a block of 16, yet the handle given out must be exactly 10 bytes
  // long.
  XOutHandleStream ten(true);
  for (int i = 0; i < 10; ++i) ten.WriteUChar(static_cast<unsigned char>(i));
  EXPECT_EQ(BytesOf(ten.GetHandle()), (Bytes{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(XStream, WhenDoublingFailsTheBlockGrowsToExactlyTheNeed) {
  XOutHandleStream s(true);
  s.WriteLong(1);  // fills the first 4 bytes
  {
    // The block is full at 4 bytes, so this write first tries to double it to 8. When that fails,
    // the write must still succeed with the 5 bytes it needs.
    platform::ScopedAllocFailure failDoubling(0, 1);
    s.WriteUChar(2);
  }
  XMemHandle h = s.GetHandle();
  EXPECT_EQ(BytesOf(h), (Bytes{1, 0, 0, 0, 2}));
}

TEST(XStream, AnOutputFileStreamWritesOverAndTruncateCutsAtThePosition) {
  platform::TempFolder temp;
  const XDirPath folder(temp.Path().c_str());
  {
    XOutFileStream first(folder, "ten.bin", true);
    first.Write("0123456789", 10);
  }
  // Opening an existing file in this form keeps its contents. Writing three bytes replaces the
  // first three and leaves the length at 10, until Truncate cuts the file at position 3.
  XOutFileStream over(folder, "ten.bin", true);
  over.Write("abc", 3);
  EXPECT_EQ(over.GetFile().GetLength(), 10u);
  over.Truncate();
  EXPECT_EQ(over.GetFile().GetLength(), 3u);

  // The creating form empties an existing file, so no old tail survives.
  {
    XOutFileStream make(folder, "ten.bin", 0, 0, true);
    make.Write("z", 1);
  }
  EXPECT_EQ(XFile(XFilePath(folder, "ten.bin")).GetLength(), 1u);
  EXPECT_THROW(XInFileStream(folder, "missing.bin"), CFileException);
}

// Five bytes 'x' from a source that cannot tell how many are left: its
// string count reads as 0x78787878.
class FiveBytes : public XInStream {
 public:
  // Passing true means there is no header, so the first bytes read already belong to a value.
  FiveBytes() : XInStream(true) {}
  bool AtEnd() override { return m_pos >= 5; }
  int32_t GetPosition() override { return m_pos; }
  void SetPosition(int32_t p) override { m_pos = p; }
  void ReadBytes(void* buffer, int32_t n) override {
    // A request beyond the five bytes is refused before the buffer or the position is touched.
    if (n > 5 - m_pos) throw XRangeException();
    std::memset(buffer, 'x', static_cast<size_t>(n));
    m_pos += n;
  }
  int32_t m_pos = 0;
};

TEST(XStream, HostileStringCountsRaiseCleanly) {
  // A count beyond the bytes that remain, in memory and in a file.
  XInHandleStream huge(HandleOf({0xF0, 0xFF, 0xFF, 0xFF, 'a', 0}), 0, true);
  // The count is 0xFFFFFFF0 with two bytes behind it. It has to be checked against the bytes left
  // before a block of that size is asked for.
  EXPECT_THROW(huge.ReadString(), XRangeException);

  platform::TempFolder temp;
  const XDirPath folder(temp.Path().c_str());
  {
    XOutFileStream out(folder, "bad.kso", true);
    out.WriteULong(0x7FFFFFF0);
    out.Write("ab", 2);
  }
  XInFileStream file(folder, "bad.kso", true);
  try {
    file.ReadString();
    FAIL();
  } catch (const CFileException& e) {
    // The file stream reports the same condition as end of file, where the memory stream raises a
    // range exception.
    EXPECT_EQ(e.m_cause, CFileException::endOfFile);
  }

  // A source without a known end grows the block only as bytes arrive, and
  // its own end-of-data exception ends the read.
  FiveBytes five;
  // The count uses four of the five bytes, so the text can get at most one more byte before the
  // source throws.
  EXPECT_THROW(five.ReadString(), XRangeException);

  // A count of 0 is the empty string; text without a NUL stays inside its count.
  XInHandleStream odd(HandleOf({0, 0, 0, 0, 3, 0, 0, 0, 'a', 'b', 'c', 2, 0, 0, 0, 'x', 0}), 0, true);
  EXPECT_EQ(odd.ReadString(), "");
  EXPECT_EQ(odd.ReadString(), "abc");
  EXPECT_EQ(odd.ReadString(), "x");
  XInHandleStream cut(HandleOf({4, 0, 0, 0, 'a', 0, 'b', 0, 9}), 0, true);
  // The text ends at the first NUL, but the position moves past all four counted bytes, so the
  // next value read is the 9.
  EXPECT_EQ(cut.ReadString(), "a");
  EXPECT_EQ(cut.ReadUChar(), 9);
}

TEST(XStream, AReaderChecksTheBytesItsItemsNeedAgainstTheBytesLeft) {
  XInHandleStream s(HandleOf({1, 2, 3, 4}), 0, true);
  // Needing exactly the four bytes left passes, and a negative need asks for nothing. The check
  // itself reads no bytes, so the position stays at 0.
  s.RequireRemaining(4);
  s.RequireRemaining(-1);
  EXPECT_THROW(s.RequireRemaining(5), XRangeException);
  EXPECT_EQ(s.GetPosition(), 0);
  // A source that cannot tell its end lets the reads find it.
  FiveBytes five;
  // 2 to the power of 40 doesn't fit in 32 bits: a reader may multiply a count by an item size in
  // 64 bits and pass the product without cutting it.
  five.RequireRemaining(int64_t{1} << 40);
}

}  // namespace

namespace {

// Serves one resource under a fixed type and id and raises for anything else. ReadResource copies
// all of bytes, so the caller's buffer must have the size that GetResourceSize gave.
class OneResource : public XSizedHandleSource {
 public:
  int32_t GetResourceSize(uint32_t type, int32_t id) override {
    if (type != 0x4D535220 || id != 128) throw CResourceException();
    return static_cast<int32_t>(bytes.size());
  }
  void ReadResource(uint32_t, int32_t, void* buffer) override {
    std::memcpy(buffer, bytes.data(), bytes.size());
  }
  Bytes bytes = {0, 1, 2, 0, 5, 0, 0, 0};
};

TEST(XStream, AWholeResourceIsReadThroughAHandleStream) {
  OneResource source;
  // The source is global, so the previous one is kept and put back at the end, before the local
  // source goes out of scope.
  XSizedHandleSource* previous = XSetSizedHandleSource(&source);
  XInHandleStream s(0x4D535220, 128);  // 'MSR '
  EXPECT_EQ(s.ReadLong(), 5);
  EXPECT_TRUE(s.AtEnd());
  EXPECT_THROW(XInHandleStream(0x4D535220, 129), CResourceException);
  XSetSizedHandleSource(previous);
}

}  // namespace
