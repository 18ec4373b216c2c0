#pragma once
// A command posted to a pane that may be gone by the time the idle loop
// runs it: then nothing happens.

#include <cstdint>

#include "activity/FPane.h"
#include "framework/appbase/XPostedCallback.h"
#include "framework/core/XSafePtr.h"


class FSafePanePostedCmd : public XPostedCallback {
 public:
  FSafePanePostedCmd(FPane* pane, uint32_t command);
  // The pane, then its parents, receive the command, the pane as source.
  void OnCallback() override;

 private:
  XSafePtr<FPane> m_pane;
  uint32_t m_command;
};

void PostSafePaneCommand(FPane* pane, uint32_t command);
