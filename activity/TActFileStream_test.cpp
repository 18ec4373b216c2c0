#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "activity/TBadRecordSink.h"
#include "activity/TInActFileStream.h"
#include "activity/TOutActFileStream.h"
#include "framework/core/XInHandleStream.h"
#include "framework/core/XStreamTesting.h"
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
  XInHandleStream memory(HandleOf(StreamBytes{0, 1, 2, 0}));
  TInActFileStream::ReportBadRecord(memory);
  EXPECT_EQ(sink.reports, 1);
}

}  // namespace
