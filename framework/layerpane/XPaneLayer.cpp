/*
 * Carries redraw requests from a pane's layer stack to the pane: UpdateDamage gathers the changes,
 * adds them to the layer's own damage and reports them, and DrawChildren later uses that damage
 * up.
 */
#include "framework/layerpane/XPaneLayer.h"

#include "framework/layerpane/XLayerPane.h"
#include "framework/graphics/XPaneHost.h"

XPaneLayer::XPaneLayer(XLayerPane& pane) : XLayer(nullptr, nullptr), XTimer(0, false), m_pane(pane) {
  SetTag(kTag);
  m_damage.reset(CreateDamage());
  m_damage->Set(pane.GetLocalRect());
}

XPaneLayer::~XPaneLayer() = default;

void XPaneLayer::Draw(XDrawer& drawer, const XDamage& damage) {
  if (XLayer* lower = GetLowerLayer()) lower->Draw(drawer, damage);
}

XLayer* XPaneLayer::GetTopLayer() {
  UpdateDamage();
  return this;
}

bool XPaneLayer::UpdateDamage() {
  if (!NeedsRedraw()) return false;
  XRectListDamage changed;
  AddDamage(changed);
  // The child panes composited into the top buffer must go over it again.
  m_damage->Absorb(changed);
  m_pane.ReportDamage(changed);
  return true;
}

void XPaneLayer::OnTime() {
  RunAnimations();
  UpdateDamage();
  if (!m_immediateUpdate) return;
  if (XPaneHost* host = m_pane.GetPaneHost()) host->Update();
}

void XPaneLayer::DrawChildren(XDrawer& drawer) {
  if (m_damage->IsEmpty()) return;
  m_pane.DrawChildrenInDamage(drawer, *m_damage);
  // Cleared only after the drawing, since the pane is handed this same object by reference.
  m_damage->Clear();
}
