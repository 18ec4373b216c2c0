/*
 * Carries a press from the mouse-down to the activation. HandleMouseDown starts a tracker or, with
 * scanning on, calls OnPressBegin and OnPressEnd in a row. The tracker hands each event to the
 * control with a fresh answer to whether the point is inside, and holds the control by a safe
 * pointer, so one deleted during the press gets no more calls. Subclasses change their look
 * through SetHilited and SetValue.
 */
#include "framework/app/XAnimControl.h"

#include "framework/app/XScanMgr.h"
#include "framework/graphics/XAnimationLayer.h"
#include "framework/layerpane/XLayerPane.h"

namespace {
XAnimControl::ScanningProbe g_scanningProbe = nullptr;

XBasicPane* PaneOf(const XAnimation* animation) {
  XAnimationLayer* layer = animation ? animation->GetContainer() : nullptr;
  return GetLayerPane(layer);
}
}  // namespace

XAnimControlTracker::XAnimControlTracker(XAnimControl* control, bool reportUnmoved)
    : XTracker(PaneOf(control), reportUnmoved), m_control(control) {}

void XAnimControlTracker::OnBegin(const XEvent& e) {
  if (XAnimControl* control = m_control.Get()) control->OnPressBegin(e, IsOverControl(e.GetWhere()));
}

void XAnimControlTracker::OnTrack(const XEvent& e) {
  if (XAnimControl* control = m_control.Get()) control->OnPressMove(e, IsOverControl(e.GetWhere()));
}

void XAnimControlTracker::OnEnd(const XEvent& e) {
  if (XAnimControl* control = m_control.Get()) control->OnPressEnd(e, IsOverControl(e.GetWhere()));
}

bool XAnimControlTracker::IsOverControl(XPoint p) {
  if (!m_control.Get()) return false;
  XAnimationLayer* layer = m_control->GetContainer();
  if (!layer) return false;
  // Read anew at each event, so a floor raised during a press makes its release count as outside.
  if (m_control->GetLayer() <= layer->GetHitFloor()) return false;
  return layer->GetHitTestFilter().Accept(*m_control, p);
}

XAnimControl::XAnimControl(XPoint position, XAnimationLayer* container) : XAnimation(container) {
  PositionRef() = position;
}

void XAnimControl::SetEnabled(bool on) {
  // An unchanged state returns early and causes no repaint.
  if (on == IsEnabled()) return;
  Invalidate(false);
  XAnimation::SetEnabled(on);
}

bool XAnimControl::HandleMouseDown(const XEvent& e) {
  if (IsScanningOn()) {
    // The press's handling may delete the control.
    XSafePtr<XAnimControl> self(this);
    OnPressBegin(e, true);
    // Inside is passed as true without a hit test, so this press activates unless the control is
    // gone.
    if (self) OnPressEnd(e, true);
    return true;
  }
  new XAnimControlTracker(this, false);
  return true;
}

void XAnimControl::SetHilited(bool on) {
  // Each move of a press calls this, so only a real change may invalidate.
  if (on == m_highlighted) return;
  m_highlighted = on;
  Invalidate(false);
}

void XAnimControl::SetValue(int32_t value) {
  if (value == m_value) return;
  m_value = value;
  Invalidate(false);
}

void XAnimControl::OnPressEnd(const XEvent& e, bool inside) {
  // Painted before the event, so the released look shows while the handler runs.
  UpdatePane();
  if (inside) OnEvent(kControlActivated);
}

XBasicPane* XAnimControl::GetContainerPane() const {
  return PaneOf(this);
}

void XAnimControl::UpdatePane() const {
  if (XBasicPane* pane = GetContainerPane()) pane->Update();
}

void XAnimControl::SetScanningProbe(ScanningProbe probe) {
  g_scanningProbe = probe;
}

bool XAnimControl::IsScanningOn() {
  return g_scanningProbe ? g_scanningProbe() : XScanMgr::IsScanningOn();
}
