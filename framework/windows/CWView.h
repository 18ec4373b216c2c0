#pragma once
// The program's view: the back-end's view at 640 x 480.

#include "framework/windows/CWXView.h"

class CWView : public CWXView {
 public:
  // After the frame is laid out: the view takes 640 x 480 where it is.
  void OnInitialUpdate();
  // Printing the view (57607, 57609) is not available on this platform.
  bool OnCommand(uint32_t id) override;
};
