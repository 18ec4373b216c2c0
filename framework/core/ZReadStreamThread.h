#pragma once
// The thread of a background file read: it reads in 16 KB chunks, giving up
// the rest of its time slice between chunks, and then runs the completion
// with the start of the buffer and the number of bytes read. A read that
// fails, or that stops early because the program is going away, reports
// the bytes read before it: a total below the size asked for.

#include <cstdint>
#include <functional>
#include <memory>

#include "framework/core/XCompletionFunctor.h"
#include "framework/core/XThread.h"

class XFile;
class XInFileStream;

class ZReadStreamThread : public XThread {
 public:
  static constexpr int32_t kChunkSize = 0x4000;

  // Takes the stream and the completion.
  ZReadStreamThread(XInFileStream* stream, void* buffer, int32_t n, XCompletionFunctor* completion);
  ~ZReadStreamThread() override;

  void Run() override;

  // Starts a read of n bytes of the file from its position into the buffer;
  // the thread owns the completion from here and deletes itself when done.
  static void Start(XFile& file, void* buffer, int32_t n, XCompletionFunctor* completion);
  static bool ThreadsAvailable() { return XThread::ThreadsAvailable(); }

  // Answers true once the program's main window has gone while its object
  // lives on (the program is closing): reads then stop after their chunk.
  // The window layer installs it; none means never.
  using StopTest = std::function<bool()>;
  static void SetStopTest(StopTest test);

 private:
  void Complete(int32_t total);

  std::unique_ptr<XInFileStream> m_stream;
  char* m_start;
  char* m_buffer;
  int32_t m_remaining;
  std::unique_ptr<XCompletionFunctor> m_completion;
  int32_t m_chunkSize = kChunkSize;
};
