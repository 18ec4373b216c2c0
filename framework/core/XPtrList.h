#pragma once
// The framework's linked list: a ring of nodes addressed by positions that
// stay valid while other nodes come and go. A position is a node; null means
// none (before the head or past the tail). The list owns its nodes, never
// the objects its items point at (unless told to, by DeleteAll).

#include <cstdint>
#include <type_traits>
#include <utility>

#include "framework/core/ZAlloc.h"
#include "platform/Exceptions.h"

struct ZPtrListNode {
  ZPtrListNode* next;
  ZPtrListNode* prev;
};
using XPosition = ZPtrListNode*;

// The untyped ring: links, counting and positions.
class XPtrListBase {
 public:
  XPtrListBase(const XPtrListBase&) = delete;
  XPtrListBase& operator=(const XPtrListBase&) = delete;

  int32_t GetCount() const { return m_count; }
  bool IsEmpty() const { return m_count == 0; }

  XPosition GetHeadPosition() const { return m_head; }
  XPosition GetTailPosition() const { return m_head ? m_head->prev : nullptr; }
  // The node at a 0-based index, walked from the nearer end (from the head
  // on a tie); null when the index is out of range.
  XPosition NodeAt(int32_t index) const;
  XPosition FindIndex(int32_t index) const { return NodeAt(index); }
  // From a node at a known index to the node at the wanted one.
  static XPosition StepPosition(XPosition node, int32_t known, int32_t wanted);

 protected:
  XPtrListBase() = default;
  ~XPtrListBase() = default;

  // Links a new node after (before) a position; a null position means after
  // the tail (before the head). Returns the node.
  XPosition LinkAfter(XPosition position, ZPtrListNode* node);
  XPosition LinkBefore(XPosition position, ZPtrListNode* node);
  // Takes a node out of the ring; the caller frees it.
  void Unlink(ZPtrListNode* node);
  // The position after (before) a node, null past the tail (before the head).
  XPosition After(XPosition node) const { return node->next == m_head ? nullptr : node->next; }
  XPosition Before(XPosition node) const { return node == m_head ? nullptr : node->prev; }
  // Forgets every node without freeing any.
  void Reset() {
    m_count = 0;
    m_head = nullptr;
  }

  int32_t m_count = 0;
  ZPtrListNode* m_head = nullptr;
};

// A list of items of type T: pointers for the usual pointer lists, or values
// (an XPtrList<XString> of file names) kept in the node in place of a pointer.
template <class T>
class XPtrList : public XPtrListBase {
  struct Node : ZPtrListNode, ZHeapAllocated {
    explicit Node(const T& value) : item(value) {}
    T item;
  };
  static Node* N(XPosition p) { return static_cast<Node*>(p); }

 public:
  XPtrList() = default;
  ~XPtrList() { FreeNodes(); }

  XPosition AddHead(const T& item) { return InsertBefore(nullptr, item); }
  XPosition AddTail(const T& item) { return InsertAfter(nullptr, item); }
  // The new node goes after (before) the position; with no position, after
  // the tail (before the head, becoming the new head).
  XPosition InsertAfter(XPosition position, const T& item) { return LinkAfter(position, new Node(item)); }
  XPosition InsertBefore(XPosition position, const T& item) { return LinkBefore(position, new Node(item)); }

  // The item at the position; the position moves on to the next (previous)
  // node, or to null past the tail (before the head).
  T& GetNext(XPosition& position) const {
    Node* node = N(position);
    position = After(position);
    return node->item;
  }
  T& GetPrev(XPosition& position) const {
    Node* node = N(position);
    position = Before(position);
    return node->item;
  }
  T& GetAt(XPosition position) const { return N(position)->item; }
  void SetAt(XPosition position, const T& item) { N(position)->item = item; }
  T* GetItemPtr(XPosition position) const { return &N(position)->item; }

  // The front and back items; an empty list raises XRangeException.
  T& GetHead() const { return GetAt(NonEmpty(GetHeadPosition())); }
  T& GetTail() const { return GetAt(NonEmpty(GetTailPosition())); }
  T RemoveHead() { return Take(NonEmpty(GetHeadPosition())); }
  T RemoveTail() { return Take(NonEmpty(GetTailPosition())); }

  // The first node after the start (from the head when there is none) whose
  // item equals the given one; null when none does.
  XPosition Find(const T& item, XPosition start = nullptr) const {
    XPosition p = start ? After(start) : GetHeadPosition();
    for (; p; p = After(p)) {
      if (N(p)->item == item) return p;
    }
    return nullptr;
  }

  // Frees the node (not what its item points at), clears the caller's
  // position and returns the new count.
  int32_t RemoveAt(XPosition& position) {
    Unlink(position);
    delete N(position);
    position = nullptr;
    return m_count;
  }

  // Frees every node; items are not deleted.
  void RemoveAll() { FreeNodes(); }
  void FreeNodes() {
    ZPtrListNode* node = m_head;
    for (int32_t i = m_count; i > 0; --i) {
      ZPtrListNode* next = node->next;
      delete N(node);
      node = next;
    }
    Reset();
  }

  // Removes the items from the tail one by one, deleting each.
  void DeleteAll() requires std::is_pointer_v<T> {
    while (!IsEmpty()) delete RemoveTail();
  }

 private:
  static XPosition NonEmpty(XPosition p) {
    if (!p) throw XRangeException();
    return p;
  }
  T Take(XPosition p) {
    T item = std::move(N(p)->item);
    RemoveAt(p);
    return item;
  }
};

// First-in, first-out queue of pointers; frees its nodes, never the items.
template <class T = void>
class XPtrQueue {
 public:
  void Enqueue(T* item) { m_items.AddTail(item); }
  // The oldest item, or null when the queue is empty.
  T* Dequeue() { return m_items.IsEmpty() ? nullptr : m_items.RemoveHead(); }
  bool IsEmpty() const { return m_items.IsEmpty(); }
  int32_t GetCount() const { return m_items.GetCount(); }

 private:
  XPtrList<T*> m_items;
};
