#include "framework/core/XResourceStream.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "framework/core/XCompletionFunctor.h"
#include "framework/core/XFileResourceRef.h"
#include "framework/core/ZResourceFile.h"
#include "platform/Exceptions.h"
#include "platform/Threads.h"

namespace {

using Bytes = std::vector<uint8_t>;

// i * 7 alone repeats every 256 bytes, so chunks starting at 0 and 4096 would look the same. The
// added i / 256 shifts each block by one: byte 0 is 0, byte 4096 is 16, and a chunk read from the
// wrong offset shows.
Bytes Pattern(size_t n) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = uint8_t(i * 7 + i / 256);
  return b;
}

// The range must lie inside the bytes: from + n may equal the size but not pass it.
Bytes Slice(const Bytes& b, size_t from, size_t n) {
  return Bytes(b.begin() + long(from), b.begin() + long(from + n));
}

// A resource whose partial reads wait until the test completes them, on the
// test's thread or on a thread of its own.
class HeldReadsRef : public XResourceRef {
 public:
  // The arguments of one request, kept whole so that it can be completed later, from another
  // thread or out of order.
  struct Read {
    void* buffer;
    int32_t offset;
    int32_t length;
    XPartialReadProc routine;
    void* userData;
  };

  explicit HeldReadsRef(Bytes bytes) : m_bytes(std::move(bytes)) {}
  void* GetData() override { return m_bytes.data(); }
  const void* GetConstData() override { return m_bytes.data(); }
  int32_t GetSize() override { return int32_t(m_bytes.size()); }
  bool IsLoaded() override { return true; }
  int32_t Unload() override { return 0; }
  // Only queues the request and returns, never calling the routine from here, so the stream sees
  // every read as still under way until a Complete call.
  int32_t ReadPartialAsync(void* buffer, int32_t offset, int32_t length, XPartialReadProc routine,
                           void* userData) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_reads.push_back({buffer, offset, length, routine, userData});
    m_changed.notify_all();
    return 0;
  }

  // (offset, length) of the reads waiting.
  std::vector<std::pair<int32_t, int32_t>> Waiting() {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::pair<int32_t, int32_t>> out;
    for (const Read& r : m_reads) out.emplace_back(r.offset, r.length);
    return out;
  }
  // Needed where the read is started on another thread: the Complete calls take a request from the
  // queue without checking for an empty one, so the request must have arrived first.
  void WaitForReads(size_t n) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [&] { return m_reads.size() >= n; });
  }
  // Completes the oldest read (or the newest) with at most `limit` bytes.
  void CompleteOldest(int32_t limit = INT32_MAX, bool newest = false) {
    Read r;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      r = newest ? m_reads.back() : m_reads.front();
      if (newest) {
        m_reads.pop_back();
      } else {
        m_reads.pop_front();
      }
    }
    // The count is cut to the request, the limit and what the resource has left: a read of 8 at
    // 9996 in 10000 bytes brings 4, and a limit of 40 on a read of 100 brings 40. The outer max
    // turns an offset past the end into 0 rather than a negative count.
    const int32_t n = std::max(0, std::min({r.length, limit, GetSize() - r.offset}));
    if (n > 0) std::memcpy(r.buffer, m_bytes.data() + r.offset, size_t(n));
    // Called with the lock released, because the completion may start the next read on this same
    // thread. A looping buffer does so after its tail, and ReadPartialAsync would then lock a
    // mutex this thread already holds.
    r.routine(r.buffer, n, r.userData);
  }
  // Joins before returning, so the routine has run to its end and the test can check the result
  // without waiting.
  void CompleteOldestOnAThread() {
    std::thread t([this] { CompleteOldest(); });
    t.join();
  }

 private:
  Bytes m_bytes;
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::deque<Read> m_reads;
};

// Keeps every buffer it is given, with its bytes and the thread it came on.
struct Delivery {
  XStreamBuffer* buffer;
  Bytes bytes;
  std::thread::id thread;
};

// Holds on to its buffers: the added use outlasts the stream's own, so a buffer becomes free only
// when the test releases it. That lets a test decide when a refill is possible.
class KeepingHandler : public XBufferFilledFunctor {
 public:
  explicit KeepingHandler(std::vector<Delivery>& log) : m_log(log) {}
  void operator()(XStreamBuffer* buffer) override {
    buffer->AddUse();
    const auto* p = static_cast<const uint8_t*>(buffer->GetData());
    m_log.push_back({buffer, Bytes(p, p + buffer->GetBytes()), std::this_thread::get_id()});
  }

