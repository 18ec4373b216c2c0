#pragma once
// A stream that writes a file.

#include <memory>

#include "framework/core/XFile.h"
#include "framework/core/XOutStream.h"

class XOutFileStream : public XOutStream {
 public:
  // Writes an open file that stays the caller's.
  explicit XOutFileStream(XFile& file, bool noHeader = false);
  // Opens a file of its own for writing: a missing file is created, an
  // existing one is written over from its start and keeps its length.
  XOutFileStream(const XDirPath& folder, const XString& name, bool noHeader = false);
  // Creates the file of its own: an existing one is emptied first. The type
  // and creator codes have no effect on this platform.
  XOutFileStream(const XDirPath& folder, const XString& name, uint32_t type, uint32_t creator,
                 bool noHeader = false);
  ~XOutFileStream() override;

  void WriteBytes(const void* data, int32_t n) override;
  // Cuts the file at the current position.
  virtual void Truncate();

  XFile& GetFile() { return *m_file; }

 private:
  std::unique_ptr<XFile> m_owned;
  XFile* m_file;
};
