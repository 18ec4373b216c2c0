/*
 * Keeps nodes sorted and balanced while maintaining subtree sizes, the count and the two end
 * nodes. Insert and RemoveNode first change the links and sizes, then hand over to a fixup that
 * recolours and rotates; the rotations keep the sizes right. Missing children and the root's
 * parent are all the list's own sentinel, which public lookups turn into null. NodeAt descends by
 * the sizes, while iteration climbs the parent links.
 */
#include "framework/core/XSortedList.h"

#include "framework/core/XRandom.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"

XSortedListBase::XSortedListBase() {
  // The sentinel is its own child, so colours and sizes can be read below a leaf without null
  // checks.
  m_sentinel.m_parent = m_sentinel.m_left = m_sentinel.m_right = m_nil;
  // A node starts with size 1, which would make each missing child count as an item.
  m_sentinel.m_colorSize = 0;  // black, size 0
  m_root = m_first = m_last = m_nil;
}

XSortedListBase::~XSortedListBase() {
  DeleteTree(m_root);
}

void XSortedListBase::TraceNotInList() {
  XTrace("XWarning", "Can't delete a node not in the list!\n");
}

void XSortedListBase::CheckRoom() const {
  // The size shares 16 bits with the colour: 32767 * 2 + 1 = 65535 just fits, and one more item
  // would wrap the root's size.
  if (m_count < kMaxCount) return;
  XTrace("XWarning", "XSortedListBase::Insert: the list is full (%d items).\n", m_count);
  throw XRangeException();
}

ZRBNode* XSortedListBase::Insert(ZRBNode* node) {
  try {
    CheckRoom();
  } catch (...) {
    delete node;
    throw;
  }
  // Find the parent first and count the node into its ancestors only once
  // the comparisons (which may throw) are over.
  ZRBNode* parent = m_nil;
  int r = 0;
  try {
    for (ZRBNode* c = m_root; c != m_nil;) {
      parent = c;
      r = CompareNodes(node, c);
      // A tie goes to either side at random, which keeps the order valid because equal items may
      // stand in any sequence.
      const bool left = r < 0 || (r == 0 && XRandomBit() == 1);
      c = left ? c->m_left : c->m_right;
    }
  } catch (...) {
    delete node;
    throw;
  }
  for (ZRBNode* a = parent; a != m_nil; a = a->m_parent) a->SetSize(a->Size() + 1);

  node->m_parent = parent;
  node->m_left = node->m_right = m_nil;
  node->m_colorSize = 2;  // size 1, black
  if (parent == m_nil) {
    m_root = m_first = m_last = node;
  } else if (r <= 0 && parent->m_left == m_nil) {
    parent->m_left = node;
    if (parent == m_first) m_first = node;
  } else {
    parent->m_right = node;
    if (parent == m_last) m_last = node;
  }
  // A red leaf leaves the number of black nodes on every path unchanged; the only rule it can
  // break is that a red node has no red child.
  node->SetRed(true);
  InsertFixup(node);
  // InsertFixup may push red up to the root, where its loop stops at the black sentinel.
  m_root->SetRed(false);
  ++m_count;
  return node;
}

void XSortedListBase::InsertFixup(ZRBNode* n) {
  while (n->m_parent->IsRed()) {
    ZRBNode* p = n->m_parent;
    // A red parent is not the root, since the root is black between calls, so the grandparent is a
    // real node.
    ZRBNode* g = p->m_parent;
    const bool parentIsLeft = p == g->m_left;
    ZRBNode* uncle = parentIsLeft ? g->m_right : g->m_left;
    if (uncle->IsRed()) {
      p->SetRed(false);
      uncle->SetRed(false);
      g->SetRed(true);
      // Recolouring has moved the red-red conflict two levels up, so the loop goes on from the
      // grandparent.
      n = g;
      continue;
    }
    if (parentIsLeft) {
      // An inner child is first rotated to the outside; the single rotation at the grandparent
      // then ends the loop.
      if (n == p->m_right) {
        n = p;
        RotateLeft(n);
      }
      n->m_parent->SetRed(false);
      g->SetRed(true);
      RotateRight(g);
    } else {
      if (n == p->m_left) {
        n = p;
        RotateRight(n);
      }
      n->m_parent->SetRed(false);
      g->SetRed(true);
      RotateLeft(g);
    }
  }
}

