/*
 * Joins a pane to a stack of layers topped by its own pane layer. Invalidations enter at the
 * content layer and are carried up through the pane layer; drawing puts the child panes into the
 * content layer's buffer and then has the pane layer draw to the given drawer. Changes come back
 * through ReportDamage, which passes them to the parent pane or, without one, to the host.
 */
#include "framework/layerpane/XLayerPane.h"

#include "framework/graphics/XBufferedLayer.h"
#include "framework/graphics/XDamage.h"
#include "framework/graphics/XDrawer.h"
#include "framework/graphics/XPaneHost.h"
#include "framework/graphics/XPixelMapDrawer.h"
#include "framework/layerpane/XPaneLayer.h"

XLayerPane::XLayerPane(XPane* parent, const XRect& frame)
    : XPane(kDefaultID, parent, frame), m_paneLayer(std::make_unique<XPaneLayer>(*this)) {}

XLayerPane::XLayerPane(XInStream& s) : XPane(s), m_paneLayer(std::make_unique<XPaneLayer>(*this)) {}

XLayerPane::~XLayerPane() {
  // Cleared first, since the reset below deletes the layer it points at.
  m_contentLayer = nullptr;
  m_paneLayer.reset();
}

void XLayerPane::Invalidate(const XRect& r, bool erase) {
  if (!IsVisible()) return;
  if (m_contentLayer) {
    if (erase)
      m_contentLayer->InvalidateRect(r);
    else
      m_contentLayer->AddContentDamage(r);
  }
  m_paneLayer->GetTopLayer();
}

void XLayerPane::Update() {
  m_paneLayer->OnTime();
  XPane::Update();
}

void XLayerPane::DrawContent(XDrawer& d, const XRect* update) {
  const XRectDamage area(update ? *update : GetLocalRect());
  if (m_contentLayer && m_contentLayer->GetBuffer()) {
    XPixelMapDrawer buffer(*m_contentLayer->GetBuffer());
    m_paneLayer->DrawChildren(buffer);
  } else {
    // No buffer keeps the children between draws: each draw paints them.
    DrawChildrenInDamage(d, area);
  }
  m_paneLayer->Draw(d, area);
}

void XLayerPane::Draw(XDrawer& d, const XRect* update) {
  // Goes past XPane's Draw to the basic one, because DrawContent has handled the children in both
  // of its branches.
  XBasicPane::Draw(d, update);
}

bool XLayerPane::OnMouseDown(const XEvent& e) {
  Update();
  return m_paneLayer->HandleMouseDown(e);
}

void XLayerPane::ReportDamage(XDamage& damage) {
  if (!IsVisible()) return;
  // Moves the caller's damage in place; it stays in the parent's coordinates afterwards.
  damage.Offset(GetLocalOrigin());
  if (XPane* parent = GetParent()) {
    damage.InvalidateInPane(*parent);
  } else if (XPaneHost* host = GetPaneHost()) {
    damage.InvalidateInWindow(*host);
  }
}

void XLayerPane::DrawChildrenInDamage(XDrawer& drawer, const XDamage& damage) {
  // Only the bounding box is tested, so a child lying between two distant rectangles is drawn too.
  const XRect bounds = damage.GetBounds();
  const XPoint origin = drawer.GetOrigin();
  for (int32_t i = 0; i < GetChildCount(); ++i) {
    XBasicPane* child = GetChild(i);
    drawer.SetOrigin(origin + child->GetTopLeft());
    const XRect frame = XRectIntersection(child->GetFrame(), GetLocalRect());
    if (!XRectsTouch(bounds, frame)) continue;
    // In the child's own coordinates: a frame of (2, 3, 6, 7) under bounds (4, 0, 20, 5) gives (2,
    // 0, 4, 2).
    const XRect update = XRectIntersection(frame, bounds) - child->GetTopLeft();
    child->Draw(drawer, &update);
  }
  drawer.SetOrigin(origin);
}

void XLayerPane::SetContentLayer(XBufferedLayer* layer) {
  // Null is ignored, so a content layer can be replaced but not removed here.
  if (!layer) return;
  if (m_contentLayer && m_contentLayer != layer) m_contentLayer->SetUpperLayer(nullptr);
  layer->SetUpperLayer(m_paneLayer.get());
  m_contentLayer = layer;
  layer->InvalidateRect(XRect(0, 0, kWholeExtent, kWholeExtent));
}

void XLayerPane::UpdateNow() {
  m_paneLayer->OnTime();
}

void XLayerPane::InvalidateLayers() {
  m_paneLayer->InvalidateBuffers();
}

XPixelMap* XLayerPane::GetBuffer() {
  return m_paneLayer->GetBuffer();
}

void XLayerPane::SetImmediateUpdate(bool on) {
  m_paneLayer->SetImmediateUpdate(on);
}

bool XLayerPane::IsImmediateUpdate() const {
  return m_paneLayer->IsImmediateUpdate();
}

void XLayerPane::RegisterClass(XReanimator& reanimator) {
  reanimator.RegisterCreator(kClassTag, new LayerPaneClassCreatorFunctor);
}

XLayerPane* GetLayerPane(const XLayer* layer) {
  while (layer && layer->GetUpperLayer()) layer = layer->GetUpperLayer();
  // A null layer reaches the cast as null and yields no pane.
  const auto* top = dynamic_cast<const XPaneLayer*>(layer);
  return top ? top->GetPane() : nullptr;
}
