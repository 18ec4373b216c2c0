/*
 * Runs a scroll bar made of two arrow buttons and a slider. The parts send command ids to the bar,
 * which turns them into a new value, limits it to the range, stores it and tells its listeners;
 * storing pushes value, range and enabled state back to the parts. The parts are children found by
 * id and may be absent, so each use checks for them. The slider keeps the visible and total sizes,
 * from which the page step and the thumb length follow, and pages repeatedly while the mouse is
 * held beside the thumb.
 */
#include "framework/panes/XScrollBar.h"

#include <algorithm>

#include "framework/core/XClock.h"
#include "framework/core/XInStream.h"
#include "framework/core/XOutStream.h"
#include "framework/core/XWrapArith.h"
#include "framework/graphics/XColor.h"
#include "framework/graphics/XDrawer.h"

namespace {

// Only a starting size: LayOutParts gives the slider its real frame.
const XSize kNewSliderSize(64, 64);
constexpr int32_t kArrowCells = 3;
constexpr int32_t kArrowInterval = 100;
constexpr int32_t kArrowDelay = 300;

// A page is the visible size less one line; below two lines, nothing.
int64_t PageStep(int32_t visibleSize) {
  // The subtraction is done in 64 bits, so even the smallest int32_t does not overflow. A visible
  // size of 10 gives 9; 1, 0 and negative sizes give 0.
  return std::max<int64_t>(int64_t{visibleSize} - 1, 0);
}

}  // namespace

// XScrollBar

XScrollBar::XScrollBar(uint32_t id, XPane* parent, const XRect& frame, bool vertical)
    : XRangedControl(id, parent, frame), m_horizontal(!vertical) {}

XScrollBar::XScrollBar(XInStream& s) : XRangedControl(s) {
  m_horizontal = s.ReadBool();
  // The base constructor has already read the children, so they can be looked up here.
  FindParts();
}

void XScrollBar::Read(XInStream& s) {
  XRangedControl::Read(s);
  m_horizontal = s.ReadBool();
  FindParts();
}

void XScrollBar::Write(XOutStream& s) const {
  XRangedControl::Write(s);
  s.WriteBool(m_horizontal);
}

// A child that is missing or of another class leaves its pointer null, and the bar then works
// without that part.
void XScrollBar::FindParts() {
  m_up = dynamic_cast<XRepeaterButton*>(FindChildByID(kUpId));
  m_down = dynamic_cast<XRepeaterButton*>(FindChildByID(kDownId));
  m_slider = dynamic_cast<XScrollBarSlider*>(FindChildByID(kThumbId));
}

XScrollBarSlider* XScrollBar::GetSlider() const {
  return m_slider.Get();
}

// Works out where a command leads before any limit is applied, in 64 bits so that a step beyond
// the int32_t range does not wrap. With value 50 and visible size 20 a page leads to 31 or 69. An
// id that belongs to no part answers false.
bool XScrollBar::CommandTarget(uint32_t id, int64_t& value, int32_t& part) {
  const int64_t v = GetValue();
  XScrollBarSlider* slider = GetSlider();
  const int32_t visible = slider ? slider->GetVisibleSize() : 0;
  switch (id) {
    case kUpId:
      value = v - 1, part = SScrollBarMesg::kLineUp;
      return true;
    case kDownId:
      value = v + 1, part = SScrollBarMesg::kLineDown;
      return true;
    case kPageUpId:
      value = v - PageStep(visible), part = SScrollBarMesg::kPageUp;
      return true;
    case kPageDownId:
      value = v + PageStep(visible), part = SScrollBarMesg::kPageDown;
      return true;
    case kThumbId:
      value = slider ? slider->GetValue() : v, part = SScrollBarMesg::kThumb;
      return true;
    default:
      return false;
  }
}

