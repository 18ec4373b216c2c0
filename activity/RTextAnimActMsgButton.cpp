/*
 * Lays out, draws and tracks a text button that broadcasts its message on release. A press creates
 * a tracker, which passes each later mouse event back to the button through a safe pointer:
 * TrackInside sets the highlight, and Release clears it and may broadcast. The text rectangles for
 * both styles are worked out once in FitToText and then moved along with the button, so drawing
 * only picks one of them.
 */
#include "activity/RTextAnimActMsgButton.h"

#include <algorithm>

#include "activity/TBroadcastOwned.h"
#include "framework/graphics/XAnimationLayer.h"
#include "framework/graphics/XDrawer.h"
#include "framework/graphics/XFont.h"
#include "framework/layerpane/XLayerPane.h"

namespace {

// Null when there is no animation or it sits in no layer, so the result has to be checked before
// use.
XLayerPane* PaneOf(XAnimation* animation) {
  XAnimationLayer* layer = animation ? animation->GetContainer() : nullptr;
  return layer ? GetLayerPane(layer) : nullptr;
}

int32_t WidthOf(const XTextStyle& style, const XString& text) {
  return text.length() > 0 ? style.GetFont().GetTextWidth(text) : 0;
}

}  // namespace

RTextAnimActMsgButton::RTextAnimActMsgButton(XAnimationLayer* layer, const XString& text, XPoint origin,
                                             TActivityMessage* message, uint32_t mask, const XTextStyle& normal,
                                             const XTextStyle& highlight, bool framed, const XColor& frameColor,
                                             XPoint margin)
    : RTextAnimation(layer, text, origin, normal),
      m_message(message),
      m_mask(mask),
      m_framed(framed),
      m_frameColor(frameColor),
      m_highlightStyle(highlight),
      m_margin(margin) {
  // The initializers have already set the highlight style and margin that this reads. Being called
  // from a constructor, it runs this class's version even for a derived object.
  FitToText();
}

void RTextAnimActMsgButton::FitToText() {
  const XTextStyle& normal = GetStyle();
  const XFont& n = normal.GetFont();
  const XFont& h = m_highlightStyle.GetFont();
  // The larger ascent fixes the shared baseline. With ascents 9 and 15 and descents 3 and 5 the
  // height is 20, and the smaller text starts 6 lower, so both baselines lie 15 below the top.
  const int32_t ascent = std::max(n.GetAscent(), h.GetAscent());
  const int32_t height = ascent + std::max(n.GetDescent(), h.GetDescent());
  const int32_t normalWidth = WidthOf(normal, GetText());
  const int32_t highlightWidth = WidthOf(m_highlightStyle, GetText());
  const int32_t width = std::max(normalWidth, highlightWidth);

  Invalidate(false);
  XRect rect(GetTextRect().left, GetTextRect().top, GetTextRect().left + width, GetTextRect().top + height);
  const auto place = [&](const XFont& font, int32_t textWidth) {
    // The narrower text is centred: widths 20 and 30 put it 5 to the right.
    const int32_t left = rect.left + (width - textWidth) / 2;
    const int32_t top = rect.top + ascent - font.GetAscent();
    return XRect(left, top, left + textWidth, top + font.GetHeight());
  };
  m_normalRect = place(n, normalWidth);
  m_highlightRect = place(h, highlightWidth);
  // The margin changes only the outer area, since the texts are already placed. A negative one
  // enlarges it: left 100 with margin -4 becomes 96.
  rect.left += m_margin.x;
  rect.right -= m_margin.x;
  rect.top += m_margin.y;
  rect.bottom -= m_margin.y;
  SetTextRect(rect);
  // SetTextRect does nothing for an unchanged rectangle, so this asks for the redraw even then.
  Invalidate(true);
}

void RTextAnimActMsgButton::MoveBy(int32_t dx, int32_t dy) {
  if (dx == 0 && dy == 0) return;
  // These rectangles are absolute and would stay behind if only the base moved. MoveTo comes
  // through here as well, because the base version calls MoveBy.
  m_normalRect.Offset(XPoint(dx, dy));
  m_highlightRect.Offset(XPoint(dx, dy));
  RTextAnimation::MoveBy(dx, dy);
}

void RTextAnimActMsgButton::Draw(XDrawer& drawer, const XRect&) {
  const XRect& rect = GetTextRect();
  drawer.FillRect(rect, XColor(255, 255, 255));
  if (m_hilited)
    drawer.DrawText(GetText().c_str(), m_highlightRect, m_highlightStyle);
  else if (IsEnabled())
    drawer.DrawText(GetText().c_str(), m_normalRect, GetStyle());
  if (m_framed) drawer.FrameRect(rect, m_frameColor);
}

bool RTextAnimActMsgButton::HandleMouseDown(const XEvent&) {
  if (!IsEnabled()) return false;
  new RTextAnimActMsgButtonTracker(this);
  return true;
}

void RTextAnimActMsgButton::SetHilited(bool on) {
  // Tracking calls this for each event, so an unchanged state must not cause a redraw.
  if (on == m_hilited) return;
  m_hilited = on;
  Invalidate(true);
}

void RTextAnimActMsgButton::SetEnabled(bool on) {
  if (on == IsEnabled()) return;
  RTextAnimation::SetEnabled(on);
  Invalidate(true);
}

bool RTextAnimActMsgButton::Inside(XPoint p) const {
  const XRect& r = GetTextRect();
  return r.left <= p.x && p.x < r.right && r.top <= p.y && p.y < r.bottom;
}

// Disabled during the press (a box came up), it no longer reacts.
void RTextAnimActMsgButton::TrackInside(const XEvent& event) {
  SetHilited(IsEnabled() && Inside(event.GetWhere()));
}

void RTextAnimActMsgButton::Release(const XEvent& event) {
  // The highlight is taken off and the pane updated before the broadcast, so listeners run with
  // the button already back to normal.
  SetHilited(false);
  if (XLayerPane* pane = PaneOf(this)) pane->UpdateNow();
  // The button may have been disabled since the press began, so it is tested again here.
  if (!IsEnabled() || !Inside(event.GetWhere())) return;
  // A listener may delete this button during the broadcast, so the safe pointer is handed over and
  // no member is touched afterwards.
  XSafePtr<XAnimation> self(this);
  BroadcastOwned(self, m_message, m_mask);
}

RTextAnimActMsgButtonTracker::RTextAnimActMsgButtonTracker(RTextAnimActMsgButton* button)
    : XTracker(PaneOf(button), false), m_button(button) {}

void RTextAnimActMsgButtonTracker::OnBegin(const XEvent& e) {
  // The pointer is null once the button is deleted, and the event is then dropped. The cast holds
  // because the constructor accepts only this button type.
  if (auto* button = static_cast<RTextAnimActMsgButton*>(m_button.Get())) button->TrackInside(e);
}

void RTextAnimActMsgButtonTracker::OnTrack(const XEvent& e) {
  if (auto* button = static_cast<RTextAnimActMsgButton*>(m_button.Get())) button->TrackInside(e);
}

void RTextAnimActMsgButtonTracker::OnEnd(const XEvent& e) {
  if (auto* button = static_cast<RTextAnimActMsgButton*>(m_button.Get())) button->Release(e);
}
