// Reads an input, saved as a work's file, as the activity screen's pane
// record (u16 version, the activity's record, the sticker palette's u16
// group and page). A record read whole holds at most 36 pages and writes
// into a new file that reads back alike; one that cannot be read raises
// one of the file stream's errors.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <typeinfo>

#include "activity/FKestoPane.h"
#include "activity/TActivity.h"
#include "activity/TBadRecordSink.h"
#include "activity/TInActFileStream.h"
#include "activity/TOutActFileStream.h"
#include "activity/TSceneItem.h"
#include "framework/panes/XReanimator.h"
#include "fuzz/FuzzRefusal.h"
#include "fuzz/FuzzSceneItem.h"
#include "platform/Exceptions.h"
#include "platform/TempFolder.h"

namespace {

class CountingSink : public TBadRecordSink {
 public:
  void ReportBadRecord() override { ++reports; }
  int reports = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static platform::TempFolder folder;
  const XDirPath dir(folder.Path().c_str());
  if (FILE* f = std::fopen((folder.HostPath() + "/input.kso").c_str(), "wb")) {
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  CountingSink sink;
  FKestoPane::PaneRecord record;
  try {
    TInActFileStream in(dir, "input.kso");
    record = FKestoPane::ReadPaneRecord(in, &sink);
  } catch (const CFileException&) {
    return FuzzRefused();
  } catch (const XRangeException&) {
    return FuzzRefused();
  } catch (const XDomainException&) {
    return FuzzRefused();
  }
  if (!record.activity || record.activity->GetSceneCount() > TActivity::kMaxScenes) __builtin_trap();
  {
    TOutActFileStream out(dir, "copy.kso", 0, 0);
    FKestoPane::WritePaneRecord(out, *record.activity, record.group, record.page);
  }
  CountingSink again;
  TInActFileStream in(dir, "copy.kso");
  const FKestoPane::PaneRecord back = FKestoPane::ReadPaneRecord(in, &again);
  if (back.activity->GetSceneCount() != record.activity->GetSceneCount() || back.group != record.group ||
      back.page != record.page || again.reports != 0 || !in.AtEnd())
    __builtin_trap();
  return 0;
}
