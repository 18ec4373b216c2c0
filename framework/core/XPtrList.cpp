/*
 * Links nodes into a ring, so the head's prev is the tail and no link inside it is null. Inserting
 * at a null position means the end for LinkAfter and the start for LinkBefore. The functions
 * neither create nor free nodes, and NodeAt relies on m_count being exact.
 */
#include "framework/core/XPtrList.h"

XPosition XPtrListBase::NodeAt(int32_t index) const {
  if (index < 0 || index >= m_count) return nullptr;
  // Walks from the nearer end: index 7 of 10 is two steps back from the tail.
  const int32_t fromTail = m_count - 1 - index;
  if (index <= fromTail) return StepPosition(m_head, 0, index);
  return StepPosition(m_head->prev, m_count - 1, index);
}

XPosition XPtrListBase::StepPosition(XPosition node, int32_t known, int32_t wanted) {
  for (; known < wanted; ++known) node = node->next;
  for (; known > wanted; --known) node = node->prev;
  return node;
}

XPosition XPtrListBase::LinkAfter(XPosition position, ZPtrListNode* node) {
  if (!m_head) {
    node->next = node->prev = node;
    m_head = node;
  } else {
    ZPtrListNode* before = position ? position : m_head->prev;
    node->prev = before;
    node->next = before->next;
    before->next->prev = node;
    before->next = node;
  }
  ++m_count;
  return node;
}

XPosition XPtrListBase::LinkBefore(XPosition position, ZPtrListNode* node) {
  if (!m_head) {
    node->next = node->prev = node;
    m_head = node;
  } else {
    ZPtrListNode* after = position ? position : m_head;
    node->next = after;
    node->prev = after->prev;
    after->prev->next = node;
    after->prev = node;
    if (after == m_head) m_head = node;
  }
  ++m_count;
  return node;
}

void XPtrListBase::Unlink(ZPtrListNode* node) {
  node->prev->next = node->next;
  node->next->prev = node->prev;
  // The last node points at itself, so its next cannot serve as the new head.
  if (node == m_head) m_head = (m_count == 1) ? nullptr : node->next;
  --m_count;
}
