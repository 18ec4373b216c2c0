#pragma once
// Told when a record of the activity document carries a version other than
// the one this program writes; the reading goes on with the known layout.
// The activity screen's pane is the sink of a work it reads.

class TBadRecordSink {
 public:
  virtual ~TBadRecordSink() = default;
  virtual void ReportBadRecord() = 0;
};