bool XScrollBar::HandleCommand(uint32_t id, XCmdTarget* source) {
  int64_t wanted = 0;
  int32_t part = 0;
  if (!CommandTarget(id, wanted, part)) return XRangedControl::HandleCommand(id, source);
  // A reversed range from a record: the minimum wins, as in Clamp.
  wanted = std::min<int64_t>(wanted, GetMaximum());
  // With minimum 5 and maximum 2, a wanted 4 first becomes 2 and then 5.
  wanted = std::max<int64_t>(wanted, GetMinimum());
  const auto value = static_cast<int32_t>(wanted);
  // At the end of the range an arrow changes nothing: the command counts as handled, but listeners
  // hear nothing.
  if (value == GetValue()) return true;
  StoreValue(value, true);
  // Sent after storing, so listeners find the bar and its slider up to date. A listener may delete
  // the bar, so no member may be touched after this.
  XMsgBroadcaster<SScrollBarMesg>::Broadcast(SScrollBarMesg{this, part, value});
  return true;
}

void XScrollBar::DrawContent(XDrawer& d, const XRect*) {
  d.FrameRect(GetLocalRect(), XColor::kBlack);
}

void XScrollBar::SetFrame(const XRect& frame, bool redraw) {
  const XSize before = GetSize();
  XRangedControl::SetFrame(frame, redraw);
  // The parts are placed in the bar's own coordinates, so a mere move leaves them right.
  if (GetSize() != before) LayOutParts(redraw);
}

bool XScrollBar::IsEnabled() {
  // With minimum equal to maximum there is nothing to scroll, and the bar counts as disabled
  // whatever was set.
  return XRangedControl::IsEnabled() && GetMinimum() < GetMaximum();
}

void XScrollBar::StoreEnabled(bool enabled, bool redraw) {
  XRangedControl::StoreEnabled(enabled, redraw);
  UpdateParts(redraw);
}

void XScrollBar::StoreValue(int32_t value, bool redraw) {
  XRangedControl::StoreValue(value, redraw);
  UpdateParts(redraw);
}

void XScrollBar::StoreRange(int32_t minimum, int32_t maximum, bool redraw) {
  XRangedControl::StoreRange(minimum, maximum, redraw);
  // The enabled state depends on the range, so a new range can switch the arrows on or off as
  // well.
  UpdateParts(redraw);
  if (XScrollBarSlider* slider = GetSlider()) slider->UpdateThumbLength();
}

void XScrollBar::CreateParts() {
  // The up button stands for all the parts: a bar that found one in its record keeps the parts it
  // has and only has their state refreshed.
  if (!m_up) {
    m_up = CreateUpButton(kUpId, XPoint());
    m_down = CreateDownButton(kDownId, XPoint());
    m_slider = CreateSlider(kThumbId, XPoint(), kNewSliderSize);
    // Frames come from records too, so the sums wrap rather than overflow.
    XRect frame = GetFrame();
    if (m_horizontal) {
      // Keeps the bottom edge and fits the height to the button with a border of 1 on both sides:
      // a button 14 high and a bottom of 100 give a top of 84.
      frame.top = XWrapSub(frame.bottom, XWrapAdd(m_up->GetHeight(), 2));
    } else {
      frame.left = XWrapSub(frame.right, XWrapAdd(m_up->GetWidth(), 2));
    }
    // SetFrame lays the parts out itself when the size changes. If the frame already fits, it
    // would skip that, so the layout is called directly.
    if (frame != GetFrame()) {
      SetFrame(frame, true);
    } else {
      LayOutParts(false);
    }
  }
  UpdateParts(false);
}

XRepeaterButton* XScrollBar::MakeArrowButton(uint32_t id, XPoint position, int32_t imageId) {
  return new XRepeaterButton(id, this, position, imageId, kArrowCells, false, kArrowInterval, kArrowDelay);
}

