#pragma once
// Test tooling for the resource manager: a recorder of the completions that
// background loads post, a resource file whose reads can be held at a gate
// or made to fail, and a fixture that leaves the chain and the hooks as it
// found them.

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "content/kit/MemoryFetcher.h"
#include "framework/core/XCompletionFunctor.h"
#include "framework/core/XResourceHooks.h"
#include "framework/core/XResourceMgr.h"
#include "framework/core/ZResourceFile.h"
#include "platform/Exceptions.h"

// The core layer only passes posted callbacks along, so a stand-in will do.
struct FakeCompletion {
  int id;
};

inline XPostedCallback* AsCallback(FakeCompletion* c) {
  return reinterpret_cast<XPostedCallback*>(c);
}
inline FakeCompletion* AsFake(XPostedCallback* c) {
  return reinterpret_cast<FakeCompletion*>(c);
}

// The poster while it lives: records what is posted and discarded, and
// makes stand-in default commands.
class CompletionRecorder : public XMainThreadPoster {
 public:
  static constexpr int kDefaultId = -1;

  CompletionRecorder() { XMainThreadPoster::Install(this); }
  ~CompletionRecorder() override { XMainThreadPoster::Install(nullptr); }

  XPostedCallback* Make(int id) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_owned.push_back(std::make_unique<FakeCompletion>(FakeCompletion{id}));
    return AsCallback(m_owned.back().get());
  }
  // Blocks until n completions have been posted (from any thread).
  void WaitForPosts(size_t n) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [&] { return m_posted.size() >= n; });
  }
  std::vector<int> Posted() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_posted;
  }
  std::vector<int> Discarded() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_discarded;
  }

  void Post(XPostedCallback* c) override { Record(m_posted, c); }
  void Discard(XPostedCallback* c) override { Record(m_discarded, c); }
  XPostedCallback* MakeFocusCommand(uint32_t commandId) override {
    EXPECT_EQ(commandId, XMakeResType("ASRD"));
    return Make(kDefaultId);
  }

 private:
  void Record(std::vector<int>& list, XPostedCallback* c) {
    std::lock_guard<std::mutex> lock(m_mutex);
    list.push_back(AsFake(c)->id);
    m_changed.notify_all();
  }

  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::deque<std::unique_ptr<FakeCompletion>> m_owned;
  std::vector<int> m_posted;
  std::vector<int> m_discarded;
};

// What a test sees of a TestResourceFile after handing the file over.
struct TestFileState {
  std::mutex mutex;
  std::condition_variable changed;
  bool gateOpen = true;
  int readsAtGate = 0;
  int opens = 0;
  int closes = 0;
  bool open = false;
  bool failOpen = false;
  int64_t failAt = -1;  // reads reaching this offset throw hard I/O

  void CloseGate() {
    std::lock_guard<std::mutex> lock(mutex);
    gateOpen = false;
  }
  void OpenGate() {
    std::lock_guard<std::mutex> lock(mutex);
    gateOpen = true;
    changed.notify_all();
  }
  // Blocks until a read is waiting at the closed gate.
  void WaitForReadAtGate() {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return readsAtGate > 0; });
  }
};

class TestResourceFile : public ZResourceFile {
 public:
  TestResourceFile(kit::Bytes bytes, std::shared_ptr<TestFileState> state)
      : m_bytes(std::move(bytes)), m_state(std::move(state)) {}
  ~TestResourceFile() override { WaitForBackgroundReads(); }

  void Open() override {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    if (m_state->open) return;
    if (m_state->failOpen) throw CFileException(CFileException::fileNotFound);
    m_state->open = true;
    ++m_state->opens;
  }
  void Close() noexcept override {
    WaitForBackgroundReads();
    std::lock_guard<std::mutex> lock(m_state->mutex);
    if (!m_state->open) return;
    m_state->open = false;
    ++m_state->closes;
  }
  bool IsOpen() const override {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->open;
  }
  uint32_t GetLength() override { return uint32_t(m_bytes.size()); }
  uint32_t ReadSome(uint32_t offset, void* buffer, uint32_t n) override {
    std::unique_lock<std::mutex> lock(m_state->mutex);
    if (!m_state->gateOpen) {
      ++m_state->readsAtGate;
      m_state->changed.notify_all();
      m_state->changed.wait(lock, [&] { return m_state->gateOpen; });
      --m_state->readsAtGate;
    }
    if (!m_state->open) throw CFileException(CFileException::fileNotFound);
    if (m_state->failAt >= 0 && int64_t(offset) + n > m_state->failAt)
      throw CFileException(CFileException::hardIO);
    if (offset >= m_bytes.size()) return 0;
    const uint32_t count = std::min<uint32_t>(n, uint32_t(m_bytes.size()) - offset);
    std::memcpy(buffer, m_bytes.data() + offset, count);
    return count;
  }
  const XString& GetPath() const override { return m_path; }

 private:
  kit::Bytes m_bytes;
  std::shared_ptr<TestFileState> m_state;
  XString m_path{"test file"};
};

// Leaves the chain empty and the hooks unset after each test.
class ResourceTest : public ::testing::Test {
 protected:
  void TearDown() override {
    RemoveAllResourceFetchers();
    XSetResourceMessageHook(nullptr);
    for (auto which : {XFetcherSweep::sounds, XFetcherSweep::sprites, XFetcherSweep::sets})
      XSetFetcherSweepHook(which, nullptr);
  }
};

constexpr XResType kPCX = XMakeResType("PCX ");
constexpr XResType kWAVE = XMakeResType("WAVE");

inline kit::Bytes Pattern(size_t n, uint8_t seed = 1) {
  kit::Bytes bytes(n);
  for (size_t i = 0; i < n; ++i) bytes[i] = uint8_t(seed + i * 7);
  return bytes;
}

// Waits for the completion routine of a partial read, which may run on the
// reading thread.
struct PartialRead {
  std::mutex mutex;
  std::condition_variable done;
  int32_t count = -1;

  int32_t Wait() {
    std::unique_lock<std::mutex> lock(mutex);
    done.wait(lock, [&] { return count >= 0; });
    return count;
  }
};

inline void OnPartialRead(void*, int32_t count, void* user) {
  auto* read = static_cast<PartialRead*>(user);
  std::lock_guard<std::mutex> lock(read->mutex);
  read->count = count;
  read->done.notify_all();
}
