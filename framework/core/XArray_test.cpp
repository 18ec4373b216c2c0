/*
 * Checks the array's contents, spare slots and element lifetimes through insertions, removals,
 * resizing and failed copies or allocations. The element type counts its live objects in a static,
 * one per instantiation, so a leak or a double destruction shows up as a wrong count. A second
 * static makes the copy constructor throw after a chosen number of copies. The typed test runs
 * both element kinds because the array opens a gap in place only when moving cannot throw.
 */
#include "framework/core/XArray.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/XString.h"
#include "platform/Alloc.h"
#include "platform/Exceptions.h"

namespace {

// An element that counts the live ones and whose copies can be made to
// throw. NothrowMove picks whether moving may throw too (it copies then).
template <bool NothrowMove>
struct Elem {
  static inline int alive = 0;
  static inline int copiesLeft = -1;  // -1: never throw
  int v = 0;
  Elem() { ++alive; }
  explicit Elem(int value) : v(value) { ++alive; }
  Elem(const Elem& o) : v(o.v) {
    if (copiesLeft == 0) throw CUserException();
    if (copiesLeft > 0) --copiesLeft;
    ++alive;
  }
  // When this may throw, std::move_if_noexcept picks the copy constructor instead, so moving
  // elements to a new block also uses up copiesLeft.
  Elem(Elem&& o) noexcept(NothrowMove) : v(o.v) { ++alive; }
  Elem& operator=(const Elem& o) = default;
  Elem& operator=(Elem&& o) noexcept = default;
  ~Elem() { --alive; }
};

template <class E>
std::vector<int> Values(const XArray<E>& a) {
  std::vector<int> out;
  for (int32_t i = 0; i < a.GetCount(); ++i) out.push_back(a[i].v);
  return out;
}

template <class E>
class XArrayTyped : public ::testing::Test {};
using ElemTypes = ::testing::Types<Elem<true>, Elem<false>>;
TYPED_TEST_SUITE(XArrayTyped, ElemTypes);

TYPED_TEST(XArrayTyped, AThrowingCopyLeavesTheArrayAsItWas) {
  using E = TypeParam;
  {
    XArray<E> a;
    for (int i = 0; i < 3; ++i) a.Add(E(i));  // 1 spare
    const int alive = E::alive;
    // InsertAt first copies its argument into a local, which uses up the one copy allowed.
    E::copiesLeft = 1;  // the first copy into the array throws
    EXPECT_THROW(a.InsertAt(1, E(9)), CUserException);
    // One copy goes to the local and one into the new block; the next throws, and the block is
    // dropped with the old one untouched.
    E::copiesLeft = 2;  // the second, in a new block
    EXPECT_THROW(a.InsertAt(0, E(9), 4), CUserException);
    E::copiesLeft = -1;
    EXPECT_EQ(Values(a), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(a.GetSpare(), 1);
    EXPECT_EQ(E::alive, alive);

    // With 1 spare slot the block grows to 3 + max(4, 2) = 7 slots, leaving 2 spare for the next
    // insertion.
    a.InsertAt(1, E(7), 2);
    EXPECT_EQ(Values(a), (std::vector<int>{0, 7, 7, 1, 2}));
    a.InsertAt(0, a[4], 2);  // an element of its own
    EXPECT_EQ(Values(a), (std::vector<int>{2, 2, 0, 7, 7, 1, 2}));
    a.RemoveAt(2, 3);
    EXPECT_EQ(Values(a), (std::vector<int>{2, 2, 1, 2}));
    EXPECT_EQ(E::alive, 4);
  }
  EXPECT_EQ(E::alive, 0);
}

TEST(XArrayGrowth, FollowsThePointerArrayRule) {
  XArray<int> a;
  EXPECT_EQ(a.GetSpare(), 4);
  for (int i = 0; i < 5; ++i) a.Add(i);
  // The fifth element found no spare slot, so the block went to 4 + 4 = 8 slots, 3 of them free.
  EXPECT_EQ(a.GetSpare(), 3);
  for (int i = 5; i < 9; ++i) a.Add(i);
  EXPECT_EQ(a.GetCount() + a.GetSpare(), 12);
  a.SetGrowBy(0);
  a.InsertAt(0, -1, 5);  // 3 spare: grows by max(0, 5)
  EXPECT_EQ(a.GetSpare(), 0);
  EXPECT_EQ(a[0], -1);
  EXPECT_EQ(a[5], 0);
  EXPECT_EQ(a[13], 8);
}

TEST(XArrayCount, NewElementsAreDefaultMadeAndDroppedOnesDestroyed) {
  using E = Elem<true>;
  {
    XArray<E> a;
    a.Add(E(5));
    a.SetCount(10);
    EXPECT_EQ(a.GetCount(), 10);
    EXPECT_EQ(E::alive, 10);
    EXPECT_EQ(a[0].v, 5);
    EXPECT_EQ(a[9].v, 0);
    // The block was made with 1 + 13 = 14 slots, and 10 are now in use.
    EXPECT_EQ(a.GetSpare(), 4);
    a.SetCount(2);  // 12 spare: trimmed to the step
    EXPECT_EQ(E::alive, 2);
    EXPECT_EQ(a.GetSpare(), 4);
    a.Reallocate(3, 0);
    EXPECT_EQ(a.GetCount(), 3);
    EXPECT_EQ(a.GetSpare(), 0);
    EXPECT_EQ(Values(a), (std::vector<int>{5, 0, 0}));
    EXPECT_THROW(a.SetCount(-1), XRangeException);
  }
  EXPECT_EQ(E::alive, 0);

  XArray<char> bytes;
  bytes.SetCount(3);
  EXPECT_EQ(bytes[2], 0);
}

TEST(XArrayItems, StringsAndOutOfMemory) {
  XArray<XString> names;
  names.Add("one");
  names.Add("two");
  names.InsertAt(1, "between");
  EXPECT_EQ(names[1], "between");
  EXPECT_EQ(names[2], "two");
  names.RemoveAll();
  EXPECT_TRUE(names.IsEmpty());

  XArray<int> a;
  for (int i = 0; i < 4; ++i) a.Add(i);
  {
    // Four elements fill the first block, so the fifth needs a new one, whose allocation fails
    // before the array changes.
    platform::ScopedAllocFailure fail;
    EXPECT_THROW(a.Add(4), CMemoryException);
  }
  EXPECT_EQ(a.GetCount(), 4);
  EXPECT_EQ(a[3], 3);
}

}  // namespace
