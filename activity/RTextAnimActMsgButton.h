#pragma once
// A text button of the tool bar: its text in a normal and a highlight
// style on one baseline, white behind it, an optional frame. It highlights
// while pressed over it and broadcasts its activity message when released
// over it.

#include <cstdint>
#include <memory>

#include "activity/RTextAnimation.h"
#include "framework/activitymsg/TActivityMessage.h"
#include "framework/core/XSafePtr.h"
#include "framework/panes/XTracker.h"

class RTextAnimActMsgButton : public RTextAnimation {
 public:
  // Takes the message over; laid out at once.
  RTextAnimActMsgButton(XAnimationLayer* layer, const XString& text, XPoint origin, TActivityMessage* message,
                        uint32_t mask, const XTextStyle& normal, const XTextStyle& highlight, bool framed,
                        const XColor& frameColor, XPoint margin);

  void Draw(XDrawer& drawer, const XRect& clip) override;
  // Both texts on one baseline, then the margin taken off each side.
  void FitToText() override;
  void MoveBy(int32_t dx, int32_t dy) override;
  // Not taken while disabled.
  bool HandleMouseDown(const XEvent& event) override;

  virtual void SetHilited(bool on);
  // Disabled, it takes no press and shows only its white (and frame).
  void SetEnabled(bool on) override;
  // Highlighted while the point is inside (right and bottom excluded).
  virtual void TrackInside(const XEvent& event);
  // Inside: the message is broadcast.
  virtual void Release(const XEvent& event);

  bool IsHilited() const { return m_hilited; }
  const XRect& GetNormalTextRect() const { return m_normalRect; }
  const XRect& GetHighlightTextRect() const { return m_highlightRect; }

 private:
  bool Inside(XPoint p) const;

  std::unique_ptr<TActivityMessage> m_message;
  uint32_t m_mask;
  bool m_hilited = false;
  bool m_framed;
  XColor m_frameColor;
  XTextStyle m_highlightStyle;
  XRect m_highlightRect;
  XRect m_normalRect;
  XPoint m_margin;
};

class RTextAnimActMsgButtonTracker : public XTracker {
 public:
  explicit RTextAnimActMsgButtonTracker(RTextAnimActMsgButton* button);
  void OnBegin(const XEvent& e) override;
  void OnTrack(const XEvent& e) override;
  void OnEnd(const XEvent& e) override;

 private:
  XSafePtr<XAnimation> m_button;
};
