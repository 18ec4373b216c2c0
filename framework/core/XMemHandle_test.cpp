/*
 * Tests block resizing, sharing between handles, purge answers under a lock, and loading whole
 * resources. The resource tests install an in-memory source through a fixture, which can also be
 * told to report a forced size or fail while reading.
 */
#include "framework/core/XMemHandle.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "platform/Exceptions.h"

namespace {

std::string Bytes(const void* data, int32_t size) {
  return std::string(static_cast<const char*>(data), static_cast<size_t>(size));
}

TEST(ZMemBlock, EmptyBlocksHaveNoDataAndResizeKeepsTheCommonPrefix) {
  ZMemBlock block(0, false);
  EXPECT_EQ(block.GetData(), nullptr);
  EXPECT_EQ(block.GetSize(), 0);

  block.Resize(4, true);
  std::memcpy(block.GetData(), "abcd", 4);
  void* before = block.GetData();
  block.Resize(4, true);  // unchanged size: nothing happens
  EXPECT_EQ(block.GetData(), before);

  block.Resize(7, true);
  // The explicit length 7 is needed because the expected text contains zero bytes, where a plain C
  // string would end.
  EXPECT_EQ(Bytes(block.GetData(), 7), std::string("abcd\0\0\0", 7));
  block.Resize(2, false);
  EXPECT_EQ(Bytes(block.GetData(), 2), "ab");
  block.Resize(0, false);
  EXPECT_EQ(block.GetData(), nullptr);
  block.Resize(-3, false);  // kept as empty
  EXPECT_EQ(block.GetSize(), 0);
}

TEST(XMemHandle, CopiesShareTheBlockAndItsResizing) {
  XMemHandle a(3, true);
  XMemHandle b(a);
  XMemHandle c(10);
  // The block of 10 bytes had c as its sole handle, so this assignment deletes it, and the shared
  // block then counts three handles.
  c = b;  // c's own block goes
  EXPECT_TRUE(a.SharesBlockWith(b));
  EXPECT_TRUE(a.SharesBlockWith(c));
  {
    XLockGuard lock(a);
    std::memcpy(a.GetData(), "xyz", 3);
  }
  b.SetSize(5, true);
  EXPECT_EQ(a.GetSize(), 5);
  // The data pointer is fetched again through c, since growing from 3 to 5 bytes replaced the
  // buffer.
  EXPECT_EQ(Bytes(c.GetData(), 5), std::string("xyz\0\0", 5));
  // The temporary's block goes from one handle to two on assignment and back to one when the
  // temporary dies, leaving c as its owner. The old block lives on through a and b.
  c = XMemHandle(1);
  EXPECT_FALSE(a.SharesBlockWith(c));
  EXPECT_EQ(a.GetSize(), 5);
}

TEST(XMemHandle, PurgeAnswersFollowTheLock) {
  XMemHandle h(12);
  EXPECT_TRUE(h.CanPurge());
  EXPECT_EQ(h.GetPurgeSize(), 12);
  h.Lock();
  EXPECT_FALSE(h.CanPurge());
  XMemHandle copy(h);
  EXPECT_FALSE(copy.IsLocked());  // the lock belongs to the handle, not the block
  h.Unlock();
}

class FakeSource : public XSizedHandleSource {
 public:
  std::map<int32_t, std::string> resources;
  // Any value but 0 is answered for every id before the map is searched, so a negative size can
  // reach the constructor.
  int32_t forcedSize = 0;
  bool failRead = false;

  int32_t GetResourceSize(uint32_t, int32_t id) override {
    if (forcedSize) return forcedSize;
    auto it = resources.find(id);
    if (it == resources.end()) throw CResourceException();
    return static_cast<int32_t>(it->second.size());
  }
  void ReadResource(uint32_t, int32_t id, void* buffer) override {
    // A different exception type from the one for an unknown id, so a test can tell a failed read
    // from a failed size query.
    if (failRead) throw CFileException(CFileException::hardIO);
    std::memcpy(buffer, resources.at(id).data(), resources.at(id).size());
  }
};

class SizedHandle : public ::testing::Test {
 protected:
  void SetUp() override {
    // Two quoted words of 7 characters and a space make 15 bytes, with quotes at positions 0 and
    // 14.
    source.resources[1] = "\"hello\" \"world\"";
    source.resources[2] = "";
    previous = XSetSizedHandleSource(&source);
  }
  // The source is a member of the fixture, so the global pointer must be put back before the
  // fixture is destroyed.
  void TearDown() override { XSetSizedHandleSource(previous); }

  static constexpr uint32_t kText = 0x54455820;  // 'TEX '
  FakeSource source;
  XSizedHandleSource* previous = nullptr;
};

TEST_F(SizedHandle, ReadsTheWholeResource) {
  XSizedHandle text(kText, 1);
  EXPECT_EQ(text.GetByteCount(), 15);
  EXPECT_EQ(text.GetSize(), 15);
  EXPECT_EQ(text.GetByte(1), 'h');
  EXPECT_FALSE(text.IsLocked());

  XSizedHandle copy(text);
  EXPECT_TRUE(copy.SharesBlockWith(text));
  EXPECT_EQ(copy.GetByteCount(), 15);
  XSizedHandle assigned;
  assigned = text;
  EXPECT_EQ(assigned.GetByteCount(), 15);
  EXPECT_EQ(assigned.GetByte(14), '"');

  // A size of 0 returns before the read, so the source is never handed a null buffer.
  XSizedHandle empty(kText, 2);
  EXPECT_EQ(empty.GetByteCount(), 0);
}

TEST_F(SizedHandle, FailuresLeaveNoHandleBehind) {
  EXPECT_THROW(XSizedHandle(kText, 99), CResourceException);
  source.failRead = true;
  // The size query succeeds here, so the exception comes from the read, after the 15 bytes were
  // allocated and the handle locked.
  EXPECT_THROW(XSizedHandle(kText, 1), CFileException);
  source.failRead = false;
  source.forcedSize = -4;  // a size that cannot be
  EXPECT_THROW(XSizedHandle(kText, 1), CResourceException);
  // Clears the source for the last case only; TearDown still restores the one saved in SetUp.
  XSetSizedHandleSource(nullptr);
  EXPECT_THROW(XSizedHandle(kText, 1), CResourceException);
}

}  // namespace
