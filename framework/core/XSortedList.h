#pragma once
// The framework's ordered container: a red-black tree whose nodes also count
// their subtrees, so items are reached by index as well as by key. Equal
// items are allowed; a tie is placed by a random bit, so equal items may
// iterate in any order. A list holds at most 32767 items (the subtree count
// has 15 bits); one more raises XRangeException and changes nothing.
//
// Positions are node pointers. Iteration moves the position on before it
// hands out a node, so the caller may remove the node it has just received.

#include <cstdint>
#include <type_traits>

#include "framework/core/XString.h"
#include "framework/core/ZAlloc.h"

class XSortedListBase;

class ZRBNode : public ZHeapAllocated {
 public:
  ZRBNode() = default;
  virtual ~ZRBNode() = default;
  ZRBNode(const ZRBNode&) = delete;
  ZRBNode& operator=(const ZRBNode&) = delete;

  bool IsRed() const { return m_colorSize & 1; }
  // The nodes of the subtree rooted here, this one included.
  int32_t Size() const { return m_colorSize >> 1; }

 private:
  friend class XSortedListBase;
  void SetRed(bool red) { m_colorSize = static_cast<uint16_t>((m_colorSize & ~1u) | (red ? 1u : 0u)); }
  void SetSize(int32_t n) { m_colorSize = static_cast<uint16_t>((n << 1) | (m_colorSize & 1u)); }

  ZRBNode* m_parent = nullptr;
  ZRBNode* m_left = nullptr;
  ZRBNode* m_right = nullptr;
  uint16_t m_colorSize = 2;  // bit 0 red, bits 1-15 the subtree size
};

template <class T>
class ZRedBlackNode : public ZRBNode {
 public:
  explicit ZRedBlackNode(const T& item) : m_item(item) {}
  T& Item() { return m_item; }
  const T& Item() const { return m_item; }

 private:
  T m_item;
};

class XSortedListBase {
 public:
  static constexpr int32_t kMaxCount = 32767;

  XSortedListBase();
  virtual ~XSortedListBase();
  XSortedListBase(const XSortedListBase&) = delete;

  // Negative, 0 or positive as a's item sorts before, with or after b's.
  virtual int CompareNodes(const ZRBNode* a, const ZRBNode* b) const = 0;
  // A new node of this list's type holding a copy of the node's item.
  virtual ZRBNode* CopyNode(const ZRBNode* node) const = 0;

  int32_t GetCount() const { return m_count; }
  bool IsEmpty() const { return m_count == 0; }

  // Links the node into the tree and returns it; the list owns it from the
  // call on (also when the call throws: a full list deletes it).
  ZRBNode* Insert(ZRBNode* node);
  // Unlinks and deletes a node of this list.
  void RemoveNode(ZRBNode* node);
  // Deletes every node.
  void RemoveAll();

  // The first node met that compares equal to the key node, or null.
  ZRBNode* FindNode(const ZRBNode* key) const;
  // The node at a 0-based index in sorted order, null out of range.
  ZRBNode* NodeAt(int32_t index) const;
  // The node's 0-based index (linear); -1, traced, for a node not here.
  int32_t FindPosition(const ZRBNode* node) const;

  ZRBNode* First() const { return Real(m_first); }
  ZRBNode* Last() const { return Real(m_last); }
  // Returns the node at the position and moves the position to its
  // successor (predecessor), null past the end.
  ZRBNode* NextNode(ZRBNode*& position) const;
  ZRBNode* PrevNode(ZRBNode*& position) const;
  // The neighbours of a node, null at the ends.
  ZRBNode* Successor(const ZRBNode* node) const;
  ZRBNode* Predecessor(const ZRBNode* node) const;

  // For tests: checks the red-black rules, the subtree sizes, the order, the
  // links and the first and last nodes; answers a description of the first
  // broken rule, or null when all hold.
  const char* CheckInvariants() const;

