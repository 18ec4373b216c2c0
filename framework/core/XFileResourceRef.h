#pragma once
// The ref of a loose resource file. The file is open only while a handle
// holds the ref (the first holder beyond the cache opens it, the last one to
// go closes it), and the bytes are read from it at the first lock.

#include <memory>

#include "framework/core/XFilePath.h"
#include "framework/core/XResourceRef.h"
#include "framework/core/ZResourceFile.h"

class XFileResourceRef : public XMemHandleResourceRef {
 public:
  // The size is the file's length, taken without opening it; a missing file
  // throws CFileException (file not found).
  explicit XFileResourceRef(const XFilePath& path);
  // For tests: a ref over any resource file.
  explicit XFileResourceRef(std::unique_ptr<ZResourceFile> file);
  // The range of `size` bytes at `offset` of the file (a recorded sound
  // inside a saved work). A range that does not lie inside the file throws
  // CFileException (end of file).
  XFileResourceRef(const XFilePath& path, uint32_t offset, int32_t size);
  XFileResourceRef(std::unique_ptr<ZResourceFile> file, uint32_t offset, int32_t size);
  ~XFileResourceRef() override;

  void PreventPurge() override;
  void AllowPurge() override;
  void Restore() override;
  bool LoadAsync(XPostedCallback* completion = nullptr) override;
  int32_t ReadPartialAsync(void* buffer, int32_t offset, int32_t length, XPartialReadProc routine,
                           void* userData) override;

  bool IsFileOpen() const { return m_file->IsOpen(); }
  uint32_t GetOffset() const { return m_offset; }

 private:
  std::unique_ptr<ZResourceFile> m_file;
  uint32_t m_offset = 0;
  bool m_closeWhenIdle = true;
};