 private:
  std::vector<Delivery>& m_log;
};

// The main thread's queue while it lives: posted work waits for Drain.
class WorkQueue : public XMainThreadPoster {
 public:
  using Work = std::function<void()>;
  WorkQueue() { XMainThreadPoster::Install(this); }
  // Uninstalls itself before deleting what is left, so that work is no longer directed to a queue
  // that is going. Work not yet drained is dropped without being run.
  ~WorkQueue() override {
    XMainThreadPoster::Install(nullptr);
    for (Work* w : m_queue) delete w;
  }
  // The callback pointer is really a Work in disguise and is never used as an XPostedCallback
  // here. Post and Discard cast it back, and whichever receives it takes over the ownership.
  XPostedCallback* MakeWork(Work work) override {
    return reinterpret_cast<XPostedCallback*>(new Work(std::move(work)));
  }
  void Post(XPostedCallback* c) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queue.push_back(reinterpret_cast<Work*>(c));
    m_changed.notify_all();
  }
  void Discard(XPostedCallback* c) override { delete reinterpret_cast<Work*>(c); }
  XPostedCallback* MakeFocusCommand(uint32_t) override { return nullptr; }

  void WaitForPosts() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [&] { return !m_queue.empty(); });
  }
  // Runs until the queue is empty, including work posted meanwhile, and answers how many ran. Each
  // item is taken out under the lock but run outside it, since it may itself call Post, which
  // needs the same lock.
  int Drain() {
    int ran = 0;
    for (;;) {
      Work* w;
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_queue.empty()) return ran;
        w = m_queue.front();
        m_queue.pop_front();
      }
      (*w)();
      delete w;
      ++ran;
    }
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::deque<Work*> m_queue;
};

class ResourceStreamTest : public ::testing::Test {
 protected:
  // The returned stream keeps the resource alive, so the raw ref a test holds is valid only as
  // long as the stream is.
  std::unique_ptr<XResourceStream> Stream(HeldReadsRef* ref, bool loop, int32_t count = 2,
                                          int32_t size = 4096) {
    XResource resource(ref);
    ref->RemoveReference();  // the handle holds it now
    return std::make_unique<XResourceStream>(resource, new KeepingHandler(log), count, size, loop);
  }
  void ReleaseAll() {
    for (Delivery& d : log) d.buffer->Release();
  }

  Bytes bytes = Pattern(10000);
  std::vector<Delivery> log;
};

using Waiting = std::vector<std::pair<int32_t, int32_t>>;

TEST_F(ResourceStreamTest, ALongResourceStreamsInOrderThroughTwoBuffers) {
  auto* ref = new HeldReadsRef(bytes);
  auto stream = Stream(ref, false);
  stream->Prime();
  EXPECT_EQ(ref->Waiting(), (Waiting{{0, 4096}}));
  ref->CompleteOldest();
  EXPECT_TRUE(log.empty());  // the primed buffer waits for the start

  stream->StartStreaming();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].bytes, Slice(bytes, 0, 4096));
  // The start has also set the one free buffer reading, from where the primed read ended.
  EXPECT_EQ(ref->Waiting(), (Waiting{{4096, 4096}}));
  ref->CompleteOldest();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1].bytes, Slice(bytes, 4096, 4096));
  EXPECT_FALSE(stream->Refill(nullptr));  // no free buffer: nothing starts
  EXPECT_TRUE(ref->Waiting().empty());

  log[0].buffer->Release();
  EXPECT_EQ(stream->CountFreeBuffers(), 1);
  // False means only that the end was not reached before the call; it is also the answer above,
  // where no buffer was free.
  EXPECT_FALSE(stream->Refill(nullptr));
  EXPECT_EQ(ref->Waiting(), (Waiting{{8192, 1808}}));
  // The position moves when a read starts, not when it ends, so the stream is at its end while the
  // last 1808 bytes are still on their way.
  EXPECT_TRUE(stream->AtEnd());
  ref->CompleteOldest();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[2].bytes, Slice(bytes, 8192, 1808));
  EXPECT_TRUE(log[2].buffer->GetReachedEnd());

  // At the end nothing more starts.
  log[1].buffer->Release();
  // A buffer is free here, so true comes from the position alone.
  EXPECT_TRUE(stream->Refill(nullptr));
  EXPECT_TRUE(ref->Waiting().empty());
  log[2].buffer->Release();
  EXPECT_EQ(stream->CountFreeBuffers(), 2);
}

