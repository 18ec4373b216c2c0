#pragma once
// A thumbnail place of the background picker was pressed.

#include <cstdint>

#include "framework/activitymsg/TActivityMessage.h"
#include "framework/core/XGeometry.h"

class CBackgroundThumbActMsg : public TActivityMessage {
 public:
  static constexpr uint32_t kId = 2901100;

  explicit CBackgroundThumbActMsg(int32_t index, XPoint point = XPoint(0, 0))
      : TActivityMessage(kId), m_index(index), m_point(point) {}

  // The place in the column, 0..4.
  int32_t GetIndex() const { return m_index; }
  XPoint GetPoint() const { return m_point; }

 private:
  int32_t m_index;
  XPoint m_point;
};