// Puts the arrows at both ends, inside a border of 1, and gives the slider the space between. A
// horizontal bar of 200 by 16 with buttons 14 wide has its down button at 185 and a track from 15
// to 185. A missing button counts as size 0.
void XScrollBar::LayOutParts(bool redraw) {
  const int32_t w = GetWidth();
  const int32_t h = GetHeight();
  XRepeaterButton* up = m_up.Get();
  XRepeaterButton* down = m_down.Get();
  const XSize upSize = up ? up->GetSize() : XSize();
  const XSize downSize = down ? down->GetSize() : XSize();
  if (up) up->MoveTo(XPoint(1, 1), redraw);
  XRect track;
  if (m_horizontal) {
    const int32_t downLeft = XWrapSub(w, XWrapAdd(downSize.width, 1));
    if (down) down->MoveTo(XPoint(downLeft, 1), redraw);
    track = XRect(XWrapAdd(upSize.width, 1), 1, downLeft, XWrapSub(h, 1));
  } else {
    const int32_t downTop = XWrapSub(h, XWrapAdd(downSize.height, 1));
    if (down) down->MoveTo(XPoint(1, downTop), redraw);
    track = XRect(1, XWrapAdd(upSize.height, 1), XWrapSub(w, 1), downTop);
  }
  // In a bar too short for its buttons the edges would cross; the slider gets an empty frame
  // instead.
  if (track.right < track.left || track.bottom < track.top) track = XRect();
  if (XScrollBarSlider* slider = GetSlider()) slider->SetFrame(track, redraw);
}

void XScrollBar::UpdateParts(bool redraw) {
  const bool enabled = IsEnabled();
  if (XScrollBarSlider* slider = GetSlider()) {
    // The range goes first, so the value is set against the new limits and not the old ones.
    slider->SetRange(GetMinimum(), GetMaximum(), redraw);
    slider->SetValue(GetValue(), redraw);
    slider->SetEnabled(enabled, redraw);
  }
  if (XRepeaterButton* up = m_up.Get()) up->SetEnabled(enabled, redraw);
  if (XRepeaterButton* down = m_down.Get()) down->SetEnabled(enabled, redraw);
}

// The slider alone keeps this number. Without a slider the call has no effect, so the parts must
// exist first; the same holds for the two setters below.
void XScrollBar::SetTotalSize(int32_t n) {
  if (XScrollBarSlider* slider = GetSlider()) slider->SetTotalSize(n);
}

void XScrollBar::SetVisibleSize(int32_t n) {
  if (XScrollBarSlider* slider = GetSlider()) slider->SetVisibleSize(n);
}

void XScrollBar::SetLiveTracking(bool live) {
  if (XScrollBarSlider* slider = GetSlider()) slider->SetNotifyWhileDragging(live);
}

// XScrollBarSlider

XScrollBarSlider::XScrollBarSlider(uint32_t id, XPane* parent, XPoint position, XSize size,
                                   uint32_t thumbPictureId, bool horizontal)
    : XScrollBarSlider(id, parent, position, size, thumbPictureId, horizontal, 0, false) {}

XScrollBarSlider::XScrollBarSlider(uint32_t id, XPane* parent, XPoint position, XSize size,
                                   uint32_t thumbPictureId, bool horizontal, int32_t initialDelay,
                                   bool automaticThumbLength)
    : XSlider(id, parent, position, size, thumbPictureId, XPoint(), horizontal),
      m_initialDelay(initialDelay),
      m_automaticThumbLength(automaticThumbLength) {
  SetNotifyWhileDragging(true);
  // Has to follow the base constructor, since the length is derived from the slider's size.
  UpdateThumbLength();
}

XScrollBarSlider::XScrollBarSlider(XInStream& s) : XScrollBarSlider(s, false) {}

XScrollBarSlider::XScrollBarSlider(XInStream& s, bool automaticThumbLength)
    : XSlider(s), m_automaticThumbLength(automaticThumbLength) {
  ReadFields(s);
  UpdateThumbLength();
}

// The order must match Write: both fields come after those of XSlider, the interval before the
// delay.
void XScrollBarSlider::ReadFields(XInStream& s) {
  m_repeatInterval = static_cast<int32_t>(s.ReadULong());
  m_initialDelay = static_cast<int32_t>(s.ReadULong());
}

void XScrollBarSlider::Read(XInStream& s) {
  XSlider::Read(s);
  ReadFields(s);
  UpdateThumbLength();
}

void XScrollBarSlider::Write(XOutStream& s) const {
  XSlider::Write(s);
  s.WriteULong(static_cast<uint32_t>(m_repeatInterval));
  s.WriteULong(static_cast<uint32_t>(m_initialDelay));
}

