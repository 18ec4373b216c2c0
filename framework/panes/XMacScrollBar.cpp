/*
 * Gives a scroll bar and its slider their picture look by choosing pictures for the direction and
 * painting a plain background under what the base classes draw. The two share the background: an
 * enabled slider fills the track, while a disabled one leaves the area to the bar's white.
 */
#include "framework/panes/XMacScrollBar.h"

#include "framework/graphics/XColor.h"
#include "framework/graphics/XDrawer.h"

namespace {

const XColor kTrack(222, 222, 222);

}  // namespace

// XMacScrollBar

XMacScrollBar::XMacScrollBar(uint32_t id, XPane* parent, const XRect& frame, bool vertical)
    : XScrollBar(id, parent, frame, vertical) {
  // Both constructors set this after the base is done, so a streamed bar ends up opaque like a
  // built one.
  SetOpaque(true);
}

XMacScrollBar::XMacScrollBar(XInStream& s) : XScrollBar(s) {
  SetOpaque(true);
}

void XMacScrollBar::DrawContent(XDrawer& d, const XRect* update) {
  // Filled before the base draws, or it would cover the base's content.
  if (!IsEnabled()) d.FillRect(GetLocalRect(), XColor::kWhite);
  XScrollBar::DrawContent(d, update);
}

XRepeaterButton* XMacScrollBar::CreateUpButton(uint32_t id, XPoint position) {
  return MakeArrowButton(id, position, IsHorizontal() ? kLeftPicture : kUpPicture);
}

XRepeaterButton* XMacScrollBar::CreateDownButton(uint32_t id, XPoint position) {
  return MakeArrowButton(id, position, IsHorizontal() ? kRightPicture : kDownPicture);
}

XScrollBarSlider* XMacScrollBar::CreateSlider(uint32_t id, XPoint position, XSize size) {
  return new XMacScrollBarSlider(id, this, position, size, IsHorizontal() ? kHorizontalThumb : kVerticalThumb,
                                 IsHorizontal());
}

// XMacScrollBarSlider

XMacScrollBarSlider::XMacScrollBarSlider(uint32_t id, XPane* parent, XPoint position, XSize size,
                                         uint32_t thumbPictureId, bool horizontal)
    : XScrollBarSlider(id, parent, position, size, thumbPictureId, horizontal) {
  SetOpaque(true);
}

XMacScrollBarSlider::XMacScrollBarSlider(XInStream& s) : XScrollBarSlider(s) {
  SetOpaque(true);
}

void XMacScrollBarSlider::DrawContent(XDrawer& d, const XRect* update) {
  // Returning here skips the thumb as well as the track.
  if (!IsEnabled()) return;
  d.FillRect(GetLocalRect(), kTrack);
  XScrollBarSlider::DrawContent(d, update);
}
