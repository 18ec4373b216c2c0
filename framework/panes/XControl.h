#pragma once
// A pane with a 32-bit value and an enabled flag. Changes go through the
// Store operations, where subclasses react; a change asked for with redraw
// invalidates the whole control (erase). Its record adds the value (u32)
// and the enabled flag after the pane record; its tag is 'Pane'.

#include <cstdint>

#include "framework/panes/XPane.h"

class XControl : public XPane {
 public:
  XControl(uint32_t id, XPane* parent, const XRect& frame);
  explicit XControl(XInStream& s);

  void Read(XInStream& s) override;
  void Write(XOutStream& s) const override;

  virtual bool IsEnabled() { return m_enabled; }
  // Nothing when the flag is unchanged.
  virtual void SetEnabled(bool enabled, bool redraw);
  virtual int32_t GetValue() { return m_value; }
  // Nothing when unchanged.
  virtual void SetValue(int32_t value, bool redraw);
  // Store the field; subclasses react here.
  virtual void StoreEnabled(bool enabled, bool redraw) { m_enabled = enabled; }
  virtual void StoreValue(int32_t value, bool redraw) { m_value = value; }

 private:
  void ReadFields(XInStream& s);

  int32_t m_value = 0;
  bool m_enabled = true;
};
