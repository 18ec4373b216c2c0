/*
 * Checks opening, reading, seeking and the errors of a file object, and then its background reads.
 * The background tests start a read, wait on a promise that the completion or the poster fulfils,
 * and then wait until no thread is registered before looking at results or leaving. That order
 * matters because the file, the buffer and the promise are locals of the test. Hooks, the poster
 * and the stop test are installed for one test and removed again within it.
 */
#include "framework/core/XFile.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>
#include <vector>

#include "framework/core/XSoundIdleHook.h"
#include "framework/core/ZReadStreamThread.h"
#include "platform/Clock.h"
#include "platform/Exceptions.h"
#include "platform/TempFolder.h"
#include "platform/Threads.h"
#include "platform/Trace.h"

namespace {

class XFileTest : public ::testing::Test {
 protected:
  XFilePath Path(const std::string& rel) const { return XFilePath((temp / rel).c_str()); }
  void Put(const std::string& rel, size_t n) {
    XFile f(Path(rel));
    f.Open(XFile::modeWrite);
    // Opening for writing keeps old content, so without this a shorter file put over a longer one
    // would keep the longer length.
    f.SetLength(0);
    std::vector<char> bytes(n);
    // Each byte is its index times 7, cut to eight bits, so a value read back tells whether it
    // came from the expected place.
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>(i * 7);
    f.Write(bytes.data(), static_cast<int32_t>(n));
  }
  template <typename F>
  int CauseOf(F f) { return platform::FileCauseOf(f); }
  platform::TempFolder temp;
};

TEST_F(XFileTest, OpenForWritingCreatesAMissingFileAndNeverEmptiesOne) {
  XFile f(Path("new.bin"));
  EXPECT_FALSE(f.IsOpen());
  f.Open(XFile::modeWrite);
  EXPECT_TRUE(f.IsOpen());
  EXPECT_EQ(f.GetLength(), 0u);
  f.Close();

  Put("old.bin", 100);
  XFile old(Path("OLD.BIN"));
  // Create on an existing file, named in another case, must not empty it: ten bytes written over
  // the start leave the length at 100.
  old.Create(0x4B534F53, 0x4252534B, XFile::modeReadWrite);
  old.Write("0123456789", 10);
  EXPECT_EQ(old.GetLength(), 100u);
  old.Close();
  EXPECT_EQ(old.GetLength(), 100u);  // from the folder entry once closed
}

TEST_F(XFileTest, ReadsAreExactAndAShortOneIsEndOfFile) {
  Put("a.bin", 100);
  XFile f(Path("a.bin"));
  f.Open(XFile::modeRead);
  char buf[16];
  // Counts of zero and below are accepted, read nothing and leave the position alone.
  f.Read(buf, 0);
  f.Read(buf, -3);
  EXPECT_EQ(f.GetPosition(), 0u);
  f.Seek(XFile::fromEnd, -5);
  EXPECT_EQ(f.GetPosition(), 95u);
  // Five bytes are left for a request of ten, so the read throws and does not return a part.
  EXPECT_EQ(CauseOf([&] { f.Read(buf, 10); }), CFileException::endOfFile);
  f.Seek(XFile::fromStart, 10);
  f.Seek(XFile::fromCurrent, 4);
  f.Read(buf, 1);
  // The position is 10 + 4 = 14, so the byte must be 14 * 7 = 98.
  EXPECT_EQ(buf[0], static_cast<char>(14 * 7));
  EXPECT_EQ(CauseOf([&] { f.Write("x", 1); }), CFileException::accessDenied);  // opened for reading
  EXPECT_THROW(f.SetLength(50), CFileException);  // not on a file opened for reading
}

TEST_F(XFileTest, FailuresCarryCauseAndName) {
  XFile missing(Path("none.bin"));
  try {
    // Asking a closed file for its length fails without a system code, hence -1; the failed Open
    // below carries code 2.
    missing.GetLength();
    FAIL();
  } catch (const CFileException& e) {
    EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
    EXPECT_EQ(e.m_lOsError, -1);
  }
  try {
    missing.Open(XFile::modeRead);
    FAIL();
  } catch (const CFileException& e) {
    EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
    EXPECT_EQ(e.m_lOsError, 2);
    EXPECT_EQ(e.m_strFileName, temp / "none.bin");
  }
  EXPECT_FALSE(missing.IsOpen());
  missing.Close();  // closing a closed file is harmless

  Put("w.bin", 4);
  XFile writer(Path("w.bin")), reader(Path("w.bin"));
  // The writer stays open while the reader tries, which is what the sharing violation needs.
  writer.Open(XFile::modeWrite);
  EXPECT_EQ(CauseOf([&] { reader.Open(XFile::modeRead); }), CFileException::sharingViolation);
  EXPECT_THROW(XFile(XDirPath(XString(250, 'a')), XString(20, 'b')), CFileException);  // the path limit
}

// Plays the sound device. Each turn notes the present tick as the last service, so the next turn
// is due only after time has passed again.
class CountingDevice : public XSoundIdleHook {
 public:
  uint32_t GetLastServiceTime() const override { return last; }
  void OnIdle() override {
    ++turns;
    last = platform::GetTickCount();
  }
  uint32_t last = 0;
  int turns = 0;
};

TEST_F(XFileTest, ReadsAndSeeksGiveAnOverdueSoundDeviceItsTurnOnTheMainThreadOnly) {
  Put("s.bin", 10);
  platform::ManualClock clock(1000);
  platform::ScopedClock scoped(clock);
  CountingDevice device;
  device.last = 1000;
  XSoundIdleHook::Install(&device);
  XFile f(Path("s.bin"));
  f.Open(XFile::modeRead);
  char buf[4];
  clock.Advance(50);
  f.Read(buf, 4);
  EXPECT_EQ(device.turns, 0);  // 50 ms is not overdue
  // Now 51 ms have passed since tick 1000. The turn sets the last service to 1051, and the seek 60
  // ms later is overdue again.
  clock.Advance(1);
  f.Read(buf, 4);
  EXPECT_EQ(device.turns, 1);  // before the read; after it the turn is not due again
  clock.Advance(60);
  f.Seek(XFile::fromStart, 0);
  EXPECT_EQ(device.turns, 2);
  clock.Advance(60);
  // The device is overdue here as well, but the read runs on another thread and must not give the
  // turn. The join makes sure that the read is over before the count is checked.
  std::thread([&] { f.Read(buf, 1); }).join();
  EXPECT_EQ(device.turns, 2);
  // Takes the hook out while the device still exists; the overdue read below shows that no turn is
  // given any more.
  XSoundIdleHook::Install(nullptr);
  clock.Advance(60);
  f.Read(buf, 1);
  EXPECT_EQ(device.turns, 2);
}

// Records the reads the background thread makes.
class RecordingFile : public XFile {
 public:
  using XFile::XFile;
  void Read(void* buffer, int32_t n) override {
    // Noted before the read, so a chunk that fails at the end of the file is recorded too.
    reads.push_back(n);
    XFile::Read(buffer, n);
  }
  std::vector<int32_t> reads;
};

// Carries the result of a background read to the test thread, which waits on the promise.
struct Done {
  std::promise<int32_t> total;
  void* buffer = nullptr;
  std::thread::id thread;
};

void Finished(void* buffer, int32_t count, void* userData) {
  auto* done = static_cast<Done*>(userData);
  done->buffer = buffer;
  done->thread = std::this_thread::get_id();
  // Comes last: the waiting test wakes on it and then reads the other two fields without a lock.
  done->total.set_value(count);
}

// The flags belong to the test and not to this object, because the object is freed by the read and
// cannot be asked afterwards.
class Completion : public XCompletionFunctor {
 public:
  Completion(bool* deleted, int* calls) : m_deleted(deleted), m_calls(calls) {}
  ~Completion() override { *m_deleted = true; }
  void operator()(void*, int32_t) override { ++*m_calls; }

