#pragma once
// The stream a saved work is written through: the framework's output file
// stream under a type of its own. Only into it does a recorded sound write
// its bytes, at the file position that becomes the sound's stored offset.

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

  XFilePath GetFilePath() { return GetFile().GetPath(); }
};
