#pragma once
// A stream that reads a file.

#include <memory>

#include "framework/core/XFile.h"
#include "framework/core/XInStream.h"

class XInFileStream : public XInStream {
 public:
  // Reads an open file that stays the caller's.
  explicit XInFileStream(XFile& file, bool noHeader = false);
  // Makes and opens for reading a file of its own.
  XInFileStream(const XDirPath& folder, const XString& name, bool noHeader = false);
  ~XInFileStream() override;

  bool AtEnd() override;
  int32_t GetPosition() override;
  void SetPosition(int32_t position) override;
  // XFile::Read, which raises end of file (14) when fewer bytes arrive.
  void ReadBytes(void* buffer, int32_t n) override;
  int64_t GetRemaining() override;

  XFile& GetFile() { return *m_file; }

 protected:
  void ThrowPastEnd() override;

 private:
  std::unique_ptr<XFile> m_owned;
  XFile* m_file;
};
