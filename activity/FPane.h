#pragma once
// The root pane of a product screen. A click first stops what is sounding:
// while a sound-effect button plays, the click only stops it; otherwise
// media sequences and buttons are stopped and the click goes to the
// layers and panes, and a click that nothing takes is told to everyone
// (activity message 10001).

#include <cstdint>

#include "framework/activitymsg/TActivityMsgListener.h"
#include "toolkit/T_LayerPane.h"

class FModule;

class FPane : public T_LayerPane, public TActivityMsgListener {
 public:
  static constexpr uint32_t kPaneID = 900012;
  static constexpr uint32_t kListenerMask = 0x80000101u;
  static constexpr uint32_t kMediaSequenceMask = 0x80000100u;
  static constexpr uint32_t kSoundButtonMask = 0x40000000u;
  static constexpr uint32_t kScreenSequenceMask = 0x80000000u;
  static constexpr uint32_t kUnclaimedClick = 10001;

  // The id is also the default font's (the screens' bitmap font).
  explicit FPane(XPane* parent);
  // Stops the media sequences still running for the screen.
  ~FPane() override;

  bool OnMouseDown(const XEvent& e) override;
  // The module's background picture.
  virtual void SetBackgroundImage(int32_t imageID);
  // Takes the module's layers when it has none yet.
  virtual void AttachModuleLayer();
  // After the screen has faded in.
  virtual void OnPostAppearance() {}

  FModule* GetModule() const { return m_module; }

 private:
  FModule* m_module;
};
