#pragma once
// A control whose value is held inside [minimum, maximum] by SetValue and
// by range changes; a value given at construction or read from a record is
// taken as it is. Its record adds the minimum and maximum (u32 each).

#include <cstdint>

#include "framework/panes/XControl.h"

class XRangedControl : public XControl {
 public:
  // The range is [0, 0].
  XRangedControl(uint32_t id, XPane* parent, const XRect& frame);
  explicit XRangedControl(XInStream& s);

  void Read(XInStream& s) override;
  void Write(XOutStream& s) const override;

  // The value clamped first; nothing when that is the current one.
  void SetValue(int32_t value, bool redraw) override;
  // Nothing when both are unchanged.
  virtual void SetRange(int32_t minimum, int32_t maximum, bool redraw);
  // Stores a changed end and pulls the value inside it.
  virtual void StoreRange(int32_t minimum, int32_t maximum, bool redraw);

  int32_t GetMinimum() const { return m_minimum; }
  int32_t GetMaximum() const { return m_maximum; }

 protected:
  int32_t Clamp(int32_t value) const;

 private:
  void ReadFields(XInStream& s);

  int32_t m_minimum = 0;
  int32_t m_maximum = 0;
};
