#pragma once
// The trash can of the save browser: a picture of several frames side by
// side in one strip, frame 0 empty and frame 1 full. A press on it drags
// the last work thrown in back out; the manager keeps the trash list.

#include <cstdint>
#include <memory>

#include "framework/media/XPixMapAnimation.h"

class VTabMgr;
class XPixelMap;

class VTrashCan : public XPixMapAnimation {
 public:
  static constexpr int16_t kEmptyFrame = 0;
  static constexpr int16_t kFullFrame = 1;

  // The strip's picture; CResourceException when there is none.
  VTrashCan(XAnimationLayer* layer, XPoint point, int32_t stripId, int16_t frameCount, VTabMgr* manager);
  ~VTrashCan() override;

  // With redraw the can is repainted now.
  void SetFrame(int16_t frame, bool redraw);
  int16_t GetFrame() const { return m_frame; }
  int16_t GetFrameCount() const { return m_frameCount; }

  void Draw(XDrawer& drawer, const XRect& clip) override;
  bool HandleMouseDown(const XEvent& event) override;

 private:
  int16_t m_frameCount;
  int16_t m_frame = kEmptyFrame;
  std::unique_ptr<XPixelMap> m_strip;
  VTabMgr* m_manager;
};
