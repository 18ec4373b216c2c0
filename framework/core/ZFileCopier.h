#pragma once
// Copies one file, polled by its caller: Start, then Step until it answers
// false. Where the platform has threads, a reader and a writer thread pass
// 128 KB chunks around a ring of four slots ordered by two semaphores; where
// it has none, each Step copies one chunk on the caller's thread.
//
// The bytes go to a temporary file in the destination's folder, which takes
// the destination's name only once it is whole, so a copy that dies halfway
// (a crash, a kill, the power) never leaves a file under that name that
// looks like a copy. A finished copy gets the source's attributes without
// read-only; a failed or stopped copy deletes its temporary file, leaves
// whatever was under the destination's name as it was and reports error 1.

#include <atomic>
#include <cstdint>
#include <memory>

#include "framework/core/XAtomicFile.h"
#include "framework/core/XFile.h"
#include "framework/core/XMemHandle.h"
#include "framework/core/XSync.h"
#include "framework/core/XThread.h"

class ZFileCopier;

// The reader and the writer. The copier sets a thread's mark to ask it to
// stop; the thread sets it to 1 when a read or write fails.
class ZCopyThread : public XThread {
 public:
  explicit ZCopyThread(ZFileCopier& copier);

  int32_t GetMark() const { return m_mark.load(); }
  void SetMark(int32_t mark) { m_mark.store(mark); }
  // True once Run has ended: the thread no longer touches the copier.
  bool HasEnded() const { return m_ended.load(); }
  void WaitUntilEnded();

 protected:
  // Marks the end of Run, also when it leaves by an exception.
  class EndGuard {
   public:
    explicit EndGuard(ZCopyThread& thread) : m_thread(thread) {}
    ~EndGuard();
    EndGuard(const EndGuard&) = delete;
    EndGuard& operator=(const EndGuard&) = delete;

   private:
    ZCopyThread& m_thread;
  };

  ZFileCopier& m_copier;
  std::atomic<int32_t> m_mark{0};

 private:
  std::shared_ptr<XEventSemaphore> m_progress;
  std::atomic<bool> m_ended{false};
  XEventSemaphore m_endedEvent{false, true};
};

class ZReadThread : public ZCopyThread {
 public:
  using ZCopyThread::ZCopyThread;
  // Reads chunk after chunk into the free slots; at the end of the file, on
  // a failed read or when asked to stop it hands over one empty slot, which
  // ends the writer.
  void Run() override;
};

class ZWriteThread : public ZCopyThread {
 public:
  using ZCopyThread::ZCopyThread;
  // Writes the filled slots until it takes an empty one. Once its mark is
  // set it takes slots without writing them.
  void Run() override;
};

class ZFileCopier {
 public:
  static constexpr int32_t kChunkSize = 0x20000;
  static constexpr int32_t kSlotCount = 4;

  // Allocates the ring; nothing is opened yet.
  ZFileCopier(const XFilePath& source, const XDirPath& destinationFolder, const XString& destinationName);
  ~ZFileCopier();
  ZFileCopier(const ZFileCopier&) = delete;
  ZFileCopier& operator=(const ZFileCopier&) = delete;

  // Opens the source and the temporary file and gives the latter the
  // source's length. A failure deletes the temporary file, stops the copier
  // and passes the exception on.
  void Start();
  // Moves the copy on; true while it is under way.
  bool Step();
  // Ends a copy under way: its temporary file is deleted and the error is 1.
  // It waits for both threads, which end promptly.
  void Stop();
  // Step, then the source's length, the bytes written (the length once
  // done, 0 when stopped or not started) and bytes per second; answers
  // whether the copy is still under way.
  bool GetProgress(int32_t& total, int32_t& done, float& rate);
  // 0, or 1 after a failure or a stop.
  int32_t GetError() const { return m_error; }
  // Releases the threads and closes the files; a copy that is not whole
  // loses its temporary file.
  void Close();

  // Waits, up to the time-out, until a thread has moved the copy on; answers
  // at once where there are no threads or nothing is under way.
  void WaitForProgress(uint32_t timeoutMs);
  // The bytes counted as done, without a step.
  int32_t GetDoneBytes() const;
  bool IsUnderWay() const { return m_started && !m_done && !m_stopped; }
  bool IsDone() const { return m_done; }
  const XFilePath& GetDestination() const { return m_destinationPath; }
  // The temporary file being written; empty when none is open.
  XString GetTemporaryPath() const;

  // For tests: runs on the reading thread before each chunk with the
  // chunk's number (0 first), before the stop mark is looked at.
  using ReadHook = void (*)(ZFileCopier& copier, int32_t chunk);
  static void SetReadHook(ReadHook hook);
  // For read hooks: waits until Stop has asked the threads to end.
  void WaitForStopRequest();

 private:
  friend class ZCopyThread;
  friend class ZReadThread;
  friend class ZWriteThread;

  struct Slot {
    XMemHandle block{kChunkSize};
    int32_t length = 0;
  };

  void StepWithoutThreads();
  // Puts the whole copy under the destination's name; a failure there ends
  // the copy as a stop does.
  void Finish();
  void FinishAttributes();
  void StopThreads(int32_t mark);
  void ReleaseThreads();
  void CloseFiles();
  int32_t ElapsedMs() const;

  XFilePath m_sourcePath;
  XFilePath m_destinationPath;
  bool m_started = false;
  bool m_done = false;
  bool m_stopped = false;
  int32_t m_startTime = 0;
  int32_t m_endTime = 0;
  int32_t m_total = 0;
  int32_t m_error = 0;
  Slot m_slots[kSlotCount];
  XFile m_source;
  // The temporary file while a copy is under way.
  std::unique_ptr<XAtomicFile> m_destination;
  ZReadThread* m_reader = nullptr;
  ZWriteThread* m_writer = nullptr;
  XSemaphore m_freeSlots{kSlotCount, kSlotCount};
  XSemaphore m_filledSlots{0, kSlotCount};
  // Set by the writer after each slot and by either thread at its end;
  // shared, so that a thread can still set it once the copier may be gone.
  std::shared_ptr<XEventSemaphore> m_progress = std::make_shared<XEventSemaphore>(false, false);
  XEventSemaphore m_stopRequested{false, true};
  std::atomic<int32_t> m_bytesRead{0};
  std::atomic<int32_t> m_bytesWritten{0};
};
