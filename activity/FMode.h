#pragma once
// The base of the activity screen's modes (activity, page manager, saved
// works): one of them owns the screen's pane at a time.

#include <cstdint>

#include "framework/activitymsg/TActivityMsgListener.h"

class FPane;

class FMode : public TActivityMsgListener {
 public:
  static constexpr uint32_t kModeMask = 2;
  static constexpr uint32_t kNewActivityMode = 700101;
  static constexpr uint32_t kOpenedWorkMode = 700102;
  static constexpr uint32_t kPageManagerMode = 700103;
  static constexpr uint32_t kOpenSaveMode = 700104;

  explicit FMode(FPane* pane);
  ~FMode() override;

  FPane* GetPane() const { return m_pane; }
  uint32_t GetModeID() const { return m_modeID; }

 protected:
  void SetModeID(uint32_t id) { m_modeID = id; }

 private:
  FPane* m_pane;
  uint32_t m_modeID = 0;
};