TEST_F(ResourceStreamTest, ALoopedStreamCompletesTheLastBufferFromTheStart) {
  auto* ref = new HeldReadsRef(bytes);
  auto stream = Stream(ref, true);
  stream->Prime();
  ref->CompleteOldest();
  stream->StartStreaming();
  ref->CompleteOldest();
  log[0].buffer->Release();
  stream->Refill(nullptr);
  EXPECT_EQ(ref->Waiting(), (Waiting{{8192, 1808}}));
  ref->CompleteOldest();
  // The tail gave 1808 of the 4096 bytes, so the same buffer asks for the missing 4096 - 1808 =
  // 2288 from offset 0.
  EXPECT_EQ(ref->Waiting(), (Waiting{{0, 2288}}));
  EXPECT_EQ(log.size(), 2u);  // not before the buffer is full
  ref->CompleteOldest();
  ASSERT_EQ(log.size(), 3u);
  Bytes expected = Slice(bytes, 8192, 1808);
  const Bytes head = Slice(bytes, 0, 2288);
  expected.insert(expected.end(), head.begin(), head.end());
  EXPECT_EQ(log[2].bytes, expected);
  EXPECT_EQ(stream->GetPosition(), 2288);
  EXPECT_FALSE(stream->AtEnd());
  ReleaseAll();
}

TEST_F(ResourceStreamTest, BuffersGoOutInTheOrderTheirReadsStarted) {
  auto* ref = new HeldReadsRef(bytes);
  auto stream = Stream(ref, false);
  // Without Prime both buffers are free, so two reads start at once, for offsets 0 and 4096.
  stream->StartStreaming();
  ref->CompleteOldest(INT32_MAX, true);  // the second read ends first
  EXPECT_TRUE(log.empty());
  ref->CompleteOldest();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].bytes, Slice(bytes, 0, 4096));
  EXPECT_EQ(log[1].bytes, Slice(bytes, 4096, 4096));
  ReleaseAll();
}

TEST_F(ResourceStreamTest, AShortReadHandsOnWhatCameAndEndsALoopedBuffer) {
  auto* ref = new HeldReadsRef(Pattern(100));
  auto stream = Stream(ref, true, 1, 4096);
  stream->StartStreaming();
  EXPECT_EQ(ref->Waiting(), (Waiting{{0, 100}}));
  // 40 of the 100 bytes asked for count as a short read, which ends the fill. A full 100 would
  // have wrapped to offset 0 to fill the rest of the 4096.
  ref->CompleteOldest(40);  // a failing read: no going round again
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].bytes, Slice(Pattern(100), 0, 40));
  EXPECT_TRUE(ref->Waiting().empty());
  ReleaseAll();
}

TEST_F(ResourceStreamTest, BuffersFilledWhileStoppedWaitForTheNextStart) {
  auto* ref = new HeldReadsRef(bytes);
  auto stream = Stream(ref, false);
  stream->StartStreaming();
  EXPECT_EQ(ref->Waiting(), (Waiting{{0, 4096}, {4096, 4096}}));
  ref->CompleteOldest();
  stream->StopStreaming();
  ref->CompleteOldest();
  EXPECT_EQ(log.size(), 1u);
  // The held buffer goes out from this call itself; no read is completed after the stop and no new
  // one is needed.
  stream->StartStreaming();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1].bytes, Slice(bytes, 4096, 4096));
  ReleaseAll();
}

