/*
 * Shows one frame at a time out of a strip of equal frames. The constructor keeps a copy of the
 * whole strip and gives the base a picture of one frame, which sets the size; Draw then takes its
 * pixels from the strip at the current frame. Presses go straight to the manager.
 */
#include "screens/VTrashCan.h"

#include <algorithm>
#include <cstring>

#include "framework/graphics/XDrawer.h"
#include "framework/graphics/XPixelMap.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"
#include "screens/VTabMgr.h"

VTrashCan::VTrashCan(XAnimationLayer* layer, XPoint point, int32_t stripId, int16_t frameCount,
                     VTabMgr* manager)
    : XPixMapAnimation(layer, stripId), m_frameCount(std::max<int16_t>(frameCount, 1)), m_manager(manager) {
  // Copied before SetPixMap below replaces the strip as the can's own picture.
  m_strip.reset(GetPixMap()->Clone());
  const XSize whole = m_strip->GetSize();
  // A 120 x 50 strip of 3 frames gives a 40 x 50 can. A strip narrower than its frame count is
  // shown whole, as a single frame.
  if (m_frameCount > 1 && whole.width >= m_frameCount) {
    // The can's own picture is one frame, so that its bounds and hit test
    // are a frame's.
    auto* frame = new XPixelMap(XSize(whole.width / m_frameCount, whole.height));
    {
      XLockGuard from(*m_strip);
      XLockGuard to(*frame);
      // Copied row by row, one byte a pixel, because the strip's rows are longer than the frame's.
      for (int32_t y = 0; y < whole.height; ++y)
        std::memcpy(frame->GetPixelAddress(0, y), m_strip->GetPixelAddress(0, y),
                    size_t(whole.width / m_frameCount));
    }
    SetPixMap(frame, true);
  } else {
    m_frameCount = 1;
  }
  MoveTo(point);
}

VTrashCan::~VTrashCan() = default;

void VTrashCan::SetFrame(int16_t frame, bool redraw) {
  // Held to the strip: frame 7 of 3 becomes frame 2.
  m_frame = std::clamp<int16_t>(frame, 0, int16_t(m_frameCount - 1));
  if (redraw) Invalidate(true);
}

void VTrashCan::Draw(XDrawer& drawer, const XRect& clip) {
  const XSize size = GetPixMap() ? GetPixMap()->GetSize() : XSize(0, 0);
  // With frames 40 wide, frame 1 is read from x 40 up to 80.
  const XRect source(m_frame * size.width, 0, (m_frame + 1) * size.width, size.height);
  try {
    XLockGuard lock(*m_strip);
    drawer.CopyPixelMap(*m_strip, source, GetBounds(), &clip, 1);
  } catch (const CException& e) {
    XTrace("XWarning", "The trash can cannot be drawn (%s).\n", e.what());
  }
}

bool VTrashCan::HandleMouseDown(const XEvent& event) {
  m_manager->DragOutOfTrash(event);
  // The press counts as taken even when there is nothing to drag out.
  return true;
}
