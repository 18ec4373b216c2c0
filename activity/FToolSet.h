#pragma once
// The base of the activity screen's tool sets (stickers, text, backgrounds,
// shapes). Opening and closing are told to the screen's panes, which open
// their current tool set again once one has closed.

#include <cstdint>

#include "framework/activitymsg/TActivityMsgListener.h"

class FPane;

class FToolSet : public TActivityMsgListener {
 public:
  static constexpr uint32_t kListenerMask = 2;
  static constexpr uint32_t kPaneMask = 1;
  static constexpr uint32_t kOpened = 708000;
  static constexpr uint32_t kClosed = 708001;
  static constexpr uint32_t kCloseToolSet = 400124;
  // The tool sets' ids.
  static constexpr uint32_t kStickers = 700110;
  static constexpr uint32_t kText = 700111;
  static constexpr uint32_t kBackgrounds = 700112;
  static constexpr uint32_t kShapes = 700113;

  // Registers with the dispatcher; the pane is the tool set's command
  // target and is not owned.
  explicit FToolSet(FPane* pane);
  ~FToolSet() override;

  // 708000 to the panes.
  virtual void Open();
  // 400124 to everyone, then 708001 to the panes. A listener may delete
  // the tool set: nothing of it is touched after the first broadcast.
  virtual void Close();

  FPane* GetPane() const { return m_pane; }
  uint32_t GetModeId() const { return m_modeId; }

 protected:
  void SetModeId(uint32_t id) { m_modeId = id; }

 private:
  FPane* m_pane;
  uint32_t m_modeId = 0;
};
