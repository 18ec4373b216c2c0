/*
 * Merges region damage into other damage, where the target's type picks the AddTo overload that
 * Absorb reaches.
 */
#include "framework/graphics/XRgnDamage.h"

void XRgnDamage::AddTo(XRgnDamage& target) const {
  target.AddRegion(m_region);
}

void XRgnDamage::AddTo(XRectListDamage& target) const {
  target.Add(GetBounds());
}

void XRgnDamage::AddTo(XRectDamage& target) const {
  target.Add(GetBounds());
}

void XRgnDamage::ForEachRect(XRectFunctor& f) const {
  const XRect bounds = GetBounds();
  if (!bounds.IsEmpty()) f.Apply(bounds);
}

void XRgnDamage::AddRegion(const CRegion& other) {
  const ZRegion* region = other.GetRegion();
  if (!region) return;
  const ZRegion* own = m_region.GetRegion();
  // A union needs two regions, so damage without one takes the other's as it stands.
  m_region.Assign(own ? ZRegion::Combine(*own, *region, RGN_OR) : *region);
}
