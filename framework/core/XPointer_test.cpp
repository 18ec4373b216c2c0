/*
 * Checks the reference count, the shared block built on it and the byte helpers beneath. Counted
 * reports its hooks and its destruction through pointers to the test's locals, so a test can still
 * look at them after the object is gone. The block tests compare addresses to tell sharing from
 * copying, and contents to show what a resize or a detach keeps.
 */
#include "framework/core/XPointer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "framework/core/XBytes.h"
#include "framework/core/XReferenceCounted.h"
#include "platform/Exceptions.h"

namespace {

// Counts its hooks; keeps the base behaviour (deletion) unless told not to.
class Counted : public XReferenceCounted {
 public:
  Counted(int32_t initial, int* firsts, bool* deleted, bool deletes = true)
      : XReferenceCounted(initial), m_firsts(firsts), m_deleted(deleted), m_deletes(deletes) {}
  ~Counted() override { *m_deleted = true; }

 protected:
  void OnFirstReference() override { ++*m_firsts; }
  void OnLastReference() override {
    // Deletion is the base's work, so skipping this call lets an object outlive its last
    // reference.
    if (m_deletes) XReferenceCounted::OnLastReference();
  }

 private:
  int* m_firsts;
  bool* m_deleted;
  bool m_deletes;
};

TEST(XReferenceCounted, FirstReferenceHookOnlyWhenCountRisesFromZero) {
  int firsts = 0;
  bool deleted = false;
  // The object is on the stack, so its deletion must be turned off: deleting it would be undefined
  // behaviour.
  Counted object(0, &firsts, &deleted, false);
  object.AddReference();
  EXPECT_EQ(firsts, 1);
  object.AddReference();
  EXPECT_EQ(firsts, 1);
  EXPECT_EQ(object.GetReferenceCount(), 2);
  object.RemoveReference();
  object.RemoveReference();
  object.RemoveReference();  // below 0: nothing further
  EXPECT_EQ(object.GetReferenceCount(), -1);
  EXPECT_EQ(firsts, 1);
}

TEST(XReferenceCounted, LastReferenceDeletesInTheBase) {
  int firsts = 0;
  bool deleted = false;
  // Starts with two references: the first removal must leave the object alive and the second must
  // delete it.
  auto* object = new Counted(2, &firsts, &deleted);
  object->RemoveReference();
  EXPECT_FALSE(deleted);
  object->RemoveReference();
  EXPECT_TRUE(deleted);
}

TEST(XReferenceCounted, CountIsExactWhenTwoThreadsChangeIt) {
  int firsts = 0;
  bool deleted = false;
  // The initial reference is held throughout, so the balanced pairs in the two threads cannot
  // bring the count to 0 and delete the object early. A lost update would show as a final count
  // other than 1.
  auto* object = new Counted(1, &firsts, &deleted);
  auto churn = [object] {
    for (int i = 0; i < 20000; ++i) {
      object->AddReference();
      object->RemoveReference();
    }
  };
  std::thread a(churn), b(churn);
  a.join();
  b.join();
  EXPECT_EQ(object->GetReferenceCount(), 1);
  EXPECT_FALSE(deleted);
  object->RemoveReference();
  EXPECT_TRUE(deleted);
}

// Copies the text without its terminating zero; the block must be at least as long as the text.
void Fill(XPointer& p, const char* text) {
  std::memcpy(p.GetPtr(), text, std::strlen(text));
}

// Takes the length from the block, so zero bytes in it are compared too.
std::string Bytes(const XPointer& p) {
  return std::string(static_cast<const char*>(p.GetPtr()), static_cast<size_t>(p.GetSize()));
}

TEST(XPointer, CopiesShareTheBlockUntilDetached) {
  XPointer a(4, false);
  Fill(a, "abcd");
  XPointer b(a);
  // Begins with a block of its own, so the assignment has to release one block and share another.
  XPointer c(1);
  c = a;
  EXPECT_EQ(b.GetPtr(), a.GetPtr());
  EXPECT_EQ(c.GetPtr(), a.GetPtr());

  b.Detach();
  EXPECT_NE(b.GetPtr(), a.GetPtr());
  EXPECT_EQ(Bytes(b), "abcd");
  static_cast<char*>(b.GetPtr())[0] = 'X';
  EXPECT_EQ(Bytes(a), "abcd");  // the other holders keep the old bytes
  EXPECT_EQ(Bytes(c), "abcd");

  const void* own = b.GetPtr();
  b.Detach();  // not shared: untouched
  EXPECT_EQ(b.GetPtr(), own);
  EXPECT_EQ(Bytes(b), "Xbcd");
}

TEST(XPointer, SetSizeReplacesTheBlockForEverySharer) {
  XPointer a(6, false);
  Fill(a, "abcdef");
  XPointer b(a);
  a.SetSize(3);
  EXPECT_EQ(b.GetSize(), 3);
  EXPECT_EQ(Bytes(b), "abc");
  // Growing from 3 to 8 keeps "abc" and adds five zeros; the "def" cut off before does not come
  // back.
  b.SetSize(8, true);
  EXPECT_EQ(a.GetPtr(), b.GetPtr());
  // The explicit length is needed because the string constructor would otherwise stop at the first
  // zero.
  EXPECT_EQ(Bytes(a), std::string("abc\0\0\0\0\0", 8));
}

TEST(XPointer, ZeroFillAndEmptyBlocks) {
  XPointer zeroed(16, true);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(static_cast<char*>(zeroed.GetPtr())[i], 0);
  XPointer e1(0), e2(0);
  EXPECT_NE(e1.GetPtr(), nullptr);
  EXPECT_NE(e1.GetPtr(), e2.GetPtr());  // an empty block is still a distinct block
  EXPECT_EQ(e1.GetSize(), 0);
}

TEST(XPointer, NegativeSizeIsRefusedAsOutOfMemory) {
  EXPECT_THROW(XPointer(-1), CMemoryException);
  XPointer p(2);
  Fill(p, "ok");
  // The refusal comes before the old block is touched, so its bytes must still be there.
  EXPECT_THROW(p.SetSize(-5), CMemoryException);
  EXPECT_EQ(Bytes(p), "ok");
}

TEST(XBytes, MoveHandlesOverlapAndZeroClears) {
  char buffer[] = "abcdef";
  // Source and target overlap by three bytes. A plain forward copy would repeat the first letter
  // and give "aaaaaf"; the next move overlaps the other way round.
  XMoveBytes(buffer + 1, buffer, 4);
  EXPECT_STREQ(buffer, "aabcdf");
  XMoveBytes(buffer, buffer + 2, 3);
  EXPECT_STREQ(buffer, "bcdcdf");
  XZeroBytes(buffer + 1, 2);
  EXPECT_EQ(buffer[0], 'b');
  EXPECT_EQ(buffer[1], 0);
  EXPECT_EQ(buffer[2], 0);
  XZeroBytes(buffer, -3);  // nothing for a negative count
  EXPECT_EQ(buffer[0], 'b');
}

}  // namespace
