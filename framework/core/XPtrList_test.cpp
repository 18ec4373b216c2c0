/*
 * Exercises the ring list, the queue and the counted references, mostly with addresses taken from
 * a small static array as recognisable items. The ring tests compare whole walks with expected
 * vectors, so a wrong link shows up as a wrong order. The ownership tests watch a static count of
 * live objects instead; it is shared between tests, so each one has to bring it back to 0 before
 * it ends.
 */
#include "framework/core/XPtrList.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/core/XRefPtrList.h"
#include "framework/core/XString.h"
#include "platform/Alloc.h"
#include "platform/Exceptions.h"

namespace {

// Only the addresses matter, the values are never read; P takes 0 to 7.
int g_cells[8];
int* P(int i) {
  return &g_cells[i];
}

// Ends because GetNext turns the step from the tail back to the head into null.
std::vector<int*> Forward(const XPtrList<int*>& list) {
  std::vector<int*> out;
  for (XPosition p = list.GetHeadPosition(); p;) out.push_back(list.GetNext(p));
  return out;
}

// Follows prev links only, so together with Forward it exposes a node linked in just one
// direction.
std::vector<int*> Backward(const XPtrList<int*>& list) {
  std::vector<int*> out;
  for (XPosition p = list.GetTailPosition(); p;) out.push_back(list.GetPrev(p));
  return out;
}

TEST(XPtrListRing, OneNodeLinksToItselfAndLeavesNothingBehind) {
  XPtrList<int*> list;
  XPosition p = list.AddTail(P(0));
  EXPECT_EQ(p->next, p);
  EXPECT_EQ(p->prev, p);
  EXPECT_EQ(list.GetHeadPosition(), list.GetTailPosition());
  // GetNext moves the position it is given, so a copy walks and p stays valid for RemoveAt.
  XPosition walk = p;
  list.GetNext(walk);
  EXPECT_EQ(walk, nullptr);
  EXPECT_EQ(list.RemoveAt(p), 0);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(list.GetHeadPosition(), nullptr);
  EXPECT_TRUE(list.IsEmpty());
}

TEST(XPtrListRing, InsertingAroundTheHeadAndTail) {
  XPtrList<int*> list;
  list.AddTail(P(1));
  list.AddTail(P(2));
  list.AddHead(P(0));
  XPosition head = list.GetHeadPosition();
  list.InsertBefore(head, P(3));                   // the new head
  list.InsertAfter(list.GetTailPosition(), P(4));  // the new tail; the head stays
  // The ring is 3, 0, 1, 2, 4 at this point, so index 1 is P(0) and P(5) lands between P(0) and
  // P(1).
  list.InsertAfter(list.NodeAt(1), P(5));
  list.InsertBefore(nullptr, P(6));
  EXPECT_EQ(Forward(list), (std::vector<int*>{P(6), P(3), P(0), P(5), P(1), P(2), P(4)}));
  EXPECT_EQ(Backward(list), (std::vector<int*>{P(4), P(2), P(1), P(5), P(0), P(3), P(6)}));
  EXPECT_EQ(list.GetCount(), 7);
}

TEST(XPtrListRing, IndexesFromEitherEnd) {
  XPtrList<int*> list;
  for (int i = 0; i < 7; ++i) list.AddTail(P(i));
  EXPECT_EQ(list.NodeAt(-1), nullptr);
  EXPECT_EQ(list.NodeAt(7), nullptr);
  // With seven nodes index 3 is equally far from both ends, so the loop covers walks from either
  // side and the tie.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(list.GetAt(list.FindIndex(i)), P(i)) << i;
  EXPECT_EQ(XPtrListBase::StepPosition(list.NodeAt(2), 2, 5), list.NodeAt(5));
  EXPECT_EQ(XPtrListBase::StepPosition(list.NodeAt(5), 5, 1), list.NodeAt(1));
  EXPECT_EQ(XPtrList<int*>().NodeAt(0), nullptr);
}

TEST(XPtrListRing, FindStartsAfterTheStartNode) {
  XPtrList<int*> list;
  for (int i : {1, 2, 1, 3}) list.AddTail(P(i));
  XPosition first = list.Find(P(1));
  EXPECT_EQ(first, list.NodeAt(0));
  // The start node itself is skipped, so the search from index 0 finds the duplicate at index 2.
  EXPECT_EQ(list.Find(P(1), first), list.NodeAt(2));
  EXPECT_EQ(list.Find(P(1), list.NodeAt(2)), nullptr);  // no wrap to the head
  EXPECT_EQ(list.Find(P(7)), nullptr);
}

TEST(XPtrListRing, FrontAndBackRemovalAndSetAt) {
  XPtrList<int*> list;
  EXPECT_THROW(list.RemoveTail(), XRangeException);
  EXPECT_THROW(list.GetHead(), XRangeException);
  for (int i = 0; i < 4; ++i) list.AddTail(P(i));
  EXPECT_EQ(list.GetHead(), P(0));
  EXPECT_EQ(list.RemoveHead(), P(0));
  EXPECT_EQ(list.RemoveTail(), P(3));
  // A null item is an ordinary item; only a null position means none.
  list.SetAt(list.GetHeadPosition(), nullptr);
  EXPECT_EQ(Forward(list), (std::vector<int*>{nullptr, P(2)}));
  *list.GetItemPtr(list.GetTailPosition()) = P(5);
  EXPECT_EQ(list.GetTail(), P(5));
  list.RemoveAll();
  EXPECT_TRUE(list.IsEmpty());
  list.AddTail(P(1));  // usable after clearing
  list.FreeNodes();
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(list.GetHeadPosition(), nullptr);
}

TEST(XPtrListRing, RemovingWhileIterating) {
  XPtrList<int*> list;
  for (int i = 0; i < 6; ++i) list.AddTail(P(i));
  for (XPosition p = list.GetHeadPosition(); p;) {
    // GetNext has to move p on before the node is freed. RemoveAt clears the position it is given,
    // so passing p itself would end the loop early.
    XPosition here = p;
    int* item = list.GetNext(p);
    // The pointer difference is the cell index, so 0, 2 and 4 go, the head among them.
    if ((item - g_cells) % 2 == 0) list.RemoveAt(here);
  }
  EXPECT_EQ(Forward(list), (std::vector<int*>{P(1), P(3), P(5)}));
}

// Only the default constructor raises the count, so instances must not be copied.
struct Counted {
  static inline int alive = 0;
  Counted() { ++alive; }
  virtual ~Counted() { --alive; }
};

TEST(XPtrListItems, DeleteAllDeletesAndTheOthersNever) {
  {
    XPtrList<Counted*> list;
    for (int i = 0; i < 3; ++i) list.AddTail(new Counted);
    list.DeleteAll();
    EXPECT_EQ(Counted::alive, 0);
    EXPECT_TRUE(list.IsEmpty());
  }
  // A local object: a list that deleted it would drop the count to 0 and destroy it twice.
  Counted kept;
  {
    XPtrList<Counted*> list;
    list.AddTail(&kept);
    list.RemoveAll();
    // Left in the list on purpose, so that the destructor also runs with a node to free.
    list.AddTail(&kept);
  }
  EXPECT_EQ(Counted::alive, 1);
}

TEST(XPtrListItems, ValuesInPlaceOfPointers) {
  XPtrList<XString> names;
  names.AddTail("b.txt");
  names.AddHead("a.txt");
  EXPECT_EQ(names.GetHead(), "a.txt");
  EXPECT_NE(names.Find(XString("b.txt")), nullptr);
  EXPECT_EQ(names.RemoveTail(), "b.txt");
  EXPECT_EQ(names.GetCount(), 1);
}

// The node is allocated before it is linked, so a failed allocation throws while links and count
// are still untouched.
TEST(XPtrListItems, OutOfMemoryLeavesTheListAsItWas) {
  XPtrList<int*> list;
  list.AddTail(P(0));
  {
    platform::ScopedAllocFailure fail;
    EXPECT_THROW(list.AddTail(P(1)), CMemoryException);
    EXPECT_THROW(list.InsertBefore(list.GetHeadPosition(), P(2)), CMemoryException);
  }
  EXPECT_EQ(Forward(list), std::vector<int*>{P(0)});
}

TEST(XPtrQueueTest, OldestFirstAndNullWhenEmpty) {
  XPtrQueue<int> queue;
  EXPECT_TRUE(queue.IsEmpty());
  EXPECT_EQ(queue.Dequeue(), nullptr);
  queue.Enqueue(P(1));
  queue.Enqueue(P(2));
  EXPECT_EQ(queue.Dequeue(), P(1));
  EXPECT_EQ(queue.Dequeue(), P(2));
  EXPECT_EQ(queue.Dequeue(), nullptr);
}

TEST(XRefPtrListTest, TheLastReferenceDeletesTheObjectOnce) {
  XRefPtrList<Counted> list;
  {
    XCountedPtr<Counted> ref(new Counted);
    list.AddTail(ref);
    list.InsertAfter(nullptr, ref);
    // One use for ref and one for each of the two nodes.
    EXPECT_EQ(ref.GetUseCount(), 3);
    EXPECT_EQ(list.Find(ref), list.GetHeadPosition());
  }
  EXPECT_EQ(Counted::alive, 1);
  XPosition p = list.GetHeadPosition();
  // Two uses remain once ref is gone; this removal leaves one, and the next one deletes the
  // object.
  list.RemoveAt(p);
  EXPECT_EQ(Counted::alive, 1);
  p = list.GetHeadPosition();
  list.RemoveAt(p);
  EXPECT_EQ(Counted::alive, 0);

  // The temporary dies at the end of the statement, leaving the node as the only owner.
  list.AddTail(XCountedPtr<Counted>(new Counted));
  list.AddTail(XCountedPtr<Counted>(new Counted));
  list.RemoveAll();
  EXPECT_EQ(Counted::alive, 0);
}

TEST(XRefPtrListTest, CountedPointersShareAndAssign) {
  XCountedPtr<Counted> empty(nullptr);
  EXPECT_FALSE(empty);
  XCountedPtr<Counted> a(new Counted), b(new Counted);
  XCountedPtr<Counted> c = a;
  // Equal objects return early from the assignment, so the uses stay at a and c.
  c = c;
  EXPECT_EQ(a.GetUseCount(), 2);
  c = b;  // a's object keeps one use
  EXPECT_EQ(Counted::alive, 2);
  // This takes the last use of a's old object and deletes it; b's object is now held by a, b and
  // c.
  a = b;
  EXPECT_EQ(Counted::alive, 1);
  EXPECT_EQ(b.GetUseCount(), 3);
  EXPECT_TRUE(a == c);
  {
    platform::ScopedAllocFailure fail;
    EXPECT_THROW(XCountedPtr<Counted>(new Counted), CMemoryException);
  }
  EXPECT_EQ(Counted::alive, 1);  // the object was not leaked
}

}  // namespace