void XSortedListBase::RemoveNode(ZRBNode* z) {
  // Ancestors lose one node whichever way the removal goes; this has to happen while z is still
  // linked.
  for (ZRBNode* a = z->m_parent; a != m_nil; a = a->m_parent) a->SetSize(a->Size() - 1);

  // With two children, z is replaced by its successor y, which has no left child. Nodes are
  // relinked and items are not moved, so pointers to the other nodes stay valid.
  ZRBNode* y = (z->m_left == m_nil || z->m_right == m_nil) ? z : Minimum(z->m_right);
  ZRBNode* x;
  bool removedBlack = !y->IsRed();
  if (y == z) {
    x = z->m_left != m_nil ? z->m_left : z->m_right;
    Transplant(z, x);  // sets x's parent, the sentinel's too
    // The first node has no left child, so its heir is the smallest node on its right or else its
    // parent; removing the only node yields the sentinel.
    if (z == m_first) m_first = z->m_right == m_nil ? z->m_parent : Minimum(x);
    if (z == m_last) m_last = z->m_left == m_nil ? z->m_parent : Maximum(x);
  } else {
    x = y->m_right;
    if (y->m_parent == z) {
      // x may be the sentinel, and RemoveFixup starts from its parent link, so the link is set
      // even though x does not move.
      x->m_parent = y;
    } else {
      // The nodes from y's old parent up to z's right child lose y from their subtrees. This runs
      // before the relinking, while the parent chain still leads there.
      for (ZRBNode* a = y->m_parent;; a = a->m_parent) {
        a->SetSize(a->Size() - 1);
        if (a == z->m_right) break;
      }
      Transplant(y, x);
      y->m_right = z->m_right;
      y->m_right->m_parent = y;
    }
    Transplant(z, y);
    y->m_left = z->m_left;
    y->m_left->m_parent = y;
    // y takes z's colour, so only the place y left can lack a black node; removedBlack was noted
    // earlier for that reason.
    y->SetRed(z->IsRed());
    y->SetSize(y->m_left->Size() + y->m_right->Size() + 1);
  }
  if (removedBlack) RemoveFixup(x);
  delete z;
  --m_count;
}

void XSortedListBase::RemoveFixup(ZRBNode* x) {
  // Paths through x are one black node short. A red x or the root ends the loop, as blackening x
  // or dropping one level for all paths settles the debt.
  while (x != m_root && !x->IsRed()) {
    ZRBNode* p = x->m_parent;
    if (x == p->m_left) {
      ZRBNode* w = p->m_right;
      if (w->IsRed()) {
        w->SetRed(false);
        p->SetRed(true);
        RotateLeft(p);
        // The rotation gave x a new, black sibling, which the cases below rely on.
        w = p->m_right;
      }
      if (!w->m_left->IsRed() && !w->m_right->IsRed()) {
        w->SetRed(true);
        // Reddening the sibling makes both sides equally short, so the debt passes to the parent.
        x = p;
        continue;
      }
      if (!w->m_right->IsRed()) {
        w->m_left->SetRed(false);
        w->SetRed(true);
        RotateRight(w);
        w = p->m_right;
      }
      w->SetRed(p->IsRed());
      p->SetRed(false);
      w->m_right->SetRed(false);
      RotateLeft(p);
    } else {
      ZRBNode* w = p->m_left;
      if (w->IsRed()) {
        w->SetRed(false);
        p->SetRed(true);
        RotateRight(p);
        w = p->m_left;
      }
      if (!w->m_left->IsRed() && !w->m_right->IsRed()) {
        w->SetRed(true);
        x = p;
        continue;
      }
      if (!w->m_left->IsRed()) {
        w->m_right->SetRed(false);
        w->SetRed(true);
        RotateLeft(w);
        w = p->m_left;
      }
      w->SetRed(p->IsRed());
      p->SetRed(false);
      w->m_left->SetRed(false);
      RotateRight(p);
    }
    // The last rotation has paid the debt; setting x to the root ends the loop.
    x = m_root;
  }
  x->SetRed(false);
}

