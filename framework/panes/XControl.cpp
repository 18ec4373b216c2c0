#include "framework/panes/XControl.h"

#include "framework/core/XInStream.h"
#include "framework/core/XOutStream.h"

XControl::XControl(uint32_t id, XPane* parent, const XRect& frame) : XPane(id, parent, frame) {}

XControl::XControl(XInStream& s) : XPane(s) {
  ReadFields(s);
}

void XControl::ReadFields(XInStream& s) {
  m_value = static_cast<int32_t>(s.ReadULong());
  m_enabled = s.ReadBool();
}

void XControl::Read(XInStream& s) {
  XPane::Read(s);
  ReadFields(s);
}

void XControl::Write(XOutStream& s) const {
  XPane::Write(s);
  s.WriteULong(static_cast<uint32_t>(m_value));
  s.WriteBool(m_enabled);
}

void XControl::SetEnabled(bool enabled, bool redraw) {
  // The flag, not IsEnabled: a subclass may answer false for its own
  // reasons, and a disable asked for then must still be kept.
  if (enabled == m_enabled) return;
  StoreEnabled(enabled, redraw);
  if (redraw) InvalidateAll(true);
}

void XControl::SetValue(int32_t value, bool redraw) {
  if (value == GetValue()) return;
  StoreValue(value, redraw);
  if (redraw) InvalidateAll(true);
}
