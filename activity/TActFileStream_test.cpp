/*
 * Writes activity files into a temporary folder and reads them back, checking content, positions
 * and raised causes. Each output stream is closed by the end of its block before the input stream
 * opens the same file, because gathered bytes may not have reached it earlier. Positions count
 * from the start of the file, so the first value lies at byte 4, behind the header.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "activity/TBadRecordSink.h"
#include "activity/TInActFileStream.h"
#include "activity/TOutActFileStream.h"
#include "framework/core/XInHandleStream.h"
#include "framework/core/XStreamTesting.h"
#include "platform/HostFile.h"
#include "platform/TempFolder.h"

namespace {

class Sink : public TBadRecordSink {
 public:
  void ReportBadRecord() override { ++reports; }
  int reports = 0;
};

TEST(ActFileStreams, AWorkIsWrittenOverAndReadBackWithItsPath) {
  platform::TempFolder temp;
  const XDirPath folder(temp.Path().c_str());
  // Longer than the 8 bytes written next, so anything left of the old content would keep the
  // reader from being at the end.
  std::ofstream(temp.HostPath() + "/work", std::ios::binary) << std::string(100, 'x');
  {
    TOutActFileStream out(folder, "work", 0x54455354u, 0x50524546u);
    EXPECT_EQ(out.GetFilePath(), XFilePath(folder, "work"));
    out.WriteULong(0x4B534F53u);
  }
  TInActFileStream in(folder, "work");
  EXPECT_EQ(in.GetFilePath(), XFilePath(folder, "work"));
  EXPECT_EQ(in.ReadULong(), 0x4B534F53u);
  EXPECT_EQ(in.GetPosition(), 8);  // the header counts
  EXPECT_TRUE(in.AtEnd());         // the old longer content went
}

TEST(ActFileStreams, UnknownVersionsReachTheSinkOfAnActivityFileOnly) {
  platform::TempFolder temp;
  const XDirPath folder(temp.Path().c_str());
  { TOutActFileStream out(folder, "work", 0, 0); }
  TInActFileStream in(folder, "work");
  TInActFileStream::ReportBadRecord(in);  // no sink yet
  Sink sink;
  in.SetBadRecordSink(&sink);
  TInActFileStream::ReportBadRecord(in);
  // Not an activity file, so its report must reach no sink. Of the three calls only the second
  // counts.
  XInHandleStream memory(HandleOf(StreamBytes{0, 1, 2, 0}));
  TInActFileStream::ReportBadRecord(memory);
  EXPECT_EQ(sink.reports, 1);
}

// Both streams move the file in large pieces; positions, seeks and the end
// stay those of the file, across the pieces' edges.
TEST(ActFileStreams, PositionsAndTheEndAreTheFilesAcrossPieces) {
  platform::TempFolder temp;
  const XDirPath folder(temp.Path().c_str());
  constexpr uint32_t kValues = 70000;  // more than one piece of longs
  {
    TOutActFileStream out(folder, "work", 0, 0);
    out.WriteULong(0);
    // The header's 4 bytes and one long, although the bytes may still be waiting in the stream.
    EXPECT_EQ(out.GetPosition(), 8u);
    for (uint32_t i = 1; i < kValues; ++i) out.WriteULong(i);
    const std::string big(200000, 'b');
    out.Write(big.data(), int32_t(big.size()));
    out.WriteULong(kValues);
    // 4 + 280000 + 200000 + 4 = 480008: the header, the values from 0 to 69999, the block of text
    // and the closing value.
    EXPECT_EQ(out.GetPosition(), 4 + 4 * kValues + 200000 + 4);
  }
  TInActFileStream in(folder, "work");
  for (uint32_t i = 0; i < kValues; ++i) ASSERT_EQ(in.ReadULong(), i);
  std::string big(200000, 0);
  in.Read(big.data(), int32_t(big.size()));
  EXPECT_EQ(big, std::string(200000, 'b'));
  EXPECT_EQ(in.ReadULong(), kValues);
  EXPECT_TRUE(in.AtEnd());
  EXPECT_EQ(in.GetRemaining(), 0);

  // Value i lies at 4 + 4 * i, so this one starts at byte 65536. The next seek goes far back, to
  // byte 24.
  in.SetPosition(4 + 4 * 16383);
  EXPECT_EQ(in.ReadULong(), 16383u);
  in.SetPosition(4 + 4 * 5);
  EXPECT_EQ(in.ReadULong(), 5u);
  EXPECT_EQ(in.GetPosition(), 4 + 4 * 6);
  // Two bytes before the end, so a read of four must raise instead of giving half a value.
  in.SetPosition(int32_t(4 + 4 * kValues + 200000 + 4 - 2));
  char two[4];
  EXPECT_EQ(platform::FileCauseOf([&] { in.Read(two, 4); }), CFileException::endOfFile);
  EXPECT_EQ(platform::FileCauseOf([&] { in.SetPosition(-1); }), CFileException::badSeek);
}

// A write that failed drops what was gathered: nothing more reaches the
// file, and the stream's end raises nothing.
TEST(ActFileStreams, AFailedFlushRaisesAndLeavesNothingGathered) {
  platform::TempFolder temp;
  const XDirPath folder(temp.Path().c_str());
  TOutActFileStream out(folder, "work", 0, 0);
  out.WriteULong(7);
  {
    // The failure lasts for this block only. The later Flush could write again, so it shows that
    // the value 7 was really dropped.
    platform::ScopedWriteFailure full(2);
    EXPECT_EQ(platform::FileCauseOf([&] { out.Flush(); }), CFileException::diskFull);
  }
  // Equal positions mean that the stream counts nothing beyond what the file has.
  EXPECT_EQ(out.GetPosition(), out.GetFile().GetPosition());
  out.Flush();
}

}  // namespace