// The node that moves up takes the subtree's old size; the one that moves
// down is recounted from its children.
void XSortedListBase::RotateLeft(ZRBNode* x) {
  ZRBNode* y = x->m_right;
  x->m_right = y->m_left;
  // The sentinel is skipped because RemoveFixup may be working on it as x and still needs its
  // parent link.
  if (y->m_left != m_nil) y->m_left->m_parent = x;
  Transplant(x, y);
  y->m_left = x;
  x->m_parent = y;
  // y has to take the old size before x is recounted, and x is recounted only after its new right
  // child is in place.
  y->SetSize(x->Size());
  x->SetSize(x->m_left->Size() + x->m_right->Size() + 1);
}

void XSortedListBase::RotateRight(ZRBNode* x) {
  ZRBNode* y = x->m_left;
  x->m_left = y->m_right;
  if (y->m_right != m_nil) y->m_right->m_parent = x;
  Transplant(x, y);
  y->m_right = x;
  x->m_parent = y;
  y->SetSize(x->Size());
  x->SetSize(x->m_left->Size() + x->m_right->Size() + 1);
}

// Puts v where u hangs (v may be the sentinel, whose parent is then set).
void XSortedListBase::Transplant(ZRBNode* u, ZRBNode* v) {
  ZRBNode* p = u->m_parent;
  if (p == m_nil) {
    m_root = v;
  } else if (u == p->m_left) {
    p->m_left = v;
  } else {
    p->m_right = v;
  }
  v->m_parent = p;
}

void XSortedListBase::RemoveAll() {
  DeleteTree(m_root);
  m_root = m_first = m_last = m_nil;
  m_count = 0;
}

void XSortedListBase::DeleteTree(ZRBNode* node) {
  if (node == m_nil) return;
  // Children go first, since their links are read from the node. Balance keeps the recursion
  // shallow, at most 30 levels for 32767 nodes.
  DeleteTree(node->m_left);
  DeleteTree(node->m_right);
  delete node;
}

ZRBNode* XSortedListBase::FindNode(const ZRBNode* key) const {
  return Descend([&](const ZRBNode* n) { return CompareNodes(key, n); });
}

ZRBNode* XSortedListBase::NodeAt(int32_t index) const {
  if (index < 0 || index >= m_count) return nullptr;
  int32_t k = index + 1;
  ZRBNode* node = m_root;
  for (;;) {
    // r is the node's 1-based rank in its own subtree. With 3 nodes on the left r is 4, so index 5
    // (k = 6) continues on the right with k = 2.
    const int32_t r = node->m_left->Size() + 1;
    if (k == r) return node;
    if (k < r) {
      node = node->m_left;
    } else {
      k -= r;
      node = node->m_right;
    }
  }
}

int32_t XSortedListBase::FindPosition(const ZRBNode* node) const {
  int32_t index = 0;
  for (ZRBNode* n = First(); n; n = Successor(n), ++index) {
    // Compares addresses only and never reads through the argument.
    if (n == node) return index;
  }
  XTrace("XWarning", "FindPosition couldn't find the position!\n");
  return -1;
}

ZRBNode* XSortedListBase::NextNode(ZRBNode*& position) const {
  ZRBNode* node = position;
  // The position must not be null here. It moves on first, while the node's links are still there
  // to follow.
  position = Successor(node);
  return node;
}

ZRBNode* XSortedListBase::PrevNode(ZRBNode*& position) const {
  ZRBNode* node = position;
  position = Predecessor(node);
  return node;
}

ZRBNode* XSortedListBase::Successor(const ZRBNode* node) const {
  if (node->m_right != m_nil) return Minimum(node->m_right);
  ZRBNode* p = node->m_parent;
  // Climbs while coming from a right child; the first ancestor reached from its left is next. From
  // the last node the climb ends at the sentinel, hence null.
  while (p != m_nil && node == p->m_right) {
    node = p;
    p = p->m_parent;
  }
  return Real(p);
}

