#pragma once
// Copies a list of files into one folder, one after the other, each under
// its own file name, polled like ZFileCopier: Start, then Step until it
// answers false. It stops at the first failure; the files copied before it
// stay. GetProgress reports bytes and bytes per second over the whole list.
//
// Errors: 0 none, -1 a file could not be measured or its copy not started,
// 1 a copy failed or was stopped, 1223 (cancelled) a stop between files.

#include <cstdint>
#include <memory>

#include "framework/core/XFilePath.h"
#include "framework/core/XPtrList.h"
#include "framework/core/ZFileCopier.h"

class XFileListCopier {
 public:
  explicit XFileListCopier(const XDirPath& destinationFolder);
  // Copies whatever is still under way to its end.
  ~XFileListCopier();
  XFileListCopier(const XFileListCopier&) = delete;
  XFileListCopier& operator=(const XFileListCopier&) = delete;

  // A path already listed (compared with case) is not added again.
  void AddFile(const XFilePath& source);
  // The pending files' sizes, each rounded up to the destination drive's
  // unit of allocation; a file that cannot be measured counts 0 here (its
  // copy reports the failure).
  uint32_t GetDiskBytes();

  void Start();
  bool Step();
  void Stop();
  // Step, then the list's total, the bytes done, bytes per second and the
  // name of the file being copied; answers whether it is still working.
  bool GetProgress(int32_t& total, int32_t& done, float& rate, XString& currentName);
  int32_t GetError() const { return m_error; }

  // Waits, up to the time-out, until the current copy has moved on.
  void WaitForProgress(uint32_t timeoutMs);
  int32_t GetPendingCount() const { return m_pending.GetCount(); }
  bool IsWorking() const { return m_started && !m_finished && !m_stopped; }

 private:
  void NextFile();
  void TakeError(int32_t code);
  void DeleteCurrent();

  XDirPath m_destinationFolder;
  XPtrList<XFilePath> m_pending;
  int32_t m_error = 0;
  int32_t m_totalBytes = 0;
  int32_t m_finishedBytes = 0;
  bool m_started = false;
  bool m_finished = false;
  bool m_stopped = false;
  int32_t m_startTime = 0;
  int32_t m_endTime = 0;
  XString m_currentName;
  std::unique_ptr<ZFileCopier> m_current;
};
