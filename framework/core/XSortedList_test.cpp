/*
 * Exercises the sorted list, its pointer and string forms and the map through their public calls.
 * The random test runs a std::multiset beside the list as a model, and the others use small inputs
 * whose order can be worked out by hand. CheckInvariants yields null when the tree is sound and
 * otherwise a text naming the fault, so a test can ask for it after a change that might leave the
 * links wrong. Refused removals and lookups are checked through the message they trace as well as
 * through their result.
 */
#include "framework/core/XSortedList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <vector>

#include "platform/Alloc.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"

namespace {

using IntList = XSortedList<int>;

// GetNext hands back the item at p and moves p to the following node, so the loop has no step of
// its own and ends when p becomes null.
std::vector<int> Items(const IntList& list) {
  std::vector<int> out;
  for (ZRBNode* p = list.First(); p;) out.push_back(list.GetNext(p));
  return out;
}

TEST(XSortedListTree, RandomInsertsAndRemovesKeepTheInvariants) {
  // The fixed seed gives the same sequence on every run, so the step number printed by a failure
  // can be reached again.
  std::mt19937 rng(20240601);
  IntList list;
  std::multiset<int> model;
  for (int step = 0; step < 4000; ++step) {
    const int key = static_cast<int>(rng() % 64);  // many ties
    const unsigned op = rng() % 10;
    // Half of the steps insert, three in ten remove by value and two in ten remove by index. An
    // empty model forces an insert, which also keeps the modulo by model.size() below from
    // dividing by zero.
    if (op < 5 || model.empty()) {
      list.Insert(key);
      model.insert(key);
    } else if (op < 8) {
      const bool present = model.count(key) > 0;
      // The capture lives inside this branch, so each removal starts with a fresh one and a
      // message from an earlier step can't satisfy the check.
      platform::TraceCapture trace;
      EXPECT_EQ(list.Remove(key), present);
      EXPECT_EQ(trace.Contains("Can't delete a node not in the list!"), !present);
      // Erasing through an iterator drops one of several equal keys, as Remove does. Erasing by
      // key would drop every tie and leave the model shorter than the list.
      if (present) model.erase(model.find(key));
    } else {
      const int index = static_cast<int>(rng() % model.size());
      ZRBNode* node = list.NodeAt(index);
      ASSERT_NE(node, nullptr);
      ASSERT_EQ(list.FindPosition(node), index);
      // The key is read from the node here because RemoveNode takes the node out on the next line.
      model.erase(model.find(IntList::GetNodeData(node)));
      list.RemoveNode(node);
    }
    // Checking after every step pins a fault to the operation that caused it. The fault text is
    // streamed just when the assertion fails, so a null is not printed.
    const char* fault = list.CheckInvariants();
    ASSERT_EQ(fault, nullptr) << fault << " at step " << step;
    ASSERT_EQ(list.GetCount(), static_cast<int32_t>(model.size()));
    ASSERT_EQ(list.Contains(key), model.count(key) > 0);
    // The full comparison walks the whole list, so it runs at steps 0, 97, 194 and so on. It
    // checks the order twice, by following the nodes and by looking up each index.
    if (step % 97 == 0) {
      ASSERT_EQ(Items(list), std::vector<int>(model.begin(), model.end()));
      int i = 0;
      for (int v : model) ASSERT_EQ(*list.ItemAt(i++), v);
    }
  }
}

TEST(XSortedListTree, IndexesAndPositionsAtTheEdges) {
  IntList list;
  EXPECT_EQ(list.NodeAt(0), nullptr);
  EXPECT_EQ(list.First(), nullptr);
  EXPECT_EQ(list.Last(), nullptr);
  // Sorted, the four items are 1, 3, 5, 9, so index 3 is the last valid one and 4 is one past the
  // end.
  for (int v : {5, 1, 9, 3}) list.Insert(v);
  EXPECT_EQ(list.NodeAt(-1), nullptr);
  EXPECT_EQ(list.NodeAt(4), nullptr);
  EXPECT_EQ(list.NodeAt(3), list.Last());
  EXPECT_EQ(list.NodeAt(0), list.First());
  EXPECT_EQ(list.FindPosition(list.Last()), 3);

  IntList other;
  // A node that belongs to another list has no position in this one: the call answers -1 and
  // traces a message instead of raising.
  ZRBNode* foreign = other.Insert(7);
  platform::TraceCapture trace;
  EXPECT_EQ(list.FindPosition(foreign), -1);
  EXPECT_TRUE(trace.Contains("FindPosition couldn't find the position!"));

  // GetPrev mirrors GetNext: it returns the item at p and steps towards the front, leaving p null
  // after the first item.
  ZRBNode* p = list.Last();
  std::vector<int> backwards;
  while (p) backwards.push_back(list.GetPrev(p));
  EXPECT_EQ(backwards, (std::vector<int>{9, 5, 3, 1}));
}

TEST(XSortedListTree, RemovingMovesFirstAndLast) {
  IntList list;
  // Taking out 1 and then 3 makes 2 both the first and the last item. Removing that single node
  // must then clear both ends, not just the count.
  for (int v : {2, 1, 3}) list.Insert(v);
  list.RemoveNode(list.First());
  EXPECT_EQ(IntList::GetNodeData(list.First()), 2);
  list.RemoveNode(list.Last());
  EXPECT_EQ(IntList::GetNodeData(list.Last()), 2);
  list.RemoveNode(list.First());
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(list.First(), nullptr);
  EXPECT_EQ(list.Last(), nullptr);
  EXPECT_EQ(list.CheckInvariants(), nullptr);
  list.Insert(4);  // the emptied list works again
  EXPECT_EQ(Items(list), std::vector<int>{4});
}

TEST(XSortedListTree, RemovingEachNodeAsItIsHandedOutEmptiesTheList) {
  IntList list;
  // 200 inserts over 17 values leave 12 copies of each of 0 to 12 and 11 copies of each of 13 to
  // 16, so most removals happen among equal neighbours.
  for (int i = 0; i < 200; ++i) list.Insert(i % 17);
  int seen = 0;
  for (ZRBNode* p = list.First(); p;) {
    // NextNode moves p on before it returns the node, so p already stands on the following node
    // when this one is removed. Removing first and stepping afterwards would read a node that is
    // gone.
    list.RemoveNode(list.NextNode(p));
    ++seen;
  }
  EXPECT_EQ(seen, 200);
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(list.CheckInvariants(), nullptr);
}

TEST(XSortedListTree, EqualItemsAreAllKept) {
  IntList list;
  for (int i = 0; i < 3; ++i) list.Insert(8);
  EXPECT_EQ(list.GetCount(), 3);
  EXPECT_EQ(Items(list), (std::vector<int>{8, 8, 8}));
  list.RemoveAll();
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(list.CheckInvariants(), nullptr);
}

TEST(XSortedListTree, TheItemAfterTheLimitRaisesAndChangesNothing) {
  IntList list;
  for (int i = 0; i < XSortedListBase::kMaxCount; ++i) list.Insert(i);
  // The list is exactly full here. The value -1 would sort before all the others, so a half-done
  // insert would show up as a changed front as well as a changed count.
  EXPECT_THROW(list.Insert(-1), XRangeException);
  // The node form takes charge of the node also when it refuses it.
  EXPECT_THROW(list.Insert(new IntList::Node(-2)), XRangeException);
  EXPECT_EQ(list.GetCount(), XSortedListBase::kMaxCount);
  EXPECT_EQ(list.CheckInvariants(), nullptr);
  EXPECT_FALSE(list.Contains(-1));
  // The limit applies to the items held now, not to the inserts made so far: one removal makes
  // room for one insert.
  list.RemoveNode(list.First());
  list.Insert(-1);
  EXPECT_EQ(IntList::GetNodeData(list.First()), -1);
}

TEST(XSortedListTree, OutOfMemoryLinksNothing) {
  IntList list;
  list.Insert(1);
  {
    // The inner braces end the forced failure before the list is read back.
    platform::ScopedAllocFailure fail;
    EXPECT_THROW(list.Insert(2), CMemoryException);
  }
  EXPECT_EQ(Items(list), std::vector<int>{1});
}

// An item whose copies can be made to throw, and whose comparison too.
struct Fragile {
  // A positive number lets that many copies succeed and counts down to 0. From then on each copy
  // throws until a test sets the field again. Being static, it is shared by all Fragile objects.
  static inline int copiesLeft = -1;  // -1: never throw
  static inline bool compareThrows = false;
  int v;
  explicit Fragile(int value) : v(value) {}
  Fragile(const Fragile& o) : v(o.v) {
    if (copiesLeft == 0) throw CUserException();
    if (copiesLeft > 0) --copiesLeft;
  }
  friend bool operator<(const Fragile& a, const Fragile& b) {
    if (compareThrows) throw CUserException();
    return a.v < b.v;
  }
  friend bool operator==(const Fragile& a, const Fragile& b) { return a.v == b.v; }
};

TEST(XSortedListCopy, AssignmentCopiesAndRollsBackWhenACopyThrows) {
  XSortedList<Fragile> a, b;
  for (int v : {1, 2, 3}) a.Insert(Fragile(v));
  for (int v : {7, 8}) b.Insert(Fragile(v));
  a = a;  // nothing happens
  EXPECT_EQ(a.GetCount(), 3);

  // Copying 7 uses up the one allowed copy, and copying 8 throws. By then part of the new contents
  // exists, yet a must still hold 1, 2, 3.
  Fragile::copiesLeft = 1;  // the second copy throws
  EXPECT_THROW(a = b, CUserException);
  // Set back at once, since the switch is global and would make later copies throw too.
  Fragile::copiesLeft = -1;
  ASSERT_EQ(a.GetCount(), 3);
  std::vector<int> kept;
  for (ZRBNode* p = a.First(); p;) kept.push_back(a.GetNext(p).v);
  EXPECT_EQ(kept, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(a.CheckInvariants(), nullptr);

  a = b;
  EXPECT_EQ(a.GetCount(), 2);
  EXPECT_NE(a.First(), b.First());  // copies, not shared nodes
  EXPECT_EQ(a.GetNodeData(a.First()).v, 7);

  Fragile::compareThrows = true;
  // Finding the place for 9 needs a comparison, which throws before the new node is linked, so the
  // count stays at 2.
  EXPECT_THROW(a.Insert(Fragile(9)), CUserException);
  Fragile::compareThrows = false;
  EXPECT_EQ(a.GetCount(), 2);
  EXPECT_EQ(a.CheckInvariants(), nullptr);
}

TEST(XSortedListStrings, ByteWiseOrderAndOwnCopies) {
  XSortedList<XString> list;
  XString name("beta");
  list.Insert(name);
  // Changing name after the insert must not reach the list: "beta" is still expected below.
  name.assign("changed");
  list.Insert(XString("\xE9t\xE9"));  // high bytes sort after ASCII
  list.Insert(XString("Alpha"));
  list.Insert(XString("alpha"));
  list.Insert(XString("alph"));
  std::vector<std::string> order;
  for (ZRBNode* p = list.First(); p;) order.push_back(list.GetNext(p).c_str());
  // Uppercase 'A' (0x41) sorts before 'a' (0x61), and a string sorts before a longer one that it
  // begins, so "alph" comes before "alpha".
  EXPECT_EQ(order, (std::vector<std::string>{"Alpha", "alph", "alpha", "beta", "\xE9t\xE9"}));
  EXPECT_TRUE(list.Remove(XString("alph")));
  EXPECT_FALSE(list.Contains(XString("alph")));
  EXPECT_NE(list.Find(XString("beta")), nullptr);
}

TEST(XSortedByPtrList, AddressOrderAndDuplicates) {
  // Elements of one array have addresses that rise with the index, which makes the expected order
  // certain. The values in the cells play no part.
  int cells[4];
  XSortedByPtrList<int*> set;
  for (int* p : {&cells[2], &cells[0], &cells[3], &cells[0]}) set.Add(p);
  std::vector<int*> seen;
  for (ZRBNode* p = set.First(); p;) seen.push_back(set.GetNext(p));
  EXPECT_EQ(seen, (std::vector<int*>{&cells[0], &cells[0], &cells[2], &cells[3]}));
  // Each Remove takes out one occurrence, so the address added twice is still found after the
  // first call and gone after the second.
  EXPECT_TRUE(set.Remove(&cells[0]));
  EXPECT_TRUE(set.Contains(&cells[0]));
  EXPECT_TRUE(set.Remove(&cells[0]));
  EXPECT_FALSE(set.Contains(&cells[0]));
  EXPECT_FALSE(set.Contains(&cells[1]));
}

TEST(XMapTest, FindReplaceAndRemove) {
  XMap<uint32_t, XString> map;
  map.Insert(7, "seven");
  map.Insert(0xFFFFFFFFu, "top");  // unsigned: sorts last
  map.Insert(1, "one");
  ASSERT_NE(map.Lookup(7), nullptr);
  EXPECT_EQ(*map.Lookup(7), "seven");
  EXPECT_EQ(map.Lookup(8), nullptr);
  EXPECT_EQ(map.GetNodeData(map.Last()).key, 0xFFFFFFFFu);

  map.SetAt(7, "SEVEN");  // replaces
  map.SetAt(3, "three");  // adds
  // Three inserts plus the one new key 3 make 4. Setting key 7 again must not add a second entry.
  EXPECT_EQ(map.GetCount(), 4);
  EXPECT_EQ(*map.Lookup(7), "SEVEN");

  EXPECT_TRUE(map.RemoveKey(1));
  // The capture starts after the successful removal, so the message can come just from the
  // repeated one.
  platform::TraceCapture trace;
  EXPECT_FALSE(map.RemoveKey(1));
  EXPECT_TRUE(trace.Contains("Can't delete a node not in the list!"));
  std::vector<uint32_t> keys;
  for (ZRBNode* p = map.First(); p;) keys.push_back(map.GetNext(p).key);
  EXPECT_EQ(keys, (std::vector<uint32_t>{3, 7, 0xFFFFFFFFu}));

  // With a signed key type -1 sorts first. The same 32 bits as an unsigned key would be 0xFFFFFFFF
  // and sort last, as in the map above.
  XMap<int32_t, int> signedMap;
  signedMap.Insert(-1, 0);
  signedMap.Insert(1, 0);
  EXPECT_EQ(signedMap.GetNodeData(signedMap.First()).key, -1);
}

// A key without operators, ordered by its own rule (second field first).
struct PairKey {
  int a, b;
};
// Compare answers a negative number, 0 or a positive one. It compares with < instead of
// subtracting, so large fields of opposite sign can't overflow. For {2, 1} and {1, 2} the second
// fields decide, 1 < 2, and the result is -1.
struct PairKeyOrder {
  static int Compare(const PairKey& x, const PairKey& y) {
    if (x.b != y.b) return x.b < y.b ? -1 : 1;
    if (x.a != y.a) return x.a < y.a ? -1 : 1;
    return 0;
  }
};

TEST(XMapTest, KeysWithTheirOwnOrder) {
  XMap<PairKey, int, PairKeyOrder> map;
  map.Insert({5, 1}, 51);
  map.Insert({1, 2}, 12);
  map.Insert({2, 1}, 21);
  std::vector<int> values;
  for (ZRBNode* p = map.First(); p;) values.push_back(map.GetNext(p).value);
  // The two keys whose second field is 1 come first, ordered by their first field: {2, 1}, {5, 1},
  // then {1, 2}.
  EXPECT_EQ(values, (std::vector<int>{21, 51, 12}));
  EXPECT_EQ(*map.Lookup({1, 2}), 12);
  // The key {2, 2} shares its second field with {1, 2}, but a match needs Compare to answer 0 for
  // both fields.
  EXPECT_EQ(map.Lookup({2, 2}), nullptr);

  XMap<PairKey, int, PairKeyOrder> copy;
  copy = map;
  EXPECT_EQ(copy.GetCount(), 3);
  EXPECT_EQ(copy.CheckInvariants(), nullptr);
}

}  // namespace
