/*
 * Supplies the arrow buttons and slider of a scroll bar and paints that slider from filled
 * rectangles and lines. The slider takes its thumb rectangle, paging state and orientation from
 * the base class on each draw and keeps no state of its own here. A press or release first runs
 * the base tracking and then invalidates the slider, so the next draw shows the track in its new
 * colour.
 */
#include "framework/panes/XWinScrollBar.h"

#include "framework/graphics/XColor.h"
#include "framework/graphics/XDrawer.h"

namespace {

const XColor kFace(192, 192, 192);
const XColor kShadow(128, 128, 128);
const XColor kTrack(210, 210, 210);

}  // namespace

// XWinScrollBar

XWinScrollBar::XWinScrollBar(uint32_t id, XPane* parent, const XRect& frame, bool vertical)
    : XScrollBar(id, parent, frame, vertical) {
  SetOpaque(true);
}

XWinScrollBar::XWinScrollBar(XInStream& s) : XScrollBar(s) {
  SetOpaque(true);
}

XRepeaterButton* XWinScrollBar::CreateUpButton(uint32_t id, XPoint position) {
  return MakeArrowButton(id, position, IsHorizontal() ? kLeftPicture : kUpPicture);
}

XRepeaterButton* XWinScrollBar::CreateDownButton(uint32_t id, XPoint position) {
  return MakeArrowButton(id, position, IsHorizontal() ? kRightPicture : kDownPicture);
}

XScrollBarSlider* XWinScrollBar::CreateSlider(uint32_t id, XPoint position, XSize size) {
  return new XWinScrollBarSlider(id, this, position, size, 0, IsHorizontal());
}

// XWinScrollBarSlider

XWinScrollBarSlider::XWinScrollBarSlider(uint32_t id, XPane* parent, XPoint position, XSize size,
                                         uint32_t thumbPictureId, bool horizontal)
    : XScrollBarSlider(id, parent, position, size, thumbPictureId, horizontal, kInitialDelay, true) {
  SetOpaque(true);
}

XWinScrollBarSlider::XWinScrollBarSlider(XInStream& s) : XScrollBarSlider(s, true) {
  SetOpaque(true);
}

void XWinScrollBarSlider::OnTrackBegin(XTracker& tracker, const XEvent& e) {
  XSafePtr<XBasicPane> self(this);
  XScrollBarSlider::OnTrackBegin(tracker, e);
  // The base call may destroy the slider; the safe pointer then reads as null and the object is
  // left untouched.
  if (!self) return;
  InvalidateAll(false);
}

void XWinScrollBarSlider::OnTrackEnd(XTracker& tracker, const XEvent& e) {
  XScrollBarSlider::OnTrackEnd(tracker, e);
  InvalidateAll(false);
}

void XWinScrollBarSlider::DrawTrack(XDrawer& d, const XRect& part, bool held) {
  d.FillRect(part, held ? kShadow : kTrack);
}

void XWinScrollBarSlider::DrawContent(XDrawer& d, const XRect*) {
  const XRect l = GetLocalRect();
  if (!IsEnabled()) {
    d.FillRect(l, kFace);
    return;
  }
  const XRect& t = GetThumbRect();
  // At most one of the two is true, so only the side being paged towards is drawn dark.
  const bool up = IsPaging() && IsPagingUp();
  const bool down = IsPaging() && !IsPagingUp();
  // The track on either side of the thumb along the slider's axis.
  if (IsHorizontal()) {
    // Right and bottom edges are exclusive. With a slider from 0 to 100 and a thumb from 40 to 60,
    // the parts are 0 to 40 and 60 to 100. A thumb at an end leaves an empty part there, which is
    // skipped.
    if (t.left > l.left) DrawTrack(d, XRect(l.left, l.top, t.left, l.bottom), up);
    if (l.right > t.right) DrawTrack(d, XRect(t.right, l.top, l.right, l.bottom), down);
  } else {
    if (t.top > l.top) DrawTrack(d, XRect(l.left, l.top, l.right, t.top), up);
    if (l.bottom > t.bottom) DrawTrack(d, XRect(l.left, t.bottom, l.right, l.bottom), down);
  }
  DrawThumb(d);
}

void XWinScrollBarSlider::DrawThumb(XDrawer& d) {
  XRect t = GetThumbRect();
  // Two one-pixel rings make the bevel. For a thumb from 0 to 16, the outer lines lie at 0 and 15,
  // the inner ones at 1 and 14, and the face fills 2 to 14. The dark lines come after the light
  // ones and so take the top right and bottom left corners.
  for (int ring = 0; ring < 2; ++ring) {
    const int32_t r = t.right - 1;
    const int32_t b = t.bottom - 1;
    const XColor& light = ring == 0 ? kFace : XColor::kWhite;
    const XColor& dark = ring == 0 ? XColor::kBlack : kShadow;
    d.DrawLine(XPoint(t.left, t.top), XPoint(r, t.top), light);
    d.DrawLine(XPoint(t.left, t.top), XPoint(t.left, b), light);
    d.DrawLine(XPoint(r, t.top), XPoint(r, b), dark);
    d.DrawLine(XPoint(t.left, b), XPoint(r, b), dark);
    t.Inset(1, 1);
  }
  d.FillRect(t, kFace);
}