 protected:
  // Rebuilds this list from copies of the other's items; when a copy throws,
  // the old contents come back and the exception passes on.
  void CopyFrom(const XSortedListBase& other);
  // The descent of FindNode, with the comparison of the key against a node.
  template <class Cmp>
  ZRBNode* Descend(Cmp compare) const {
    for (ZRBNode* c = m_root; c != m_nil;) {
      const int r = compare(c);
      if (r == 0) return c;
      c = r < 0 ? c->m_left : c->m_right;
    }
    return nullptr;
  }
  // Traces the missing-node line.
  static void TraceNotInList();
  // Raises XRangeException (traced) when the list is full.
  void CheckRoom() const;

 private:
  ZRBNode* Real(ZRBNode* node) const { return node == m_nil ? nullptr : node; }
  ZRBNode* Minimum(ZRBNode* node) const;
  ZRBNode* Maximum(ZRBNode* node) const;
  void RotateLeft(ZRBNode* x);
  void RotateRight(ZRBNode* x);
  void Transplant(ZRBNode* u, ZRBNode* v);
  void InsertFixup(ZRBNode* n);
  void RemoveFixup(ZRBNode* x);
  void DeleteTree(ZRBNode* node);
  const char* CheckSubtree(const ZRBNode* node, int32_t& blackHeight) const;

  int32_t m_count = 0;
  ZRBNode* m_root;
  ZRBNode* m_first;
  ZRBNode* m_last;
  ZRBNode m_sentinel;
  ZRBNode* const m_nil = &m_sentinel;
};

// The item order of a sorted list: less-than first (-1), then equality (0),
// else 1. A type with another order specialises it, or the list is given an
// order of its own (a struct with a static Compare) as its second argument.
template <class T>
struct XItemOrder {
  static int Compare(const T& a, const T& b) {
    if (a < b) return -1;
    if (a == b) return 0;
    return 1;
  }
};

// Pointers by address, unsigned.
template <>
struct XItemOrder<void*> {
  static int Compare(void* a, void* b) {
    const auto x = reinterpret_cast<uintptr_t>(a), y = reinterpret_cast<uintptr_t>(b);
    return x < y ? -1 : (x == y ? 0 : 1);
  }
};

// Strings byte by byte, unsigned.
template <>
struct XItemOrder<XString> {
  static int Compare(const XString& a, const XString& b) {
    const int r = a.compare(b);
    return r < 0 ? -1 : (r == 0 ? 0 : 1);
  }
};

template <class T, class Order = XItemOrder<T>>
class XSortedList : public XSortedListBase {
 public:
  using Node = ZRedBlackNode<T>;

  XSortedList() = default;
  XSortedList& operator=(const XSortedList& other) {
    CopyFrom(other);
    return *this;
  }

  // The item order of this list: negative, 0 or positive.
  virtual int Compare(const T& a, const T& b) const { return Order::Compare(a, b); }

  int CompareNodes(const ZRBNode* a, const ZRBNode* b) const override {
    return Compare(GetNodeData(a), GetNodeData(b));
  }
  ZRBNode* CopyNode(const ZRBNode* node) const override { return new Node(GetNodeData(node)); }

  // Inserts a copy of the item (an equal one already there stays).
  ZRBNode* Insert(const T& item) {
    CheckRoom();
    return XSortedListBase::Insert(new Node(item));
  }
  using XSortedListBase::Insert;

  ZRBNode* FindNode(const T& key) const {
    return Descend([&](const ZRBNode* n) { return Compare(key, GetNodeData(n)); });
  }
  using XSortedListBase::FindNode;
  bool Contains(const T& key) const { return FindNode(key) != nullptr; }
  // The item equal to the key, or null.
  T* Find(const T& key) const {
    ZRBNode* node = FindNode(key);
    return node ? &GetNodeData(node) : nullptr;
  }
  // Removes one item equal to the key; none is traced and changes nothing.
  bool Remove(const T& key) {
    ZRBNode* node = FindNode(key);
    if (!node) {
      TraceNotInList();
      return false;
    }
    RemoveNode(node);
    return true;
  }

