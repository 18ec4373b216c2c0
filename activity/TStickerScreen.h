#pragma once
// What a sticker asks of the screen it is shown on: the mode that has the
// screen and the two animation layers (the scene's items live in the
// lower one; a dragged sticker is lifted into the top one). Without a
// screen a sticker works off screen (tests, scene pictures) and these
// answers are the quiet ones.

#include <cstdint>

class XAnimationLayer;

class TStickerScreen {
 public:
  static constexpr uint32_t kActivityMode = 700101;
  static constexpr uint32_t kLockedActivityMode = 700102;

  // Becomes the current screen.
  TStickerScreen();
  // Stops being the current screen when it is.
  virtual ~TStickerScreen();
  TStickerScreen(const TStickerScreen&) = delete;
  TStickerScreen& operator=(const TStickerScreen&) = delete;

  // None while no screen lives.
  static TStickerScreen* GetCurrent();
  // The mode of the current screen, 0 without one.
  static uint32_t CurrentModeID();

  virtual uint32_t GetCurrentModeID() = 0;
  virtual XAnimationLayer* GetLowerAnimationLayer() = 0;
  virtual XAnimationLayer* GetTopAnimationLayer() = 0;
};