ZRBNode* XSortedListBase::Predecessor(const ZRBNode* node) const {
  if (node->m_left != m_nil) return Maximum(node->m_left);
  ZRBNode* p = node->m_parent;
  while (p != m_nil && node == p->m_left) {
    node = p;
    p = p->m_parent;
  }
  return Real(p);
}

ZRBNode* XSortedListBase::Minimum(ZRBNode* node) const {
  while (node->m_left != m_nil) node = node->m_left;
  return node;
}

ZRBNode* XSortedListBase::Maximum(ZRBNode* node) const {
  while (node->m_right != m_nil) node = node->m_right;
  return node;
}

void XSortedListBase::CopyFrom(const XSortedListBase& other) {
  if (&other == this) return;
  // The old tree is set aside whole and deleted only after all copies are in, so both exist for a
  // while and a failure can put it back.
  ZRBNode* const oldRoot = m_root;
  ZRBNode* const oldFirst = m_first;
  ZRBNode* const oldLast = m_last;
  const int32_t oldCount = m_count;
  m_root = m_first = m_last = m_nil;
  m_count = 0;
  try {
    for (ZRBNode* n = other.First(); n; n = other.Successor(n)) Insert(CopyNode(n));
  } catch (...) {
    // Only finished copies are here: Insert has already deleted the node it failed on.
    DeleteTree(m_root);
    m_root = oldRoot;
    m_first = oldFirst;
    m_last = oldLast;
    m_count = oldCount;
    throw;
  }
  DeleteTree(oldRoot);
}

const char* XSortedListBase::CheckInvariants() const {
  if (m_nil->IsRed() || m_nil->Size() != 0) return "the sentinel is not black with size 0";
  if (m_nil->m_left != m_nil || m_nil->m_right != m_nil) return "the sentinel has children";
  if (m_root->IsRed()) return "the root is red";
  if (m_root != m_nil && m_root->m_parent != m_nil) return "the root has a parent";
  if (m_root->Size() != m_count) return "the root's size is not the count";
  if (m_first != (m_root == m_nil ? m_nil : Minimum(m_root))) return "first is not the smallest node";
  if (m_last != (m_root == m_nil ? m_nil : Maximum(m_root))) return "last is not the largest node";
  int32_t blackHeight = 0;
  // Links are checked before the walk below, which depends on the parent links.
  if (const char* fault = CheckSubtree(m_root, blackHeight)) return fault;
  int32_t seen = 0;
  for (const ZRBNode* n = First(); n; n = Successor(n), ++seen) {
    const ZRBNode* next = Successor(n);
    // Equal neighbours pass, since duplicates are allowed.
    if (next && CompareNodes(n, next) > 0) return "the nodes are out of order";
  }
  if (seen != m_count) return "iteration does not visit count nodes";
  return nullptr;
}

const char* XSortedListBase::CheckSubtree(const ZRBNode* node, int32_t& blackHeight) const {
  if (node == m_nil) {
    blackHeight = 1;
    return nullptr;
  }
  if (node->m_left != m_nil && node->m_left->m_parent != node) return "a left child's parent link is wrong";
  if (node->m_right != m_nil && node->m_right->m_parent != node)
    return "a right child's parent link is wrong";
  if (node->IsRed() && (node->m_left->IsRed() || node->m_right->IsRed())) return "a red node has a red child";
  if (node->Size() != node->m_left->Size() + node->m_right->Size() + 1) return "a subtree size is wrong";
  int32_t left = 0, right = 0;
  if (const char* fault = CheckSubtree(node->m_left, left)) return fault;
  if (const char* fault = CheckSubtree(node->m_right, right)) return fault;
  if (left != right) return "black heights differ";
  // The sentinel counts as 1, so a red leaf answers 1 and a black node above two red leaves
  // answers 2.
  blackHeight = left + (node->IsRed() ? 0 : 1);
  return nullptr;
}