bool XScrollBarSlider::OnMouseDown(const XEvent& e) {
  // A disabled slider still consumes the click.
  if (!IsEnabled()) return true;
  // A press on the thumb drags it; a press beside it starts the paging done by the OnTrack
  // methods.
  if (GetThumbRect().Contains(e.GetWhere())) {
    new ZThumbTracker(this);
  } else {
    new XTracker(this, true);
  }
  return true;
}

void XScrollBarSlider::OnTrackBegin(XTracker&, const XEvent& e) {
  const XPoint p = e.GetWhere();
  const XRect& thumb = GetThumbRect();
  m_paging = true;
  // The direction is fixed at the press, so paging stops when the thumb reaches the pointer
  // instead of swinging back and forth.
  m_pageUp = IsHorizontal() ? p.x < thumb.left : p.y < thumb.top;
  // A listener of the bar may delete it, and this slider with it.
  XSafePtr<XBasicPane> self(this);
  PageAt(p);
  if (!self) return;
  // The first page comes at once, the second after the delay plus one interval: pressed at 1000
  // with a delay of 300 and an interval of 100, it comes from 1400 on, and the third 100 later.
  m_nextPageTime = XWrapAdd(XGetMilliseconds(), m_initialDelay);
}

void XScrollBarSlider::OnTrack(XTracker&, const XEvent& e) {
  const int32_t now = XGetMilliseconds();
  if (XElapsed(now, m_nextPageTime) < m_repeatInterval) return;
  XSafePtr<XBasicPane> self(this);
  const bool paged = PageAt(e.GetWhere());
  // Without a page the time stays as it was, so paging resumes as soon as the pointer is beyond
  // the thumb again. After a deletion m_nextPageTime no longer exists, hence the check of self.
  if (self && paged) m_nextPageTime = now;
}

void XScrollBarSlider::OnTrackEnd(XTracker&, const XEvent&) {
  m_paging = false;
}

// Sends one page command if the pointer is still beyond the thumb in the direction of the press. A
// pointer outside the slider sends nothing but answers true, which restarts the interval in
// OnTrack.
bool XScrollBarSlider::PageAt(XPoint p) {
  if (!GetLocalRect().Contains(p)) return true;
  const XRect& thumb = GetThumbRect();
  const int32_t at = IsHorizontal() ? p.x : p.y;
  const int32_t start = IsHorizontal() ? thumb.left : thumb.top;
  const int32_t end = IsHorizontal() ? thumb.right : thumb.bottom;
  if (at < start && m_pageUp) {
    SendCommand(XScrollBar::kPageUpId);
    return true;
  }
  if (at > end && !m_pageUp) {
    SendCommand(XScrollBar::kPageDownId);
    return true;
  }
  return false;
}

void XScrollBarSlider::SetFrame(const XRect& frame, bool redraw) {
  if (frame == GetFrame()) return;
  XSlider::SetFrame(frame, redraw);
  UpdateThumbLength();
}

void XScrollBarSlider::UpdateThumbLength() {
  // Without automatic length the thumb keeps the size that XSlider gave it.
  if (!m_automaticThumbLength) return;
  XSize size = GetSize();
  // A total of 0 or less has nothing to scroll, whatever the visible size.
  if (m_totalSize > m_visibleSize && m_totalSize > 0) {
    const int32_t extent = IsHorizontal() ? size.width : size.height;
    // The thumb takes the share of the track that is visible: 20 of 100 on an extent of 170 gives
    // 34. The product is formed in 64 bits because it can exceed int32_t.
    auto length = static_cast<int32_t>(int64_t{m_visibleSize} * extent / m_totalSize);
    // Also catches a negative visible size, which would give a negative length.
    if (length <= kMinThumbLength) length = kMinThumbLength;
    (IsHorizontal() ? size.width : size.height) = length;
  }
  // Across the track the thumb is as wide as the slider. When everything is visible it fills the
  // track as well.
  SetThumbSize(XPoint(size.width, size.height));
}

void XScrollBarSlider::SetTotalSize(int32_t n) {
  if (n == m_totalSize) return;
  m_totalSize = n;
  UpdateThumbLength();
}

void XScrollBarSlider::SetVisibleSize(int32_t n) {
  if (n == m_visibleSize) return;
  // This size also sets the page step, which the bar asks for at each page command.
  m_visibleSize = n;
  UpdateThumbLength();
}
