/*
 * Collects damaged areas as a single rectangle or a short list and passes them on to a window, a
 * functor or another damage object. The list holds a fixed number of rectangles: Add merges near
 * ones and falls back to one bounding rectangle when full. Changes that can leave empty or
 * neighbouring entries end in Coalesce, which restores a packed list. An empty list is kept as one
 * empty rectangle.
 */
#include "framework/graphics/XDamage.h"

#include "framework/graphics/XRgnDamage.h"
#include "framework/graphics/XPaneHost.h"

namespace {

// Gaps in 64 bits, so that edges far apart cannot overflow.
int64_t Gap(int32_t aLow, int32_t aHigh, int32_t bLow, int32_t bHigh) {
  // Tries b after a, then b before a. For a = 0..10, b = 14..20 gives 4 and b = -20..-5 gives 5;
  // overlapping ranges give a negative number.
  const int64_t gap = int64_t(bLow) - aHigh;
  return gap < 0 ? int64_t(aLow) - bHigh : gap;
}

}  // namespace

// Shared edges count: a rectangle ending at 10 touches one starting at 10. Empty rectangles are
// not filtered out, so callers check for them first.
bool XRectsTouch(const XRect& a, const XRect& b) {
  return !(a.right < b.left || b.right < a.left || a.bottom < b.top || b.bottom < a.top);
}

XRect XRectIntersection(const XRect& a, const XRect& b) {
  const XRect common = a & b;
  // Rectangles that miss each other can give crossed corners; every empty result is replaced by
  // the one standard empty rectangle.
  return common.IsEmpty() ? XRect::kEmpty : common;
}

void XDamage::InvalidateInWindow(XPaneHost& window) const {
  XRectCallFunctor invalidate([&window](const XRect& r) { window.Invalidate(r); });
  ForEachRect(invalidate);
}

// This version makes one call with the bounds, even when they are empty; the rectangle and list
// versions skip empty ones.
void XDamage::ForEachRect(XRectFunctor& f) const {
  f.Apply(GetBounds());
}

// XRectDamage

bool XRectDamage::Intersects(const XRect& r) const {
  // Nothing is damaged by an empty rectangle, and an empty one damages nothing.
  return !m_rect.IsEmpty() && !r.IsEmpty() && XRectsTouch(m_rect, r);
}

void XRectDamage::AddTo(XRgnDamage& target) const {
  target.Add(m_rect);
}

void XRectDamage::AddTo(XRectListDamage& target) const {
  target.Add(m_rect);
}

void XRectDamage::AddTo(XRectDamage& target) const {
  target.Add(m_rect);
}

void XRectDamage::ForEachRect(XRectFunctor& f) const {
  if (!m_rect.IsEmpty()) f.Apply(m_rect);
}

// XRectListDamage

bool XRectListDamage::ShouldMerge(const XRect& added, const XRect& existing) {
  // Coalesce leaves emptied entries in place during its passes, and this keeps them from being
  // merged again.
  if (existing.IsEmpty()) return false;
  if (XRectsTouch(added, existing)) return true;
  const int64_t dx = Gap(added.left, added.right, existing.left, existing.right);
  const int64_t dy = Gap(added.top, added.bottom, existing.top, existing.bottom);
  // Both gaps must be small, so rectangles level with each other but far apart stay separate.
  return dx <= kMergeGapX && dy <= kMergeGapY;
}

bool XRectListDamage::IsEmpty() const {
  if (m_count == 0) return true;
  if (m_count == 1) return m_rects[0].IsEmpty();
  return GetBounds().IsEmpty();
}

bool XRectListDamage::Intersects(const XRect& r) const {
  if (r.IsEmpty()) return false;
  for (int32_t i = 0; i < m_count; ++i) {
    // An empty entry is no damage, wherever its corners lie.
    if (!m_rects[i].IsEmpty() && XRectsTouch(m_rects[i], r)) return true;
  }
  return false;
}

bool XRectListDamage::Contains(XPoint p) const {
  for (int32_t i = 0; i < m_count; ++i) {
    if (m_rects[i].Contains(p)) return true;
  }
  return false;
}

XRect XRectListDamage::GetBounds() const {
  XRect bounds;
  for (int32_t i = 0; i < m_count; ++i) bounds |= m_rects[i];
  return bounds;
}