 private:
  bool* m_deleted;
  int* m_calls;
};

TEST_F(XFileTest, BackgroundReadsGoInChunksAndCompleteOnceWithTheTotal) {
  // 40000 bytes go as 16384 + 16384 + 7232. In a file of 20000 only 3616 bytes are left for the
  // second chunk; that read fails, and the total counts the first chunk alone.
  struct Row {
    size_t fileSize;
    int32_t n;
    int32_t total;
    std::vector<int32_t> reads;
  } rows[] = {
      {40000, 40000, 40000, {16384, 16384, 7232}},
      {40000, 0, 0, {}},
      {20000, 40000, 16384, {16384, 16384}},  // the end of the file cuts the second chunk
  };
  for (const auto& r : rows) {
    Put("big.bin", r.fileSize);
    // The file, the buffer and the promise end with this pass of the loop, so the pass waits at
    // its end until the thread is gone.
    RecordingFile f(Path("big.bin"));
    f.Open(XFile::modeRead);
    std::vector<char> buffer(40000);
    Done done;
    f.ReadAsyncAt(buffer.data(), 0, r.n, Finished, &done);
    EXPECT_EQ(done.total.get_future().get(), r.total);
    EXPECT_EQ(done.buffer, buffer.data());
    EXPECT_NE(done.thread, std::this_thread::get_id());
    EXPECT_EQ(f.reads, r.reads);
    if (r.total == 40000) {
      EXPECT_EQ(buffer[39999], static_cast<char>(39999 * 7));
    }
    // The thread deletes itself once the completion has run.
    while (XThread::RegisteredCount() > 0) XThread::Yield();
  }
}

TEST_F(XFileTest, ABackgroundReadStopsWhenTheProgramIsClosing) {
  Put("big.bin", 40000);
  XFile f(Path("big.bin"));
  f.Open(XFile::modeRead);
  std::vector<char> buffer(40000);
  ZReadStreamThread::SetStopTest([] { return true; });
  Done done;
  f.ReadAsyncAt(buffer.data(), 0, 40000, Finished, &done);
  // The stop test says yes from the start, yet one chunk of 16384 arrives: a read stops between
  // chunks, and its completion still runs.
  EXPECT_EQ(done.total.get_future().get(), 16384);  // told, with the bytes it has
  ZReadStreamThread::SetStopTest(nullptr);
  while (XThread::RegisteredCount() > 0) XThread::Yield();
}

class ThrowingCompletion : public XCompletionFunctor {
 public:
  explicit ThrowingCompletion(std::promise<void>* ran) : m_ran(ran) {}
  void operator()(void*, int32_t) override {
    // Fulfilled before the throw, as nothing after the throw would run.
    m_ran->set_value();
    throw CFileException(CFileException::genericException);
  }
  std::promise<void>* m_ran;
};

TEST_F(XFileTest, ACompletionThatThrowsIsTraced) {
  Put("a.bin", 10);
  XFile f(Path("a.bin"));
  f.Open(XFile::modeRead);
  char buffer[10];
  // Must be in place before the read starts, or the trace could come too early to be caught.
  platform::TraceCapture capture;
  std::promise<void> ran;
  f.ReadAsync(buffer, 10, new ThrowingCompletion(&ran));
  // The completion has run by now, but its exception may not be traced yet; waiting for the thread
  // to end covers that.
  ran.get_future().get();
  while (XThread::RegisteredCount() > 0) XThread::Yield();
  EXPECT_TRUE(capture.Contains("OOPS...Completion routine threw an exception"));
}

TEST_F(XFileTest, WithoutThreadsTheReadCompletesBeforeReturning) {
  Put("a.bin", 10);
  XFile f(Path("a.bin"));
  f.Open(XFile::modeRead);
  platform::ScopedNoThreads noThreads;
  char buffer[20];
  bool deleted = false;
  int calls = 0;
  f.ReadAsync(buffer, 10, new Completion(&deleted, &calls));
  // No waiting is needed: without threads the completion has run and been freed when the call
  // returns.
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(deleted);

  // A failed read raises here; the completion is not called, but freed.
  deleted = false;
  // Back at the start, a request for 20 bytes of a 10-byte file must fail. The call count stays at
  // 1 from the read before.
  f.Seek(XFile::fromStart, 0);
  EXPECT_EQ(CauseOf([&] { f.ReadAsync(buffer, 20, new Completion(&deleted, &calls)); }),
            CFileException::endOfFile);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(deleted);
}

class TestPoster : public XMainThreadPoster {
 public:
  void Post(XPostedCallback* callback) override {
    // Posts come from the reading thread, so the list is guarded.
    std::lock_guard<std::mutex> lock(mutex);
    posted.push_back(callback);
    // Only the first post fulfils the promise; doing it twice would throw.
    if (posted.size() == 1) first.set_value();
  }
  XPostedCallback* MakeFocusCommand(uint32_t id) override {
    command = id;
    // The address serves as a token: the test compares it with what was posted and does not use it
    // as a callback.
    return reinterpret_cast<XPostedCallback*>(&command);
  }
  void Discard(XPostedCallback* callback) override { discarded.push_back(callback); }

