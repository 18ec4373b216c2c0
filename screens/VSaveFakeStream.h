#pragma once
// An output file stream that writes nothing: its raw write only counts the
// bytes a save would write (a recorded sound writes a null block of its
// size into it), and the count is then reserved in its open file. The
// disk-space test of a save.

#include <cstdint>

#include "activity/MDiskSpaceTestStream.h"
#include "framework/core/XOutFileStream.h"

class VSaveFakeStream : public XOutFileStream, public MDiskSpaceTestStream {
 public:
  // Creates the scratch file empty.
  VSaveFakeStream(const XDirPath& folder, const XString& name, uint32_t type, uint32_t creator,
                  bool noHeader);
  // Counts for an open file that stays the caller's.
  explicit VSaveFakeStream(XFile& file, bool noHeader = true);

  void WriteBytes(const void* data, int32_t n) override;
  uint32_t GetTotal() const { return m_total; }

  // Reserves the count on the disk in the open file: false when the disk
  // cannot hold it (or any other file error). Where the file system cannot
  // reserve, nobody can tell: it answers true and the save goes on, kept
  // safe by its atomic write.
  bool SetLengthToCount();
  // Whether the last SetLengthToCount could reserve at all.
  bool WasTested() const { return m_tested; }

 private:
  uint32_t m_total = 0;
  bool m_tested = false;
};