void XRectListDamage::Clear() {
  // The count goes to 1, not 0: Add looks for this single empty entry and replaces it.
  m_count = 1;
  m_rects[0] = XRect::kEmpty;
}

void XRectListDamage::Set(const XRect& r) {
  m_count = 1;
  m_rects[0] = r;
}

void XRectListDamage::Offset(XPoint p) {
  for (int32_t i = 0; i < m_count; ++i) m_rects[i].Offset(p);
}

void XRectListDamage::Add(const XRect& r) {
  if (r.IsEmpty()) return;
  if (m_count == 1 && m_rects[0].IsEmpty()) {
    m_rects[0] = r;
    return;
  }
  bool merged = false;
  // Stops at the first entry that takes the rectangle. The grown entry may now reach others, which
  // is left to Coalesce.
  for (int32_t i = 0; i < m_count && !merged; ++i) {
    if (ShouldMerge(r, m_rects[i])) {
      m_rects[i] |= r;
      merged = true;
    }
  }
  if (!merged) {
    if (m_count < kCapacity) {
      m_rects[m_count++] = r;
    } else {
      // Full: one rectangle around everything, rather than growing.
      m_rects[0] = GetBounds() | r;
      m_count = 1;
    }
  }
  Coalesce();
}

void XRectListDamage::Subtract(const XRect& r) {
  if (r.IsEmpty()) return;
  for (int32_t i = 0; i < m_count; ++i) m_rects[i] -= r;
  Coalesce();
}

void XRectListDamage::Intersect(const XRect& r) {
  if (r.IsEmpty()) {
    Clear();
    return;
  }
  // An entry outside r becomes empty here and is dropped by Coalesce.
  for (int32_t i = 0; i < m_count; ++i) m_rects[i] = XRectIntersection(m_rects[i], r);
  Coalesce();
}

void XRectListDamage::Coalesce() {
  bool merged = true;
  // Repeats until a pass merges nothing, because a rectangle that grew may now be near one it was
  // already compared with. Each merge empties one entry, so the loop must end.
  while (m_count > 1 && merged) {
    merged = false;
    for (int32_t i = 0; i < m_count - 1; ++i) {
      if (m_rects[i].IsEmpty()) continue;
      for (int32_t j = i + 1; j < m_count; ++j) {
        if (!ShouldMerge(m_rects[i], m_rects[j])) continue;
        m_rects[i] |= m_rects[j];
        m_rects[j] = XRect::kEmpty;
        merged = true;
      }
    }
    while (m_count > 1 && m_rects[m_count - 1].IsEmpty()) --m_count;
  }
  if (m_count > 1) {
    int32_t kept = 0;
    for (int32_t i = 0; i < m_count; ++i) {
      // The write position cannot pass the read position, so packing in place loses no entry and
      // keeps their order.
      if (!m_rects[i].IsEmpty()) m_rects[kept++] = m_rects[i];
    }
    m_count = kept;
  }
  // Whatever way the list became empty, it ends in the form that Clear sets.
  if (m_count == 0 || (m_count == 1 && m_rects[0].IsEmpty())) Clear();
}

template <class Target>
void XRectListDamage::AddEntriesTo(Target& target) const {
  // A copy, so that a list may absorb itself.
  const std::array<XRect, kCapacity> rects = m_rects;
  // The count is copied too, since Add on this same list can change it during the loop.
  const int32_t count = m_count;
  for (int32_t i = 0; i < count; ++i) target.Add(rects[i]);
}

void XRectListDamage::AddTo(XRgnDamage& target) const {
  AddEntriesTo(target);
}

void XRectListDamage::AddTo(XRectListDamage& target) const {
  AddEntriesTo(target);
}

void XRectListDamage::AddTo(XRectDamage& target) const {
  AddEntriesTo(target);
}

void XRectListDamage::ForEachRect(XRectFunctor& f) const {
  // Walks the live entries, unlike AddEntriesTo, so the functor must not change this list while it
  // runs.
  for (int32_t i = 0; i < m_count; ++i) {
    if (!m_rects[i].IsEmpty()) f.Apply(m_rects[i]);
  }
}
