#include "framework/core/ZFileCopier.h"

#include <algorithm>
#include <string>

#include "framework/core/XClock.h"
#include "platform/Exceptions.h"
#include "platform/HostFileAttributes.h"
#include "platform/Trace.h"

namespace {

std::atomic<ZFileCopier::ReadHook> g_readHook{nullptr};

std::string Host(const XString& s) {
  return std::string(s.c_str(), s.length());
}

}  // namespace

// ---- the threads

ZCopyThread::ZCopyThread(ZFileCopier& copier) : m_copier(copier), m_progress(copier.m_progress) {}

ZCopyThread::EndGuard::~EndGuard() {
  // Once the end is marked the copier may go at any moment: from here on
  // only the thread's own objects are touched.
  m_thread.m_ended.store(true);
  m_thread.m_endedEvent.Set();
  m_thread.m_progress->Set();
}

void ZCopyThread::WaitUntilEnded() {
  m_endedEvent.Wait(kXInfinite);
}

void ZReadThread::Run() {
  EndGuard guard(*this);
  ZFileCopier& c = m_copier;
  int32_t slot = 0;
  int32_t readSoFar = 0;
  int32_t chunk = 0;
  int32_t n = 1;
  while (n > 0) {
    c.m_freeSlots.Lock(kXInfinite);
    if (ZFileCopier::ReadHook hook = g_readHook.load()) hook(c, chunk);
    ++chunk;
    if (GetMark() != 0) {
      n = 0;
    } else {
      n = std::min(c.m_total - readSoFar, ZFileCopier::kChunkSize);
      if (n > 0) {
        try {
          c.m_source.Read(c.m_slots[slot].block.GetData(), n);
        } catch (const CException&) {
          SetMark(1);
          n = 0;
        }
      }
    }
    c.m_slots[slot].length = n;
    c.m_bytesRead += n;
    readSoFar += n;
    slot = (slot + 1) % ZFileCopier::kSlotCount;
    c.m_filledSlots.Unlock(1);
  }
}

void ZWriteThread::Run() {
  EndGuard guard(*this);
  ZFileCopier& c = m_copier;
  int32_t slot = 0;
  int32_t n = 1;
  while (n > 0) {
    c.m_filledSlots.Lock(kXInfinite);
    n = c.m_slots[slot].length;
    if (n > 0 && GetMark() == 0) {
      try {
        c.m_destination->GetFile().Write(c.m_slots[slot].block.GetData(), n);
        c.m_bytesWritten += n;
      } catch (const CException&) {
        SetMark(1);
      }
    }
    slot = (slot + 1) % ZFileCopier::kSlotCount;
    c.m_freeSlots.Unlock(1);
    c.m_progress->Set();
  }
}

// ---- the copier

ZFileCopier::ZFileCopier(const XFilePath& source, const XDirPath& destinationFolder,
                         const XString& destinationName)
    : m_sourcePath(source), m_destinationPath(destinationFolder, destinationName), m_source(m_sourcePath) {
  // Locked for the copier's life: the threads use the bytes without locking.
  for (Slot& s : m_slots) s.block.Lock();
}

ZFileCopier::~ZFileCopier() {
  while (IsUnderWay() && Step()) WaitForProgress(100);
  Close();
  for (Slot& s : m_slots) s.block.Unlock();
}

void ZFileCopier::Start() {
  m_startTime = XGetMilliseconds();
  m_started = true;
  try {
    m_source.Open(XFile::modeRead);
    const uint32_t length = m_source.GetLength();
    if (length > 0x7FFFFFFFu) throw CFileException(CFileException::genericException, -1, Host(m_sourcePath));
    m_total = static_cast<int32_t>(length);
    m_destination = std::make_unique<XAtomicFile>(m_destinationPath);
    m_destination->GetFile().SetLength(length);
    m_destination->GetFile().Seek(XFile::fromStart, 0);
    m_bytesRead = 0;
    m_bytesWritten = 0;
    m_error = 0;
    if (XThread::ThreadsAvailable()) {
      m_reader = new ZReadThread(*this);
      m_writer = new ZWriteThread(*this);
      m_reader->Start();
      m_writer->Start();
    }
  } catch (const CException&) {
    // A reader made but not started yet is started with its mark set, so
    // that it ends at once instead of being waited for in vain.
    if (m_reader) {
      m_reader->SetMark(1);
      m_reader->Start();
      m_reader->WaitUntilEnded();
    }
    CloseFiles();
    ReleaseThreads();
    m_started = false;
    m_stopped = true;
    m_endTime = XGetMilliseconds();
    throw;
  }
}

bool ZFileCopier::Step() {
  if (!IsUnderWay()) return false;
  if (m_reader) {
    // The writer's end is read first: a reader that failed has set its
    // mark before the empty slot that ends the writer.
    const bool writerEnded = m_writer->HasEnded();
    if (m_reader->GetMark() > 0 || m_writer->GetMark() > 0) {
      Stop();
    } else if (writerEnded) {
      Finish();
    }
  } else {
    StepWithoutThreads();
  }
  if (m_done && m_error == 0) FinishAttributes();
  return IsUnderWay();
}