  static T& GetNodeData(ZRBNode* node) { return static_cast<Node*>(node)->Item(); }
  static const T& GetNodeData(const ZRBNode* node) { return static_cast<const Node*>(node)->Item(); }
  // The item at the position; the position moves on as NextNode does.
  T& GetNext(ZRBNode*& position) const { return GetNodeData(NextNode(position)); }
  T& GetPrev(ZRBNode*& position) const { return GetNodeData(PrevNode(position)); }
  // The item at an index, or null out of range.
  T* ItemAt(int32_t index) const {
    ZRBNode* node = NodeAt(index);
    return node ? &GetNodeData(node) : nullptr;
  }
};

// The item of a map: a key and a value, ordered by the key alone.
template <class K, class V>
struct ZMapNode {
  K key;
  V value;
};

template <class K, class V, class KeyOrder = XItemOrder<K>>
struct ZMapOrder {
  static int Compare(const ZMapNode<K, V>& a, const ZMapNode<K, V>& b) {
    return KeyOrder::Compare(a.key, b.key);
  }
};

template <class K, class V>
struct XItemOrder<ZMapNode<K, V>> : ZMapOrder<K, V> {};

// A sorted list of map nodes with lookups by key. Keys of a type without
// less-than and equality take an order of their own as the third argument.
template <class K, class V, class KeyOrder = XItemOrder<K>>
class XMap : public XSortedList<ZMapNode<K, V>, ZMapOrder<K, V, KeyOrder>> {
 public:
  using Item = ZMapNode<K, V>;
  using Base = XSortedList<Item, ZMapOrder<K, V, KeyOrder>>;

  // The key order of this map: negative, 0 or positive.
  virtual int CompareKeys(const K& a, const K& b) const { return KeyOrder::Compare(a, b); }
  int Compare(const Item& a, const Item& b) const override { return CompareKeys(a.key, b.key); }

  // Adds an entry; an entry with an equal key already there stays.
  ZRBNode* Insert(const K& key, const V& value) { return Base::Insert(Item{key, value}); }
  using Base::Insert;
  // Replaces the value of the entry with the key, or adds one.
  void SetAt(const K& key, const V& value) {
    if (V* v = Lookup(key)) {
      *v = value;
      return;
    }
    Insert(key, value);
  }

  ZRBNode* FindKey(const K& key) const {
    return this->Descend([&](const ZRBNode* n) { return CompareKeys(key, Base::GetNodeData(n).key); });
  }
  bool ContainsKey(const K& key) const { return FindKey(key) != nullptr; }
  // The value of the entry with the key, or null.
  V* Lookup(const K& key) const {
    ZRBNode* node = FindKey(key);
    return node ? &Base::GetNodeData(node).value : nullptr;
  }
  // Removes one entry with the key; none is traced and changes nothing.
  bool RemoveKey(const K& key) {
    ZRBNode* node = FindKey(key);
    if (!node) {
      XSortedListBase::TraceNotInList();
      return false;
    }
    this->RemoveNode(node);
    return true;
  }
};

// A set of pointers in address order. Adding does not look for duplicates:
// callers test first.
template <class P>
class XSortedByPtrList;

template <class T>
class XSortedByPtrList<T*> {
 public:
  XSortedByPtrList() = default;
  virtual ~XSortedByPtrList() = default;
  XSortedByPtrList(const XSortedByPtrList&) = delete;
  XSortedByPtrList& operator=(const XSortedByPtrList&) = delete;

  void Add(T* item) { m_list.Insert(Untyped(item)); }
  bool Remove(T* item) { return m_list.Remove(Untyped(item)); }
  bool Contains(T* item) const { return m_list.Contains(Untyped(item)); }
  int32_t GetCount() const { return m_list.GetCount(); }
  bool IsEmpty() const { return m_list.IsEmpty(); }

  ZRBNode* First() const { return m_list.First(); }
  T* GetNext(ZRBNode*& position) const { return static_cast<T*>(m_list.GetNext(position)); }

 private:
  static void* Untyped(T* item) { return const_cast<void*>(static_cast<const volatile void*>(item)); }
  XSortedList<void*> m_list;
};