TEST_F(ResourceStreamTest, ReadBytesReturnsOnlyOnceTheBytesAreThere) {
  auto* ref = new HeldReadsRef(bytes);
  auto stream = Stream(ref, false);
  uint8_t got[8] = {};
  // ReadBytes blocks its caller until the read ends, so it runs on another thread while this one
  // completes the read.
  auto reader = std::async(std::launch::async, [&] { stream->ReadBytes(got, 8); });
  ref->WaitForReads(1);
  EXPECT_EQ(reader.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
  ref->CompleteOldestOnAThread();
  reader.get();
  EXPECT_EQ(Bytes(got, got + 8), Slice(bytes, 0, 8));
  EXPECT_EQ(stream->GetPosition(), 8);

  // Past the end: what came, then the stream's end-of-data exception.
  stream->SetPosition(9996);
  auto past = std::async(std::launch::async, [&] { stream->ReadBytes(got, 8); });
  ref->WaitForReads(1);
  ref->CompleteOldest();
  // The exception is raised on the reading thread and carried here by the future. Only 4 bytes lay
  // between 9996 and the end, and the position still moves past them to 10000.
  EXPECT_THROW(past.get(), XRangeException);
  EXPECT_EQ(stream->GetPosition(), 10000);
}

TEST_F(ResourceStreamTest, CompletionsOfAReadingThreadReachTheHandlerOnTheMainThread) {
  WorkQueue queue;
  auto* ref = new HeldReadsRef(bytes);
  auto stream = Stream(ref, false);
  stream->StartStreaming();
  ref->CompleteOldestOnAThread();
  ref->CompleteOldestOnAThread();
  EXPECT_TRUE(log.empty());
  // One posted item for each completed read, and the handler runs inside Drain, hence on this
  // thread.
  EXPECT_EQ(queue.Drain(), 2);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].thread, std::this_thread::get_id());
  EXPECT_EQ(log[1].bytes, Slice(bytes, 4096, 4096));

  // A stream that goes before its completion has run leaves nothing behind.
  log[0].buffer->Release();
  stream->Refill(nullptr);
  ref->CompleteOldestOnAThread();
  log[1].buffer->Release();
  stream.reset();
  // The work posted for the last read is still queued and runs, but finds its stream gone and
  // delivers nothing.
  EXPECT_EQ(queue.Drain(), 1);
  EXPECT_EQ(log.size(), 2u);
}

// Releases each buffer as it comes and asks for the next, as a player does.
class PlayingHandler : public XBufferFilledFunctor {
 public:
  explicit PlayingHandler(Bytes& out) : m_out(out) {}
  // The stream keeps its own use until this call returns, so the buffer in hand is not free even
  // after the Release here. A Refill made inside the call can only take another buffer.
  void operator()(XStreamBuffer* buffer) override {
    const auto* p = static_cast<const uint8_t*>(buffer->GetData());
    m_out.insert(m_out.end(), p, p + buffer->GetBytes());
    buffer->AddUse();
    stream->Refill(nullptr);  // no free buffer yet: nothing
    buffer->Release();
    stream->Refill(nullptr);
  }
  XResourceStream* stream = nullptr;

 private:
  Bytes& m_out;
};

TEST(ResourceStreamThreads, BackgroundReadsStreamAWholeFileInOrder) {
  // Once with the posting queue and once without, where the handler runs on the thread that
  // finished the read.
  for (const bool mainThread : {true, false}) {
    SCOPED_TRACE(mainThread);
    const Bytes bytes = Pattern(300000);
    std::unique_ptr<WorkQueue> queue;
    if (mainThread) queue = std::make_unique<WorkQueue>();
    auto* ref = new XFileResourceRef(std::make_unique<ZMemoryResourceFile>(bytes.data(), bytes.size()));
    Bytes out;
    {
      XResource resource(ref);
      auto* handler = new PlayingHandler(out);
      XResourceStream stream(resource, handler, 3, 7000, false);
      // Must be set before Prime and StartStreaming, as the handler calls the stream from its
      // first delivery on.
      handler->stream = &stream;
      stream.Prime();
      stream.StartStreaming();
      // Until every byte is back and every buffer free again.
      for (;;) {
        if (queue) queue->Drain();
        // AtEnd alone would stop too early, since it turns true when the last read starts. A
        // buffer is free only after its handler call has returned, so with all three free the last
        // 6000 bytes (300000 - 42 * 7000) are in the output too.
        if (stream.AtEnd() && stream.CountFreeBuffers() == 3) break;
        if (queue) {
          // Sleeps until something is posted, so the test for the end has to come between Drain
          // and this wait; after the last post it would never wake.
          queue->WaitForPosts();
        } else {
          std::this_thread::yield();
        }
      }
    }
    ref->RemoveReference();
    EXPECT_EQ(out, bytes);
  }
}

// ---- reads that end at once (no threads, the bytes in memory)

