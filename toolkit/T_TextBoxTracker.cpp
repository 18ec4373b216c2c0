#include "toolkit/T_TextBoxTracker.h"

#include "framework/layerpane/XLayerPane.h"
#include "toolkit/T_TextBox.h"

T_TextBoxTracker::T_TextBoxTracker(T_TextBox* box, const XEvent& event, bool resortOnBegin,
                                   bool keepStackPosition)
    : T_SpriteAnimationTracker(event, box, true),
      m_resortOnBegin(resortOnBegin),
      m_keepStackPosition(keepStackPosition) {}

T_TextBox* T_TextBoxTracker::GetBox() const {
  return static_cast<T_TextBox*>(GetAnimation());
}

void T_TextBoxTracker::OnBegin(const XEvent& e) {
  HideCursor();
  if (m_keepStackPosition) SaveStacking();
  if (m_resortOnBegin)
    if (T_TextBox* box = GetBox()) box->Resort();
  OnTrack(e);
}

namespace {
// The drag works in top-left corners; a box placed by its centre is given
// the centre of the frame at that corner.
void MoveCornerTo(T_TextBox& box, XPoint corner) {
  if (box.IsCentredPosition()) {
    const XRect& frame = box.GetFrame();
    corner = corner + XPoint(frame.Width() >> 1, frame.Height() >> 1);
  }
  box.MoveTo(corner);
}
}  // namespace

void T_TextBoxTracker::OnTrack(const XEvent& e) {
  if (T_TextBox* box = GetBox()) MoveCornerTo(*box, Constrain(e.GetWhere() - GetGrabOffset()));
}

void T_TextBoxTracker::OnEnd(const XEvent& e) {
  if (m_keepStackPosition) RestoreStacking();
  ShowCursor();
  T_TextBox* box = GetBox();
  if (!box) return;
  // A hidden box has empty bounds; it stays where the drag left it.
  const XRect bounds = box->GetBounds();
  if (!bounds.IsEmpty()) MoveCornerTo(*box, bounds.TopLeft());
}
