#pragma once
// The framework's file: a path and an open host file. It reads, writes and
// seeks, and raises CFileException on every failure. It can also read a
// range in the background on a thread of its own and then run a completion.
//
// Open modes: 0 read (others may read), 1 write and 2 (or any other value)
// read and write (others may only write). Writing modes create a missing
// file; an existing file is opened as it is, never emptied.

#include <cstdint>

#include "framework/core/XCompletionFunctor.h"
#include "framework/core/XFilePath.h"
#include "platform/HostFile.h"

class XFile {
 public:
  enum Mode : int16_t { modeRead = 0, modeWrite = 1, modeReadWrite = 2 };
  enum Origin : int16_t { fromStart = 0, fromEnd = 1, fromCurrent = 2 };
  // Reads above this size are the platform's large reads.
  static constexpr int32_t kLargeIo = 0x10000;

  explicit XFile(const XString& path);
  // The path joined by XFilePath (which enforces the path limit).
  XFile(const XDirPath& folder, const XString& name);
  virtual ~XFile();
  XFile(const XFile&) = delete;
  XFile& operator=(const XFile&) = delete;

  bool IsOpen() const { return m_open; }
  const XFilePath& GetPath() const { return m_path; }

  // The open file's length, or for a closed one the length in its folder
  // entry (file not found (2) when there is none).
  virtual uint32_t GetLength();
  virtual void SetLength(uint32_t length);
  // Reserves room on the disk for the first `length` bytes (the file grows
  // to that length, the position stays): a full disk raises disk full (13).
  // False where the file system cannot reserve; SetLength reserves nothing.
  virtual bool Reserve(uint32_t length);
  virtual void Open(int16_t mode);
  // Open (mode); the type and creator codes have no effect on this platform.
  virtual void Create(uint32_t type, uint32_t creator, int16_t mode);
  // Never throws.
  virtual void Close();
  virtual uint32_t GetPosition();
  virtual void Seek(int16_t origin, int32_t offset);
  // Reads exactly n bytes (nothing for n <= 0); fewer raise end of file (14).
  virtual void Read(void* buffer, int32_t n);
  virtual void Write(const void* data, int32_t n);

  // Seeks to the offset, then reads n bytes in the background and calls the
  // function with (buffer, count read, user data) on the reading thread.
  virtual void ReadAsyncAt(void* buffer, uint32_t offset, int32_t n, XBufCompleteFn callback, void* userData);
  // Reads n bytes from the position in the background, then calls the
  // completion, which this call owns from here. The file must stay open and
  // untouched until the completion has run.
  virtual void ReadAsync(void* buffer, int32_t n, XCompletionFunctor* completion);
  // ReadAsync with a completion that posts the callback to the main thread;
  // with no callback, the command 'ASRD' for the target that has the focus
  // at the time of this call.
  virtual void ReadAsyncPosted(void* buffer, int32_t n, XPostedCallback* callback);

  // Makes the written bytes reach the disk.
  void Flush();

  // The command a background read posts when no callback is given.
  static constexpr uint32_t kReadDoneCommand = 0x41535244;  // 'ASRD'

 private:
  XFilePath m_path;
  platform::HostFile m_file;
  bool m_open = false;
};
