#pragma once
// The stream a saved work is read through: the framework's input file
// stream under a type of its own, so that the document's readers know they
// read an activity file. Recorded sounds read from it refer to ranges of
// its file, and records of an unknown version are told to its sink. A work
// is read in many small values, so the file is read in large pieces.

#include <vector>

#include "framework/core/XInFileStream.h"

class TBadRecordSink;

class TInActFileStream : public XInFileStream {
 public:
  TInActFileStream(const XDirPath& folder, const XString& name, bool noHeader = false);

  XFilePath GetFilePath() { return GetFile().GetPath(); }

  // Positions are the file's, header included; the file is not written
  // while it is read.
  bool AtEnd() override;
  int32_t GetPosition() override;
  void SetPosition(int32_t position) override;
  // Fewer bytes left than asked raise end of file (14).
  void ReadBytes(void* buffer, int32_t n) override;
  int64_t GetRemaining() override;

  // Not owned; none leaves unknown versions untold.
  void SetBadRecordSink(TBadRecordSink* sink) { m_sink = sink; }
  TBadRecordSink* GetBadRecordSink() const { return m_sink; }

  // A reader met an unknown version in the stream: its sink is told when
  // the stream is an activity file that has one.
  static void ReportBadRecord(XInStream& s);

 private:
  // Reads the piece that begins at the position.
  void Fill();

  TBadRecordSink* m_sink = nullptr;
  uint32_t m_length = 0;
  uint32_t m_start = 0;  // the file position of the piece's first byte
  uint32_t m_at = 0;     // the next byte's index in the piece
  std::vector<char> m_piece;
};
