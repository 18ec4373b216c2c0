#pragma once
// The program's frame: the 640 x 480 view centred in a frame that covers
// the screen, the backdrop picture around it, one display mode to switch to
// (640 x 480), and the keyboard commands for the window's behaviour. Its
// flags come from the shell's preferences.

#include "framework/windows/CWXMainFrame.h"

class CWPrefs;

class CWMainFrame : public CWXMainFrame {
 public:
  static constexpr int32_t kBackdropBitmap = 1016;
  static constexpr uint32_t kToolBarId = 0xE800;
  static constexpr uint32_t kStatusBarId = 0xE801;

  // Resizing is allowed with full access or without full screen; the frame
  // covers the screen with full screen; display switching as preferred.
  explicit CWMainFrame(const CWPrefs& prefs);

  int32_t GetBackdropPictureId() override { return kBackdropBitmap; }
  bool GetDisplayMode(int candidate, int32_t& width, int32_t& height, int32_t& bitsPerPixel) override;
  // 5000 a switch to a random module id, 5007 cover desktop, 5023 display
  // switching, 5022 allow resizing; 5024 and 5026 do nothing.
  bool OnCommand(uint32_t id) override;

 protected:
  int OnCreate() override;
};
