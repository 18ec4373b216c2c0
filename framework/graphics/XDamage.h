#pragma once
// Damage: the parts of a pane or a layer buffer that must be drawn again.
// XRectListDamage, a short list of rectangles that merges near neighbours,
// is what the layers keep; XRectDamage is one rectangle; XRgnDamage keeps a
// region. A damage object hands its rectangles to a rectangle functor, to a
// window or to a pane, and absorbs another damage of any kind through
// double dispatch (A.Absorb(B) calls B.AddTo(A), which adds B's rectangles
// to A).

#include <array>
#include <cstdint>
#include <utility>

#include "framework/core/XGeometry.h"

class XPaneHost;
class XRectDamage;
class XRectListDamage;
class XRgnDamage;

// An operation applied to each rectangle of a damage.
class XRectFunctor {
 public:
  virtual ~XRectFunctor() = default;
  virtual void Apply(const XRect& r) = 0;
};

class XDamage {
 public:
  virtual ~XDamage() = default;

  virtual bool IsEmpty() const = 0;
  // Whether some part of the damage touches the rectangle.
  virtual bool Intersects(const XRect& r) const = 0;
  virtual bool Contains(XPoint p) const = 0;
  virtual XRect GetBounds() const = 0;
  virtual void Clear() = 0;
  virtual void Set(const XRect& r) = 0;
  virtual void Offset(XPoint p) = 0;
  virtual void Add(const XRect& r) = 0;
  virtual void Subtract(const XRect& r) = 0;
  // Clips everything to the rectangle.
  virtual void Intersect(const XRect& r) = 0;
  virtual void Absorb(const XDamage& other) = 0;
  // The second half of Absorb: adds this damage's rectangles to the target.
  virtual void AddTo(XRgnDamage& target) const = 0;
  virtual void AddTo(XRectListDamage& target) const = 0;
  virtual void AddTo(XRectDamage& target) const = 0;
  // Asks the window to repaint each rectangle (without erasing).
  virtual void InvalidateInWindow(XPaneHost& window) const;
  // Here: once, with the bounding rectangle.
  virtual void ForEachRect(XRectFunctor& f) const;

  // Calls the pane's Invalidate for each rectangle with the erase flag set.
  // Made where it is called, so that the graphics layer needs nothing of
  // the pane tree's library.
  template <class Pane>
  void InvalidateInPane(Pane& pane) const;
};

// A functor made of a callable.
template <class F>
class XRectCallFunctor : public XRectFunctor {
 public:
  explicit XRectCallFunctor(F f) : m_f(std::move(f)) {}
  void Apply(const XRect& r) override { m_f(r); }

 private:
  F m_f;
};

template <class Pane>
void XDamage::InvalidateInPane(Pane& pane) const {
  XRectCallFunctor invalidate([&pane](const XRect& r) { pane.Invalidate(r, true); });
  ForEachRect(invalidate);
}

// Two rectangles touch when their closed extents meet, so rectangles that
// only share an edge touch.
bool XRectsTouch(const XRect& a, const XRect& b);
// The common part, or the empty rectangle (0, 0, 0, 0) when there is none.
XRect XRectIntersection(const XRect& a, const XRect& b);

class XRectDamage : public XDamage {
 public:
  explicit XRectDamage(const XRect& r = XRect::kEmpty) : m_rect(r) {}

  bool IsEmpty() const override { return m_rect.IsEmpty(); }
  bool Intersects(const XRect& r) const override;
  bool Contains(XPoint p) const override { return m_rect.Contains(p); }
  XRect GetBounds() const override { return m_rect; }
  void Clear() override { m_rect = XRect::kEmpty; }
  void Set(const XRect& r) override { m_rect = r; }
  void Offset(XPoint p) override { m_rect.Offset(p); }
  void Add(const XRect& r) override { m_rect |= r; }
  void Subtract(const XRect& r) override { m_rect -= r; }
  void Intersect(const XRect& r) override { m_rect = XRectIntersection(m_rect, r); }
  void Absorb(const XDamage& other) override { other.AddTo(*this); }
  void AddTo(XRgnDamage& target) const override;
  void AddTo(XRectListDamage& target) const override;
  void AddTo(XRectDamage& target) const override;
  // Skips an empty rectangle, as the list does.
  void ForEachRect(XRectFunctor& f) const override;

 private:
  XRect m_rect;
};

// At most 16 rectangles. A new or cleared list holds one empty rectangle.
// A rectangle joins the first entry it touches or lies near (at most 32
// pixels apart across and 4 down); entries that come near each other then
// merge; a seventeenth that joins none collapses the list to its bounds.
class XRectListDamage : public XDamage {
 public:
  static constexpr int32_t kCapacity = 16;
  static constexpr int32_t kMergeGapX = 32;
  static constexpr int32_t kMergeGapY = 4;

  XRectListDamage() = default;
  explicit XRectListDamage(const XRect& r) { Set(r); }

  bool IsEmpty() const override;
  bool Intersects(const XRect& r) const override;
  bool Contains(XPoint p) const override;
  XRect GetBounds() const override;
  void Clear() override;
  void Set(const XRect& r) override;
  void Offset(XPoint p) override;
  void Add(const XRect& r) override;
  void Subtract(const XRect& r) override;
  void Intersect(const XRect& r) override;
  void Absorb(const XDamage& other) override { other.AddTo(*this); }
  void AddTo(XRgnDamage& target) const override;
  void AddTo(XRectListDamage& target) const override;
  void AddTo(XRectDamage& target) const override;
  // The entries in order, empty ones skipped.
  void ForEachRect(XRectFunctor& f) const override;

  int32_t GetCount() const { return m_count; }
  const XRect& GetRect(int32_t i) const { return m_rects[i]; }

  // Whether a new rectangle joins an existing entry.
  static bool ShouldMerge(const XRect& added, const XRect& existing);

 private:
  template <class Target>
  void AddEntriesTo(Target& target) const;
  void Coalesce();

  int32_t m_count = 1;
  std::array<XRect, kCapacity> m_rects{};
};
