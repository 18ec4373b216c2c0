/*
 * Ties a glyph to its cache slot: making it fills the slot, and deleting it, as a purge does,
 * empties the slot again.
 */
#include "toolkit/T_Glyph.h"

T_Glyph::T_Glyph(const XSize& size, bool smoothed, int16_t pointSize, T_Glyph** slot)
    : XPixelMap(size), m_smoothed(smoothed), m_pointSize(pointSize), m_slot(slot) {
  if (m_slot) *m_slot = this;
  SetPurgeLevel(kPurgeLevel);
}

T_Glyph::~T_Glyph() {
  // The slot may hold another glyph by now, which must stay.
  if (m_slot && *m_slot == this) *m_slot = nullptr;
}

bool T_Glyph::CanPurge(int32_t) {
  return !XPixelMap::IsLocked() && !XPurgeable::IsLocked();
}

int32_t T_Glyph::GetPurgeSize() {
  return GetByteCount();
}

void T_Glyph::Purge() {
  XPurgeable::Purge();
  delete this;
}
