/*
 * Keeps a thumb rectangle and a control value in step, in both directions. Setting a value or
 * range places the thumb through a pixels-per-unit ratio; a drag moves the thumb first and derives
 * the value from its place. LayoutThumb computes the ends of the track and then the ratio, on
 * which PositionThumb and PointToValue both depend, so it has to run after a change of frame or
 * thumb size. A mouse press starts a ZThumbTracker, which calls back into the slider until the
 * drag ends and the command goes out.
 */
#include "framework/panes/XSlider.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "framework/core/XInStream.h"
#include "framework/core/XOutStream.h"
#include "framework/core/XWrapArith.h"
#include "framework/graphics/XDrawer.h"
#include "framework/graphics/XPixelMap.h"

namespace {

constexpr int kTransparent = 1;

// Truncation toward zero that stays defined for any float: out-of-range
// values saturate and NaN gives 0.
int64_t Truncate(float f) {
  if (std::isnan(f)) return 0;
  // Converting a float outside the integer's range is undefined, and 9.0e18 lies a little under
  // the int64 limit of about 9.22e18. The gap also leaves room to add a 32-bit minimum afterwards.
  constexpr float kLimit = 9.0e18f;
  if (f >= kLimit) return static_cast<int64_t>(kLimit);
  if (f <= -kLimit) return -static_cast<int64_t>(kLimit);
  return static_cast<int64_t>(f);
}

// Saturates instead of wrapping, so 3000000000 becomes 2147483647 and a far position keeps its
// sign.
int32_t ToInt32(int64_t v) {
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

// The image resource of the id; raises when it cannot be loaded.
std::unique_ptr<XPixelMap> LoadPicture(uint32_t imageId) {
  return std::make_unique<XPixelMap>(static_cast<int32_t>(imageId));
}

XPoint SizeAsPoint(XSize s) {
  return {s.width, s.height};
}

}  // namespace

XSlider::XSlider(uint32_t id, XPane* parent, XPoint topLeft, XSize size, uint32_t thumbPictureId,
                 XPoint thumbOffset, bool horizontal)
    : XRangedControl(id, parent, XRect(topLeft, size)),
      m_thumbPictureId(thumbPictureId),
      m_horizontal(horizontal),
      m_thumbOffset(thumbOffset) {
  if (thumbPictureId) m_thumb = LoadPicture(thumbPictureId);
  // Inside a constructor the virtual SetThumbSize and LayoutThumb run as defined here, not as a
  // derived class overrides them.
  FitThumbToPicture();
}

// The picture ids stay 0, so a record written from this slider names no pictures.
XSlider::XSlider(uint32_t id, XPane* parent, XPoint topLeft, XSize size, XPixelMap* thumb, XPoint thumbOffset,
                 bool horizontal)
    : XRangedControl(id, parent, XRect(topLeft, size)),
      m_thumb(thumb),
      m_horizontal(horizontal),
      m_thumbOffset(thumbOffset) {
  FitThumbToPicture();
}

XSlider::XSlider(uint32_t id, XPane* parent, XPoint topLeft, uint32_t trackPictureId, uint32_t thumbPictureId,
                 XPoint thumbOffset)
    : XRangedControl(id, parent, XRect(topLeft, XSize(64, 64))),
      m_trackPictureId(trackPictureId),
      m_thumbPictureId(thumbPictureId),
      m_thumbOffset(thumbOffset) {
  if (trackPictureId) m_track = LoadPicture(trackPictureId);
  if (thumbPictureId) m_thumb = LoadPicture(thumbPictureId);
  // The track comes before the thumb, because the thumb is laid out along the axis and inside the
  // size that the track decides. Without a track the 64 by 64 frame stays.
  TakeTrackSize();
  FitThumbToPicture();
}

XSlider::XSlider(uint32_t id, XPane* parent, XPoint topLeft, XPixelMap* track, XPixelMap* thumb,
                 XPoint thumbOffset)
    : XRangedControl(id, parent, XRect(topLeft, XSize(64, 64))),
      m_track(track),
      m_thumb(thumb),
      m_thumbOffset(thumbOffset) {
  TakeTrackSize();
  FitThumbToPicture();
}

XSlider::XSlider(XInStream& s) : XRangedControl(s) {
  // The base constructor has already consumed its part of the record, so the slider's own fields
  // come next.
  ReadFields(s);
  LoadPictures();
}

XSlider::~XSlider() = default;

void XSlider::TakeTrackSize() {
  if (!m_track) return;
  const XSize size = m_track->GetSize();
  // Set before the resize, so that any layout it brings uses the new axis. A square track counts
  // as horizontal.
  m_horizontal = size.width >= size.height;
  Resize(size, true);
}

void XSlider::FitThumbToPicture() {
  if (m_thumb) SetThumbSize(SizeAsPoint(m_thumb->GetSize()));
}

// Records

void XSlider::ReadFields(XInStream& s) {
  m_horizontal = s.ReadBool();
  m_thumbOffset = s.ReadPoint();
  m_notifyWhileDragging = s.ReadBool();
  m_trackPictureId = s.ReadULong();
  m_thumbPictureId = s.ReadULong();
}

// Unlike TakeTrackSize, this leaves the axis as the record gave it, whatever the track's
// proportions.
void XSlider::LoadPictures() {
  if (m_trackPictureId) {
    m_track = LoadPicture(m_trackPictureId);
    Resize(m_track->GetSize(), true);
  }
  if (m_thumbPictureId) {
    m_thumb = LoadPicture(m_thumbPictureId);
    FitThumbToPicture();
  }
}

void XSlider::Read(XInStream& s) {
  XRangedControl::Read(s);
  ReadFields(s);
  LoadPictures();
}

void XSlider::Write(XOutStream& s) const {
  XRangedControl::Write(s);
  // The order and types here must match ReadFields, since the fields carry no names.
  s.WriteBool(m_horizontal);
  s.WritePoint(m_thumbOffset);
  s.WriteBool(m_notifyWhileDragging);
  s.WriteULong(m_trackPictureId);
  s.WriteULong(m_thumbPictureId);
}

// Layout

void XSlider::ComputePixelsPerUnit() {
  // Widened first, because the span from a very low minimum to a very high maximum does not fit in
  // 32 bits.
  const int64_t range = int64_t{GetMaximum()} - GetMinimum();
  if (m_trackEnd == m_trackStart || range == 0) {
    // Zero marks a track without length or a range without span; PointToValue tests for it before
    // dividing.
    m_pixelsPerUnit = 0.0f;
    return;
  }
  m_pixelsPerUnit = static_cast<float>(m_trackEnd - m_trackStart) / static_cast<float>(range);
}

// Call it after m_thumbRect has changed, with a copy taken before, so that both the uncovered and
// the newly covered area are redrawn.
void XSlider::InvalidateThumbChange(const XRect& before, bool redraw) {
  if (!redraw || before == m_thumbRect) return;
  Invalidate(before, true);
  Invalidate(m_thumbRect, true);
}

void XSlider::SetThumbSize(XPoint size) {
  if (m_thumbRect.Width() == size.x && m_thumbRect.Height() == size.y) return;
  // The old area is invalidated here because LayoutThumb takes its own copy only after the new
  // size is in place.
  Invalidate(m_thumbRect, true);
  m_thumbRect = XRect(m_thumbRect.TopLeft(), XSize(size.x, size.y));
  LayoutThumb(true);
}

// The track's ends are places for the thumb's leading edge, hence the thumb's length is taken off
// the far one: a height of 86, no offset and a thumb of 11 give 0 and 75. Only the place across
// the axis is set here; PositionThumb does the rest.
void XSlider::LayoutThumb(bool redraw) {
  const XRect b = GetLocalRect();
  const int32_t w = m_thumbRect.Width();
  const int32_t h = m_thumbRect.Height();
  const XRect before = m_thumbRect;
  // Offsets come from records too, so the sums wrap rather than overflow.
  if (m_horizontal) {
    m_trackStart = static_cast<int16_t>(XWrapAdd(b.left, m_thumbOffset.x));
    m_trackEnd = static_cast<int16_t>(XWrapSub(XWrapSub(b.right, m_thumbOffset.x), w));
    m_thumbRect.top = XWrapAdd(b.top, m_thumbOffset.y);
    m_thumbRect.bottom = XWrapAdd(m_thumbRect.top, h);
  } else {
    m_trackStart = static_cast<int16_t>(XWrapAdd(b.top, m_thumbOffset.y));
    m_trackEnd = static_cast<int16_t>(XWrapSub(XWrapSub(b.bottom, m_thumbOffset.y), h));
    m_thumbRect.left = XWrapAdd(b.left, m_thumbOffset.x);
    m_thumbRect.right = XWrapAdd(m_thumbRect.left, w);
  }
  ComputePixelsPerUnit();
  InvalidateThumbChange(before, redraw);
  PositionThumb(redraw);
}

void XSlider::PositionThumb(bool redraw) {
  int32_t e;
  // Tested first, because with an empty range the value also equals the maximum and would send the
  // thumb to the far end.
  if (GetMinimum() == GetMaximum()) {
    e = m_trackStart;
  } else if (GetValue() == GetMaximum()) {
    // Taken directly, so that rounding in the ratio cannot leave the thumb a pixel short of the
    // end.
    e = m_trackEnd;
  } else {
    const float units = static_cast<float>(int64_t{GetValue()} - GetMinimum());
    e = ToInt32(Truncate(units * m_pixelsPerUnit + static_cast<float>(m_trackStart)));
  }
  const XRect before = m_thumbRect;
  if (m_horizontal) {
    const int32_t w = m_thumbRect.Width();
    m_thumbRect.left = e;
    m_thumbRect.right = XWrapAdd(e, w);
  } else {
    const int32_t h = m_thumbRect.Height();
    m_thumbRect.top = e;
    m_thumbRect.bottom = XWrapAdd(e, h);
  }
  InvalidateThumbChange(before, redraw);
}

int32_t XSlider::PointToValue(XPoint p) {
  // A track without length has no place for any value but the first.
  if (m_pixelsPerUnit == 0.0f) return GetMinimum();
  const int32_t c = m_horizontal ? p.x : p.y;
  // Adding half a unit turns truncation into rounding to the nearest value. With 75 pixels for 0
  // to 20, a unit is 3.75, and 56 gives (1.875 + 56) / 3.75 = 15.4, so 15.
  const float q = (m_pixelsPerUnit / 2 + static_cast<float>(int64_t{c} - m_trackStart)) / m_pixelsPerUnit;
  const int64_t value = Truncate(q) + GetMinimum();
  return ToInt32(value < GetMinimum() ? GetMinimum() : value > GetMaximum() ? GetMaximum() : value);
}

// Value and range

void XSlider::SetValue(int32_t value, bool redraw) {
  const int32_t clamped = Clamp(value);
  if (clamped == GetValue()) return;
  const XRect before = m_thumbRect;
  StoreValue(clamped, redraw);
  InvalidateThumbChange(before, redraw);
}

void XSlider::StoreValue(int32_t value, bool redraw) {
  XRangedControl::StoreValue(value, redraw);
  // Placing the thumb during a drag would pull it back to its value's exact place: at 3.75 pixels
  // per unit, a thumb dragged to 54 has value 14 and would jump to 52.
  if (!IsDraggingThumb()) PositionThumb(redraw);
}

void XSlider::StoreRange(int32_t minimum, int32_t maximum, bool redraw) {
  XRangedControl::StoreRange(minimum, maximum, redraw);
  ComputePixelsPerUnit();
  PositionThumb(redraw);
}

void XSlider::SetFrame(const XRect& frame, bool redraw) {
  if (frame == GetFrame()) return;
  XRangedControl::SetFrame(frame, redraw);
  LayoutThumb(redraw);
}

bool XSlider::IsDraggingThumb() const {
  // The current tracker may be none, or of another kind, or dragging another slider; each case
  // gives false.
  auto* t = dynamic_cast<ZThumbTracker*>(XTracker::GetCurrent());
  return t && t->GetSlider() == this;
}

// Drawing and dragging

void XSlider::DrawContent(XDrawer& d, const XRect* update) {
  if (m_track) d.DrawPixelMap(XPoint(), *m_track, update, kTransparent);
  if (IsEnabled() && m_thumb) d.DrawPixelMap(m_thumbRect.TopLeft(), *m_thumb, update, kTransparent);
}

bool XSlider::OnMouseDown(const XEvent& e) {
  // A disabled slider still takes the press but starts no drag.
  if (!IsEnabled()) return true;
  const XPoint p = e.GetWhere();
  if (!m_thumbRect.Contains(p)) {
    const int32_t k = ToInt32(Truncate(m_pixelsPerUnit)) / 2;
    SetValue(PointToValue(p - XPoint(k, k)), true);
  }
  // Made after the jump above, so IsDraggingThumb was still false, the thumb has moved to the new
  // value, and the drag starts from there.
  new ZThumbTracker(this);
  return true;
}

// The place is the starting thumb plus the whole movement since the press, so small errors do not
// add up. A thumb that began at 26 and a mouse 30 further on give 56.
void XSlider::DragThumb(ZThumbTracker& tracker, const XRect& s) {
  const XPoint previous = tracker.GetPreviousEvent().GetWhere();
  const XPoint current = tracker.GetCurrentEvent().GetWhere();
  if (previous == current) return;
  const XPoint begin = tracker.GetBeginEvent().GetWhere();
  const XRect before = m_thumbRect;
  if (m_horizontal) {
    // When the thumb is longer than its track the end lies before the start; the max keeps the
    // upper bound from falling below the lower one, which std::clamp requires.
    const int64_t d =
        std::clamp<int64_t>(int64_t{current.x} - begin.x, int64_t{m_trackStart} - s.left,
                            std::max<int64_t>(int64_t{m_trackStart} - s.left, int64_t{m_trackEnd} - s.left));
    m_thumbRect = s + XPoint(ToInt32(d), 0);
  } else {
    const int64_t d =
        std::clamp<int64_t>(int64_t{current.y} - begin.y, int64_t{m_trackStart} - s.top,
                            std::max<int64_t>(int64_t{m_trackStart} - s.top, int64_t{m_trackEnd} - s.top));
    m_thumbRect = s + XPoint(0, ToInt32(d));
  }
  // Needed here because SetValue leaves the thumb alone during a drag and so sees no change to
  // redraw.
  InvalidateThumbChange(before, true);
  SetValue(PointToValue(m_thumbRect.TopLeft()), true);
}

void XSlider::OnValueTracked() {
  // The same command as at the end of a drag, so a handler cannot tell the two apart by id.
  DispatchCommand(GetID(), this);
}

void XSlider::OnTrackDone() {
  DispatchCommand(GetID(), this);
}

// The thumb tracker

ZThumbTracker::ZThumbTracker(XSlider* slider) : XTracker(slider, false) {}

XSlider* ZThumbTracker::GetSlider() const {
  // The cast holds because the constructor accepts nothing but a slider; a null pane stays null.
  return static_cast<XSlider*>(GetPane());
}

void ZThumbTracker::OnBegin(const XEvent& e) {
  if (XSlider* slider = GetSlider()) m_startThumb = slider->GetThumbRect();
}

XEvent ZThumbTracker::MapEvent(const XEvent& e) {
  XSlider* slider = GetSlider();
  if (!slider) return e;
  XRect near = slider->GetLocalRect();
  near.Inset(-XSlider::kDragSlop, -XSlider::kDragSlop);
  // Repeating the previous event for a mouse too far away shows DragThumb no movement, so the
  // thumb stays.
  return near.Contains(e.GetWhere()) ? e : m_previousEvent;
}

void ZThumbTracker::OnTrack(const XEvent& e) {
  XSlider* slider = GetSlider();
  if (!slider) return;
  const int32_t before = slider->GetValue();
  slider->DragThumb(*this, m_startThumb);
  // Several pixels may map to one value, so a move that leaves the value unchanged is not
  // reported.
  if (slider->GetNotifyWhileDragging() && slider->GetValue() != before) slider->OnValueTracked();
}

void ZThumbTracker::OnEnd(const XEvent& e) {
  XSlider* slider = GetSlider();
  if (!slider) return;
  slider->DragThumb(*this, m_startThumb);
  // The thumb followed the mouse until now; this settles it on its value's exact place before the
  // command goes out.
  slider->PositionThumb(true);
  slider->OnTrackDone();
}
