/*
 * Turns a mouse press on a link into highlighting and, on release over the link, its activation.
 * Each handler asks IsOverLink afresh, and does nothing when the reference holds no hyperlink.
 */
#include "toolkit/T_HyperLinkTracker.h"

#include "framework/core/XClock.h"
#include "framework/panes/XBasicPane.h"
#include "toolkit/T_EmbedHyperLink.h"
#include "toolkit/T_SpriteAnimationTracker.h"
#include "toolkit/T_TextBox.h"

T_HyperLinkTracker::T_HyperLinkTracker(T_TextBox* box, const T_EmbedRef& reference)
    : XTracker(T_SpriteAnimationTracker::PaneOf(box), true),
      m_box(box),
      m_reference(reference),
      m_link(dynamic_cast<T_EmbedHyperLink*>(reference.GetObject())) {}

bool T_HyperLinkTracker::IsOverLink(const XEvent& e) {
  T_TextBox* box = m_box.Get();
  if (!box || !m_link) return false;
  // The area and CharIndexAt work from the box's top-left corner, so the pane point is shifted
  // first.
  const XPoint p = e.GetWhere() - box->GetFrame().TopLeft();
  const XRect& a = box->GetTextArea();
  if (p.x < a.left || p.x >= a.right || p.y < a.top || p.y >= a.bottom) return false;
  bool onText = false;
  const int32_t index = box->CharIndexAt(p, onText);
  // Wide enough for any span the mark-up may give.
  const int64_t first = int64_t(m_reference.GetPosition()) + 1;
  // A link at position 10 with a colour span of 4 answers to characters 11 to 15, both included.
  return onText && index >= first && index <= first + m_link->GetColorSpan();
}

void T_HyperLinkTracker::OnBegin(const XEvent&) {
  if (!m_link) return;
  m_link->SetPressTime(XGetMilliseconds());
  m_link->SetHighlighted(m_box.Get(), true);
}

void T_HyperLinkTracker::OnTrack(const XEvent& e) {
  if (m_link) m_link->SetHighlighted(m_box.Get(), IsOverLink(e));
}

void T_HyperLinkTracker::OnEnd(const XEvent& e) {
  if (!m_link) return;
  m_link->SetHighlighted(m_box.Get(), false);
  // Activation comes last, so nothing here is touched once the link's command has run.
  if (IsOverLink(e)) m_link->Activate();
}
