#pragma once
// A page was deleted from the activity: the page manager takes its
// thumbnail out.

#include <cstdint>

#include "framework/activitymsg/TActivityMessage.h"

class PSceneDeleteMessage : public TActivityMessage {
 public:
  static constexpr uint32_t kId = 7101003;
  // The modes.
  static constexpr uint32_t kMask = 2;

  explicit PSceneDeleteMessage(int32_t index) : TActivityMessage(kId), m_index(index) {}

  int32_t GetIndex() const { return m_index; }

 private:
  int32_t m_index;
};
