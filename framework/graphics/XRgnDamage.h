#pragma once
// Damage kept as a region: the region form of the damage interface. It
// hands other damage kinds its bounding rectangle, and a region damage its
// whole region.

#include "framework/graphics/CRegion.h"
#include "framework/graphics/XDamage.h"

class XRgnDamage : public XDamage {
 public:
  // Without a region until something is set or added.
  XRgnDamage() = default;
  explicit XRgnDamage(const XRect& r) { Set(r); }

  bool IsEmpty() const override { return !m_region.HasHandle() || m_region.GetBox().IsEmpty(); }
  bool Intersects(const XRect& r) const override { return m_region.TouchesRect(r); }
  bool Contains(XPoint p) const override { return m_region.ContainsPoint(p.x, p.y); }
  XRect GetBounds() const override { return m_region.GetBox(); }
  void Clear() override { m_region.SetToRect(XRect::kEmpty); }
  void Set(const XRect& r) override { m_region.SetToRect(r); }
  void Offset(XPoint p) override { m_region.Offset(p.x, p.y); }
  void Add(const XRect& r) override { m_region.CombineRect(r, RGN_OR); }
  void Subtract(const XRect& r) override { m_region.SubtractRect(r); }
  void Intersect(const XRect& r) override { m_region.IntersectWithRect(r); }
  void Absorb(const XDamage& other) override { other.AddTo(*this); }
  void AddTo(XRgnDamage& target) const override;
  void AddTo(XRectListDamage& target) const override;
  void AddTo(XRectDamage& target) const override;
  // The bounding rectangle once, when it is not empty.
  void ForEachRect(XRectFunctor& f) const override;

  const CRegion& GetRegion() const { return m_region; }
  // A union with a whole region (nothing for one without a handle).
  void AddRegion(const CRegion& other);

 private:
  CRegion m_region;
};
