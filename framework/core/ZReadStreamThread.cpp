/*
 * Reads a block of a file into the caller's buffer on a thread of its own. Start builds the stream
 * and the thread, Run loops over the chunks, and Complete reports once, on the reading thread. One
 * stop test, shared by all reads, can end a read between chunks.
 */
#include "framework/core/ZReadStreamThread.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "framework/core/XFile.h"
#include "framework/core/XInFileStream.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"

namespace {

// Guards the stop test. It is held while the test runs as well, so a test must not call
// SetStopTest: the mutex is not recursive.
std::mutex g_stopMutex;

ZReadStreamThread::StopTest& Stop() {
  static ZReadStreamThread::StopTest test;
  return test;
}

bool ShouldStop() {
  std::lock_guard<std::mutex> lock(g_stopMutex);
  return Stop() && Stop()();
}

}  // namespace

ZReadStreamThread::ZReadStreamThread(XInFileStream* stream, void* buffer, int32_t n,
                                     XCompletionFunctor* completion)
    : m_stream(stream),
      m_start(static_cast<char*>(buffer)),
      m_buffer(static_cast<char*>(buffer)),
      m_remaining(std::max(n, 0)),
      m_completion(completion) {}

ZReadStreamThread::~ZReadStreamThread() = default;

void ZReadStreamThread::SetStopTest(StopTest test) {
  std::lock_guard<std::mutex> lock(g_stopMutex);
  Stop() = std::move(test);
}

void ZReadStreamThread::Start(XFile& file, void* buffer, int32_t n, XCompletionFunctor* completion) {
  // Owned from the first line, so the completion is deleted if making the stream throws.
  std::unique_ptr<XCompletionFunctor> owned(completion);
  auto stream = std::make_unique<XInFileStream>(file, true);
  // The thread takes both; a thread that cannot be made leaves them here.
  auto* thread = new ZReadStreamThread(stream.get(), buffer, n, owned.get());
  stream.release();
  owned.release();
  thread->RemoveReference();
  // Comes last: once running, the thread may finish and delete itself.
  thread->Resume();
}

void ZReadStreamThread::Run() {
  int32_t total = 0;
  try {
    for (int32_t chunk = std::min(m_chunkSize, m_remaining); chunk > 0;
         chunk = std::min(m_chunkSize, m_remaining)) {
      m_stream->Read(m_buffer, chunk);
      m_buffer += chunk;
      m_remaining -= chunk;
      // Counted only after Read returns, so a failing chunk adds nothing: if the third chunk of
      // 40000 bytes fails, the total is 32768.
      total += chunk;
      Yield();
      // The program is closing: report what was read and stop.
      if (m_remaining > 0 && ShouldStop()) break;
    }
  } catch (const CException&) {
    // The completion learns of the failure from the short total.
  }
  Complete(total);
}

void ZReadStreamThread::Complete(int32_t total) {
  if (!m_completion) return;
  try {
    (*m_completion)(m_start, total);
  } catch (...) {
    XTrace("XWarning", "OOPS...Completion routine threw an exception\n");
  }
}
