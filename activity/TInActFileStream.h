#pragma once
// The stream a saved work is read through: the framework's input file
// stream under a type of its own, so that the document's readers know they
// read an activity file. Recorded sounds read from it refer to ranges of
// its file, and records of an unknown version are told to its sink.

#include "framework/core/XInFileStream.h"

class TBadRecordSink;

class TInActFileStream : public XInFileStream {
 public:
  TInActFileStream(const XDirPath& folder, const XString& name, bool noHeader = false);

  XFilePath GetFilePath() { return GetFile().GetPath(); }

  // Not owned; none leaves unknown versions untold.
  void SetBadRecordSink(TBadRecordSink* sink) { m_sink = sink; }
  TBadRecordSink* GetBadRecordSink() const { return m_sink; }

  // A reader met an unknown version in the stream: its sink is told when
  // the stream is an activity file that has one.
  static void ReportBadRecord(XInStream& s);

 private:
  TBadRecordSink* m_sink = nullptr;
};
