#pragma once
// The stream a saved work is written through: the framework's output file
// stream under a type of its own. Only into it does a recorded sound write
// its bytes, at the stream position that becomes the sound's stored offset.
// A work is written in many small values, so they are gathered and reach
// the file in large pieces: Flush before the file is committed.

#include <exception>
#include <vector>

#include "framework/core/XOutFileStream.h"

class TOutActFileStream : public XOutFileStream {
 public:
  // Creates or empties the file; the type and creator codes ('TEST',
  // 'PREF' for a saved work) have no effect on this platform.
  TOutActFileStream(const XDirPath& folder, const XString& name, uint32_t type, uint32_t creator,
                    bool noHeader = false);
  // Writes an open file that stays the caller's (the temporary file of a
  // safe write).
  explicit TOutActFileStream(XFile& file, bool noHeader = false);
  // Flushes what is gathered, unless an exception is on its way (the write
  // has failed already); a failing flush is reported, not raised.
  ~TOutActFileStream() override;

  XFilePath GetFilePath() { return GetFile().GetPath(); }

  void WriteBytes(const void* data, int32_t n) override;
  // Flushes, then cuts the file at the position.
  void Truncate() override;
  // Where the next byte goes in the file, header included.
  uint32_t GetPosition();
  // Writes the gathered bytes to the file; a failure raises its exception.
  void Flush();

 private:
  std::vector<char> m_pending;
  int m_unwinding = std::uncaught_exceptions();
};