// Takes each buffer's bytes and gives it straight back, refilling from
// inside the call when asked: a sound device that plays instantly.
class GivingBackHandler : public XBufferFilledFunctor {
 public:
  explicit GivingBackHandler(std::vector<Bytes>& out) : m_out(out) {}
  // Adds no use, so the stream's release after the call frees the buffer at once. That is the case
  // where an unbounded fill loop would never return.
  void operator()(XStreamBuffer* buffer) override {
    const auto* p = static_cast<const uint8_t*>(buffer->GetData());
    m_out.emplace_back(p, p + buffer->GetBytes());
    if (refill) stream->Refill(nullptr);
  }
  XResourceStream* stream = nullptr;
  bool refill = false;

 private:
  std::vector<Bytes>& m_out;
};

// The resource's bytes from `from` on, going round, n of them.
Bytes Round(const Bytes& b, size_t from, size_t n) {
  Bytes out;
  // The index wraps at the size: from 8192 in 10000 bytes it gives 1808 bytes of the tail, then
  // goes on from byte 0.
  for (size_t i = 0; i < n; ++i) out.push_back(b[(from + i) % b.size()]);
  return out;
}

class SynchronousStreamTest : public ::testing::Test {
 protected:
  void Make(const Bytes& content, int32_t count, int32_t size, bool loop, bool refill) {
    // Copied first, because the memory file below is given a pointer into this member.
    bytes = content;
    ref = new XFileResourceRef(std::make_unique<ZMemoryResourceFile>(bytes.data(), bytes.size()));
    XResource resource(ref);
    ref->RemoveReference();
    handler = new GivingBackHandler(out);
    handler->refill = refill;
    stream = std::make_unique<XResourceStream>(resource, handler, count, size, loop);
    handler->stream = stream.get();
  }

  platform::ScopedNoThreads noThreads;
  Bytes bytes;
  XFileResourceRef* ref = nullptr;
  GivingBackHandler* handler = nullptr;
  std::unique_ptr<XResourceStream> stream;
  std::vector<Bytes> out;
};

TEST_F(SynchronousStreamTest, ALoopedStreamReturnsFromStartStreamingWhenBuffersComeStraightBack) {
  for (const bool refill : {false, true}) {
    SCOPED_TRACE(refill);
    out.clear();
    Make(Pattern(10000), 2, 4096, true, refill);
    stream->Prime();
    stream->StartStreaming();
    // It returned: the primed buffer, then each free buffer once (more when
    // the handler refills), in order round the end.
    if (!refill) EXPECT_EQ(out.size(), 3u);
    // The primed chunk goes out first and its buffer comes straight back, so two buffers are free
    // when the filling begins: 1 + 2 = 3 chunks without refills from the handler.
    ASSERT_GE(out.size(), 3u);
    for (size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i], Round(bytes, i * 4096, 4096)) << i;
    // Each later call moves it on by a bounded amount, still in order.
    const size_t before = out.size();
    stream->Refill(nullptr);
    ASSERT_GT(out.size(), before);
    for (size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i], Round(bytes, i * 4096, 4096)) << i;
    // Ends this round's stream before the next Make overwrites the bytes its file was given.
    stream.reset();
  }
}

TEST_F(SynchronousStreamTest, ATinyLoopedResourceFillsALargeBufferWithoutRecursion) {
  // Thousands of passes round three bytes: one stack frame each would
  // overflow the stack.
  const int32_t size = 1 << 20;
  Make(Pattern(3), 1, size, true, false);
  // The only buffer is free again after its delivery, yet it is filled just once for this start,
  // hence a single chunk.
  stream->StartStreaming();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], Round(bytes, 0, size_t(size)));
  // 1048576 = 3 * 349525 + 1, so the last read takes one byte and leaves the position at 1.
  EXPECT_EQ(stream->GetPosition(), size % 3);
}

TEST_F(SynchronousStreamTest, AnUnloopedStreamDeliversTheWholeResourceAsItIsAsked) {
  Make(Pattern(10000), 2, 4096, false, true);
  stream->StartStreaming();
  // Needs no waiting between calls, as each read ends inside the Refill that starts it; the loop
  // stops on the first true, at the resource's end.
  while (!stream->Refill(nullptr)) {
  }
  Bytes all;
  for (const Bytes& chunk : out) all.insert(all.end(), chunk.begin(), chunk.end());
  EXPECT_EQ(all, bytes);
  EXPECT_TRUE(stream->AtEnd());
  EXPECT_EQ(stream->CountFreeBuffers(), 2);
}

}  // namespace
