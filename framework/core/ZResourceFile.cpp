/*
 * Reads bytes at given offsets from a host file or from memory, at once or on reading threads.
 * ReadAt and ReadAtAsync both rest on the virtual ReadSome, the latter through the loop in
 * ReadChunks. A file shares a count of running reads with its threads: ReadAtAsync raises it, the
 * thread lowers it as its last step, and Close waits for zero. The caller's buffer must stay valid
 * until the completion is called.
 */
#include "framework/core/ZResourceFile.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>

#include "framework/core/XFileSystem.h"
#include "framework/core/XSoundIdleHook.h"
#include "framework/core/XThread.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"

// Counts the background reads of one file. It is held by shared pointer because a waiter may
// destroy the file as soon as the count is zero, while the thread is still inside End.
struct ZReadsInFlight {
  std::mutex mutex;
  std::condition_variable idle;
  int32_t count = 0;

  void Begin() {
    std::lock_guard<std::mutex> lock(mutex);
    ++count;
  }
  void End() {
    std::lock_guard<std::mutex> lock(mutex);
    if (--count == 0) idle.notify_all();
  }
};

namespace {

// Reads the range chunk by chunk; a failing read ends the loop with the
// total so far, which tells the completion that the read fell short.
int32_t ReadChunks(ZResourceFile& file, uint32_t offset, uint8_t* buffer, uint32_t n, bool yield) {
  uint32_t total = 0;
  try {
    while (total < n) {
      // The loop condition keeps total below n, so the subtraction cannot wrap; 40000 bytes go as
      // 16384, 16384 and 7232.
      const uint32_t chunk = std::min(ZResourceFile::kChunkSize, n - total);
      const uint32_t got = file.ReadSome(offset + total, buffer + total, chunk);
      total += got;
      if (got < chunk) break;
      if (yield) XThread::Yield();
    }
  } catch (const CException&) {
    XTrace("XDebug", "A background read of %s stopped after %u bytes.\n", file.GetPath().c_str(), total);
  }
  return int32_t(total);
}

// Swallows whatever the completion throws, so that a reading thread still goes on to End and the
// count falls.
void CallDone(const ZResourceFile::Done& done, int32_t count) {
  try {
    done(count);
  } catch (...) {
    XTrace("XWarning", "OOPS...Completion routine threw an exception\n");
  }
}

class ZResourceReadThread : public XThread {
 public:
  ZResourceReadThread(ZResourceFile& file, std::shared_ptr<ZReadsInFlight> inFlight, uint32_t offset,
                      void* buffer, uint32_t n, ZResourceFile::Done done)
      : m_file(file),
        m_inFlight(std::move(inFlight)),
        m_offset(offset),
        m_buffer(static_cast<uint8_t*>(buffer)),
        m_n(n),
        m_done(std::move(done)) {}

  void Run() override {
    const int32_t count = ReadChunks(m_file, m_offset, m_buffer, m_n, true);
    // The read still counts as running here, so on a reading thread the completion must not close
    // or destroy the file: it would wait for itself.
    CallDone(m_done, count);
    // After this the file may be closed and gone: nothing touches it again.
    m_inFlight->End();
  }

 private:
  ZResourceFile& m_file;
  std::shared_ptr<ZReadsInFlight> m_inFlight;
  uint32_t m_offset;
  uint8_t* m_buffer;
  uint32_t m_n;
  ZResourceFile::Done m_done;
};

}  // namespace

ZResourceFile::ZResourceFile() : m_inFlight(std::make_shared<ZReadsInFlight>()) {}

// Does not wait: by now the derived part, whose ReadSome the threads call, is already destroyed.
// Each derived destructor has to wait first.
ZResourceFile::~ZResourceFile() = default;

void ZResourceFile::WaitForBackgroundReads() noexcept {
  std::unique_lock<std::mutex> lock(m_inFlight->mutex);
  m_inFlight->idle.wait(lock, [this] { return m_inFlight->count == 0; });
}

