/*
 * Works through a queue of files with one ZFileCopier at a time, driven by polling. Start measures
 * the list and launches the first copy; Step moves the current copy on, takes the next file when
 * it ends and turns a recorded error into a stop. GetProgress calls Step itself, so polling it is
 * enough to drive the list. The first error recorded is kept to the end.
 */
#include "framework/core/XFileListCopier.h"

#include "framework/core/XClock.h"
#include "framework/core/XFileSystem.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"

XFileListCopier::XFileListCopier(const XDirPath& destinationFolder)
    : m_destinationFolder(destinationFolder) {}

// Blocks until the list has ended; call Stop first to give up the rest. A list that was not
// started ends the loop at once.
XFileListCopier::~XFileListCopier() {
  while (Step()) WaitForProgress(100);
  m_current.reset();
}

void XFileListCopier::AddFile(const XFilePath& source) {
  if (m_pending.Find(source)) {
    XTrace("XDebug", "XFileListCopier::AddFile() - duplicate file (\"%s\")\n", source.c_str());
    return;
  }
  m_pending.AddTail(source);
}

uint32_t XFileListCopier::GetDiskBytes() {
  const char drive = m_destinationFolder.GetDriveLetter();
  uint64_t sum = 0;
  for (XPosition p = m_pending.GetHeadPosition(); p;) {
    const XFilePath& path = m_pending.GetNext(p);
    try {
      sum += XFileSystem::GetSizeOnDisk(drive, XFileSystem::GetFileSize(path));
    } catch (const CException&) {
      XTrace("XWarning", "XFileListCopier::GetDiskBytes() - cannot measure \"%s\"\n", path.c_str());
    }
  }
  // The sum is kept in 64 bits and capped, so a huge list does not wrap to a small figure.
  return sum > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(sum);
}

void XFileListCopier::Start() {
  if (m_started) return;
  try {
    int64_t sum = 0;
    for (XPosition p = m_pending.GetHeadPosition(); p;) sum += XFileSystem::GetFileSize(m_pending.GetNext(p));
    m_totalBytes = sum > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(sum);
  } catch (const CException&) {
    TakeError(-1);
  }
  // A measuring error leaves m_started false and is not cleared, so no file is copied and a later
  // Start ends here too.
  if (m_error != 0) return;
  m_started = true;
  m_startTime = XGetMilliseconds();
  NextFile();
}

void XFileListCopier::TakeError(int32_t code) {
  if (m_error == 0) m_error = code;
}

void XFileListCopier::DeleteCurrent() {
  if (!m_current) return;
  // Must come before the reset: GetProgress adds the current copier's bytes to this sum, and they
  // would otherwise be lost.
  m_finishedBytes += m_current->GetDoneBytes();
  // A copy that failed in its own step must not pass for one that ended.
  TakeError(m_current->GetError());
  m_current.reset();
}

void XFileListCopier::NextFile() {
  DeleteCurrent();
  if (m_error != 0 || m_pending.IsEmpty()) return;
  const XFilePath path = m_pending.RemoveHead();
  m_currentName = path.GetFileName();
  try {
    m_current = std::make_unique<ZFileCopier>(path, m_destinationFolder, m_currentName);
    m_current->Start();
  } catch (const CException&) {
    TakeError(-1);
    m_current.reset();
  }
}

bool XFileListCopier::Step() {
  if (!IsWorking()) return false;
  if (m_error == 0 && m_current && !m_current->Step()) NextFile();
  // Also catches a copy that NextFile has just started and that failed at once.
  if (m_current && m_current->GetError() != 0) TakeError(m_current->GetError());
  if (m_error != 0 && !m_stopped) {
    Stop();
  } else if (!m_current && !m_finished) {
    m_finished = true;
    m_endTime = XGetMilliseconds();
  }
  return IsWorking();
}

void XFileListCopier::Stop() {
  if (!IsWorking()) return;
  m_stopped = true;
  if (m_current) {
    m_current->Stop();
    // Taken before the cancel code below, so a stop during a copy reports the copier's own error.
    TakeError(m_current->GetError());
    m_current.reset();
  }
  // A stop is never a success, also between two files.
  TakeError(platform::kErrorCancelled);
  m_endTime = XGetMilliseconds();
}

bool XFileListCopier::GetProgress(int32_t& total, int32_t& done, float& rate, XString& currentName) {
  const bool working = Step();
  total = m_totalBytes;
  done = m_finishedBytes + (m_current ? m_current->GetDoneBytes() : 0);
  currentName = m_currentName;
  if (!m_started) {
    rate = 0;
    return working;
  }
  // Once the list has ended, the time stands still at m_endTime and the rate no longer sinks.
  const int32_t elapsed = XElapsed(IsWorking() ? XGetMilliseconds() : m_endTime, m_startTime);
  // 3000 bytes in 1500 ms give 2000 per second; in 500 ms they give 3000, the plain byte count.
  rate = elapsed >= 1000 ? static_cast<float>(done) / (static_cast<float>(elapsed) / 1000.0f)
                         : static_cast<float>(done);
  return working;
}

void XFileListCopier::WaitForProgress(uint32_t timeoutMs) {
  if (m_current) m_current->WaitForProgress(timeoutMs);
}
