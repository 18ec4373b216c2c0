/*
 * Draws the buttons from their picture strips and turns the stages of a press into a highlight, a
 * value and an activation. The base class calls OnPressBegin, OnPressMove and OnPressEnd; each
 * changes the state, and GetPictureIndex then picks the cell that Draw paints and HitTest probes.
 * Radio buttons also share one global linked list, which is how a checked one finds the others of
 * its group. OnPressEnd clears the pressed flag before it sets the value, because a radio button
 * leaves its group alone while pressed.
 */
#include "framework/app/XAnimButton.h"

#include "framework/core/XClock.h"
#include "framework/graphics/XDrawer.h"
#include "framework/graphics/XImageGroup.h"

namespace {
XAnimRadioButton* g_firstRadio = nullptr;
}  // namespace

// Button

XAnimButton::XAnimButton(XImageGroup* pictures, XPoint position, XAnimationLayer* container)
    : XAnimControl(position, container),
      m_pictures(pictures),
      m_pictureCount(pictures ? pictures->GetCellCount() : 0) {}

XAnimButton::XAnimButton(int32_t imageId, int32_t cellCount, XPoint position, XAnimationLayer* container)
    : XAnimButton(new XImageGroup(cellCount, imageId), position, container) {}

XAnimButton::~XAnimButton() {
  // The strip is a member and goes only after this body, so GetBounds still gives the button's
  // area here.
  Invalidate(false);
}

void XAnimButton::Draw(XDrawer& drawer, const XRect& clip) {
  if (!m_pictures || !m_pictures->GetPixelMap()) return;
  const int32_t index = GetPictureIndex();
  // A strip set later may have fewer cells than m_pictureCount says, so the index is checked
  // against the strip itself.
  if (index < 0 || index >= m_pictures->GetCellCount()) return;
  drawer.CopyPixelMap(*m_pictures->GetPixelMap(), m_pictures->GetCellRect(index), GetPosition(), &clip, 1);
}

XRect XAnimButton::GetBounds() {
  if (!m_pictures) return XRect();
  return XRect(GetPosition(), m_pictures->GetImageSize());
}

bool XAnimButton::HitTest(XPoint p) {
  if (!XAnimation::HitTest(p) || !m_pictures) return false;
  return !m_pictures->IsTransparentAt(GetPictureIndex(), p - GetPosition());
}

void XAnimButton::OnPressBegin(const XEvent&, bool inside) {
  m_pressed = true;
  SetHilited(inside);
  UpdatePane();
  // The pause comes after the repaint; the other way round it would pass before the highlight was
  // seen.
  XDelay(kPressPause);
}

void XAnimButton::OnPressMove(const XEvent&, bool inside) {
  SetHilited(inside);
}

void XAnimButton::OnPressEnd(const XEvent& e, bool inside) {
  m_pressed = false;
  SetHilited(false);
  // Comes last, with the state already reset: the activation's handler may delete this button.
  XAnimControl::OnPressEnd(e, inside);
}

void XAnimButton::SetPictures(int32_t imageId, int32_t cellCount) {
  SetImageGroup(new XImageGroup(cellCount, imageId));
}

void XAnimButton::SetImageGroup(XImageGroup* pictures) {
  if (!pictures) return;
  // Invalidated before and after the swap, as GetBounds takes its size from the strip and the new
  // cells may be larger or smaller.
  Invalidate(false);
  m_pictures.reset(pictures);
  Invalidate(true);
}

void XAnimButton::Click() {
  Flash(kClickFlash);
  OnEvent(kControlActivated);
}

void XAnimButton::Flash(int32_t ms) {
  SetHilited(true);
  UpdatePane();
  XDelay(ms);
  SetHilited(false);
}

int32_t XAnimButton::GetPictureIndex() {
  // With only two cells a disabled button has no picture of its own and falls through to the
  // normal or highlighted one.
  if (!IsEnabled() && m_pictureCount >= 3) return 2;
  return IsHighlighted() ? 1 : 0;
}

// Check box

