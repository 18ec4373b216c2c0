#pragma once
// One rendered character of a TrueType face: an 8-bit image of grey
// levels (0 empty, 1 full ink, 2, 3, 4 three quarters, half and a quarter
// coverage), upright, its top-left at the glyph's top row and the pen's x.
// The memory manager may purge it: it then deletes itself, emptying the
// cache slot that holds it.

#include <cstdint>

#include "framework/core/XPurgeable.h"
#include "framework/graphics/XPixelMap.h"

class T_Glyph : public XPixelMap, public XPurgeable {
 public:
  static constexpr int16_t kPurgeLevel = 8;

  // The slot (or none) is emptied when the glyph goes.
  T_Glyph(const XSize& size, bool smoothed, int16_t pointSize, T_Glyph** slot);
  ~T_Glyph() override;

  bool IsSmoothed() const { return m_smoothed; }
  int16_t GetPointSize() const { return m_pointSize; }

  // Not while either lock is held.
  bool CanPurge(int32_t mode) override;
  int32_t GetPurgeSize() override;
  void Purge() override;

 private:
  bool m_smoothed;
  int16_t m_pointSize;
  T_Glyph** m_slot;
};
