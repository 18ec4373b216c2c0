#pragma once
// The tab stops of one laid-out line: the line layout drives it character
// by character and takes its tab entries, which every font reads when it
// draws or measures that line.

#include <cstdint>
#include <memory>

#include "framework/core/XArray.h"
#include "toolkit/T_TextOwner.h"

// A tab as a font meets it: the pixels the pen advances, the stop's
// alignment and fill character.
struct T_TabEntry {
  int16_t advance = 0;
  uint32_t alignment = T_TabStop().alignment;
  uint8_t fill = 255;
};

using T_TabEntries = XArray<T_TabEntry>;

class T_TabLayout {
 public:
  static constexpr uint32_t kLeft = 0x6C656674;    // 'left'
  static constexpr uint32_t kRight = 0x72697465;   // 'rite'
  static constexpr uint32_t kCenter = 0x63656E74;  // 'cent'
  static constexpr uint32_t kOn = 0x20206F6E;      // '  on'

  T_TabLayout(int16_t defaultInterval, int32_t margin);

  // Begins the first stop at or after the pen (index counts through the
  // stops), else a default one.
  void NextTab(const XArray<T_TabStop>& stops, int32_t& x, int32_t& index);
  void BeginTab(const T_TabStop& stop, int32_t& x);
  void StartAligned(int32_t x);
  void AddChar(int16_t width, int32_t& x, uint8_t ch);
  // Takes back the last AddChar.
  void UndoChar(int32_t& x);
  void EndTab(int32_t& x, bool final);
  int16_t Room() const;
  // The caller owns the entries; none when the line had no tab.
  std::unique_ptr<T_TabEntries> TakeEntries() { return std::move(m_entries); }

  bool IsPending() const { return m_pending != 0; }
  const T_TabEntries* GetEntries() const { return m_entries.get(); }

 private:
  void SetLastAdvance(int16_t advance);

  int16_t m_leftWidth = 0;
  int32_t m_startX = 0;
  int32_t m_leftPart = 0;
  T_TabStop m_stop;
  uint8_t m_onSeen = 0;
  uint8_t m_pending = 0;
  int16_t m_defaultInterval;
  int32_t m_margin;
  std::unique_ptr<T_TabEntries> m_entries;
  int16_t m_savedLeftWidth = 0;
  int16_t m_rightWidth = 0;
  int32_t m_savedLeftPart = 0;
  int32_t m_savedX = 0;
};