void ZResourceFile::ReadAt(uint32_t offset, void* buffer, uint32_t n) {
  // A read of nothing succeeds even on a closed file, since ReadSome is not reached.
  if (n == 0) return;
  if (ReadSome(offset, buffer, n) != n)
    throw CFileException(CFileException::endOfFile, -1, GetPath().c_str(),
                         "it ends before byte " + std::to_string(uint64_t(offset) + n));
}

void ZResourceFile::ReadAtAsync(uint32_t offset, void* buffer, uint32_t n, Done done) {
  if (!XThread::ThreadsAvailable()) {
    CallDone(done, ReadChunks(*this, offset, static_cast<uint8_t*>(buffer), n, false));
    return;
  }
  // Counted before the thread exists, so a Close right after this call already waits for it. If
  // making the thread fails, the handler below takes the count back.
  m_inFlight->Begin();
  XThread* thread = nullptr;
  try {
    thread = new ZResourceReadThread(*this, m_inFlight, offset, buffer, n, std::move(done));
  } catch (...) {
    m_inFlight->End();
    throw;
  }
  thread->RemoveReference();
  thread->Resume();
}

ZHostResourceFile::ZHostResourceFile(const XFilePath& path) : m_path(path) {}

ZHostResourceFile::~ZHostResourceFile() {
  Close();
}

void ZHostResourceFile::Open() {
  if (m_file.IsOpen()) return;
  m_file.Open(m_path.c_str(), platform::HostFile::Access::read, platform::HostFile::Share::denyWrite, false);
}

void ZHostResourceFile::Close() noexcept {
  // The wait comes before the closing, or a read under way would find the file shut between two
  // chunks.
  WaitForBackgroundReads();
  if (m_file.IsOpen()) m_file.Close();
}

uint32_t ZHostResourceFile::GetLength() {
  if (!m_file.IsOpen()) {
    if (!XFileSystem::FileExists(m_path))
      throw CFileException(CFileException::fileNotFound, -1, m_path.c_str());
    return XFileSystem::GetFileSize(m_path);
  }
  const uint64_t length = m_file.GetLength();
  // Offsets and lengths are 32 bits wide here, so 4294967295 is the largest length answered.
  if (length > UINT32_MAX) throw XRangeException("it is larger than 4 GB");
  return uint32_t(length);
}

uint32_t ZHostResourceFile::ReadSome(uint32_t offset, void* buffer, uint32_t n) {
  if (!m_file.IsOpen()) throw CFileException(CFileException::fileNotFound, -1, m_path.c_str());
  // Long reads keep the sound going (on the main thread only).
  XSoundIdleHook::GiveTurn();
  const auto count = uint32_t(m_file.ReadAt(offset, buffer, n));
  XSoundIdleHook::GiveTurn();
  return count;
}

// The bytes are not copied: the caller keeps them alive as long as the file is read. A size beyond
// 32 bits is cut to the largest that fits.
ZMemoryResourceFile::ZMemoryResourceFile(const uint8_t* data, size_t size, const XString& name)
    : m_data(data), m_size(uint32_t(std::min<size_t>(size, UINT32_MAX))), m_name(name) {}

ZMemoryResourceFile::~ZMemoryResourceFile() {
  WaitForBackgroundReads();
}

void ZMemoryResourceFile::Close() noexcept {
  WaitForBackgroundReads();
  m_open = false;
}

uint32_t ZMemoryResourceFile::ReadSome(uint32_t offset, void* buffer, uint32_t n) {
  if (!m_open) throw CFileException(CFileException::fileNotFound, -1, m_name.c_str());
  // Tested first so that the subtraction below cannot wrap. With 100 bytes, a read of 20 at offset
  // 90 copies 10, and one at offset 100 answers 0.
  if (offset >= m_size) return 0;
  const uint32_t count = std::min(n, m_size - offset);
  std::memcpy(buffer, m_data + offset, count);
  return count;
}