void ZFileCopier::StepWithoutThreads() {
  const int32_t written = m_bytesWritten.load();
  if (written < m_total) {
    const int32_t n = std::min(m_total - m_bytesRead.load(), kChunkSize);
    try {
      void* data = m_slots[0].block.GetData();
      m_source.Read(data, n);
      m_destination->GetFile().Write(data, n);
      m_bytesRead += n;
      m_bytesWritten += n;
    } catch (const CException&) {
      m_error = 1;
    }
  }
  if (m_bytesWritten.load() == m_total) {
    Finish();
  } else if (m_error != 0) {
    Stop();
  }
}

void ZFileCopier::Finish() {
  // The writer has ended; the reader ends at once after its last slot.
  if (m_reader) {
    m_reader->WaitUntilEnded();
    m_writer->WaitUntilEnded();
  }
  ReleaseThreads();
  m_source.Close();
  try {
    m_destination->Commit();
    m_done = true;
  } catch (const CException&) {
    m_stopped = true;
    m_error = 1;
  }
  // Committed or not, nothing is left under the temporary name.
  m_destination.reset();
  m_endTime = XGetMilliseconds();
}

void ZFileCopier::FinishAttributes() {
  uint32_t attributes = 0;
  if (int err = platform::GetFileAttributes(Host(m_sourcePath), attributes)) {
    XTrace("XWarning", "GetFileAttributes failed with err #%d\n", platform::WinErrorFromErrno(err));
    return;
  }
  attributes &= ~uint32_t(platform::kFileAttributeReadOnly);
  if (int err = platform::SetFileAttributes(Host(m_destinationPath), attributes))
    XTrace("XWarning", "SetFileAttributes failed with err #%d\n", platform::WinErrorFromErrno(err));
}

void ZFileCopier::Stop() {
  if (IsUnderWay()) {
    m_stopped = true;
    m_error = 1;
    try {
      StopThreads(2);
      Close();
    } catch (const CException&) {
    }
  }
  m_endTime = XGetMilliseconds();
}

void ZFileCopier::StopThreads(int32_t mark) {
  if (!m_reader) return;
  // Both are asked: the reader hands over a last empty slot, and the writer
  // takes what is left without writing it, so neither waits for the other
  // for long.
  m_reader->SetMark(mark);
  m_writer->SetMark(mark);
  m_stopRequested.Set();
  m_reader->WaitUntilEnded();
  m_writer->WaitUntilEnded();
}

bool ZFileCopier::GetProgress(int32_t& total, int32_t& done, float& rate) {
  const bool underWay = Step();
  total = m_total;
  done = GetDoneBytes();
  if (!m_started && !m_stopped) {
    rate = 0;
    return underWay;
  }
  const int32_t elapsed = ElapsedMs();
  rate = elapsed >= 1000 ? static_cast<float>(done) / (static_cast<float>(elapsed) / 1000.0f)
                         : static_cast<float>(done);
  return underWay;
}

int32_t ZFileCopier::GetDoneBytes() const {
  if (m_done) return m_total;
  if (IsUnderWay()) return m_bytesWritten.load();
  return 0;
}

int32_t ZFileCopier::ElapsedMs() const {
  const int32_t until = IsUnderWay() ? XGetMilliseconds() : m_endTime;
  return XElapsed(until, m_startTime);
}

void ZFileCopier::Close() {
  // Threads still running (a copier dropped mid-copy) are stopped first:
  // they use the files and the ring.
  if (m_reader && !(m_reader->HasEnded() && m_writer->HasEnded())) StopThreads(2);
  ReleaseThreads();
  CloseFiles();
}

void ZFileCopier::ReleaseThreads() {
  if (m_reader) m_reader->RemoveReference();
  if (m_writer) m_writer->RemoveReference();
  m_reader = nullptr;
  m_writer = nullptr;
}

void ZFileCopier::CloseFiles() {
  m_source.Close();
  // A whole copy has been committed by now; anything else goes.
  m_destination.reset();
}

XString ZFileCopier::GetTemporaryPath() const {
  return m_destination ? XString(m_destination->GetFile().GetPath()) : XString();
}

void ZFileCopier::WaitForProgress(uint32_t timeoutMs) {
  if (!m_reader || !IsUnderWay()) return;
  try {
    m_progress->Wait(timeoutMs);
  } catch (const CException&) {
    // Timed out: the caller looks again.
  }
}

void ZFileCopier::SetReadHook(ReadHook hook) {
  g_readHook.store(hook);
}

void ZFileCopier::WaitForStopRequest() {
  m_stopRequested.Wait(kXInfinite);
}