  std::mutex mutex;
  std::promise<void> first;
  std::vector<XPostedCallback*> posted;
  std::vector<XPostedCallback*> discarded;
  uint32_t command = 0;
};

TEST_F(XFileTest, APostedReadPostsTheFocusCommandWhenDone) {
  Put("a.bin", 10);
  XFile f(Path("a.bin"));
  f.Open(XFile::modeRead);
  char buffer[10];
  EXPECT_THROW(f.ReadAsyncPosted(buffer, 10, nullptr), CNotSupportedException);  // nobody to post to

  TestPoster poster;
  XMainThreadPoster::Install(&poster);
  // Without a callback of its own, the read asks the poster for the focus command and posts that.
  f.ReadAsyncPosted(buffer, 10, nullptr);
  poster.first.get_future().get();
  while (XThread::RegisteredCount() > 0) XThread::Yield();
  EXPECT_EQ(poster.command, XFile::kReadDoneCommand);
  ASSERT_EQ(poster.posted.size(), 1u);
  EXPECT_EQ(poster.posted[0], reinterpret_cast<XPostedCallback*>(&poster.command));
  EXPECT_TRUE(poster.discarded.empty());

  // A read that never starts discards its callback.
  platform::ScopedNoThreads noThreads;
  auto* callback = reinterpret_cast<XPostedCallback*>(&poster);
  // Five bytes are left for a request of ten, so the read fails in the call itself, and the
  // callback must be handed back through Discard.
  f.Seek(XFile::fromStart, 5);
  EXPECT_THROW(f.ReadAsyncPosted(buffer, 10, callback), CFileException);
  EXPECT_EQ(poster.discarded, std::vector<XPostedCallback*>{callback});
  // The poster is a local of this test, so it is taken out before it goes away.
  XMainThreadPoster::Install(nullptr);
}

}  // namespace