XAnimCheckbox::XAnimCheckbox(XImageGroup* pictures, XPoint position, XAnimationLayer* container)
    : XAnimButton(pictures, position, container) {}

XAnimCheckbox::XAnimCheckbox(int32_t imageId, int32_t cellCount, XPoint position, XAnimationLayer* container)
    : XAnimButton(imageId, cellCount, position, container) {}

int32_t XAnimCheckbox::ReleaseValue(bool inside) const {
  // For a check box, 0 at the press gives 0 ^ 1 = 1 inside and 0 outside. A radio button gives 1
  // inside, whatever it was.
  if (m_toggles) return m_valueAtPress ^ int32_t(inside);
  return inside ? 1 : m_valueAtPress;
}

void XAnimCheckbox::OnPressBegin(const XEvent&, bool inside) {
  SetPressed(true);
  // Reduced to 0 or 1 so that the exclusive or with inside stays in that range; a value of 5
  // counts as 1.
  m_valueAtPress = GetValue() != 0 ? 1 : 0;
  if (HasHighlight())
    SetHilited(inside);
  else
    SetValue(m_valueAtPress ^ int32_t(inside));
  UpdatePane();
  XDelay(kPressPause);
}

void XAnimCheckbox::OnPressMove(const XEvent&, bool inside) {
  if (HasHighlight())
    SetHilited(inside);
  else
    SetValue(m_valueAtPress ^ int32_t(inside));
}

void XAnimCheckbox::OnPressEnd(const XEvent& e, bool inside) {
  // Must precede SetValue: a radio button still marked as pressed would not clear its group.
  SetPressed(false);
  SetHilited(false);
  SetValue(ReleaseValue(inside));
  XAnimControl::OnPressEnd(e, inside);
}

int32_t XAnimCheckbox::GetPictureIndex() {
  const int32_t checked = GetValue() != 0 ? 1 : 0;
  const int32_t count = GetPictureCount();
  if (!IsEnabled() && count == 3) return 2;
  if (!IsEnabled() && count == 6) return 4 + checked;
  // Disabled boxes with 4 or 5 cells also get here. Checked and highlighted gives 2 + 1 = 3.
  if (count >= 4 && IsHighlighted()) return 2 + checked;
  return checked;
}

// Radio button

XAnimRadioButton::XAnimRadioButton(XImageGroup* pictures, XPoint position, int32_t group,
                                   XAnimationLayer* container)
    : XAnimCheckbox(pictures, position, container), m_group(group) {
  Link();
}

XAnimRadioButton::XAnimRadioButton(int32_t imageId, int32_t cellCount, XPoint position, int32_t group,
                                   XAnimationLayer* container)
    : XAnimCheckbox(imageId, cellCount, position, container), m_group(group) {
  Link();
}

void XAnimRadioButton::Link() {
  m_next = g_firstRadio;
  if (m_next) m_next->m_previous = this;
  g_firstRadio = this;
  SetToggles(false);
}

XAnimRadioButton::~XAnimRadioButton() {
  // Without a previous button this one is the head of the list, so the head moves on instead.
  if (m_previous)
    m_previous->m_next = m_next;
  else
    g_firstRadio = m_next;
  if (m_next) m_next->m_previous = m_previous;
}

void XAnimRadioButton::SetValue(int32_t value) {
  XAnimControl::SetValue(value);
  // Tested even when the base found the value unchanged: a box without highlight cells may already
  // hold 1 from the press, and the release must still clear the group.
  if (!IsPressed() && GetValue() == 1) ClearGroup();
}

void XAnimRadioButton::ClearGroup() {
  // The list spans all layers and dialogs, so equal group numbers clear each other anywhere.
  // Setting 0 never starts another clearing, so this does not recurse further.
  for (XAnimRadioButton* r = g_firstRadio; r; r = r->m_next)
    if (r != this && r->m_group == m_group) r->SetValue(0);
}

XAnimRadioButton* XAnimRadioButton::GetFirst() {
  return g_firstRadio;
}
