/*
 * Holds a control's value within a range. SetValue clamps and passes the result to the base class,
 * while SetRange goes through StoreRange, which moves the ends and corrects the value with
 * StoreValue. StoreValue itself does not clamp, so a value can lie outside the range until one of
 * the others changes it.
 */
#include "framework/panes/XRangedControl.h"

#include "framework/core/XInStream.h"
#include "framework/core/XOutStream.h"

XRangedControl::XRangedControl(uint32_t id, XPane* parent, const XRect& frame)
    : XControl(id, parent, frame) {}

XRangedControl::XRangedControl(XInStream& s) : XControl(s) {
  ReadFields(s);
}

void XRangedControl::ReadFields(XInStream& s) {
  m_minimum = static_cast<int32_t>(s.ReadULong());
  m_maximum = static_cast<int32_t>(s.ReadULong());
}

void XRangedControl::Read(XInStream& s) {
  XControl::Read(s);
  ReadFields(s);
}

void XRangedControl::Write(XOutStream& s) const {
  XControl::Write(s);
  s.WriteULong(static_cast<uint32_t>(m_minimum));
  s.WriteULong(static_cast<uint32_t>(m_maximum));
}

int32_t XRangedControl::Clamp(int32_t value) const {
  // A range read from a record may be reversed; the minimum wins then.
  if (value > m_maximum) value = m_maximum;
  // With a minimum of 10 and a maximum of 5, a 7 first becomes 5 and then 10.
  if (value < m_minimum) value = m_minimum;
  return value;
}

void XRangedControl::SetValue(int32_t value, bool redraw) {
  const int32_t clamped = Clamp(value);
  if (clamped == GetValue()) return;
  XControl::SetValue(clamped, redraw);
}

void XRangedControl::SetRange(int32_t minimum, int32_t maximum, bool redraw) {
  if (minimum == m_minimum && maximum == m_maximum) return;
  StoreRange(minimum, maximum, redraw);
  if (redraw) InvalidateAll(true);
}

// Only an end that changes pulls the value: 150 in [0, 100] stays 150 when just the minimum moves
// to 10. The value is worked out locally and stored once at most, even when both ends move.
void XRangedControl::StoreRange(int32_t minimum, int32_t maximum, bool redraw) {
  int32_t value = GetValue();
  if (minimum != m_minimum) {
    m_minimum = minimum;
    if (value < m_minimum) value = m_minimum;
  }
  if (maximum != m_maximum) {
    m_maximum = maximum;
    if (value > m_maximum) value = m_maximum;
  }
  if (value != GetValue()) StoreValue(value, redraw);
}
